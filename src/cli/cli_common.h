// What every kova-cli command shares: the two kinds of wrong call, the one-line reports of a
// wrong call and of a failed operation, and the small texts they are built from.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "storage/file_access.h"

namespace kova {
struct SaveRun;
}

namespace kova::cli {

// A wrong call told in one line, then the usage of its command.
struct UsageError {
    std::string message;
};

// A wrong call told in one line, without the usage.
struct CallError {
    std::string message;
};

// The wrong call in one line, then the usage of its command (of every command when it names none).
int Usage(std::ostream& err, const std::string& message, const std::vector<std::string>& args);

// A failed operation in one line; exit code 1. `saveData`: the file is a save, whose least size is told.
int Failure(std::ostream& err, const std::string& command, const std::filesystem::path& path, FileError error,
            const std::string& detail = {}, bool saveData = true);

UsageError WrongArgumentCount(const std::string& command);
// The number of operands a command without optional ones takes.
void ExpectOperands(const std::string& command, const std::vector<std::string>& operands, std::size_t count);

// One to three decimal digits, as an index or a slot key is written.
std::optional<int> ShortDecimal(const std::string& text);

int ParseSlot(const std::string& text);

// An argument as the Shift-JIS text a person would type into the window's field, for the
// number rule there: full-width digits, signs, "＄" and blanks count as in a field. From a
// character Shift-JIS cannot hold on, it is "?", which ends any number.
std::string NumberText(const std::string& utf8);

// What a refused value is told, behind the value in quotes.
inline constexpr const char* kNotANumber =
    " is not a number (decimal within 32 bits, or $ and up to eight hexadecimal digits)";
inline constexpr const char* kNotShiftJis = " has a character Shift-JIS cannot hold";

// One slot is one line: control characters are shown escaped, as JSON writes them.
std::string EscapedControls(const std::string& utf8);

}  // namespace kova::cli
