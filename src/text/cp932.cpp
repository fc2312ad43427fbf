#include "text/cp932.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <memory>
#endif

namespace kova {

#ifndef _WIN32
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Every byte sequence that is not CP932 shows as U+FFFD (ICU's default is U+001A for some).
void ReplaceIllegal(const void*, UConverterToUnicodeArgs* args, const char*, int32_t, UConverterCallbackReason reason,
                    UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
    static const UChar replacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

// ICU's own stop callback lets a default-ignorable character without a CP932 form (U+200B,
// U+FEFF, U+FFF0 ...) vanish from the text; here every such character stops the conversion.
void StopOnUnmappable(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32, UConverterCallbackReason,
                      UErrorCode*) {}

Converter OpenConverter() {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status)) throw std::runtime_error("ICU converter missing: windows-31j");
    ucnv_setToUCallBack(converter.get(), ReplaceIllegal, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), StopOnUnmappable, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU converter setup failed: windows-31j");
    return converter;
}

// Opening a converter costs more than converting a name, and a list converts hundreds:
// each thread keeps one (converters are not shared between threads), reset before each use
// so nothing of an earlier text carries over.
UConverter* Cp932Converter() {
    thread_local const Converter converter = OpenConverter();
    ucnv_reset(converter.get());
    return converter.get();
}

// ICU's table for windows-31j exchanges three control characters (1A, 1C and 7F decode as
// U+001C, U+007F and U+001A); Windows reads each byte as itself.
char16_t WindowsControlOf(char16_t icu) {
    switch (icu) {
        case 0x1C: return 0x1A;
        case 0x7F: return 0x1C;
        case 0x1A: return 0x7F;
        default: return icu;
    }
}
char16_t IcuControlOf(char16_t windows) {
    switch (windows) {
        case 0x1A: return 0x1C;
        case 0x1C: return 0x7F;
        case 0x7F: return 0x1A;
        default: return windows;
    }
}

std::u16string ToUtf16(std::string_view cp932) {
    UConverter* converter = Cp932Converter();
    UErrorCode status = U_ZERO_ERROR;
    std::u16string out(cp932.size() + 1, u'\0');
    int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), cp932.data(),
                                   static_cast<int32_t>(cp932.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("CP932 decoding failed");
    out.resize(static_cast<std::size_t>(length));
    for (char16_t& c : out) c = WindowsControlOf(c);
    return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    std::u16string utf16 = ToUtf16(cp932);
    UErrorCode status = U_ZERO_ERROR;
    std::string out(utf16.size() * 3 + 1, '\0');
    int32_t length = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(), static_cast<int32_t>(utf16.size()),
                &status);
    if (U_FAILURE(status)) throw std::runtime_error("UTF-8 encoding failed");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string utf16(utf8.size() + 1, u'\0');
    int32_t length = 0;
    u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;  // not UTF-8
    for (int32_t i = 0; i < length; ++i)
        utf16[static_cast<std::size_t>(i)] = IcuControlOf(utf16[static_cast<std::size_t>(i)]);
    UConverter* converter = Cp932Converter();
    std::string out(static_cast<std::size_t>(length) * 2 + 1, '\0');
    int32_t written =
        ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), utf16.data(), length, &status);
    if (U_FAILURE(status)) return std::nullopt;  // a character CP932 cannot hold
    out.resize(static_cast<std::size_t>(written));
    return out;
}

#else  // _WIN32: the system's own code page 932, never the ANSI code page

namespace {

constexpr UINT kCp932 = 932;

// Windows' table gives five single bytes a code point that ICU's leaves undefined: 80 is U+0080,
// A0 and FD-FF are U+F8F0-U+F8F3 (Wine writes them so, and reads them so without
// MB_ERR_INVALID_CHARS).
// Both builds read them as U+FFFD and refuse those code points.
bool IsWindowsOnlyByte(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }
bool IsWindowsOnlyCodePoint(wchar_t c) { return c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3); }

// One character (1 or 2 bytes) in UTF-16, or nothing when the code page does not define it.
bool DecodeChar(std::string_view bytes, std::wstring& out) {
    if (bytes.size() == 1 && IsWindowsOnlyByte(static_cast<unsigned char>(bytes[0]))) return false;
    wchar_t buffer[2];
    int length =
        MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), buffer, 2);
    if (length <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(length));
    return true;
}

// Trail bytes ICU accepts after a lead byte: with any other byte the lead alone is invalid
// and that byte starts the next character.
bool IsTrailByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

std::wstring ToWide(std::string_view cp932) {
    std::wstring out;
    out.reserve(cp932.size());
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        std::size_t length = Cp932CharLength(cp932, pos);
        if (DecodeChar(cp932.substr(pos, length), out)) {
            pos += length;
            continue;
        }
        out.push_back(L'\uFFFD');
        if (length == 2 && !IsTrailByte(static_cast<unsigned char>(cp932[pos + 1]))) length = 1;
        pos += length;
    }
    return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    std::wstring wide = ToWide(cp932);
    if (wide.empty()) return {};
    int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) throw std::runtime_error("UTF-8 encoding failed");
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    if (utf8.empty()) return std::string();
    int wideSize =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (wideSize <= 0) return std::nullopt;  // not UTF-8
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        wideSize);
    for (wchar_t& c : wide) {
        if (IsWindowsOnlyCodePoint(c)) return std::nullopt;
        // ICU writes the private-use U+F86F as the 8782 of U+2116 (No.), as Linux always has.
        if (c == 0xF86F) c = 0x2116;
    }
    // No best fit: a character Shift-JIS cannot hold is refused, not turned into a look-alike.
    BOOL usedDefault = FALSE;
    int size =
        WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, out.data(), size, nullptr, &usedDefault);
    if (usedDefault) return std::nullopt;
    return out;
}

#endif

bool IsCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

std::size_t Cp932CharLength(std::string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[pos]))) return 2;
    return 1;
}

std::string_view Cp932Prefix(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t next = end + Cp932CharLength(text, end);
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

std::size_t Cp932Find(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty()) return std::string_view::npos;
    std::size_t pos = 0;
    while (pos < haystack.size()) {
        if (pos >= from && haystack.compare(pos, needle.size(), needle) == 0) return pos;
        pos += Cp932CharLength(haystack, pos);
    }
    return std::string_view::npos;
}

std::string Cp932(std::string_view utf8) {
    auto bytes = Utf8ToCp932(utf8);
    if (!bytes) throw std::logic_error("constant text without a CP932 form");
    return *bytes;
}

std::vector<std::string> Cp932Table(std::initializer_list<std::string_view> utf8) {
    std::vector<std::string> table;
    table.reserve(utf8.size());
    for (std::string_view text : utf8) table.push_back(Cp932(text));
    return table;
}

}  // namespace kova
