#include "text/number_text.h"

#include <utility>

#include "text/cp932.h"

namespace kova {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of a CP932 text as the rule reads them: what a Japanese input method gives
// for a number (０-９, Ａ-Ｆ, ａ-ｆ, ＋, －, ＄ and the full-width space) stands for its ASCII
// form; every other double-byte character is none of the rule's and ends the number.
class NumberChars {
public:
    explicit NumberChars(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : Read().first; }
    void Next() { at_ += Read().second; }

private:
    std::pair<char, std::size_t> Read() const {
        if (Cp932CharLength(text_, at_) == 1) return {text_[at_], 1};
        const auto lead = static_cast<unsigned char>(text_[at_]);
        const auto trail = static_cast<unsigned char>(text_[at_ + 1]);
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) return {static_cast<char>('0' + (trail - 0x4F)), 2};
        if (lead == 0x82 && trail >= 0x60 && trail <= 0x65) return {static_cast<char>('A' + (trail - 0x60)), 2};
        if (lead == 0x82 && trail >= 0x81 && trail <= 0x86) return {static_cast<char>('a' + (trail - 0x81)), 2};
        if (lead == 0x81 && trail == 0x40) return {' ', 2};
        if (lead == 0x81 && trail == 0x7B) return {'+', 2};
        if (lead == 0x81 && trail == 0x7C) return {'-', 2};
        if (lead == 0x81 && trail == 0x90) return {'$', 2};
        return {'\x01', 2};  // another double-byte character
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

struct Scan {
    std::uint32_t magnitude = 0;  // 32-bit pattern of the digits read
    bool negative = false;
    bool digits = false;    // at least one digit was read
    bool complete = false;  // the text ended right after the digits
    bool overflow = false;  // stopped early or outside the 32-bit range
};

Scan ScanNumber(std::string_view text) {
    Scan scan;
    NumberChars c(text);
    while (!c.AtEnd() && c.Peek() == ' ') c.Next();
    if (!c.AtEnd() && c.Peek() == '$') {
        c.Next();
        int count = 0;
        while (!c.AtEnd() && HexDigit(c.Peek()) >= 0) {
            if (count == 8) {
                scan.overflow = true;
                break;
            }
            scan.magnitude = scan.magnitude * 16u + static_cast<std::uint32_t>(HexDigit(c.Peek()));
            scan.digits = true;
            ++count;
            c.Next();
        }
        scan.complete = c.AtEnd();
        return scan;
    }
    if (!c.AtEnd() && (c.Peek() == '-' || c.Peek() == '+')) {
        scan.negative = c.Peek() == '-';
        c.Next();
    }
    std::uint64_t value = 0;
    while (!c.AtEnd() && IsDecimalDigit(c.Peek())) {
        if (value > 214748364) {
            scan.overflow = true;
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(c.Peek() - '0');
        scan.digits = true;
        c.Next();
    }
    if (value > (scan.negative ? 2147483648ull : 2147483647ull)) scan.overflow = true;
    scan.magnitude = static_cast<std::uint32_t>(value);
    scan.complete = c.AtEnd();
    return scan;
}

std::int32_t Negated(std::uint32_t magnitude) { return static_cast<std::int32_t>(0u - magnitude); }

}  // namespace

std::int32_t TextToInt(std::string_view text) {
    Scan scan = ScanNumber(text);
    if (scan.complete && scan.negative) return Negated(scan.magnitude);
    return static_cast<std::int32_t>(scan.magnitude);
}

std::optional<std::int32_t> StrictTextToInt(std::string_view text) {
    Scan scan = ScanNumber(text);
    if (!scan.digits || !scan.complete || scan.overflow) return std::nullopt;
    return scan.negative ? Negated(scan.magnitude) : static_cast<std::int32_t>(scan.magnitude);
}

}  // namespace kova
