// libFuzzer target for the text codecs and the marker patch. Each input is
// a few parameter bytes followed by a payload that serves as bytes, as text
// and as the buffer to search and patch; every result is checked against
// plain reference code written here.

#include "Util/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const std::string kAlphabet = "!#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_abcdefghijklmnopqrstuvwxyz{|}~";

void Require(bool holds, const char* what)
{
    if (!holds)
    {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// A character's digit value, -1 outside the alphabet.
int Digit(unsigned char c)
{
    const std::size_t place = kAlphabet.find(static_cast<char>(c));
    return place == std::string::npos ? -1 : static_cast<int>(place);
}

int HexDigit(unsigned char c)
{
    const char* digits = "0123456789ABCDEF0123456789abcdef";
    const char* at = c == 0 ? nullptr : std::strchr(digits, c);
    return at == nullptr ? 0 : static_cast<int>((at - digits) % 16);
}

std::string Encode(Bytes bytes, std::int32_t offset)
{
    std::string text(bytes.size() / 4 * 5, '\0');
    EncodeBase90(&text[0], bytes.data(), static_cast<std::uint32_t>(bytes.size()), offset);
    return text;
}

// Bytes -> text -> bytes with any offset.
void CheckBytesRoundTrip(const Bytes& original, std::int32_t offset)
{
    const auto shift = static_cast<unsigned char>(offset);
    Bytes bytes = original;
    std::string text(bytes.size() / 4 * 5, '\0');
    EncodeBase90(&text[0], bytes.data(), static_cast<std::uint32_t>(bytes.size()), offset);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        Require(bytes[i] == static_cast<unsigned char>(original[i] + shift), "encoder shifts every byte");
    for (std::size_t i = 0; i < text.size(); ++i)
        Require(Digit(text[i]) >= 0 && (i % 5 != 0 || text[i] <= 'f'), "encoder writes alphabet characters only");

    Bytes decoded(bytes.size(), 0x5A);
    DecodeBase90(decoded.data(), text.data(), static_cast<std::uint32_t>(decoded.size()), offset);
    const std::size_t whole = decoded.size() / 4 * 4;
    for (std::size_t i = 0; i < decoded.size(); ++i)
        Require(decoded[i] == (i < whole ? original[i] : static_cast<unsigned char>(0x5A - shift)),
                "decoder gives back every whole group");
}

// Text -> bytes -> text: a group the encoder could have made comes back the
// same; any other decodes like its digits modulo 2^32, with characters
// outside the alphabet as 0.
void CheckTextRoundTrip(const Bytes& payload, std::int32_t offset)
{
    const std::size_t groups = payload.size() / 5;
    const std::string text(payload.begin(), payload.begin() + groups * 5);
    Bytes bytes(groups * 4);
    DecodeBase90(bytes.data(), text.data(), static_cast<std::uint32_t>(bytes.size()), offset);
    const std::string again = Encode(bytes, offset);
    for (std::size_t g = 0; g < groups; ++g)
    {
        std::uint64_t value = 0;
        bool inAlphabet = true;
        for (std::size_t i = 5 * g; i < 5 * g + 5; ++i)
        {
            const int digit = Digit(text[i]);
            inAlphabet = inAlphabet && digit >= 0;
            value = value * 90 + static_cast<std::uint64_t>(std::max(digit, 0));
        }
        if (inAlphabet && value <= 0xFFFFFFFFu)
            Require(again.compare(5 * g, 5, text, 5 * g, 5) == 0, "canonical group comes back the same");
        std::uint32_t decoded = 0;
        DecodeBase90Group(decoded, again.data() + 5 * g);
        Require(decoded == static_cast<std::uint32_t>(value), "group value is its digits modulo 2^32");
    }
}

void CheckHex(const Bytes& payload)
{
    const auto length = static_cast<std::int32_t>(payload.size());
    std::string text(payload.size() * 2, '\0');
    EncodeHex(&text[0], payload.data(), length);
    Bytes bytes(payload.size());
    DecodeHex(bytes.data(), text.data(), length);
    Require(bytes == payload, "hexadecimal round trip");

    // The payload read as a hexadecimal text.
    const std::size_t count = payload.size() / 2;
    DecodeHex(bytes.data(), reinterpret_cast<const char*>(payload.data()), static_cast<std::int32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        Require(bytes[i] == HexDigit(payload[2 * i]) * 16 + HexDigit(payload[2 * i + 1]), "hexadecimal digits");
}

// Where `marker` first starts in `buffer`, or -1.
std::int32_t FirstOccurrence(const Bytes& buffer, const std::string& marker)
{
    const auto at = std::search(buffer.begin(), buffer.end(), marker.begin(), marker.end(),
                                [](unsigned char b, char m) { return b == static_cast<unsigned char>(m); });
    return at == buffer.end() && !marker.empty() ? -1 : static_cast<std::int32_t>(at - buffer.begin());
}

void CheckFindMarker(const Bytes& buffer, const std::string& marker)
{
    std::int32_t position = -7;
    FindMarker(buffer.data(), static_cast<std::uint32_t>(buffer.size()), marker.c_str(), position);
    const std::int32_t expected = FirstOccurrence(buffer, marker);
    Require(position == (expected < 0 ? -7 : expected), "FindMarker gives the first occurrence");
}

void CheckPatch(const Bytes& payload, const std::string& marker, std::string text, std::int32_t textLength,
                std::int32_t position)
{
    const std::size_t room = static_cast<std::size_t>(std::max(textLength, 0));
    Bytes buffer = payload;
    buffer.resize(payload.size() + room, '.');
    Bytes expected = buffer;

    const std::int32_t start = position != 0 ? position : FirstOccurrence(payload, marker);
    if (start >= 0)
    {
        const std::size_t groups = room / 5;
        Bytes bytes(groups * 4);
        DecodeBase90(bytes.data(), text.data(), static_cast<std::uint32_t>(bytes.size()), kPatchOffset);
        const std::string written = Encode(bytes, 0);
        std::copy(written.begin(), written.end(), expected.begin() + start);
    }

    std::int32_t given = position;
    PatchEncodedText(text.data(), textLength, marker.c_str(), buffer.data(),
                     static_cast<std::uint32_t>(payload.size()), given);
    Require(given == std::max(start, 0), "patch keeps or finds the position");
    Require(buffer == expected, "patch writes the re-encoded whole groups at the position");
}

} // namespace

// Input: offset (4 bytes), marker start and length, text choice, text length
// (2 bytes), position choice, then the payload.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t kParameters = 10;
    if (size < kParameters)
        return 0;
    std::int32_t offset;
    std::memcpy(&offset, data, 4);
    const Bytes payload(data + kParameters, data + size);

    CheckBytesRoundTrip(payload, offset);
    CheckTextRoundTrip(payload, offset);
    CheckHex(payload);

    // A marker cut from the payload (so usually present), without NULs.
    const std::size_t markerStart = payload.empty() ? 0 : data[4] % payload.size();
    std::string marker(payload.begin() + markerStart,
                       payload.begin() + std::min(payload.size(), markerStart + data[5] % 24));
    std::replace(marker.begin(), marker.end(), '\0', '\x01');
    CheckFindMarker(payload, marker);

    // The text is the payload itself or its encoding with the patch offset;
    // its length may be negative or cut a group.
    std::string text(payload.begin(), payload.end());
    if (data[6] & 1)
        text = Encode(payload, kPatchOffset);
    const auto textLength = static_cast<std::int32_t>((data[7] | data[8] << 8) % (text.size() + 8)) - 3;
    text.resize(text.size() + 8, '!');
    const auto position = static_cast<std::int32_t>(data[9] < 128 || payload.empty() ? 0 : 1 + data[9] % payload.size());
    CheckPatch(payload, marker, text, textLength, position);
    return 0;
}
