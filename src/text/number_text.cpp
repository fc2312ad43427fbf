#include "text/number_text.h"

namespace kova {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

struct Scan {
    std::uint32_t magnitude = 0;  // 32-bit pattern of the digits read
    bool negative = false;
    bool digits = false;    // at least one digit was read
    bool complete = false;  // the text ended right after the digits
    bool overflow = false;  // stopped early or outside the 32-bit range
};

Scan ScanNumber(std::string_view text) {
    Scan scan;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '$') {
        ++i;
        int count = 0;
        while (i < text.size() && HexDigit(text[i]) >= 0) {
            if (count == 8) {
                scan.overflow = true;
                break;
            }
            scan.magnitude = scan.magnitude * 16u + static_cast<std::uint32_t>(HexDigit(text[i]));
            scan.digits = true;
            ++count;
            ++i;
        }
        scan.complete = i == text.size();
        return scan;
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        scan.negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    while (i < text.size() && IsDecimalDigit(text[i])) {
        if (value > 214748364) {
            scan.overflow = true;
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        scan.digits = true;
        ++i;
    }
    if (value > (scan.negative ? 2147483648ull : 2147483647ull)) scan.overflow = true;
    scan.magnitude = static_cast<std::uint32_t>(value);
    scan.complete = i == text.size();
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
