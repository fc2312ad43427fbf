// The CP932 codec on any bytes, taken once as CP932 and once as UTF-8: decoding gives UTF-8,
// ASCII stays itself, an encoded text decodes to the text it came from, broken UTF-8 is
// refused; and the character-wise helpers never split a double-byte character.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "text/cp932.h"

namespace {

using namespace kova;
using namespace kova::fuzz;

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char lead = byte(i);
        std::size_t length =
            lead < 0x80                    ? 1
            : lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((byte(i + k) & 0xC0) != 0x80) return false;
        if (length == 3) {
            unsigned char second = byte(i + 1);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)) return false;
        }
        if (length == 4) {
            unsigned char second = byte(i + 1);
            if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) return false;
        }
        i += length;
    }
    return true;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Where each character of the text starts, by the codec's own character rule.
std::vector<bool> CharacterStarts(std::string_view text) {
    std::vector<bool> starts(text.size() + 1, false);
    for (std::size_t pos = 0; pos < text.size(); pos += Cp932CharLength(text, pos)) starts[pos] = true;
    starts[text.size()] = true;
    return starts;
}

void CheckCharacters(const Cp932Input& input, std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        std::size_t length = Cp932CharLength(text, pos);
        bool lead = IsCp932LeadByte(static_cast<unsigned char>(text[pos]));
        KOVA_FUZZ_CHECK(length == (lead && pos + 1 < text.size() ? 2u : 1u));
    }
    const std::vector<bool> starts = CharacterStarts(text);

    std::string_view prefix = Cp932Prefix(text, input.prefixMax);
    KOVA_FUZZ_CHECK(prefix.data() == text.data() && prefix.size() <= input.prefixMax && starts[prefix.size()]);
    // The longest such prefix: the next character would not fit.
    if (prefix.size() < text.size())
        KOVA_FUZZ_CHECK(prefix.size() + Cp932CharLength(text, prefix.size()) > input.prefixMax);

    std::string_view needle = text.substr(std::min<std::size_t>(input.needleAt, text.size()), input.needleLength % 8);
    std::size_t found = Cp932Find(text, needle, input.findFrom);
    std::size_t first = std::string_view::npos;
    if (!needle.empty())
        for (std::size_t pos = input.findFrom; pos < text.size(); ++pos)
            if (starts[pos] && text.substr(pos, needle.size()) == needle) {
                first = pos;
                break;
            }
    KOVA_FUZZ_CHECK(found == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Cp932Input input = DecodeCp932Input({data, size});
    const std::string_view text = AsText(input.text);

    // As CP932.
    const std::string utf8 = Cp932ToUtf8(text);
    KOVA_FUZZ_CHECK(IsUtf8(utf8));
    if (IsAscii(text)) KOVA_FUZZ_CHECK(utf8 == text && Utf8ToCp932(text) == std::string(text));
    if (std::optional<std::string> again = Utf8ToCp932(utf8)) {
        KOVA_FUZZ_CHECK(Cp932ToUtf8(*again) == utf8);
    }
    CheckCharacters(input, text);

    // As UTF-8.
    std::optional<std::string> encoded = Utf8ToCp932(text);
    if (!IsUtf8(text)) KOVA_FUZZ_CHECK(!encoded);
    if (encoded) KOVA_FUZZ_CHECK(Cp932ToUtf8(*encoded) == text);
    return 0;
}
