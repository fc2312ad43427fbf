/*
 * Converts paths to and from UTF-8 text, and to CP932 by way of UTF-8, where the result is
 * optional because the conversion can fail.
 */
#include "formats/path_text.h"

#include "formats/cp932.h"

namespace kova {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::string> PathToCp932(const std::filesystem::path& path) { return Utf8ToCp932(PathToUtf8(path)); }

}  // namespace kova
