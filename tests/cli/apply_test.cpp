/*
 * Runs the command line's show --all and apply on save files in a temporary directory and checks
 * exit code, output and the bytes left on disk. A patch goes in as JSON text, and the expected
 * save is built separately, through the record accessors or the set command, then compared as a
 * whole file. Exit code 1 stands for a file that could not be read or written, 2 for a refused
 * patch or a wrong call. Failing runs must also leave the save as it was. The last tests feed the
 * output of show --all back into apply.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_runner.h"
#include "demo_data.h"
#include "formats/char_rules.h"
#include "formats/save_data_file.h"
#include "storage/save_backup.h"
#include "storage/save_journal.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/cp932.h"
#include "text/path_text.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::Keys;
using test::PatternRecord;
using test::PutFormation;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using test::WriteAll;

using Result = test::CliResult;
using test::Cli;

// GoogleTest builds a new fixture for each test, so files and backups of one test are not seen by
// another.
class ApplyTest : public ::testing::Test {
protected:
    // A name used twice in one test replaces the earlier file; the loops below rely on this when
    // they write patch.json again for each case.
    std::string File(const std::vector<std::uint8_t>& bytes, const char* name = "save.lde") {
        fs::path path = dir_ / name;
        WriteAll(path, bytes);
        return PathToUtf8(path);
    }
    // The text is copied byte for byte, zero bytes included, so a patch that is not valid UTF-8 or
    // JSON reaches the command unchanged.
    std::string Patch(const std::string& json, const char* name = "patch.json") {
        return File(std::vector<std::uint8_t>(json.begin(), json.end()), name);
    }
    test::TempDir dir_;
};

// ---- show --all ----

TEST_F(ApplyTest, ShowAllPrintsEveryOccupiedSlotAsShowDoesAndTheFormation) {
    const std::vector<std::uint8_t> bytes = demo::BuildSave();
    const std::string save = File(bytes);
    Result r = Cli({"show", save, "--all"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json j = Json::parse(r.out);
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"slots", "formation"}));
    std::vector<std::string> slots;
    for (int slot : demo::OccupiedSlots) slots.push_back(std::to_string(slot));
    ASSERT_EQ(Keys(j["slots"]), slots);
    for (int slot : demo::OccupiedSlots) {
        SCOPED_TRACE(slot);
        // The single-slot output serves as the reference, so the two forms of show cannot drift
        // apart unnoticed.
        EXPECT_EQ(j["slots"][std::to_string(slot)], Json::parse(Cli({"show", save, std::to_string(slot)}).out));
    }
    Json formation = Json::array();
    std::istringstream lines(Cli({"formation", save}).out);
    // Extraction stops at the end or at the first thing that is not a 32-bit number; the size
    // check below catches a list cut short that way.
    for (std::int32_t value; lines >> value;) formation.push_back(value);
    ASSERT_EQ(formation.size(), 11u);
    EXPECT_EQ(j["formation"], formation);
    // Showing only reads: no byte changes and no backup appears.
    EXPECT_EQ(ReadAll(save), bytes);
    EXPECT_TRUE(BackupsOf(save).empty());

    // With no slot occupied, "slots" is still printed as an empty object, and the formation comes
    // out unfiltered, the 32-bit extremes included.
    std::vector<std::uint8_t> empty = SaveFixture({});
    PutFormation(empty, {INT32_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, INT32_MAX});
    Result none = Cli({"show", File(empty, "empty.lde"), "--all"});
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(Json::parse(none.out),
              Json::parse(R"({"slots": {}, "formation": [-2147483648,-1,0,1,2,3,4,5,6,7,2147483647]})"));
}

TEST_F(ApplyTest, ShowAllOfAMissingFileFailsWithOneLineAndAWrongCallShowsTheUsage) {
    const std::string missing = (dir_ / "missing.lde").string();
    Result r = Cli({"show", missing, "--all"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kova-cli: show: " + missing + ": " + FileErrorText(FileError::Missing) + "\n");

    // The save exists and is valid here, so the exit code 2 can only come from the arguments: a
    // slot beside --all, an unknown option, and --no-backup, which show does not take.
    const std::string save = File(SaveFixture({{3, "three"}}));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show", save, "--all", "3"}, {"show", save, "--every"}, {"show", save, "--all", "--no-backup"}}) {
        Result wrong = Cli(args);
        EXPECT_EQ(wrong.code, 2) << args.back();
        EXPECT_NE(wrong.err.find("usage: kova-cli"), std::string::npos) << wrong.err;
    }
}

// ---- apply ----

// Slots 3, 4 and 200 occupied, a formation of its own.
std::vector<std::uint8_t> ThreeSlotSave() {
    std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}, {4, "four"}, {200, "two hundred"}});
    PutFormation(bytes, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    return bytes;
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A JSON list of consecutive numbers: Numbers(3, -1) gives [-1,0,1]. The comma goes before each
// number but the first, so a count of 0 would give [].
std::string Numbers(int count, int from) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(from + i);
    return list + "]";
}

// Party bytes: `first`, 254 ones, `last`.
std::string Party(const std::string& first, const std::string& last) {
    // With the 254 ones of the loop this makes 256 entries, the length the field demands, so a
    // refusal can only be about the first or last value.
    std::string list = "[" + first;
    for (int i = 1; i < 255; ++i) list += ",1";
    return list + "," + last + "]";
}

TEST_F(ApplyTest, ApplyWritesEveryPatchedFieldOfSeveralSlotsAndTheFormationAndNoOtherByte) {
    const std::vector<std::uint8_t> original = ThreeSlotSave();
    const std::string save = File(original);
    // Held needs 16 entries: two with fields and fourteen empty objects. An empty object, like a
    // field left out, keeps what the item already holds.
    std::string held = "[{\"ItemName\": \"ダガー\", \"ItemNumber\": 4, \"ItemNotForSale\": 1}, {\"ItemWeight\": -7}";
    for (int k = 2; k < 16; ++k) held += ", {}";
    held += "]";
    const std::string party = Party("0", "255");
    // Slot 200 comes before slot 3 and the formation last, so the result must not depend on slots
    // being given in ascending order. Each group of four ability numbers encodes its place:
    // Numbers(4, 21) is 21 to 24, the second column's rows 1 to 4.
    const std::string json = R"({"slots": {"200": {"Like": )" + Numbers(256, -128) + R"(, "Equip": [0, -1, 15, -1, 4],
        "Party": )" + party + R"(},
        "3": {"Gold": -5, "Status": 31, "Name": "アレクサンドリアX", "Father": "ｾｼﾙ", "Fame": )" +
                             Numbers(17, 100) + R"(, "Ability": [)" + Numbers(4, 11) + "," + Numbers(4, 21) + "," +
                             Numbers(4, 31) + "," + Numbers(4, 41) + "," + Numbers(4, 51) + "," + Numbers(4, 61) +
                             R"(], "Mate": -2147483648, "HomeCharCap": 2147483647, "Held": )" + held + R"(}},
        "formation": [-1, 12, 5, 0, 31, 7, 8, -1, -2147483648, 2147483647, -2]})";
    Result r = Cli({"apply", save, Patch(json)});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // The same changes through the record's own accessors; the derived values stay as they were.
    CharRecord at3 = RecordAt(original, 3), at200 = RecordAt(original, 200);
    char_field::Gold.SetNumber(at3, -5);
    char_field::Status.SetNumber(at3, 31);
    // Eight full-width characters of 2 bytes each plus X make 17 bytes, the most the field holds;
    // the refusal table below tries 18.
    at3.SetName(Cp932("アレクサンドリアX"));
    char_field::Father.SetText(at3, Cp932("ｾｼﾙ"));
    // Matches Numbers(17, 100) in the patch: 100 for city 0 up to 116 for city 16.
    for (int city = 0; city < 17; ++city) at3.SetFame(city, 100 + city);
    // The accessor counts columns and rows from 1, the patch's lists from 0: patch cell [1][2]
    // holds 23 and is column 2, row 3 here.
    for (int column = 1; column <= 6; ++column)
        for (int row = 1; row <= 4; ++row) at3.SetAbility(column, row, 10 * column + row);
    char_field::Mate.SetNumber(at3, INT32_MIN);
    char_field::HomeCharCap.SetNumber(at3, INT32_MAX);
    // Held also counts from 1, so these two are entries 0 and 1 of the patch's list. They are
    // copies of the items as they were, changed below and put back, which keeps the fields the
    // patch does not name.
    ItemRecord first = at3.Held(1), second = at3.Held(2);
    first.SetItemName(Cp932("ダガー"));
    first.SetItemNumber(4);
    // Words 53 and 10 are set by index, so the test also pins where ItemNotForSale and ItemWeight
    // land in the item.
    first.SetWord(53, 1);
    second.SetWord(10, -7);
    at3.SetHeld(1, first);
    at3.SetHeld(2, second);
    for (int slot = 0; slot < 256; ++slot) {
        // Runs from -128 in slot 0 to 127 in slot 255, as Numbers(256, -128) does.
        at200.SetLike(slot, slot - 128);
        at200.SetParty(slot, slot == 0 ? 0 : slot == 255 ? 255 : 1);
    }
    const std::int32_t equip[5] = {0, -1, 15, -1, 4};
    for (int place = 0; place < 5; ++place) char_field::Equip.SetNumber(at200, equip[place], place);
    // Starting from the original bytes and replacing just two records and the formation means that
    // a stray write anywhere else, slot 4 included, fails the comparison.
    std::vector<std::uint8_t> expected = original;
    PutRecord(expected, 3, at3);
    PutRecord(expected, 200, at200);
    PutFormation(expected, {-1, 12, 5, 0, 31, 7, 8, -1, INT32_MIN, INT32_MAX, -2});
    EXPECT_EQ(ReadAll(save), expected);

    // One copy of the save as it was before; nothing else left beside it.
    ASSERT_EQ(BackupsOf(save).size(), 1u);
    EXPECT_EQ(ReadAll(BackupsOf(save)[0]), original);
    EXPECT_FALSE(fs::exists(JournalPath(save)));
    // The three files are the save, the patch and the one backup.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);

    // Told not to, it copies nothing.
    for (const fs::path& copy : BackupsOf(save)) fs::remove(copy);
    ASSERT_EQ(Cli({"apply", "--no-backup", save, Patch(R"({"slots": {"4": {"Gold": 9}}})")}).code, 0);
    EXPECT_EQ(char_field::Gold.Number(RecordAt(ReadAll(save), 4)), 9);
    EXPECT_TRUE(BackupsOf(save).empty());
}

// A full disk lets the first slot through and stops the second: with one update for the whole
// patch, neither the first slot nor the formation stays written.
TEST_F(ApplyTest, APatchWhoseLaterWriteFailsLeavesTheWholeSaveAsItWas) {
    KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    const std::vector<std::uint8_t> original = ThreeSlotSave();
    const std::string save = File(original);
    const std::string patch =
        Patch(R"({"formation": )" + Numbers(11, 50) + R"(, "slots": {"3": {"Gold": 1}, "200": {"Gold": 2}}})");
    Result r;
    {
        // The limit holds for this block only, so the checks after it read the save without it. It
        // lies at slot 100's offset, between the two patched slots, which makes the write to slot
        // 3 possible and the one to slot 200 fail.
        test::FileSizeLimit limit(static_cast<rlim_t>(SlotOffset(100)));  // slot 3 fits, slot 200 does not
        r = Cli({"apply", "--no-backup", save, patch});
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the file could not be written"), std::string::npos) << r.err;
    // One newline means one line of error, even though the failure comes in the middle of an
    // update.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The save must still open as a normal one, and the byte comparison comes after this run, so
    // reading it must not alter it either.
    EXPECT_EQ(Cli({"list", save}).code, 0);
    EXPECT_EQ(ReadAll(save), original);
    EXPECT_FALSE(fs::exists(JournalPath(save)));
}

TEST_F(ApplyTest, RecomputeRecomputesEachPatchedSlotAsSetDoes) {
    std::vector<std::uint8_t> original = ThreeSlotSave();
    // Both slots get no equipment (-1 in each place) and an Attack of 999 that is plainly stale.
    // If 999 is still there after a run, the slot was not recomputed.
    for (int slot : {3, 4}) {
        CharRecord record = RecordAt(original, slot);
        for (int place = 0; place < 5; ++place) char_field::Equip.SetNumber(record, -1, place);
        char_field::Attack.SetNumber(record, 999);
        PutRecord(original, slot, record);
    }
    // Slot 4 changes only its Gold, to show that being patched is enough for a slot to be
    // recomputed, whichever field was given.
    const std::string patch =
        Patch(R"({"slots": {"3": {"Ability": [[10,5,7,1],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]]},
                            "4": {"Gold": 3}}})");
    // Three copies of the same bytes: one patched without --recompute, one with it, and one
    // changed by the set command as the reference.
    const std::string plain = File(original, "plain.lde"), recomputed = File(original, "recomputed.lde");
    const std::string bySet = File(original, "set.lde");
    ASSERT_EQ(Cli({"apply", plain, patch}).code, 0);
    // Without the option even slot 3, whose abilities changed, keeps its stale Attack.
    EXPECT_EQ(char_field::Attack.Number(RecordAt(ReadAll(plain), 3)), 999);
    EXPECT_EQ(char_field::Attack.Number(RecordAt(ReadAll(plain), 4)), 999);

    Result r = Cli({"apply", recomputed, patch, "--recompute"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The same change as the patch's, spelled as 24 assignments for set. Only column 0 has values
    // other than zero, so the list begins Ability[0][0]=10, Ability[0][1]=5 and goes on to
    // Ability[5][3]=0.
    std::vector<std::string> set3 = {"set", bySet, "3", "--recompute"};
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 4; ++row) {
            const int value = column > 0 ? 0 : std::vector<int>{10, 5, 7, 1}[static_cast<std::size_t>(row)];
            set3.push_back(
                "Ability[" + std::to_string(column) + "][" + std::to_string(row) + "]=" + std::to_string(value));
        }
    ASSERT_EQ(Cli(set3).code, 0);
    ASSERT_EQ(Cli({"set", bySet, "4", "--recompute", "Gold=3"}).code, 0);
    // Whole files are compared, so each derived value must agree with what set computes, not only
    // Attack.
    EXPECT_EQ(ReadAll(recomputed), ReadAll(bySet));
    // A fixed number beside the comparison with set, since both commands going wrong in the same
    // way would still agree with each other.
    EXPECT_EQ(char_field::Attack.Number(RecordAt(ReadAll(recomputed), 3)), 5);
    // This slot's abilities come from the fixture, so the test only asks that the stale 999 is
    // gone.
    EXPECT_NE(char_field::Attack.Number(RecordAt(ReadAll(recomputed), 4)), 999);
    // Slot 200 is occupied but not in the patch, so --recompute must leave it alone.
    EXPECT_EQ(RecordAt(ReadAll(recomputed), 200), RecordAt(original, 200));
}

// Both an absent and an empty "slots" count as success, but with nothing to write there is no
// backup either. One save serves both rounds because neither may change it.
TEST_F(ApplyTest, APatchOfNothingWritesNothing) {
    const std::vector<std::uint8_t> original = ThreeSlotSave();
    const std::string save = File(original);
    for (const char* json : {"{}", R"({"slots": {}})"}) {
        SCOPED_TRACE(json);
        Result r = Cli({"apply", save, Patch(json)});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadAll(save), original);
        EXPECT_TRUE(BackupsOf(save).empty());
    }
}

// One patch that must be refused; the name appears in the trace when a case fails.
struct Refusal {
    const char* name;
    std::string json;
    std::string said;  // a part of the line on stderr
};

// Wraps the inside of a slot's object: the text "Gold": 1 becomes {"slots": {"3": {"Gold": 1}}}.
// Slot 3 is occupied in the test's save, so the fault lies in the fields.
std::string Slot3(const std::string& fields) { return R"({"slots": {"3": {)" + fields + "}}}"; }

// Fills the list up to its 16 entries with empty objects, so that the first entry is the only one
// that can be wrong.
std::string Held(const std::string& first) {
    std::string list = "[" + first;
    for (int k = 1; k < 16; ++k) list += ", {}";
    return list + "]";
}

// Limits are tried one step beyond: slot 256, 2147483648 for a 32-bit number, 255 or 16 entries
// where 256 or 17 are due. Slots "3" and "003" are different JSON keys but the same slot. 1e3 is
// refused though its value is whole, because it is read as a floating-point number. The UTF-16
// case gives its length, 6, since its zero bytes would otherwise end the text. An item name of
// twelve 2-byte characters takes 24 bytes, one more than the 23 left beside the zero.
const Refusal kRefusals[] = {
    {"UnknownField", R"({"slots": {"7": {"Goldd": 1}}})", "kova-cli: apply: slot 7: unknown field 'Goldd'\n"},
    {"FieldNameCase", Slot3(R"("gold": 1)"), "slot 3: unknown field 'gold'"},
    {"NotJson", R"({"slots": {"3": {"Gold": 1})", "apply: not JSON: "},
    {"Empty", "", "apply: not JSON: "},
    {"TrailingText", "{} x", "apply: not JSON: "},
    {"Utf16", std::string("\xFF\xFE{\0}\0", 6), "apply: the patch is UTF-16 text; save it as UTF-8"},
    {"NotAnObject", "[]", "the patch must be an object"},
    {"UnknownKey", R"({"slot": {}})", "unknown key 'slot'"},
    {"SlotsNotAnObject", R"({"slots": [1]})", "apply: slots: must be an object"},
    {"SlotPastTheEnd", R"({"slots": {"256": {}}})", "'256' is not a slot number (0 to 255)"},
    {"NegativeSlot", R"({"slots": {"-1": {}}})", "'-1' is not a slot number"},
    {"SlotNotANumber", R"({"slots": {"x": {}}})", "'x' is not a slot number"},
    {"SlotHex", R"({"slots": {"$3": {}}})", "'$3' is not a slot number"},
    {"SlotTwice", R"({"slots": {"3": {}, "003": {}}})", "slot 3: given twice"},
    {"KeyTwice", Slot3(R"("Gold": 1, "Gold": 2)"), "the key 'Gold' is given twice"},
    {"SlotNotAnObject", R"({"slots": {"3": 5}})", "slot 3: must be an object of fields"},
    {"EmptySlot", R"({"slots": {"3": {"Gold": 1}, "5": {"Gold": 1}}})", "apply: slot 5: the slot is empty\n"},
    {"NumberAsText", Slot3(R"("Gold": "1")"), "slot 3: Gold: \"1\" is not a whole number within 32 bits"},
    {"Fraction", Slot3(R"("Gold": 1.5)"), "Gold: 1.5 is not a whole number"},
    {"Exponent", Slot3(R"("Gold": 1e3)"), "Gold: 1000.0 is not a whole number"},
    {"Bool", Slot3(R"("Gold": true)"), "Gold: true is not a whole number"},
    {"Null", Slot3(R"("Gold": null)"), "Gold: null is not a whole number"},
    {"BeyondInt32", Slot3(R"("Gold": 2147483648)"), "Gold: 2147483648 is not a whole number within 32 bits"},
    {"BelowInt32", Slot3(R"("Gold": -2147483649)"), "Gold: -2147483649 is not"},
    {"BeyondUInt64", Slot3(R"("Gold": 18446744073709551616)"), "is not a whole number"},
    {"PartyShort", Slot3(R"("Party": )" + Numbers(255, 0)), "Party: must be a list of 256 numbers"},
    {"PartyAboveAByte", Slot3(R"("Party": )" + Party("256", "1")), "Party[0]: 256 is not a byte (0 to 255)"},
    {"PartyBelowAByte", Slot3(R"("Party": )" + Party("0", "-1")), "Party[255]: -1 is not a byte (0 to 255)"},
    {"FameShort", Slot3(R"("Fame": )" + Numbers(16, 0)), "slot 3: Fame: must be a list of 17 numbers"},
    {"FameNotAList", Slot3(R"("Fame": 5)"), "Fame: must be a list of 17 numbers"},
    {"FameElement", Slot3(R"("Fame": [0,1,2,"x",4,5,6,7,8,9,10,11,12,13,14,15,16])"), "Fame[3]: \"x\" is not"},
    {"AbilityFlat", Slot3(R"("Ability": )" + Numbers(24, 0)), "Ability: must be a list of 6 columns of 4 numbers"},
    {"AbilityShortColumn", Slot3(R"("Ability": [[1,2,3,4],[1,2,3,4],[1,2,3],[1,2,3,4],[1,2,3,4],[1,2,3,4]])"),
     "Ability[2]: must be a list of 4 numbers"},
    {"AbilityCell", Slot3(R"("Ability": [[1,2,3,4],[1,2,3,4],[1,2,3,4],[1,2,3,4],[1,2,3,4],[1,2,3,4.5]])"),
     "Ability[5][3]: 4.5 is not"},
    {"TextTooLong", Slot3(R"("Name": "アレクサンドリアXY")"),
     "Name: 'アレクサンドリアXY' takes 18 bytes; the field holds 17"},
    {"TextNotCp932", Slot3(R"("Name": "😀")"), "Name: '😀' has a character Shift-JIS cannot hold"},
    {"TextWithZero", Slot3(R"("NickName": "a\u0000b")"), "NickName: a text holds no zero character"},
    // Control characters are quoted escaped, so the error stays one line.
    {"TextWithLinesTooLong", Slot3(R"("Name": "line\nline\nline\nline\n")"),
     R"(Name: 'line\nline\nline\nline\n' takes 20 bytes)"},
    {"FieldWithALine", Slot3(R"("Go\nld": 1)"), R"(unknown field 'Go\nld')"},
    {"TextAsNumber", Slot3(R"("Father": 5)"), "Father: 5 is not a text"},
    // A wrong value is named in a line of its own size, however deep or long it is.
    {"DeepList", Slot3(R"("Gold": )" + std::string(100000, '[') + std::string(100000, ']')),
     "Gold: a list is not a whole number within 32 bits"},
    {"ObjectAsText", Slot3(R"("Name": {"a": 1})"), "Name: an object is not a text"},
    {"LongText", Slot3(R"("Gold": ")" + Repeated("ア", 100) + "\""),
     "Gold: \"" + Repeated("ア", 13) + "... is not a whole number within 32 bits"},
    {"HeldShort", Slot3(R"("Held": [{}])"), "Held: must be a list of 16 items"},
    {"HeldNotAnObject", Slot3(R"("Held": )" + Held("5")), "Held[0]: must be an object of item fields"},
    {"HeldUnknownField", Slot3(R"("Held": )" + Held(R"({"ItemWeigth": 1})")),
     "Held[0]: unknown item field 'ItemWeigth'"},
    {"ItemNameTooLong", Slot3(R"("Held": )" + Held(R"({"ItemName": "ダガーダガーダガーダガーX"})")),
     "Held[0].ItemName: 'ダガーダガーダガーダガーX' takes 25 bytes; the field holds 23"},
    // Written, a name keeps its terminating zero within the 24 bytes.
    {"ItemNameWithoutItsZero", Slot3(R"("Held": )" + Held(R"({"ItemName": "ダガーダガーダガーダガー"})")),
     "Held[0].ItemName: 'ダガーダガーダガーダガー' takes 24 bytes; the field holds 23"},
    {"ItemWordNotANumber", Slot3(R"("Held": )" + Held(R"({"ItemPrice": "10"})")), "Held[0].ItemPrice: \"10\" is not"},
    {"FormationShort", R"({"formation": )" + Numbers(10, 0) + "}", "apply: formation: must be a list of 11 numbers"},
    {"FormationValue", R"({"formation": [0,1,2,3,4,5,6,7,8,9,"10"]})", "formation[10]: \"10\" is not"},
    // Behind parts that are right, so that nothing of them lands either.
    {"LaterSlotWrong", R"({"formation": )" + Numbers(11, 0) + R"(, "slots": {"3": {"Gold": 1}, "4": {"Gold": "x"}}})",
     "slot 4: Gold:"},
    {"LaterSlotEmpty", R"({"formation": )" + Numbers(11, 0) + R"(, "slots": {"3": {"Gold": 1}, "0": {}}})",
     "slot 0: the slot is empty"},
};

TEST_F(ApplyTest, AWrongPatchIsRefusedInOneLineAndWritesNothing) {
    const std::vector<std::uint8_t> original = ThreeSlotSave();
    const std::string save = File(original);
    // The cases share one save: each must leave it as it was, so the next starts from the same
    // bytes. A case that did write would make the following ones fail as well.
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(c.name);
        // With --recompute on, a refused patch must not cause derived values to be written either.
        Result r = Cli({"apply", save, Patch(c.json), "--recompute"});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // Together with the newline count this makes the message a single line that names the
        // program and command, whatever text the patch put into it.
        EXPECT_TRUE(r.err.starts_with("kova-cli: apply: ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(ReadAll(save), original);
        EXPECT_TRUE(BackupsOf(save).empty());
        // The refusal must leave no journal file beside the save.
        EXPECT_FALSE(fs::exists(JournalPath(save)));
    }
}

TEST_F(ApplyTest, AMissingPatchOrSaveFailsWithOneLineAndAWrongCallShowsTheUsage) {
    const std::vector<std::uint8_t> original = ThreeSlotSave();
    const std::string save = File(original), patch = Patch(Slot3(R"("Gold": 1)"));
    const std::string missingPatch = (dir_ / "missing.json").string(), missingSave = (dir_ / "missing.lde").string();
    // Each call is paired with the path its error must name: the patch is missing in the first,
    // the save in the second.
    for (const auto& [args, named] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"apply", save, missingPatch}, missingPatch}, {{"apply", missingSave, patch}, missingSave}}) {
        Result r = Cli(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "kova-cli: apply: " + named + ": " + FileErrorText(FileError::Missing) + "\n");
    }
    // The failed apply must not create the save it was told to change.
    EXPECT_FALSE(fs::exists(missingSave));
    // No arguments, no patch, one file too many, and an option given a value it does not take.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"apply"}, {"apply", save}, {"apply", save, patch, patch}, {"apply", save, patch, "--recompute=1"}}) {
        Result wrong = Cli(args);
        EXPECT_EQ(wrong.code, 2) << args.size();
        EXPECT_NE(wrong.err.find("usage: kova-cli"), std::string::npos) << wrong.err;
    }
    EXPECT_EQ(ReadAll(save), original);
    EXPECT_TRUE(BackupsOf(save).empty());
}

// What show --all prints of one save, applied to another with the same slots occupied, makes
// every known field and the formation of the second what they are in the first.
// The demo's free held items carry names of varied bytes, shown with U+FFFD where they are not
// CP932; such a text cannot be written into another save. Here they are named.
// The demo save with item names that a write can give another save: CP932 can hold them and
// they leave room for their zero.
std::vector<std::uint8_t> DemoSaveWithCp932Names() {
    std::vector<std::uint8_t> bytes = demo::BuildSave();
    for (int slot : demo::OccupiedSlots) {
        CharRecord record = RecordAt(bytes, slot);
        // Held items count from 1 to HeldCount inclusive.
        for (int k = 1; k <= CharRecord::HeldCount; ++k) {
            ItemRecord item = record.Held(k);
            const std::string name = item.ItemName();
            // Bytes that are not CP932 turn into U+FFFD on the way to UTF-8, and that character
            // has no way back, so the round trip finds them. The length check finds names that
            // fill the field and leave no room for the zero. Only such names are replaced, for
            // instance by "item 3"; the others stay as the demo has them.
            if (!Utf8ToCp932(Cp932ToUtf8(name)) || name.size() > ItemRecord::NameMaxText)
                item.SetItemName("item " + std::to_string(k));
            record.SetHeld(k, item);
        }
        PutRecord(bytes, slot, record);
    }
    return bytes;
}

TEST_F(ApplyTest, ShowAllOfOneSaveAppliedToAnotherReproducesEveryKnownField) {
    const std::vector<std::uint8_t> a = DemoSaveWithCp932Names();
    // Makes sure at least one name was replaced; otherwise the helper would no longer be needed
    // for this test.
    ASSERT_NE(a, demo::BuildSave());
    // Starting from a copy keeps the same slots occupied in both saves, which apply needs, as it
    // refuses a patch for an empty slot.
    std::vector<std::uint8_t> b = a;
    for (int slot : demo::OccupiedSlots) {
        // The seed differs by slot, 500 for slot 0, 503 for slot 3, so that a record written to
        // the wrong slot does not go unnoticed.
        CharRecord other = PatternRecord(500 + static_cast<std::uint32_t>(slot));
        // A pattern may happen to describe an empty slot; a Status of 1 makes it occupied, so the
        // patch can be applied to it.
        if (!other.IsOccupied()) char_field::Status.SetNumber(other, 1);
        PutRecord(b, slot, other);
    }
    PutFormation(b, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    const std::string saveA = File(a, "a.lde"), saveB = File(b, "b.lde");
    Result shownA = Cli({"show", saveA, "--all"});
    ASSERT_EQ(shownA.code, 0) << shownA.err;
    // If both saves printed the same to begin with, the comparison after the apply would prove
    // nothing.
    ASSERT_NE(Cli({"show", saveB, "--all"}).out, shownA.out);

    Result r = Cli({"apply", saveB, Patch(shownA.out)});
    ASSERT_EQ(r.code, 0) << r.err;
    // Equal output covers the known fields and the formation; the loop below covers the remaining
    // bytes of each record.
    EXPECT_EQ(Cli({"show", saveB, "--all"}).out, shownA.out);
    // The bytes nobody interprets stay the second save's own.
    const std::vector<std::uint8_t> after = ReadAll(saveB);
    for (int slot : demo::OccupiedSlots) {
        SCOPED_TRACE(slot);
        const CharRecord written = RecordAt(after, slot), before = RecordAt(b, slot);
        // KnownCharBytes marks the bytes of a record that belong to a known field. The unmarked
        // ones are compared with the second save's record from before the apply, not with the
        // first save's.
        for (std::size_t i = 0; i < CharRecord::Size; ++i)
            if (!KnownCharBytes()[i]) {
                ASSERT_EQ(written.bytes()[i], before.bytes()[i]) << i;
            }
    }
    // The save that was only shown must not change.
    EXPECT_EQ(ReadAll(saveA), a);
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// Texts show prints as they are now are left alone, so a save's own show --all, even with
// bytes CP932 lacks or writes otherwise, goes back without changing a byte; a changed text
// that CP932 cannot hold is still refused.
TEST_F(ApplyTest, ASavesOwnShowAllAppliedToItChangesNoByte) {
    // The demo save is used as it is, without replacing names, because the texts that CP932 cannot
    // hold are what this test is about.
    const std::vector<std::uint8_t> original = demo::BuildSave();
    const std::string save = File(original);
    Result shown = Cli({"show", save, "--all"});
    // These three bytes are U+FFFD in UTF-8. Without one in the output, the apply below would not
    // exercise a text that cannot be converted back.
    ASSERT_NE(shown.out.find("\xEF\xBF\xBD"), std::string::npos) << "a text that is not CP932";
    Result r = Cli({"apply", save, Patch(shown.out)});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadAll(save), original);
    // A backup is made although no byte ends up different, because the patch does name slots and
    // fields; compare the empty patch above, which makes none.
    ASSERT_EQ(BackupsOf(save).size(), 1u);

    Json patch = Json::parse(shown.out);
    // With an x added, the name no longer equals what show prints, so it counts as a change and
    // has to be converted, which its U+FFFD prevents. The index 3 counts from 0, as the error's
    // Held[3] does.
    patch["slots"]["0"]["Held"][3]["ItemName"] = patch["slots"]["0"]["Held"][3]["ItemName"].get<std::string>() + "x";
    // A valid change in the same slot, which must not land when the name is refused.
    patch["slots"]["0"]["Gold"] = 1;
    Result refused = Cli({"apply", save, Patch(patch.dump(), "changed.json")});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.starts_with("kova-cli: apply: slot 0: Held[3].ItemName: '")) << refused.err;
    EXPECT_NE(refused.err.find("' has a character Shift-JIS cannot hold"), std::string::npos) << refused.err;
    // Neither the Gold nor anything else of the refused patch was written.
    EXPECT_EQ(ReadAll(save), original);
}

}  // namespace
}  // namespace kova
