/*
 * Checks the compiled-in plug-in catalogue against fixed expectations: the names and payload sizes
 * of every entry, and each entry's embedded library and editor description byte for byte against
 * the files in the payload folder. It also checks the form of those bytes: a 64-bit x86 DLL image,
 * and printable ASCII JSON with LF line ends only. Entries are compared by index, so the
 * catalogue's order is part of what is tested.
 */
#include "Multi/Catalogue.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One entry's expected names and byte counts, in catalogue order.
struct Expected
{
    const wchar_t* boxText;
    const char* bundleName;
    const char* registryName;
    std::uint32_t librarySize;
    std::uint32_t editorSize;
};

// More initialisers than kCatalogueSize fail to compile; fewer leave null names and zero sizes,
// which the first test reports.
const Expected kExpected[kCatalogueSize] = {
    {L"Quarnel 2: DC offset correction and bias removal.", "Quarnel 2", "Tessavin Quarnel 2", 3796480, 4741},
    {L"Nuvolet 2: Upwards and downwards compressor.", "Nuvolet_2_DEMO", "Tessavin Nuvolet 2 DEMO", 5067264, 289232},
    {L"KESTRINE 2: Creative gating effect.", "Kestrine_2_DEMO", "Tessavin Kestrine 2 DEMO", 6167040, 370318},
    {L"Pelmora: Adaptive and side-chainable distortion.", "Pelmora_1_2_DEMO", "Tessavin Pelmora 1.2 DEMO", 5433344, 30920},
    {L"Tolmira 2: High-quality stereo reverberation simulator.", "Tolmira_2_DEMO", "Tessavin Tolmira 2 DEMO", 7630848, 64898},
    {L"Glent: Gritty, noisy, raspy, distortion-like effect.", "Glent_1_2", "Tessavin Glent 1.2", 4754944, 21696},
    {L"Sarvolin: Simple quality overdrive.", "Sarvolin_1_1", "Tessavin Sarvolin 1.1", 4745216, 20939},
    {L"Moravell: Rhythm-generating effect.", "Moravell_1_1_DEMO", "Tessavin Moravell 1.1 DEMO", 4902912, 79287},
    {L"Zembrel: Triggered vibrato.", "Zembrel_1_1_DEMO", "Tessavin Zembrel 1.1 DEMO", 8878080, 314806},
    {L"Vusken: Triggered tremolo.", "Vusken_DEMO", "Tessavin Vusken DEMO", 5571584, 302258},
};

// As "Quarnel 2" with ".vst3" gives <TEST_PAYLOAD_DIR>/Quarnel 2.vst3.
std::string PayloadPath(const char* bundleName, const char* extension)
{
    return std::string(TEST_PAYLOAD_DIR) + "/" + bundleName + extension;
}

// Little-endian: the last byte is read first and shifted up, so the bytes 0x64 0x86 give 0x8664;
// only 1 to 4 bytes fit.
std::uint32_t ReadLE(const unsigned char* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

TEST(Catalogue, NamesAndSizesOfEveryEntry)
{
    // Summed in 64 bits; the fixed total also catches a size changed in both this table and the
    // catalogue.
    std::uint64_t total = 0;
    for (int i = 0; i < kCatalogueSize; ++i)
    {
        SCOPED_TRACE(i);
        const CatalogueEntry& entry = kCatalogue[i];
        EXPECT_STREQ(entry.boxText, kExpected[i].boxText);
        EXPECT_STREQ(entry.bundleName, kExpected[i].bundleName);
        EXPECT_STREQ(entry.registryName, kExpected[i].registryName);
        EXPECT_EQ(*entry.library.length, kExpected[i].librarySize);
        EXPECT_EQ(*entry.editor.length, kExpected[i].editorSize);
        total += *entry.library.length + *entry.editor.length;
    }
    EXPECT_EQ(total, 58446807u);
}

// The embedded arrays must be exactly the files in payload/, paired with the
// right entry: no byte missing, none added, none from a neighbour.
TEST(Catalogue, EmbeddedBytesAreThePayloadFiles)
{
    for (const CatalogueEntry& entry : kCatalogue)
    {
        SCOPED_TRACE(entry.bundleName);
        const std::string library = ReadFileBytes(PayloadPath(entry.bundleName, ".vst3"));
        const std::string editor = ReadFileBytes(PayloadPath(entry.bundleName, ".uidesc"));
        // ASSERT ends the test before memcmp could read past the shorter buffer.
        ASSERT_EQ(library.size(), *entry.library.length);
        ASSERT_EQ(editor.size(), *entry.editor.length);
        EXPECT_EQ(std::memcmp(library.data(), entry.library.data, library.size()), 0);
        EXPECT_EQ(std::memcmp(editor.data(), entry.editor.data, editor.size()), 0);
    }
}

TEST(Catalogue, LibraryImagesArePe32PlusForX86_64)
{
    for (const CatalogueEntry& entry : kCatalogue)
    {
        SCOPED_TRACE(entry.bundleName);
        const unsigned char* image = entry.library.data;
        ASSERT_EQ(image[0], 'M');
        ASSERT_EQ(image[1], 'Z');
        // Offset 0x3c of the DOS header holds the file offset of the PE signature.
        const std::uint32_t pe = ReadLE(image + 0x3c, 4);
        // Keeps the header reads below inside the image.
        ASSERT_LT(pe + 24, *entry.library.length);
        EXPECT_EQ(std::memcmp(image + pe, "PE\0\0", 4), 0);
        EXPECT_EQ(ReadLE(image + pe + 4, 2), 0x8664u);  // machine: x86-64
        EXPECT_EQ(ReadLE(image + pe + 24, 2), 0x20bu);  // optional header: PE32+
        EXPECT_TRUE(ReadLE(image + pe + 22, 2) & 0x2000); // characteristics: DLL
    }
}

TEST(Catalogue, EditorDescriptionsArePlainAsciiJsonEndingInABrace)
{
    for (const CatalogueEntry& entry : kCatalogue)
    {
        SCOPED_TRACE(entry.bundleName);
        const unsigned char* text = entry.editor.data;
        const std::uint32_t length = *entry.editor.length;
        // Checked first, because text[length - 1] has no byte to read in an empty text.
        ASSERT_GT(length, 0u);
        EXPECT_EQ(text[0], '{');
        EXPECT_EQ(text[length - 1], '}');
        std::uint32_t outside = 0;
        for (std::uint32_t k = 0; k < length; ++k)
            outside += text[k] == '\r' || text[k] == '\0' || text[k] > 0x7e || (text[k] < 0x20 && text[k] != '\n');
        EXPECT_EQ(outside, 0u);
    }
}

} // namespace
