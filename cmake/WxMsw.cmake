# wxWidgets 3.2 for MSW, built by scripts/setup.sh into a cache folder whose
# path is handed over as WX_PREFIX. Only base and core are linked.
set(WX_PREFIX "" CACHE PATH "Install prefix of the static wxMSW build (scripts/setup.sh prints it)")
if(NOT WX_PREFIX OR NOT EXISTS "${WX_PREFIX}/bin/wx-config")
  message(FATAL_ERROR "WX_PREFIX does not point at a wxMSW build; run scripts/setup.sh and pass its WX_PREFIX")
endif()

set(_wx_config "${WX_PREFIX}/bin/wx-config")
execute_process(COMMAND sh "${_wx_config}" --prefix=${WX_PREFIX} --static=yes --unicode=yes --cxxflags
  OUTPUT_VARIABLE _wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND sh "${_wx_config}" --prefix=${WX_PREFIX} --static=yes --unicode=yes --libs core,base
  OUTPUT_VARIABLE _wx_libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(_wx_cxxflags UNIX_COMMAND "${_wx_cxxflags}")
separate_arguments(_wx_libs UNIX_COMMAND "${_wx_libs}")
# The GUI subsystem is chosen per program, not for every program that links wx.
list(REMOVE_ITEM _wx_libs -mwindows -Wl,--subsystem,windows)

add_library(wxmsw INTERFACE)
target_compile_options(wxmsw INTERFACE ${_wx_cxxflags})
target_link_libraries(wxmsw INTERFACE ${_wx_libs})

# windres needs the toolkit's include folders for wx/msw/wx.rc.
foreach(flag IN LISTS _wx_cxxflags)
  if(flag MATCHES "^-I(.*)$")
    list(APPEND _wx_rc_includes "${CMAKE_MATCH_1}")
  elseif(flag MATCHES "^-D(.*)$")
    list(APPEND _wx_rc_defines "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(WX_RC_INCLUDES ${_wx_rc_includes})
set(WX_RC_DEFINES ${_wx_rc_defines})
