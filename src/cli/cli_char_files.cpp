/*
 * Moves one character between a save's slot and a character file, and prints such a file's profile
 * as JSON. Export reads the slot, fills in the profile and writes both to the file; import reads
 * both back but passes only the record on to the save. Texts are CP932 inside records and
 * profiles, so they are converted from UTF-8 on the way in and to UTF-8 on the way out. Each
 * command reads its source completely before it writes anything.
 */
#include "cli/cli_char_files.h"

#include <functional>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/cli_json_form.h"
#include "cli/cli_options.h"
#include "formats/character_file.h"
#include "formats/save_data_file.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

// A text for a profile field: UTF-8 in, CP932 out.
std::string ProfileText(const std::string& option, const std::string& utf8) {
    std::optional<std::string> bytes = Utf8ToCp932(utf8);
    if (!bytes) throw CallError{"export: " + option + ": '" + utf8 + "'" + kNotShiftJis};
    return *bytes;
}

// A profile text option: its value is checked as it is read, before what follows it, and
// stored cut at a whole character, as the dialog stores it.
AcceptedOption ProfileOption(const std::string& name, std::function<void(const std::string&)> store) {
    // The lambda keeps its own copies of name and store, as it runs later, inside ParseArgs.
    return {.name = name, .takesValue = true, .check = [name, store](const std::string& value) {
                store(ProfileText(name, value));
            }};
}

}  // namespace

int RunExport(SaveRun& run, const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    // The command's name is args[0] and the three operands have fixed places after it, so options
    // can stand only from args[4] on, where ParseArgs starts.
    if (args.size() < 4) throw UsageError{"export takes the save, the slot and the file to write"};
    const std::filesystem::path save = PathFromUtf8(args[1]), out = PathFromUtf8(args[3]);
    const int slot = ParseSlot(args[2]);
    ProfileBlock profile;
    // The setters write into profile while the arguments are parsed, so profile has to be declared
    // before this call and outlive it.
    const ParsedArgs parsed = ParseArgs(
        "export", args, 4,
        {ProfileOption("--author", [&profile](const std::string& text) { profile.SetAuthor(text); }),
         ProfileOption("--comment", [&profile](const std::string& text) { profile.SetComment(text); }),
         {.name = "--no-dope"}},
        Operands::None);
    const bool dope = !parsed.Has("--no-dope");
    const std::string where = FormatText(", slot %d", {slot});
    CharRecord record;
    if (FileError e = ReadSlot(run, save, slot, record); e != FileError::None)
        return Failure(err, "export", save, e, where);
    std::error_code same;
    // The test compares the files and not the spelling of their paths, so a link to the save is
    // refused too. An output that does not exist yet sets the error code and passes.
    if (std::filesystem::equivalent(out, save, same) && !same) {
        err << "kova-cli: export: " << PathToUtf8(out) << ": is the save-data file itself\n";
        return 1;
    }
    PrepareProfile(record, DateTimeText(LibraryNow()), profile);
    // Comes after PrepareProfile, so that the option has the last word on this flag.
    profile.SetDope(dope);
    // The false keeps the least size of a save-data file out of a message about a character file.
    if (FileError e = WriteCharacterFile(out, record, profile); e != FileError::None)
        return Failure(err, "export", out, e, {}, false);
    return 0;
}

int RunImport(SaveRun& run, const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const ParsedArgs parsed = ParseArgs("import", args, 1, {}, Operands::Any);
    ExpectOperands("import", parsed.operands, 3);
    const std::filesystem::path save = PathFromUtf8(parsed.operands[0]), in = PathFromUtf8(parsed.operands[2]);
    const int slot = ParseSlot(parsed.operands[1]);
    CharRecord record;
    ProfileBlock profile;
    if (FileError e = ReadCharacterFile(in, record, profile); e != FileError::None)
        return Failure(err, "import", in, e, {}, false);
    // The record still carries the slot number it had in the file; it must match the slot it is
    // written to.
    record.SetSlotNo(slot);
    if (FileError e = WriteSlot(run, save, slot, record); e != FileError::None)
        return Failure(err, "import", save, e, FormatText(", slot %d", {slot}));
    return 0;
}

int RunProfile(SaveRun&, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedArgs parsed = ParseArgs("profile", args, 1, {}, Operands::Any);
    ExpectOperands("profile", parsed.operands, 1);
    const std::filesystem::path in = PathFromUtf8(parsed.operands[0]);
    CharRecord record;
    ProfileBlock profile;
    if (FileError e = ReadCharacterFile(in, record, profile); e != FileError::None)
        return Failure(err, "profile", in, e, {}, false);
    Json j = Json::object();
    j["CharName"] = Cp932ToUtf8(profile.CharName());
    j["Author"] = Cp932ToUtf8(profile.Author());
    j["Comment"] = Cp932ToUtf8(profile.Comment());
    j["Date"] = Cp932ToUtf8(profile.Date());
    j["Dope"] = profile.Dope();
    // This name comes from the character's record, "CharName" from the profile; they are stored
    // apart and may differ.
    j["Name"] = Cp932ToUtf8(record.Name());
    out << j.dump(2) << '\n';
    return 0;
}

}  // namespace kova::cli
