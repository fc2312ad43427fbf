// The number rule and the %-formats. A number text is read as the rule in number_text.h
// says, by a reading of that rule written here over the text's characters as the codec
// decodes them; a format is split by the grammar in format_text.h and must either be refused
// (std::invalid_argument) or give each conversion's text in turn, every one of which reads
// back as its argument.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"

namespace {

using namespace kova;
using namespace kova::fuzz;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

// The lenient rule: hex reads up to eight digits; decimal stops before a digit once the value
// exceeds 214748364; the sign counts only when the text ends right after the digits.
std::int32_t LenientRule(std::string_view text) {
    std::size_t i = SkipBlanks(text);
    if (i < text.size() && text[i] == '$') {
        std::uint32_t value = 0;
        for (std::size_t k = i + 1; k < text.size() && k < i + 9 && HexValue(text[k]) >= 0; ++k)
            value = value * 16 + static_cast<std::uint32_t>(HexValue(text[k]));
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint64_t value = 0;
    while (i < text.size() && IsDigit(text[i]) && value <= 214748364)
        value = value * 10 + std::uint64_t(text[i++] - '0');
    std::uint32_t pattern = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative && i == text.size() ? 0u - pattern : pattern);
}

// The strict rule: the whole text is blanks and one number of the 32-bit range.
std::optional<std::int32_t> StrictRule(std::string_view text) {
    std::size_t i = SkipBlanks(text);
    std::string_view rest = text.substr(i);
    if (!rest.empty() && rest[0] == '$') {
        std::string_view digits = rest.substr(1);
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        std::uint32_t value = 0;
        for (char c : digits) {
            if (HexValue(c) < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(HexValue(c));
        }
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : rest) {
        if (!IsDigit(c)) return std::nullopt;
        value = std::min<std::uint64_t>(value * 10 + std::uint64_t(c - '0'), 1ull << 40);
    }
    if (value > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
    std::uint32_t pattern = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

// The code point of the UTF-8 character at `i`, which moves past it; the codec writes only
// well-formed UTF-8.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80) return lead;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t c = lead & (0x3F >> more);
    for (int k = 0; k < more && i < utf8.size(); ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    return c;
}

// The text's characters, one byte each, as the rule reads them: the full-width forms a
// Japanese input method gives (digits U+FF10-FF19, Ａ-Ｆ U+FF21-FF26, ａ-ｆ U+FF41-FF46, ＋
// U+FF0B, － U+FF0D, ＄ U+FF04) and the ideographic space U+3000 as their ASCII forms, every
// other character outside ASCII as 0x01, which the rule never reads. Found by way of Unicode,
// not by the CP932 codes the rule itself tests.
std::string RuleChars(std::string_view cp932) {
    const std::string utf8 = Cp932ToUtf8(cp932);
    std::string chars;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c < 0x80)
            chars += static_cast<char>(c);
        else if (c >= U'０' && c <= U'９')
            chars += static_cast<char>('0' + (c - U'０'));
        else if (c >= U'Ａ' && c <= U'Ｆ')
            chars += static_cast<char>('A' + (c - U'Ａ'));
        else if (c >= U'ａ' && c <= U'ｆ')
            chars += static_cast<char>('a' + (c - U'ａ'));
        else if (c == U'＋')
            chars += '+';
        else if (c == U'－')
            chars += '-';
        else if (c == U'＄')
            chars += '$';
        else if (c == U'　')
            chars += ' ';
        else
            chars += '\x01';
    }
    return chars;
}

void CheckNumberText(std::string_view text) {
    std::optional<std::int32_t> strict = StrictTextToInt(text);
    std::int32_t lenient = TextToInt(text);
    const std::string chars = RuleChars(text);
    KOVA_FUZZ_CHECK(strict == StrictRule(chars));
    KOVA_FUZZ_CHECK(lenient == LenientRule(chars));
    if (!strict) return;
    // What the strict rule takes, the lenient one reads alike, and the formats write back.
    KOVA_FUZZ_CHECK(lenient == *strict);
    KOVA_FUZZ_CHECK(StrictTextToInt(FormatText("%d", {*strict})) == strict);
    KOVA_FUZZ_CHECK(StrictTextToInt(FormatText("%12d", {*strict})) == strict);
    KOVA_FUZZ_CHECK(StrictTextToInt("$" + FormatText("%x", {*strict})) == strict);
    KOVA_FUZZ_CHECK(StrictTextToInt("$" + FormatText("%.8x", {*strict})) == strict);
    // Blanks behind the digits: refused by the strict rule, the digits without the sign by the lenient one.
    const std::string padded = FormatText("%-12d", {*strict});
    const std::uint32_t magnitude =
        *strict < 0 ? 0u - static_cast<std::uint32_t>(*strict) : static_cast<std::uint32_t>(*strict);
    KOVA_FUZZ_CHECK(!StrictTextToInt(padded));
    KOVA_FUZZ_CHECK(TextToInt(padded) == static_cast<std::int32_t>(magnitude));
}

// One piece of a format: plain text, or one conversion as the grammar names it.
struct Piece {
    std::string_view written;  // the piece as the format has it
    bool conversion = false;
    bool leftAlign = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
    char type = 0;
};

// "%[-][width][.digits](d|x|s)" and "%%"; nothing for a format that breaks the grammar.
// `tooWide` is set for a count of more than four digits: formats are the program's own
// constants, and a width of billions asks for nothing but memory.
std::optional<std::vector<Piece>> Split(std::string_view format, bool& tooWide) {
    std::vector<Piece> pieces;
    std::size_t i = 0;
    auto count = [&](std::size_t& value) {
        std::size_t from = i;
        value = 0;
        while (i < format.size() && IsDigit(format[i]))
            value = value * 10 + static_cast<std::size_t>(format[i++] - '0');
        if (i - from > 4) tooWide = true;
    };
    while (i < format.size()) {
        std::size_t start = i;
        if (format[i] != '%') {
            while (i < format.size() && format[i] != '%') ++i;
            pieces.push_back({format.substr(start, i - start)});
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            pieces.push_back({format.substr(start, 2)});
            ++i;
            continue;
        }
        Piece piece;
        piece.conversion = true;
        if (i < format.size() && format[i] == '-') {
            piece.leftAlign = true;
            ++i;
        }
        count(piece.width);
        if (i < format.size() && format[i] == '.') {
            ++i;
            piece.hasPrecision = true;
            count(piece.precision);
        }
        if (i >= format.size()) return std::nullopt;
        piece.type = format[i++];
        if (piece.type != 'd' && piece.type != 'x' && piece.type != 's') return std::nullopt;
        piece.written = format.substr(start, i - start);
        pieces.push_back(piece);
    }
    return pieces;
}

std::string Digits(std::uint32_t value, std::uint32_t base) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value % base]);
        value /= base;
    } while (value);
    return digits;
}

// A conversion's text: the field padded with blanks to the width, on the side "-" names.
std::string_view FieldOf(const Piece& piece, std::string_view out) {
    if (piece.leftAlign) {
        while (out.size() > 0 && out.back() == ' ') out.remove_suffix(1);
    } else {
        while (out.size() > 0 && out.front() == ' ') out.remove_prefix(1);
    }
    return out;
}

void CheckConversion(const Piece& piece, const FormatArgInput& arg, const std::string& out) {
    if (piece.type == 's') {
        std::string field = piece.hasPrecision ? arg.text.substr(0, piece.precision) : arg.text;
        std::string blanks(piece.width > field.size() ? piece.width - field.size() : 0, ' ');
        KOVA_FUZZ_CHECK(out == (piece.leftAlign ? field + blanks : blanks + field));
        return;
    }
    std::string_view field = FieldOf(piece, out);
    KOVA_FUZZ_CHECK(out.size() == std::max(piece.width, field.size()));
    const bool negative = piece.type == 'd' && arg.number < 0;
    std::string_view digits = field.substr(negative && !field.empty() && field[0] == '-' ? 1 : 0);
    KOVA_FUZZ_CHECK(!digits.empty() && digits.size() + (negative ? 1 : 0) == field.size());
    std::uint32_t magnitude = static_cast<std::uint32_t>(arg.number);
    if (negative) magnitude = 0u - magnitude;
    const std::string natural = Digits(magnitude, piece.type == 'd' ? 10 : 16);
    // At least `precision` digits: zeros, then the number's own digits, upper case.
    KOVA_FUZZ_CHECK(digits.size() == std::max(natural.size(), piece.hasPrecision ? piece.precision : 0));
    KOVA_FUZZ_CHECK(digits.substr(digits.size() - natural.size()) == natural);
    KOVA_FUZZ_CHECK(digits.find_first_not_of('0') >= digits.size() - natural.size());
    if (piece.type == 'd') KOVA_FUZZ_CHECK(StrictTextToInt(field) == arg.number);
}

std::string Format(std::string_view format, const std::vector<FormatArg>& args) {
    switch (args.size()) {
        case 0: return FormatText(format, {});
        case 1: return FormatText(format, {args[0]});
        case 2: return FormatText(format, {args[0], args[1]});
        case 3: return FormatText(format, {args[0], args[1], args[2]});
        default: return FormatText(format, {args[0], args[1], args[2], args[3]});
    }
}

FormatArg AsArg(const FormatArgInput& arg) {
    if (arg.isText) return std::string_view(arg.text);
    return arg.number;
}

void CheckFormat(InputReader& in) {
    std::uint8_t kinds = in.Byte();
    std::vector<FormatArgInput> args(FormatArgCount);
    for (std::size_t i = 0; i < args.size(); ++i) {
        args[i].isText = kinds >> i & 1;
        if (args[i].isText)
            args[i].text = in.Text(in.Byte());
        else
            args[i].number = static_cast<std::int32_t>(in.U32());
    }
    args.resize(std::min<std::size_t>(kinds >> 4 & 7, FormatArgCount));
    std::string_view format = AsText(in.Rest());

    bool tooWide = false;
    std::optional<std::vector<Piece>> pieces = Split(format, tooWide);
    if (tooWide) return;
    bool fits = pieces.has_value();
    std::size_t next = 0;
    if (pieces)
        for (const Piece& piece : *pieces) {
            if (!piece.conversion) continue;
            if (next >= args.size() || args[next].isText != (piece.type == 's')) fits = false;
            ++next;
        }

    std::vector<FormatArg> values;
    for (const FormatArgInput& arg : args) values.push_back(AsArg(arg));
    std::optional<std::string> out;
    try {
        out = Format(format, values);
    } catch (const std::invalid_argument&) {
    }
    KOVA_FUZZ_CHECK(out.has_value() == fits);
    if (!out) return;

    // The whole is its pieces one after the other, each formatted alone.
    std::string joined;
    next = 0;
    for (const Piece& piece : *pieces) {
        if (!piece.conversion) {
            std::string text = FormatText(piece.written, {});
            KOVA_FUZZ_CHECK(text == (piece.written == "%%" ? std::string("%") : std::string(piece.written)));
            joined += text;
            continue;
        }
        const FormatArgInput& arg = args[next++];
        std::string text = FormatText(piece.written, {AsArg(arg)});
        CheckConversion(piece, arg, text);
        joined += text;
    }
    KOVA_FUZZ_CHECK(*out == joined);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader in({data, size});
    if (in.Byte() % 2 == 0)
        CheckNumberText(AsText(in.Rest()));
    else
        CheckFormat(in);
    return 0;
}
