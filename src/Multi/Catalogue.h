#pragma once

#include <cstdint>

// A file that the build puts into the program: its bytes and their count.
struct EmbeddedFile
{
    const unsigned char* data;
    const std::uint32_t* length; // set during static initialisation
};

// One of the ten plug-ins that the wizard offers, reached by its index 0 to 9.
// The index is also the identifier of its check box on the choice page and
// its slot in the selection flags.
struct CatalogueEntry
{
    const wchar_t* boxText;      // label on the choice page
    const char* bundleName;      // bundle folder name, without ".vst3"
    const char* registryName;    // key name and DisplayName in the uninstall list
    EmbeddedFile library;        // the plug-in's PE32+ library image
    EmbeddedFile editor;         // its editor.uidesc
};

constexpr int kCatalogueSize = 10;
extern const CatalogueEntry kCatalogue[kCatalogueSize];
