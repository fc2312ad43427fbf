/*
 * Walks the format once, copying plain bytes and turning each conversion into a padded field.
 * Arguments are taken strictly in order; a missing one or one of the wrong type throws
 * std::invalid_argument, while surplus ones are ignored. Digits makes a number's text, Pad fills
 * it to the width, and ReadCount moves the caller's index past the digits it reads.
 */
#include "text/format_text.h"

#include <stdexcept>
#include <vector>

namespace kova {
namespace {

std::string Digits(std::uint32_t value, unsigned base) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The loop runs at least once, so 0 gives "0" and not an empty text.
    do {
        out.insert(out.begin(), kDigits[value % base]);
        value /= base;
    } while (value != 0);
    return out;
}

std::string Pad(std::string text, std::size_t width, bool leftAlign) {
    if (text.size() >= width) return text;
    std::string blanks(width - text.size(), ' ');
    return leftAlign ? text + blanks : blanks + text;
}

// Leaves i on the first byte that is not a digit and returns 0 when there is none, so "%.s" cuts
// its text to nothing.
std::size_t ReadCount(std::string_view format, std::size_t& i) {
    std::size_t value = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        value = value * 10 + static_cast<std::size_t>(format[i] - '0');
        ++i;
    }
    return value;
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
    std::vector<FormatArg> values(args);
    std::size_t next = 0;
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            continue;
        }
        bool leftAlign = false;
        if (i < format.size() && format[i] == '-') {
            leftAlign = true;
            ++i;
        }
        std::size_t width = ReadCount(format, i);
        bool hasPrecision = false;
        std::size_t precision = 0;
        if (i < format.size() && format[i] == '.') {
            ++i;
            hasPrecision = true;
            precision = ReadCount(format, i);
        }
        // A lone % at the end of the format ends here too.
        if (i >= format.size()) throw std::invalid_argument("format ends inside a conversion");
        if (next >= values.size()) throw std::invalid_argument("format needs more arguments");
        const FormatArg& arg = values[next++];
        char type = format[i];
        std::string field;
        if (type == 'd' || type == 'x') {
            auto* number = std::get_if<std::int32_t>(&arg);
            if (!number) throw std::invalid_argument("%d or %x given a text");
            bool negative = type == 'd' && *number < 0;
            std::uint32_t magnitude = static_cast<std::uint32_t>(*number);
            // Negating in unsigned arithmetic keeps -2147483648 defined: its magnitude 2147483648
            // fits in 32 bits.
            if (negative) magnitude = 0u - magnitude;
            std::string digits = Digits(magnitude, type == 'd' ? 10 : 16);
            // Zeros go in before the sign is added: -5 under "%6.3d" becomes "005", "-005" and
            // finally "  -005".
            if (hasPrecision && digits.size() < precision) digits.insert(0, precision - digits.size(), '0');
            field = negative ? "-" + digits : digits;
        } else if (type == 's') {
            auto* text = std::get_if<std::string_view>(&arg);
            if (!text) throw std::invalid_argument("%s given a number");
            field = std::string(hasPrecision ? text->substr(0, precision) : *text);
        } else {
            throw std::invalid_argument("unknown conversion in format");
        }
        out += Pad(std::move(field), width, leftAlign);
    }
    return out;
}

}  // namespace kova
