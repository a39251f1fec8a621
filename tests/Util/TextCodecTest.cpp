/*
 * Checks the text codecs against hand-worked values and plain reference computations. A base-90
 * group turns one 32-bit value into five digits, most significant first, and back. The buffer
 * encoder adds an offset to each byte in place, then encodes each whole four-byte group, read
 * little-endian, as five digits; the decoder writes the groups back and subtracts the offset from
 * every byte. FindMarker writes a position only on a match, and PatchEncodedText uses it to find
 * the spot where text encoded with kPatchOffset is rewritten as if encoded with offset 0.
 */
#include "Util/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace {

using Bytes = std::vector<unsigned char>;

// The base-90 digits, written out by hand: digit value = place in this string.
const std::string kAlphabet = "!#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_abcdefghijklmnopqrstuvwxyz{|}~";

const std::uint32_t kUint32Max = 0xFFFFFFFFu;

// Each byte keeps the low eight bits of one draw; the fixed seeds make every run use the same
// bytes.
Bytes RandomBytes(std::size_t count, std::mt19937& random)
{
    Bytes bytes(count);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

std::string EncodeGroup(std::uint32_t value)
{
    std::string text(5, '\0');
    EncodeBase90Group(&text[0], value);
    return text;
}

// DecodeBase90Group fills the value through a reference, so it starts from 0.
std::uint32_t DecodeGroup(const std::string& text)
{
    std::uint32_t value = 0;
    DecodeBase90Group(value, text.data());
    return value;
}

// The five digits by plain division, to hold the encoder against.
std::string DigitsByDivision(std::uint32_t value)
{
    std::string text(5, '\0');
    // Fills from the last place, the one worth 1, leftwards; 8100 gives digits 0, 0, 1, 0, 0, that
    // is "!!#!!".
    for (int place = 4; place >= 0; --place, value /= 90)
        text[place] = kAlphabet[value % 90];
    return text;
}

// Encodes a copy of `bytes`; the text is one character longer than needed,
// ending in '?', to show that nothing is written past it.
std::string Encode(Bytes bytes, std::int32_t offset)
{
    // Room for five characters per whole group plus one sentinel: 6 bytes give 5 + 1 characters,
    // since trailing bytes make no text. The bytes come by value because the encoder shifts them
    // in place.
    std::string text(5 * (bytes.size() / 4) + 1, '?');
    EncodeBase90(&text[0], bytes.data(), static_cast<std::uint32_t>(bytes.size()), offset);
    EXPECT_EQ(text.back(), '?');
    text.pop_back();
    return text;
}

std::string Hex(const Bytes& bytes)
{
    std::string text(2 * bytes.size(), '\0');
    EncodeHex(&text[0], bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return text;
}

// --- base-90 groups --------------------------------------------------------

TEST(Base90Group, AlphabetAndDigitValues)
{
    // Digit lookups index this string, so it must hold exactly 90 characters.
    ASSERT_EQ(kAlphabet.size(), 90u);
    for (std::uint32_t digit = 0; digit < 90; ++digit)
    {
        SCOPED_TRACE(digit);
        const std::string last = std::string("!!!!") + kAlphabet[digit];
        EXPECT_EQ(EncodeGroup(digit), last);
        EXPECT_EQ(DecodeGroup(last), digit);
        // The same digit in every place carries that place's weight.
        std::uint32_t weight = 1;
        // The weight grows by 90 per place leftwards, up to 90^4 at place 0; digit * weight may
        // pass 2^32 and wrap, as the decoder's sum does too.
        for (int place = 4; place >= 0; --place, weight *= 90)
        {
            std::string text = "!!!!!";
            text[place] = kAlphabet[digit];
            EXPECT_EQ(DecodeGroup(text), digit * weight) << text;
        }
    }
}

TEST(Base90Group, KnownValues)
{
    const struct
    {
        std::uint32_t value;
        const char* text;
    } cases[] = {
        {0x64636261, "<aA7T"}, // the bytes "abcd": codes 60, 97, 65, 55, 84
        {1, "!!!!#"},
        {0, "!!!!!"},
        {kUint32Max, "fLWsp"}, // codes 102, 76, 87, 115, 112
        {65609999, "!~~~~"},   // 90^4 - 1
        {65610000, "#!!!!"},   // 90^4
        {8099, "!!!~~"},
        {8100, "!!#!!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncodeGroup(c.value), c.text);
        EXPECT_EQ(DecodeGroup(c.text), c.value);
    }
}

TEST(Base90Group, EncoderAgreesWithPlainDivision)
{
    // Values are gathered in 64 bits so that adding 37 weights near the top cannot wrap before the
    // bound is checked.
    std::vector<std::uint32_t> values = {kUint32Max, kUint32Max - 1};
    // Around multiples of each weight, where digits carry.
    for (std::uint64_t weight : {90u, 8100u, 729000u, 65610000u})
        for (std::uint64_t multiple = weight; multiple < kUint32Max; multiple += 37 * weight)
            for (std::uint64_t value : {multiple - 1, multiple, multiple + 1})
                values.push_back(static_cast<std::uint32_t>(value));
    std::mt19937 random(90);
    for (int i = 0; i < 100000; ++i)
        values.push_back(static_cast<std::uint32_t>(random()));

    for (std::uint32_t value : values)
    {
        const std::string text = EncodeGroup(value);
        ASSERT_EQ(text, DigitsByDivision(value)) << value;
        ASSERT_EQ(DecodeGroup(text), value) << text;
        // 'f' is digit 65 and 66 * 90^4 exceeds 2^32, so no 32-bit value has a larger first digit;
        // the alphabet ascends in character code, so the character comparison holds.
        ASSERT_LE(text[0], 'f') << value;
    }
}

// The decoder rejects nothing above 2^32 - 1; it keeps the sum modulo 2^32.
TEST(Base90Group, ValuesAboveTheRangeWrapModulo2To32)
{
    EXPECT_EQ(DecodeGroup("~~~~~"), 1609932703u); // 90^5 - 1 modulo 2^32
    EXPECT_EQ(DecodeGroup("gLWsp"), 65610000u - 1);           // 2^32 - 1 + 90^4, one more in the first place
    EXPECT_EQ(DecodeGroup("g!!!!"), 35292704u);               // 66 * 90^4 - 2^32
}

TEST(Base90Group, CharactersOutsideTheAlphabetReadAsZero)
{
    for (int code = 0; code < 256; ++code)
    {
        const char c = static_cast<char>(code);
        if (kAlphabet.find(c) != std::string::npos)
            continue;
        for (int place = 0; place < 5; ++place)
        {
            // '~' in the other places makes those places non-zero, so the test shows that only the
            // odd character's place counts as 0.
            std::string text = "~~~~~";
            std::string zero = text;
            text[place] = c;
            zero[place] = '!';
            EXPECT_EQ(DecodeGroup(text), DecodeGroup(zero)) << "code " << code << " at " << place;
        }
    }
}

// --- base-90 buffers -------------------------------------------------------

TEST(Base90Buffer, FourLettersWithoutOffset)
{
    Bytes bytes = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(Encode(bytes, 0), "<aA7T");

    Bytes decoded(4, 0);
    // Offset 0 leaves the four decoded bytes as they were encoded.
    DecodeBase90(decoded.data(), "<aA7T", 4, 0);
    EXPECT_EQ(decoded, bytes);
}

TEST(Base90Buffer, TrailingBytesAreShiftedButNotEncoded)
{
    const Bytes original = {0x10, 0xFF, 0x80, 0x00, 0x7F, 0xFE};
    for (std::int32_t offset : {0, 3, -3, 200, -1000})
    {
        SCOPED_TRACE(offset);
        Bytes shifted = original;
        for (unsigned char& b : shifted)
            b = static_cast<unsigned char>(b + offset);

        Bytes bytes = original;
        // Index 5 held the string's terminator; the '#' there shows the encoder writes only the
        // one group's five characters.
        char text[6] = "?????";
        text[5] = '#';
        // All six bytes are shifted in place, the trailing two as well, though only the first four
        // are encoded.
        EncodeBase90(text, bytes.data(), 6, offset);
        EXPECT_EQ(bytes, shifted);
        // The last byte is widened before the shift so that shifting 0xFF by 24 stays in unsigned
        // arithmetic.
        const std::uint32_t group = shifted[0] | shifted[1] << 8 | shifted[2] << 16 | std::uint32_t(shifted[3]) << 24;
        EXPECT_EQ(std::string(text, 5), EncodeGroup(group));
        EXPECT_EQ(text[5], '#');

        // Back into the same buffer: all six bytes are restored.
        DecodeBase90(bytes.data(), text, 6, offset);
        EXPECT_EQ(bytes, original);

        // Into another one: the whole group is restored, the rest keeps its
        // earlier content less the offset.
        Bytes other = {1, 2, 3, 4, 0x40, 0x00};
        DecodeBase90(other.data(), text, 6, offset);
        // With offset 3 the trailing bytes become 0x3D and 0xFD, the old content less 3 modulo
        // 256.
        const Bytes expected = {0x10, 0xFF, 0x80, 0x00, static_cast<unsigned char>(0x40 - offset),
                                static_cast<unsigned char>(0x00 - offset)};
        EXPECT_EQ(other, expected);
    }
}

TEST(Base90Buffer, LengthsBelowFourWriteNoText)
{
    for (std::uint32_t length = 0; length < 4; ++length)
    {
        SCOPED_TRACE(length);
        Bytes bytes = {10, 20, 30};
        char text[5] = {'?', '?', '?', '?', '?'};
        // With no whole group, only the first `length` bytes move: +5 here, then -7 below, so 10
        // becomes 8 for length 1 or more.
        EncodeBase90(text, bytes.data(), length, 5);
        DecodeBase90(bytes.data(), "!!!!!", length, 7);
        EXPECT_EQ(std::string(text, 5), "?????");
        const Bytes expected = {static_cast<unsigned char>(length > 0 ? 8 : 10),
                                static_cast<unsigned char>(length > 1 ? 18 : 20),
                                static_cast<unsigned char>(length > 2 ? 28 : 30)};
        EXPECT_EQ(bytes, expected);
    }
}

TEST(Base90Buffer, RoundTripsForEveryOffsetAndLength)
{
    std::mt19937 random(4);
    const Bytes original = RandomBytes(300, random);
    Bytes bytes;
    std::string text;
    std::string wrapped;
    Bytes decoded;
    // 601 offsets times 301 lengths: every remainder after whole groups, with negative and
    // beyond-a-byte offsets.
    for (std::int32_t offset = -300; offset <= 300; ++offset)
    {
        for (std::uint32_t length = 0; length <= original.size(); ++length)
        {
            bytes.assign(original.begin(), original.begin() + length);
            text.assign(5 * (length / 4), '\0');
            EncodeBase90(&text[0], bytes.data(), length, offset);

            decoded.assign(length, 0);
            DecodeBase90(decoded.data(), text.data(), length, offset);
            // Only whole groups are compared; the trailing decoded bytes are 0 less the offset,
            // not the original.
            const std::size_t whole = length / 4 * 4;
            ASSERT_TRUE(std::equal(original.begin(), original.begin() + whole, decoded.begin()))
                << "offset " << offset << ", length " << length;

            // Offsets 256 apart are the same offset.
            bytes.assign(original.begin(), original.begin() + length);
            wrapped.assign(text.size(), '\0');
            EncodeBase90(&wrapped[0], bytes.data(), length, offset + (offset < 0 ? 256 : -256));
            ASSERT_EQ(wrapped, text) << "offset " << offset << ", length " << length;
        }
    }
}

TEST(Base90Buffer, OnlyTheLowEightBitsOfTheOffsetCount)
{
    std::mt19937 random(8);
    const Bytes original = RandomBytes(64, random);
    // Each offset paired with its value modulo 256: INT32_MAX ends in 0xFF, INT32_MIN in 0x00, and
    // -256001 leaves 255.
    const std::int32_t offsets[][2] = {
        {INT32_MAX, 255}, {INT32_MIN, 0}, {INT32_MIN + 1, 1}, {-256 * 1000 - 1, 255}, {256 * 1000 + 7, 7}};
    for (const auto& pair : offsets)
    {
        SCOPED_TRACE(pair[0]);
        const std::string text = Encode(original, pair[0]);
        EXPECT_EQ(text, Encode(original, pair[1]));
        Bytes decoded(original.size());
        DecodeBase90(decoded.data(), text.data(), static_cast<std::uint32_t>(decoded.size()), pair[0]);
        EXPECT_EQ(decoded, original);
    }
}

// --- hexadecimal -----------------------------------------------------------

TEST(Hex, KnownTexts)
{
    const Bytes bytes = {0x00, 0xAB, 0xFF};
    EXPECT_EQ(Hex(bytes), "00ABFF");
    for (const char* text : {"00ABFF", "00abff", "00aBfF"})
    {
        // Preset to 0x55 so any byte the decoder skipped would show.
        Bytes decoded(3, 0x55);
        DecodeHex(decoded.data(), text, 3);
        EXPECT_EQ(decoded, bytes) << text;
    }
}

TEST(Hex, EveryByteMatchesPrintf)
{
    Bytes all(256);
    std::string expected;
    for (int b = 0; b < 256; ++b)
    {
        all[b] = static_cast<unsigned char>(b);
        char digits[3];
        // printf's "%02X" is the reference: two upper-case digits per byte.
        std::snprintf(digits, sizeof digits, "%02X", b);
        expected += digits;
    }
    EXPECT_EQ(Hex(all), expected);

    Bytes decoded(256);
    DecodeHex(decoded.data(), expected.data(), 256);
    EXPECT_EQ(decoded, all);
}

TEST(Hex, NonDigitsReadAsZero)
{
    const std::string digits = "0123456789ABCDEFabcdef";
    for (int code = 0; code < 256; ++code)
    {
        const char c = static_cast<char>(code);
        if (digits.find(c) != std::string::npos)
            continue;
        const char high[2] = {c, '7'};
        const char low[2] = {'7', c};
        // 0x55 would survive if the decoder skipped the byte; '7' in the other half shows which
        // half read as zero.
        unsigned char bytes[2] = {0x55, 0x55};
        DecodeHex(&bytes[0], high, 1);
        DecodeHex(&bytes[1], low, 1);
        EXPECT_EQ(bytes[0], 0x07) << "code " << code;
        EXPECT_EQ(bytes[1], 0x70) << "code " << code;
    }
}

TEST(Hex, ZeroAndNegativeLengthsDoNothing)
{
    // The length is signed; zero and negative lengths leave both text and bytes as they were.
    for (std::int32_t length : {0, -1, INT32_MIN})
    {
        unsigned char bytes[2] = {0x12, 0x34};
        char text[4] = {'?', '?', '?', '?'};
        EncodeHex(text, bytes, length);
        DecodeHex(bytes, "FFFF", length);
        EXPECT_EQ(std::string(text, 4), "????") << length;
        EXPECT_EQ(bytes[0], 0x12) << length;
        EXPECT_EQ(bytes[1], 0x34) << length;
    }
}

// --- FindMarker ------------------------------------------------------------

const std::int32_t kUntouched = 12345;

std::int32_t Find(const std::string& buffer, const char* marker)
{
    // A value no match can give, so an absent marker shows as this number remaining.
    std::int32_t position = kUntouched;
    FindMarker(reinterpret_cast<const unsigned char*>(buffer.data()), static_cast<std::uint32_t>(buffer.size()),
               marker, position);
    return position;
}

TEST(FindMarker, Positions)
{
    const struct
    {
        std::string buffer;
        const char* marker;
        std::int32_t position;
    } cases[] = {
        {"xxMARKyyMARK", "MARK", 2},     // the lowest of several
        {"ababac", "abac", 2},           // a partial match overlaps the real one
        {"xaaaa", "aa", 1},              // overlapping occurrences
        {"0123456MARK", "MARK", 7},      // ends on the buffer's last byte
        {"MARK", "MARK", 0},             // the whole buffer
        {"M", "M", 0},
        {"abc", "", 0},                  // the empty marker
        {"", "", 0},
        {std::string("a\0b\xff" "c", 5), "\xff" "c", 3}, // any byte values
        {"xMARKER", "MARK", 1},
        {"MAMAMARK", "MAMARK", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.buffer, c.marker), c.position) << c.buffer << " / " << c.marker;
}

TEST(FindMarker, AbsentLeavesThePositionAlone)
{
    const struct
    {
        std::string buffer;
        const char* marker;
    } cases[] = {
        {"xxmarkyy", "MARK"},  // case matters
        {"xxMARyy", "MARK"},
        {"xxxxMAR", "MARK"},   // cut off by the end
        {"MAR", "MARK"},       // buffer shorter than the marker
        {"", "M"},
        {std::string(1000, 'M'), "MX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.buffer, c.marker), kUntouched) << c.buffer << " / " << c.marker;
}

TEST(FindMarker, OnlyTheGivenLengthIsSearched)
{
    // Six bytes end before the 'K', so the marker is cut off at the first call and found at the
    // second.
    const unsigned char buffer[] = "abcMARK";
    std::int32_t position = kUntouched;
    FindMarker(buffer, 6, "MARK", position);
    EXPECT_EQ(position, kUntouched);
    FindMarker(buffer, 7, "MARK", position);
    EXPECT_EQ(position, 3);
}

#ifndef _WIN32
// A buffer longer than 2^31 bytes, made of untouched zero pages.
TEST(FindMarker, OccurrencesBeyondTheLargestPositionAreAbsent)
{
    // One past 2^31 leaves room for a marker that starts just beyond INT32_MAX; MAP_NORESERVE with
    // untouched pages keeps the zero pages from needing real memory.
    const std::size_t size = (std::size_t(1) << 31) + 8;
    void* area = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED)
        GTEST_SKIP() << "no room for a 2 GiB mapping";
    auto* buffer = static_cast<unsigned char*>(area);

    // A start of 2^31 cannot be held in the 32-bit position, so it counts as absent and the
    // position stays untouched.
    std::memcpy(buffer + INT32_MAX + 1, "MARK", 4);
    std::int32_t position = kUntouched;
    FindMarker(buffer, static_cast<std::uint32_t>(size), "MARK", position);
    EXPECT_EQ(position, kUntouched);

    // This copy starts one byte earlier, at INT32_MAX, the largest position that can be reported.
    std::memcpy(buffer + INT32_MAX, "MARK", 4);
    FindMarker(buffer, static_cast<std::uint32_t>(size), "MARK", position);
    EXPECT_EQ(position, INT32_MAX);
    munmap(area, size);
}
#endif

// --- PatchEncodedText ------------------------------------------------------

const char kMarker[] = "<<PATCH HERE>>";

// A buffer with `before` bytes of 'b' in front of the marker and room for
// `textLength` characters after the marker's start, filled with '.'.
std::string BufferWithMarker(std::size_t before, std::size_t textLength)
{
    std::string buffer(before, 'b');
    buffer += kMarker;
    // sizeof kMarker counts the terminator, giving 15; before 7 with textLength 0 makes 7 + 15 +
    // 16 = 38 bytes.
    buffer.resize(before + std::max(textLength, sizeof kMarker) + 16, '.');
    return buffer;
}

void Patch(const std::string& text, std::int32_t textLength, std::string& buffer, std::int32_t& position)
{
    PatchEncodedText(text.data(), textLength, kMarker, reinterpret_cast<unsigned char*>(&buffer[0]),
                     static_cast<std::uint32_t>(buffer.size()), position);
}

struct PatchCase
{
    std::string text;     // as the patch takes it
    std::string expected; // the same bytes with offset 0
};

PatchCase MakePatchCase(std::size_t byteCount, std::mt19937& random)
{
    const Bytes bytes = RandomBytes(byteCount, random);
    // Both texts come from the same bytes; the patch must turn the first into the second.
    return {Encode(bytes, kPatchOffset), Encode(bytes, 0)};
}

TEST(PatchEncodedText, SearchesTheMarkerAndWritesTheTextWithOffsetZero)
{
    std::mt19937 random(11);
    // 256 groups go in one chunk.
    const struct
    {
        std::size_t byteCount;
        std::size_t before; // bytes in front of the marker
    } cases[] = {{0, 7}, {4, 7}, {8, 0}, {400, 1}, {1020, 7}, {1024, 7}, {1028, 300}, {2048, 7}, {40000, 7}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.byteCount);
        const PatchCase c = MakePatchCase(k.byteCount, random);
        std::string buffer = BufferWithMarker(k.before, c.text.size());
        std::string expected = buffer;
        expected.replace(k.before, c.expected.size(), c.expected);

        std::int32_t position = 0;
        Patch(c.text, static_cast<std::int32_t>(c.text.size()), buffer, position);
        EXPECT_EQ(position, static_cast<std::int32_t>(k.before));
        EXPECT_EQ(buffer, expected);
    }
}

TEST(PatchEncodedText, AKnownPositionIsUsedWithoutSearch)
{
    std::mt19937 random(12);
    const PatchCase first = MakePatchCase(12, random);
    const PatchCase second = MakePatchCase(12, random);
    std::string buffer = BufferWithMarker(3, 15);

    std::int32_t position = 0;
    Patch(first.text, 15, buffer, position);
    ASSERT_EQ(position, 3);
    // The marker is gone now; the kept position still leads to its place.
    Patch(second.text, 15, buffer, position);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(buffer.substr(3, 15), second.expected);

    // A position given by the caller wins over the marker.
    std::string other = BufferWithMarker(3, 40);
    // A non-zero position is used as it is; the marker at 3 is left in place.
    std::int32_t given = 20;
    Patch(first.text, 15, other, given);
    EXPECT_EQ(given, 20);
    EXPECT_EQ(other.substr(0, 3 + sizeof kMarker - 1), std::string("bbb") + kMarker);
    EXPECT_EQ(other.substr(20, 15), first.expected);
}

TEST(PatchEncodedText, NothingIsWrittenWithoutWholeGroups)
{
    std::mt19937 random(13);
    // Eight bytes make two groups of five characters.
    const PatchCase c = MakePatchCase(8, random); // ten characters
    const struct
    {
        std::int32_t textLength;
        std::size_t written;
    } cases[] = {{0, 0}, {-1, 0}, {INT32_MIN, 0}, {1, 0}, {4, 0}, {6, 5}, {9, 5}, {10, 10}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.textLength);
        std::string buffer = BufferWithMarker(5, 10);
        std::string expected = buffer;
        expected.replace(5, k.written, c.expected.substr(0, k.written));

        std::int32_t position = 0;
        Patch(c.text, k.textLength, buffer, position);
        EXPECT_EQ(position, 5); // searched all the same
        EXPECT_EQ(buffer, expected);
    }
}

TEST(PatchEncodedText, AbsentMarkerWritesNothing)
{
    std::mt19937 random(14);
    const PatchCase c = MakePatchCase(8, random);
    std::string buffer(64, '.');
    // Thirteen bytes lack the closing '>', so the marker is absent, the position keeps 0 and
    // nothing is written.
    buffer.replace(0, 13, "<<PATCH HERE>"); // all but the last byte
    const std::string before = buffer;

    std::int32_t position = 0;
    Patch(c.text, 10, buffer, position);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(buffer, before);
}

TEST(PatchEncodedText, ReplacesTheTextInPlace)
{
    std::mt19937 random(15);
    for (std::size_t byteCount : {4, 1024, 5000})
    {
        SCOPED_TRACE(byteCount);
        const PatchCase c = MakePatchCase(byteCount, random);
        std::string buffer = std::string(9, 'b') + c.text + "...";
        std::string expected = std::string(9, 'b') + c.expected + "...";

        // The text is read from the very bytes it overwrites, at the given position 9, with no
        // marker in the buffer.
        std::int32_t position = 9;
        PatchEncodedText(buffer.data() + 9, static_cast<std::int32_t>(c.text.size()), kMarker,
                         reinterpret_cast<unsigned char*>(&buffer[0]), static_cast<std::uint32_t>(buffer.size()),
                         position);
        EXPECT_EQ(buffer, expected);
    }
}

TEST(PatchEncodedText, LongTextsNeedNoLargeStack)
{
    // Ten million characters: more than any thread's stack here.
    std::mt19937 random(16);
    // 8,000,000 bytes become 10,000,000 characters, and the marker sits after one byte.
    const PatchCase c = MakePatchCase(8000000, random);
    std::string buffer = BufferWithMarker(1, c.text.size());

    std::int32_t position = 0;
    Patch(c.text, static_cast<std::int32_t>(c.text.size()), buffer, position);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(buffer.compare(1, c.expected.size(), c.expected), 0);
}

} // namespace
