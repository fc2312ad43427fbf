// Where the model's CP932 bytes meet Qt's Unicode strings, and paths meet both.
#pragma once

#include <QFont>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace kova::qt {

// Bytes that are not CP932 show as U+FFFD.
QString FromCp932(const std::string& bytes);
// Nothing when a character has no CP932 form. U+FFFD (a byte shown that was not CP932)
// becomes "?", the only way such a text can be typed back.
std::optional<std::string> ToCp932(const QString& text);
// The longest prefix of `text` whose CP932 form has at most `maxBytes` bytes.
QString Cp932Truncated(const QString& text, std::size_t maxBytes);

QString PathToQString(const std::filesystem::path& path);
std::filesystem::path PathFromQString(const QString& text);

// "ＭＳ ゴシック" 12 px with a fixed-pitch Japanese fallback, so a double-byte character
// is exactly two columns wide.
QFont JapaneseFont(const std::string& family, int pixelSize);

}  // namespace kova::qt
