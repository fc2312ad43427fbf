// CP932 (Shift-JIS as Windows writes it) bytes <-> UTF-8: through ICU's "windows-31j", on Windows
// through the system's code page 932; both read and write every code alike.
// Records, lists and fields keep CP932 bytes; only what meets a person is converted.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// Lead bytes of a double-byte character: 81-9F and E0-FC.
bool IsCp932LeadByte(unsigned char byte);

// Bytes of the character that starts at `pos` (1 or 2; 1 for a lead byte at the very end).
std::size_t Cp932CharLength(std::string_view text, std::size_t pos);

// The longest prefix of `text` of at most `maxBytes` bytes that does not split a
// double-byte character.
std::string_view Cp932Prefix(std::string_view text, std::size_t maxBytes);

// Position of the first occurrence of `needle` that begins at a character start of
// `haystack`, or npos. An empty needle is found nowhere.
std::size_t Cp932Find(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// CP932 to UTF-8; bytes that are not valid CP932 become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932; nothing when a character has no CP932 form (or the UTF-8 is broken).
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// For constant texts written in UTF-8 in the source: they are all CP932-representable.
std::string Cp932(std::string_view utf8);
// A table of such texts, in order.
std::vector<std::string> Cp932Table(std::initializer_list<std::string_view> utf8);

}  // namespace kova
