/*
 * Turns wrong calls and failed operations into one-line messages with their exit codes, 2 and 1,
 * and reads the small numbers that commands take as arguments. Slot numbers pass through the CP932
 * conversion first, so that the number rule sees the text as a window field would hold it.
 */
#include "cli/cli_common.h"

#include <ostream>
#include <string_view>

#include "cli/cli_help.h"
#include "formats/char_record.h"
#include "formats/save_data_file.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"
#include "text/path_text.h"

namespace kova::cli {

int Usage(std::ostream& err, const std::string& message, const std::vector<std::string>& args) {
    if (!message.empty()) err << "kova-cli: " << message << "\n";
    // Without arguments there is no command to look up, and args[0] must not be touched.
    PrintCliUsage(err, args.empty() ? nullptr : FindCliCommand(args[0]));
    return 2;
}

int Failure(std::ostream& err, const std::string& command, const std::filesystem::path& path, FileError error,
            const std::string& detail, bool saveData) {
    err << "kova-cli: " << command << ": " << PathToUtf8(path) << detail << ": " << FileErrorText(error);
    if (error == FileError::TooShort && saveData)
        err << " (a save-data file holds at least " << SaveDataMinSize << " bytes)";
    err << "\n";
    return 1;
}

UsageError WrongArgumentCount(const std::string& command) {
    return UsageError{"wrong number of arguments for '" + command + "'"};
}

void ExpectOperands(const std::string& command, const std::vector<std::string>& operands, std::size_t count) {
    if (operands.size() != count) throw WrongArgumentCount(command);
}

std::optional<int> ShortDecimal(const std::string& text) {
    // The limit of three digits keeps stoi from overflowing, and a sign or blank is refused.
    // Leading zeros pass: "007" is 7.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

int ParseSlot(const std::string& text) {
    std::optional<std::int32_t> slot = StrictTextToInt(NumberText(text));
    if (!slot || !IsSlotNumber(*slot)) throw UsageError{"not a slot number (0 to 255): '" + text + "'"};
    return *slot;
}

std::string NumberText(const std::string& utf8) {
    if (std::optional<std::string> text = Utf8ToCp932(utf8)) return *text;
    std::string start;
    for (std::size_t end = 1; end <= utf8.size(); ++end) {
        // The next byte continues a UTF-8 character, so the prefix would end inside it; only whole
        // characters are tried.
        if (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) continue;
        std::optional<std::string> bytes = Utf8ToCp932(std::string_view(utf8).substr(0, end));
        // The last prefix that converted stays in start: of "12" and an unconvertible character,
        // "12" is kept and the result is "12?".
        if (!bytes) break;
        start = *bytes;
    }
    return start + "?";
}

std::string EscapedControls(const std::string& utf8) {
    std::string shown;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 characters whole. The
        // unsigned cast matters here, as a signed char would make them negative.
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        switch (c) {
            case '\n': shown += "\\n"; break;
            case '\r': shown += "\\r"; break;
            case '\t': shown += "\\t"; break;
            default: shown += FormatText("\\u%0.4x", {static_cast<std::int32_t>(byte)}); break;
        }
    }
    return shown;
}

}  // namespace kova::cli
