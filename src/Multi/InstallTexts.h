#pragma once

#include <string>

struct CatalogueEntry;

// The names and texts that one installed plug-in leaves on the machine.
// All are plain ASCII.

// "C:\Program Files\Common Files\VST3\<bundle>.vst3", no trailing backslash.
std::string BundlePath(const CatalogueEntry& entry);

// The bundle path followed by "\uninstall.bat".
std::string UninstallScriptPath(const CatalogueEntry& entry);

// "HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<name>".
std::string RegistryKey(const CatalogueEntry& entry);

// uninstall.bat: deletes the registry key, then the bundle folder. Two lines
// joined by one LF, no line break at the end.
std::string UninstallScript(const CatalogueEntry& entry);

// One line of four REG ADD commands joined by " & " that registers the
// plug-in in the list of installed programs.
std::string RegistrationCommand(const CatalogueEntry& entry);
