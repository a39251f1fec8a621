#pragma once

#include <cstdint>

// Printable text forms of byte buffers, and the patch that writes such a text
// into a buffer in place of a marker.
//
// Texts carry no terminator and every length counts bytes: the bytes to
// encode, or the bytes to produce when decoding. The caller owns every buffer
// and makes the output areas large enough. No routine allocates, keeps state
// between calls or reports anything.
//
// Base 90: four bytes, read as a little-endian unsigned 32-bit value, become
// five digits, the most significant first. The digits are the printable ASCII
// characters '!' to '~' without '"', '\'', '\\' and '`', in ascending order,
// so '!' is 0 and '~' is 89. The decoder reads every other byte as the digit
// 0, like '!', and a group above 2^32 - 1 ("g" to "~" first) gives its value
// modulo 2^32.

// Writes the five digits of `value` to text[0..4].
void EncodeBase90Group(char* text, std::uint32_t value);

// Reads the five digits text[0..4] into `value`.
void DecodeBase90Group(std::uint32_t& value, const char* text);

// Adds `offset` (modulo 256, so only its low eight bits count) to each of the
// `length` bytes in place, then writes one group of five characters for each
// whole four bytes: 5 * (length / 4) characters. The last length % 4 bytes
// are shifted but not encoded.
void EncodeBase90(char* text, unsigned char* bytes, std::uint32_t length, std::int32_t offset);

// Reads 5 * (length / 4) characters into the whole groups of `bytes`, then
// subtracts `offset` (modulo 256) from all `length` bytes, the last
// length % 4 included, which keep their earlier content less the offset.
void DecodeBase90(unsigned char* bytes, const char* text, std::uint32_t length, std::int32_t offset);

// Hexadecimal: each byte becomes two digits, the high one first, written
// '0'-'9' and 'A'-'F'. The decoder also reads 'a'-'f', and reads every other
// byte as the digit 0. A length of 0 or below does nothing.
void EncodeHex(char* text, const unsigned char* bytes, std::int32_t length);
void DecodeHex(unsigned char* bytes, const char* text, std::int32_t length);

// Stores in `position` the offset at which the first occurrence of `marker`
// (its bytes without the terminating NUL, compared exactly) starts in the
// `bufferLength` bytes of `buffer`; occurrences may overlap, the lowest wins.
// An empty marker is at 0. When there is none, `position` keeps its value;
// an occurrence that starts beyond 2^31 - 1, which `position` cannot hold,
// counts as none.
void FindMarker(const unsigned char* buffer, std::uint32_t bufferLength, const char* marker,
                std::int32_t& position);

// The offset that texts given to PatchEncodedText were encoded with.
constexpr std::int32_t kPatchOffset = -42;

// Decodes the base-90 `text` of `textLength` characters with kPatchOffset,
// encodes the same bytes again with offset 0 and writes the new text over
// the buffer from `position` on. A `position` of 0 means not known yet: the
// buffer is then searched for `marker` and `position` receives the place
// found; when the marker is absent nothing is written. (A marker found at
// offset 0 leaves `position` at 0, so the next call searches again.)
//
// Only whole groups are written: 5 * (textLength / 5) characters, none for a
// textLength below 5. Any textLength up to 2^31 - 1 is taken; the work goes
// in chunks of bounded size. The caller makes sure the buffer has room from
// `position` on. `text` may be the very characters it replaces, but must not
// overlap the buffer in any other way.
void PatchEncodedText(const char* text, std::int32_t textLength, const char* marker, unsigned char* buffer,
                      std::uint32_t bufferLength, std::int32_t& position);
