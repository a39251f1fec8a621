# The twenty files that the program embeds. The build finds them in payload/;
# any that are missing are made there as deterministic stand-ins of the
# maker's sizes (the real plug-ins, dropped in, are used unchanged).
set(PAYLOAD_DIR "${CMAKE_SOURCE_DIR}/payload")
set(PAYLOAD_BUNDLES
  "Quarnel 2" Nuvolet_2_DEMO Kestrine_2_DEMO Pelmora_1_2_DEMO Tolmira_2_DEMO
  Glent_1_2 Sarvolin_1_1 Moravell_1_1_DEMO Zembrel_1_1_DEMO Vusken_DEMO)

set(PAYLOAD_FILES "")
set(_missing FALSE)
foreach(bundle IN LISTS PAYLOAD_BUNDLES)
  foreach(ext vst3 uidesc)
    list(APPEND PAYLOAD_FILES "${PAYLOAD_DIR}/${bundle}.${ext}")
    if(NOT EXISTS "${PAYLOAD_DIR}/${bundle}.${ext}")
      set(_missing TRUE)
    endif()
  endforeach()
endforeach()

if(_missing)
  message(STATUS "Making payload stand-ins in ${PAYLOAD_DIR}")
  execute_process(COMMAND bash "${PAYLOAD_DIR}/make-stand-ins.sh" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "payload/make-stand-ins.sh failed (${_rc})")
  endif()
endif()
