/*
 * Lists the ten plug-ins the wizard offers, each with an embedded library image and editor file
 * that lie between begin and end symbols. Entries hold pointers to the lengths rather than the
 * lengths themselves. The table contains only addresses and literals, so it is
 * constant-initialised and usable at any point. Each length, by contrast, comes from a dynamic
 * initialiser of this file. Code that reads a length during another file's static initialisation
 * may still see zero, since static storage is zeroed before dynamic initialisation runs.
 */
#include "Multi/Catalogue.h"

// Begin and end of the twenty files that Payload.S embeds.
extern "C" {
// Each file is one begin/end pair, with end one past its last byte.
extern const unsigned char quarnel_vst3_begin[], quarnel_vst3_end[];
extern const unsigned char quarnel_uidesc_begin[], quarnel_uidesc_end[];
extern const unsigned char nuvolet_vst3_begin[], nuvolet_vst3_end[];
extern const unsigned char nuvolet_uidesc_begin[], nuvolet_uidesc_end[];
extern const unsigned char kestrine_vst3_begin[], kestrine_vst3_end[];
extern const unsigned char kestrine_uidesc_begin[], kestrine_uidesc_end[];
extern const unsigned char pelmora_vst3_begin[], pelmora_vst3_end[];
extern const unsigned char pelmora_uidesc_begin[], pelmora_uidesc_end[];
extern const unsigned char tolmira_vst3_begin[], tolmira_vst3_end[];
extern const unsigned char tolmira_uidesc_begin[], tolmira_uidesc_end[];
extern const unsigned char glent_vst3_begin[], glent_vst3_end[];
extern const unsigned char glent_uidesc_begin[], glent_uidesc_end[];
extern const unsigned char sarvolin_vst3_begin[], sarvolin_vst3_end[];
extern const unsigned char sarvolin_uidesc_begin[], sarvolin_uidesc_end[];
extern const unsigned char moravell_vst3_begin[], moravell_vst3_end[];
extern const unsigned char moravell_uidesc_begin[], moravell_uidesc_end[];
extern const unsigned char zembrel_vst3_begin[], zembrel_vst3_end[];
extern const unsigned char zembrel_uidesc_begin[], zembrel_uidesc_end[];
extern const unsigned char vusken_vst3_begin[], vusken_vst3_end[];
extern const unsigned char vusken_uidesc_begin[], vusken_uidesc_end[];
}

namespace {

// Example: symbols 4096 bytes apart give 4096; a distance above 4 GiB would wrap when cast to 32
// bits.
std::uint32_t SizeOf(const unsigned char* begin, const unsigned char* end)
{
    // The two symbols bound one array, but the compiler cannot know that:
    // measure them as addresses.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(end) -
                                      reinterpret_cast<std::uintptr_t>(begin));
}

// The lengths are set before the entry point runs, from the symbols' distance.
const std::uint32_t quarnelVst3Length = SizeOf(quarnel_vst3_begin, quarnel_vst3_end);
// Twenty lengths in the same order as the symbols, one per file.
const std::uint32_t quarnelUidescLength = SizeOf(quarnel_uidesc_begin, quarnel_uidesc_end);
const std::uint32_t nuvoletVst3Length = SizeOf(nuvolet_vst3_begin, nuvolet_vst3_end);
const std::uint32_t nuvoletUidescLength = SizeOf(nuvolet_uidesc_begin, nuvolet_uidesc_end);
const std::uint32_t kestrineVst3Length = SizeOf(kestrine_vst3_begin, kestrine_vst3_end);
const std::uint32_t kestrineUidescLength = SizeOf(kestrine_uidesc_begin, kestrine_uidesc_end);
const std::uint32_t pelmoraVst3Length = SizeOf(pelmora_vst3_begin, pelmora_vst3_end);
const std::uint32_t pelmoraUidescLength = SizeOf(pelmora_uidesc_begin, pelmora_uidesc_end);
const std::uint32_t tolmiraVst3Length = SizeOf(tolmira_vst3_begin, tolmira_vst3_end);
const std::uint32_t tolmiraUidescLength = SizeOf(tolmira_uidesc_begin, tolmira_uidesc_end);
const std::uint32_t glentVst3Length = SizeOf(glent_vst3_begin, glent_vst3_end);
const std::uint32_t glentUidescLength = SizeOf(glent_uidesc_begin, glent_uidesc_end);
const std::uint32_t sarvolinVst3Length = SizeOf(sarvolin_vst3_begin, sarvolin_vst3_end);
const std::uint32_t sarvolinUidescLength = SizeOf(sarvolin_uidesc_begin, sarvolin_uidesc_end);
const std::uint32_t moravellVst3Length = SizeOf(moravell_vst3_begin, moravell_vst3_end);
const std::uint32_t moravellUidescLength = SizeOf(moravell_uidesc_begin, moravell_uidesc_end);
const std::uint32_t zembrelVst3Length = SizeOf(zembrel_vst3_begin, zembrel_vst3_end);
const std::uint32_t zembrelUidescLength = SizeOf(zembrel_uidesc_begin, zembrel_uidesc_end);
const std::uint32_t vuskenVst3Length = SizeOf(vusken_vst3_begin, vusken_vst3_end);
const std::uint32_t vuskenUidescLength = SizeOf(vusken_uidesc_begin, vusken_uidesc_end);

} // namespace

// The position of each entry is its index, which also serves as check box identifier and selection
// slot; bundleName and registryName differ, for example Nuvolet_2_DEMO against Tessavin Nuvolet 2
// DEMO.
const CatalogueEntry kCatalogue[kCatalogueSize] = {
    {L"Quarnel 2: DC offset correction and bias removal.", "Quarnel 2", "Tessavin Quarnel 2",
     {quarnel_vst3_begin, &quarnelVst3Length}, {quarnel_uidesc_begin, &quarnelUidescLength}},
    {L"Nuvolet 2: Upwards and downwards compressor.", "Nuvolet_2_DEMO", "Tessavin Nuvolet 2 DEMO",
     {nuvolet_vst3_begin, &nuvoletVst3Length}, {nuvolet_uidesc_begin, &nuvoletUidescLength}},
    {L"KESTRINE 2: Creative gating effect.", "Kestrine_2_DEMO", "Tessavin Kestrine 2 DEMO",
     {kestrine_vst3_begin, &kestrineVst3Length}, {kestrine_uidesc_begin, &kestrineUidescLength}},
    {L"Pelmora: Adaptive and side-chainable distortion.", "Pelmora_1_2_DEMO", "Tessavin Pelmora 1.2 DEMO",
     {pelmora_vst3_begin, &pelmoraVst3Length}, {pelmora_uidesc_begin, &pelmoraUidescLength}},
    {L"Tolmira 2: High-quality stereo reverberation simulator.", "Tolmira_2_DEMO", "Tessavin Tolmira 2 DEMO",
     {tolmira_vst3_begin, &tolmiraVst3Length}, {tolmira_uidesc_begin, &tolmiraUidescLength}},
    {L"Glent: Gritty, noisy, raspy, distortion-like effect.", "Glent_1_2", "Tessavin Glent 1.2",
     {glent_vst3_begin, &glentVst3Length}, {glent_uidesc_begin, &glentUidescLength}},
    {L"Sarvolin: Simple quality overdrive.", "Sarvolin_1_1", "Tessavin Sarvolin 1.1",
     {sarvolin_vst3_begin, &sarvolinVst3Length}, {sarvolin_uidesc_begin, &sarvolinUidescLength}},
    {L"Moravell: Rhythm-generating effect.", "Moravell_1_1_DEMO", "Tessavin Moravell 1.1 DEMO",
     {moravell_vst3_begin, &moravellVst3Length}, {moravell_uidesc_begin, &moravellUidescLength}},
    {L"Zembrel: Triggered vibrato.", "Zembrel_1_1_DEMO", "Tessavin Zembrel 1.1 DEMO",
     {zembrel_vst3_begin, &zembrelVst3Length}, {zembrel_uidesc_begin, &zembrelUidescLength}},
    {L"Vusken: Triggered tremolo.", "Vusken_DEMO", "Tessavin Vusken DEMO",
     {vusken_vst3_begin, &vuskenVst3Length}, {vusken_uidesc_begin, &vuskenUidescLength}},
};
