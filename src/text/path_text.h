// Paths as UTF-8 text on every platform. Windows keeps names as UTF-16, and the standard
// library's narrow forms of a path there go through the ANSI code page or the C locale,
// which cannot hold every name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

std::filesystem::path PathFromUtf8(std::string_view utf8);
// Never throws: a name Windows holds that is not UTF-16 (a lone surrogate) shows U+FFFD there.
std::string PathToUtf8(const std::filesystem::path& path);

// The path in CP932 for the windows' texts; nothing when Shift-JIS cannot hold it.
std::optional<std::string> PathToCp932(const std::filesystem::path& path);

}  // namespace kova
