/*
 * Holds the table of kova-cli's commands and prints it in five forms: usage lines, full help, one
 * command's help, the manual page and a bash completion script. The table's spans point into the
 * arrays defined before it, and the printers walk the entries in table order, so a command added
 * to the table appears in the full forms without further code. The terminal help goes through
 * PrintCommand and Wrapped, while the manual page passes the same texts through Roff. The printers
 * keep nothing between calls; they read constants and write to the stream they are given.
 */
#include "cli/cli_help.h"

#include "formats/char_field_table.h"
#include "text/format_text.h"

#include <array>
#include <ostream>
#include <string>

namespace kova {
namespace {

using namespace std::string_view_literals;

// CliCommand holds spans, which own nothing, so each list of synopses is a named array at
// namespace scope that lives as long as the program. The sv suffix makes the element type
// string_view; with plain literals the array would deduce const char* and not convert to the span.
constexpr std::array kListSynopses{"list SAVE"sv};
// Two forms of one call are two elements, and each printer gives them a line of their own.
constexpr std::array kShowSynopses{"show SAVE SLOT"sv, "show SAVE --all"sv};
constexpr std::array kTableSynopses{"table SAVE [--fields FIELD,...] [--holding TEXT] [--csv]"sv};
constexpr std::array kSwapSynopses{"swap SAVE SLOT_A SLOT_B"sv};
constexpr std::array kFormationSynopses{"formation SAVE [V0 ... V10]"sv};
constexpr std::array kSetSynopses{"set SAVE SLOT [--recompute] FIELD=VALUE ..."sv};
constexpr std::array kApplySynopses{"apply SAVE PATCH.json [--recompute]"sv};
constexpr std::array kItemsSynopses{"items EXE [--offset T] [--unsealed]"sv};
constexpr std::array kEffectsSynopses{"effects EXE [--offset T] [--unsealed]"sv};
constexpr std::array kItemSynopses{"item EXE N [--offset T]"sv};
constexpr std::array kScanSynopses{"scan EXE [--offset T]"sv};
constexpr std::array kExportSynopses{"export SAVE SLOT OUT.chr [--author A] [--comment C] [--no-dope]"sv};
constexpr std::array kImportSynopses{"import SAVE SLOT IN.chr"sv};
constexpr std::array kProfileSynopses{"profile IN.chr"sv};
constexpr std::array kDiffSynopses{"diff SAVE_A SAVE_B [--slot N] [--json]"sv};
constexpr std::array kBackupsSynopses{"backups SAVE [--json]"sv};
constexpr std::array kRestoreSynopses{"restore SAVE BACKUP"sv};

// An option's name includes its placeholder, separated by a blank ("--slot N"). The completion
// script cuts the name at that first blank, so the option itself must come first and contain none.
constexpr std::array kShow{CliOption{"--all", "every occupied slot and the formation, in place of SLOT"}};
// For the table command; kTable below belongs to items and effects.
constexpr std::array kTableOptions{CliOption{"--fields FIELD,...", "the columns after the slot (default Name)"},
                                   CliOption{"--holding TEXT", "only those holding an item whose name contains TEXT"},
                                   CliOption{"--csv", "CSV: RFC 4180 quoting, CRLF line ends, UTF-8 without BOM"}};
// The commands that write a save carry either this list or kRecompute, which repeats --no-backup.
// export has neither, since it writes a character file and not the save.
constexpr std::array kNoBackup{CliOption{"--no-backup", "do not copy the save first"}};
constexpr std::array kRecompute{
    CliOption{"--recompute", "recompute the derived values (maxima, attack, defence, modifiers) as the editor does"},
    CliOption{"--no-backup", "do not copy the save first"}};
// The offset and the two record counts are plain text here, not taken from the constants that
// cli_item_table.cpp uses, so a change of those has to be repeated in these strings. item and scan
// use kOffset instead, because they refuse --unsealed.
constexpr std::array kTable{CliOption{"--offset T", "the item table's offset in EXE (default $105648)"},
                            CliOption{"--unsealed", "read 301 records, as the opened seal does, instead of 272"}};
constexpr std::array kOffset{CliOption{"--offset T", "the item table's offset in EXE (default $105648)"}};
constexpr std::array kExport{CliOption{"--author A", "the profile's author (up to 32 bytes of Shift-JIS)"},
                             CliOption{"--comment C", "the profile's comment (up to 255 bytes of Shift-JIS)"},
                             CliOption{"--no-dope", "clear the profile's flag \"KVOA を使用\""}};
constexpr std::array kDiff{CliOption{"--slot N", "compare slot N alone, without the formation"},
                           CliOption{"--json", "print the differences as one JSON document"}};
constexpr std::array kJson{CliOption{"--json", "print the list as one JSON document"}};

// The order of the entries is the order of the usage, the help, the manual page and the
// completion. The printers join summary and text as "summary. text", so a summary ends without a
// full stop and the text starts a new sentence. An empty {} for the options means the command has
// none to list. The last member, where given as true, adds the field names to the command's own
// help.
constexpr std::array kCommands{
    CliCommand{"list",
               kListSynopses,
               "one line per occupied slot: \"007 アリス\"",
               "Lists the occupied slots of the save by number, with each character's name.",
               {},
               "kova-cli list demo.lde"},
    CliCommand{"show", kShowSynopses, "every known field of a slot as JSON",
               "Prints the fields of the slot as one JSON object, named as set takes them. With --all, every "
               "occupied slot and the formation: {\"slots\": {\"SLOT\": ..., ...}, \"formation\": [11 values]}.",
               kShow, "kova-cli show demo.lde 3"},
    CliCommand{"table", kTableSynopses, "one line per occupied slot with the fields named, for a spreadsheet",
               "A heading line, then one line per occupied slot in slot order: the slot number, then each FIELD "
               "as show prints it, named as set takes it (Gold, Fame[3], Ability[column][row]). Lines are "
               "tab-separated, control characters in texts escaped as JSON writes them. TEXT is compared as "
               "Shift-JIS bytes, as the editor's list search compares; when nobody holds one, the heading "
               "stands alone.",
               kTableOptions, "kova-cli table demo.lde --fields Name,Gold,'Ability[0][0]' --holding 薬草 --csv", true},
    CliCommand{"swap", kSwapSynopses, "exchange two slots (each keeps its number)",
               "Exchanges the records of two slots in the file, as the editor's exchange does; each record "
               "takes the number of the slot it moves to.",
               kNoBackup, "kova-cli swap demo.lde 3 42"},
    CliCommand{"formation", kFormationSynopses, "the 11 formation values, read or written",
               "Without values, prints the 11 values of the formation table, one a line. With 11 values "
               "(decimal within 32 bits, or $ and up to eight hexadecimal digits), writes them.",
               kNoBackup, "kova-cli formation demo.lde 0 3 4 5 -1 -1 -1 -1 -1 -1 0"},
    CliCommand{"set", kSetSynopses, "write named fields of an occupied slot",
               "FIELD is a name that show prints, with [i] for an element of a list from 0 (Fame[3], "
               "Like[12], Ability[column][row]); numbers are decimal or $ and up to eight hexadecimal digits, "
               "texts UTF-8 (refused when Shift-JIS cannot hold them or they do not fit the field).",
               kRecompute, "kova-cli set demo.lde 3 Name=ミレーユ Gold=5000 'Ability[0][0]=18' --recompute", true},
    CliCommand{"apply", kApplySynopses, "write any part of show --all's form in one update",
               "Writes the slots and the formation a JSON patch of show --all's form names (occupied slots "
               "only), in one update; any wrong key or value writes nothing at all.",
               kRecompute, "kova-cli apply demo.lde patch.json"},
    CliCommand{"items", kItemsSynopses, "the item catalogue of the game's lde.exe: \"   0: ダガー\"",
               "Lists the records of the item table in EXE that carry their own number.", kTable,
               "kova-cli items lde.exe --unsealed"},
    CliCommand{"effects", kEffectsSynopses, "the effect list, \"-01 ---\" last",
               "Lists the effects the item dialog offers, from the item table in EXE.", kTable,
               "kova-cli effects lde.exe"},
    CliCommand{"item", kItemSynopses, "record N of the catalogue as JSON",
               "Prints every field of record N of the item table as one JSON object.", kOffset,
               "kova-cli item lde.exe 12"},
    CliCommand{"scan", kScanSynopses, "the next table start after T: \"$11A000\"",
               "Finds the next start of an item table in EXE after the offset T, as the editor's 次検索 does.", kOffset,
               "kova-cli scan lde.exe --offset '$105648'"},
    CliCommand{"export", kExportSynopses, "a slot into a character file",
               "Writes the slot's record and a profile (the name, author, comment, date and flag) into "
               "OUT.chr, which it creates or replaces.",
               kExport, "kova-cli export demo.lde 3 mina.chr --author me"},
    CliCommand{"import", kImportSynopses, "a character file into a slot",
               "Writes the record of IN.chr into the slot, with the slot's number.", kNoBackup,
               "kova-cli import demo.lde 7 mina.chr"},
    CliCommand{"profile",
               kProfileSynopses,
               "a character file's profile as JSON",
               "Prints the profile block of IN.chr as one JSON object.",
               {},
               "kova-cli profile mina.chr"},
    CliCommand{"diff", kDiffSynopses, "what two saves' tables differ in",
               "One line per field element that differs, named as set takes it, with both values; the count "
               "of a slot's other differing bytes; one line per formation value. Exit 0 when the tables are "
               "the same, 1 when they differ, 2 on trouble.",
               kDiff, "kova-cli diff demo.lde.20261217-023000.bak demo.lde"},
    CliCommand{"backups", kBackupsSynopses, "the copies beside a save, and what each differs in",
               "Lists the save's copies newest first, with the time of each stamp and the slots and whether "
               "the formation in which each differs from the save.",
               kJson, "kova-cli backups demo.lde"},
    CliCommand{"restore", kRestoreSynopses, "write back the slots and formation of a copy",
               "Writes back, in one update, the slots and the formation in which BACKUP differs from SAVE; "
               "every other byte of SAVE stays. The save is copied first, so a restore is undone by "
               "restoring that copy.",
               kNoBackup, "kova-cli restore demo.lde demo.lde.20261217-023000.bak"},
};

// One paragraph shared by --help, which wraps it without indent, and by the manual page, which
// escapes it. It has no line breaks of its own, since Wrapped splits at blanks only and would
// count past a newline as if the line went on.
constexpr std::string_view kCommon =
    "The writing commands (swap, formation with values, set, apply, import, restore) first copy the save to "
    "SAVE.YYYYMMDD-HHMMSS.bak beside it (the newest ten are kept). SLOT is 0 to 255. Texts are read and "
    "printed as UTF-8. Exit 0 done, 1 the operation failed and the file is unchanged, 2 a wrong call.";

// Fills lines greedily, word by word, starting each with the indent, and always ends with a
// newline, even for an empty text. A word longer than a line is not broken but stands on a line of
// its own.
void Wrapped(std::ostream& out, std::string_view text, std::string_view indent) {
    constexpr std::size_t width = 78;
    // Counts bytes, not characters. The Japanese letters in the summaries take three bytes each in
    // UTF-8, so a line holding them breaks somewhat early rather than late. Zero means that
    // nothing has been written on the current line.
    std::size_t column = 0;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // Without a blank left, find gave npos: substr(0, npos) took the whole rest as the last
        // word, and the text must be emptied here to end the loop.
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        // The 1 is the blank before the word. At column 70 a word of 7 bytes gives 78 and stays;
        // one of 8 gives 79 and moves to the next line.
        if (column > 0 && column + 1 + word.size() > width) {
            out << "\n";
            column = 0;
        }
        // True for the first word and after a break alike, so the indent is written in one place
        // and no line begins with the separating blank.
        if (column == 0) {
            out << indent;
            column = indent.size();
        } else {
            out << ' ';
            ++column;
        }
        out << word;
        column += word.size();
    }
    out << "\n";
}

// Writes the block that the full help and the help of one command share: the synopses, the wrapped
// description, the options and the example.
void PrintCommand(std::ostream& out, const CliCommand& command) {
    for (std::string_view synopsis : command.synopses) out << "  kova-cli " << synopsis << "\n";
    // Wrapped takes a view; the joined temporary string lives until the end of this full
    // expression, so the view stays valid for the whole call.
    Wrapped(out, std::string(command.summary) + ". " + std::string(command.text), "      ");
    for (const CliOption& option : command.options) {
        // A name as wide as the column still keeps a blank before its text.
        out << FormatText("      %-13s %s\n", {std::string(option.name), std::string(option.text)});
    }
    out << "      e.g. " << command.example << "\n";
}

// roff: a backslash and a leading dot or quote are the page's own.
std::string Roff(std::string_view text) {
    // Works on bytes, which is sound for UTF-8: the bytes of a multi-byte character are never
    // equal to a backslash or a hyphen. "--slot N" becomes "\-\-slot N", which keeps roff from
    // setting the hyphens as typographic ones that cannot be copied into a shell.
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    // roff takes a line that begins with a dot or an apostrophe as a request and would not print
    // it. The zero-width \& in front makes it text. Only the start of the string is looked at, so
    // a text with line breaks inside would need more than this.
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) escaped.insert(0, "\\&");
    return escaped;
}

}  // namespace

std::span<const CliCommand> CliCommands() { return kCommands; }

// Compares the whole name, case included, and returns a pointer into the constant table, which the
// caller must not free. Null means there is no such command; "help" gives null too, because it is
// not an entry of the table.
const CliCommand* FindCliCommand(std::string_view name) {
    for (const CliCommand& command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}

// A null command stands for the whole table. Only the first line says "usage:"; the rest are
// padded by seven blanks so that the calls line up. For show this gives two lines, one with SLOT
// and one with --all.
void PrintCliUsage(std::ostream& out, const CliCommand* command) {
    bool first = true;
    // The single command is viewed as a span of length 1, so one loop serves both cases.
    for (const CliCommand& shown : command ? std::span<const CliCommand>(command, 1) : CliCommands())
        for (std::string_view synopsis : shown.synopses) {
            out << (first ? "usage: kova-cli " : "       kova-cli ") << synopsis << "\n";
            first = false;
        }
    if (command)
        out << "kova-cli help " << command->name << ": its options and an example\n";
    else
        out << "kova-cli --help: every command with its options and an example; kova-cli help COMMAND: one.\n";
}

// Blank lines separate the commands, and the paragraph that holds for them together comes once,
// after the last.
void PrintCliHelp(std::ostream& out) {
    out << "kova-cli: the save-data files of Lunatic dawn 3 from the command line.\n\n";
    for (const CliCommand& command : kCommands) {
        PrintCommand(out, command);
        out << "\n";
    }
    Wrapped(out, kCommon, "");
    out << "kova-cli --version prints the version.\n";
}

void PrintCliCommandHelp(std::ostream& out, const CliCommand& command) {
    out << "usage:\n";
    PrintCommand(out, command);
    // Only table and set carry the flag, the two commands whose arguments name fields.
    if (!command.listsCharFields) return;
    // The fields by name, with what the editor's pages call them.
    out << "fields:\n";
    for (const CharField* field : CharFieldTable())
        out << FormatText("  %-14s%s\n", {std::string(field->name), std::string(field->words)});
}

// Table texts go through Roff, while the fixed pieces are already written with their escapes and
// must not be escaped again. The version is inserted as it is, inside the quotes of the .TH line.
// Each request has to start a line, so every piece ends with a newline before the next one. The
// field list of PrintCliCommandHelp is not part of the page.
void PrintCliManPage(std::ostream& out, std::string_view version) {
    out << ".TH KOVA-CLI 1 \"\" \"KOVA " << version << "\" \"User Commands\"\n"
        << ".SH NAME\nkova\\-cli \\- the save\\-data files of Lunatic dawn 3 from the command line\n"
        << ".SH SYNOPSIS\n";
    // The synopsis starts a text line of its own here, where Roff's guard for a leading dot or
    // quote matters. The .br keeps roff from filling the calls into one paragraph.
    for (const CliCommand& command : kCommands)
        for (std::string_view synopsis : command.synopses) out << ".B kova\\-cli\n" << Roff(synopsis) << "\n.br\n";
    out << ".B kova\\-cli\n\\-\\-help | help COMMAND | COMMAND \\-\\-help | \\-\\-version\n"
        << ".SH DESCRIPTION\n"
        << "kova\\-cli reads and writes the save\\-data files (.lde) of the role\\-playing game Lunatic dawn 3, "
           "the game's item catalogue in lde.exe and character files (.chr), with the code of the editor "
           "kova's windows.\n"
        << Roff(kCommon) << "\n"
        << ".SH COMMANDS\n";
    for (const CliCommand& command : kCommands) {
        out << ".TP\n";
        // .TP makes the next line the tag of the entry, so the first synopsis has to follow it
        // directly; a second form, as show has, comes after a .br.
        for (std::size_t i = 0; i < command.synopses.size(); ++i)
            out << (i ? ".br\n" : "") << ".B kova\\-cli " << Roff(command.synopses[i]) << "\n";
        out << Roff(command.summary) << ". " << Roff(command.text) << "\n";
        // .RS sets the options in under their command, and each is closed by its own .RE; one left
        // open would shift the rest of the page to the right.
        for (const CliOption& option : command.options)
            out << ".RS\n.TP\n.B " << Roff(option.name) << "\n" << Roff(option.text) << "\n.RE\n";
        out << ".RS\nExample:\n.B " << Roff(command.example) << "\n.RE\n";
    }
    out << ".SH EXIT STATUS\n0 done; 1 the operation failed and the file is unchanged (diff: the tables differ); "
           "2 a wrong call.\n";
}

// Writes a shell function and its registration with complete. The first word is completed from the
// command names, later ones from the options of the command in COMP_WORDS[1] or from file names.
void PrintCliBashCompletion(std::ostream& out) {
    out << "# bash completion of kova-cli: its commands, each command's options, files for the rest.\n"
        << "_kova_cli() {\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]} options=\n"
        << "    local commands=\"";
    for (const CliCommand& command : kCommands) out << command.name << ' ';
    // help is added by hand because it is not in the table. It ends the list, so the blank written
    // after each name does no harm.
    out << "help\"\n"
        << "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
        << "        COMPREPLY=($(compgen -W \"$commands --help --version\" -- \"$cur\"))\n"
        << "        return\n"
        << "    fi\n"
        << "    case ${COMP_WORDS[1]} in\n"
        << "        help) [ \"$COMP_CWORD\" -eq 2 ] && COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\")); return "
           ";;\n";
    // One case branch for each command, for example: show) options="--help --all" ;;. A word that
    // matches no branch leaves options empty, so nothing is offered for it after a dash.
    for (const CliCommand& command : kCommands) {
        out << "        " << command.name << ") options=\"--help";
        // Cuts the placeholder off: "--slot N" gives --slot. A flag such as --json has no blank,
        // and substr with npos keeps it whole.
        for (const CliOption& option : command.options) out << ' ' << option.name.substr(0, option.name.find(' '));
        out << "\" ;;\n";
    }
    // compopt marks the results as file names so that bash adds slashes and quoting; its error
    // output is dropped, so a shell without it still completes.
    out << "    esac\n"
        << "    if [[ $cur == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        << "    else\n"
        << "        compopt -o filenames 2>/dev/null\n"
        << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "    fi\n"
        << "}\n"
        << "complete -F _kova_cli kova-cli\n";
}

}  // namespace kova
