// The page "ｱｲﾃﾑ": choosing the game executable and listing its item table, the offset
// field read whenever it is used, the scan for the next table, the search and the seal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "item_table_fixture.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// The entries of records 0 to length - 1 that carry their own number.
std::vector<std::string> EntriesUpTo(int length, bool gaps = true) {
    // The two left-out records drop out of the count: with gaps a length of 272 gives 270 entries
    // and a length of 10 gives 9.
    std::vector<std::string> entries;
    for (int n = 0; n < length; ++n)
        if (!gaps || (n != kRenumbered && n != kEmptied)) entries.push_back(TableEntry(n));
    return entries;
}

std::vector<std::string> Cp932All(const std::vector<std::string>& utf8) {
    std::vector<std::string> texts;
    for (const std::string& text : utf8) texts.push_back(Cp932(text));
    return texts;
}

// Byte order: the minus sign before the digits, ロ (83 8D) before 品 (95 69); "-01 ---" last.
const std::vector<std::string> kSealedEffects =
    Cp932All({"-003 品10", "000 Axe+1", "005 アックス", "012 ロングソード", "012 品270", "-01 ---"});
// Without gaps record 5 is listed, and its effect 50 with it.
const std::vector<std::string> kUnsealedEffectsWithoutGaps = Cp932All(
    {"-003 品10", "000 Axe+1", "005 アックス", "012 ロングソード", "012 品270", "050 品5", "099 品290", "-01 ---"});

::testing::AssertionResult IsNotFound(const ui::Question& q) {
    // The caption is compared exactly, with a small i, unlike the capital in the seal's question.
    return IsMessageBox(q, Cp932("見つかりませんでした"), "information", ui::MessageIcon::Information,
                        {MessageButton::OK}, MessageButton::OK);
}

::testing::AssertionResult IsSealQuestion(const ui::Question& q) {
    // The default button is Cancel, the one that keeps the seal closed.
    return IsMessageBox(q, Cp932("ほんとに封印を解いちゃいますか？"), "Information", ui::MessageIcon::Information,
                        {MessageButton::OK, MessageButton::Cancel}, MessageButton::Cancel);
}

// The window starts without a save, since these cases need no loaded character. Listed and Effects
// refer to the controls' own entries, so a reference kept across a click shows the new contents;
// take a copy to compare before and after.
class ItemTablePageTest : public ItemsTest {
protected:
    void SetUp() override { Start(); }
    const std::vector<std::string>& Listed() { return Find<ui::ListBox>("LBItemList").Entries(); }
    const std::vector<std::string>& Effects() { return Find<ui::ListBox>("LBEffect").Entries(); }
    // The click that opens the seal asks a question and needs an answer. Sealing again asks
    // nothing and takes nullopt, because an unused answer fails the test in TearDown.
    void ClickSeal(std::optional<MessageButton> answer) {
        if (answer) desktop.AnswerMessage(*answer);
        Find<ui::SpeedButton>("SBSeal").userClick();
    }
};

// ---- choosing the executable and listing ----

TEST_F(ItemTablePageTest, StartsSealedWithTheInitialOffsetAndNothingListed) {
    EXPECT_EQ(Find<ui::Edit>("EAddr").text(), "$105648");
    EXPECT_TRUE(state.Catalogue.Sealed());
    EXPECT_FALSE(Find<ui::SpeedButton>("SBSeal").down());
    EXPECT_THAT(Listed(), IsEmpty());
    EXPECT_THAT(Effects(), IsEmpty());
    EXPECT_TRUE(state.Catalogue.Executable().empty());
}

TEST_F(ItemTablePageTest, ChoosingTheExecutableListsThePresentRecordsAndTheirEffects) {
    const std::filesystem::path exe = WriteExe();
    ChooseExe(exe);
    EXPECT_EQ(state.Catalogue.Executable(), exe);
    // With the seal closed a listing covers the numbers 0 to 271; without records 5 and 150 that
    // makes 270 entries.
    EXPECT_THAT(Listed(), ElementsAreArray(EntriesUpTo(272)));
    EXPECT_EQ(Listed()[0], Cp932("   0: ダガー"));
    EXPECT_EQ(Listed()[5], Cp932("   6: 品6")) << "the entries after a gap show their own numbers";
    EXPECT_EQ(Find<ui::ListBox>("LBItemList").itemIndex(), 0);
    // The effect shown is the first of a record's four words that is not -1: record 1 has {-1, 5,
    // 7, -1} and shows 005. The 50 of record 5 is absent because that record is left out, the 99
    // of record 290 because it lies past the sealed length.
    EXPECT_THAT(Effects(), ElementsAreArray(kSealedEffects));
    EXPECT_EQ(form().itemTable().SelectedTableItem(), 0);
}

TEST_F(ItemTablePageTest, TheDialogNamesTheExecutableAndAPathIsMadeFull) {
    const std::filesystem::path exe = WriteExe();
    // The working folder belongs to the whole process, so it is put back before a fatal check can
    // end the test early. Until then the bare name chosen below resolves against the test's
    // folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    desktop.ChooseFile("lde.exe");
    Find<ui::Edit>("EAddr").userType(std::to_string(kTableAt));
    Find<ui::Button>("BBItemFile").userClick();
    std::filesystem::current_path(previous);

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::OpenDialog);
    EXPECT_EQ(asked[0].dialog.name, "OpenDialog2");
    EXPECT_EQ(asked[0].dialog.fileName, "lde.exe");
    EXPECT_EQ(asked[0].dialog.filter, "Lunatic dawn 3 exe file(lde.exe)|lde.exe");
    EXPECT_TRUE(asked[0].dialog.fileMustExist);
    EXPECT_TRUE(asked[0].dialog.pathMustExist);
    EXPECT_EQ(state.Catalogue.Executable(), exe);
    EXPECT_THAT(Listed(), SizeIs(270));
}

// Started from a drop or the command line, the dialog would open in KOVA's own folder: it
// starts in the save's folder until an executable was chosen, then where that one is.
TEST_F(ItemTablePageTest, TheDialogStartsInTheSavesFolderThenWhereTheExecutableWas) {
    // Replaces the window that SetUp made without a save, so that the document has a folder for
    // the dialog to start in.
    StartWith(SaveFixture({{3, "A"}}));  // the save named on the command line
    const std::filesystem::path saves = state.Document.Path().parent_path();
    ASSERT_FALSE(saves.empty());
    const std::filesystem::path game = saves / "game";
    std::filesystem::create_directory(game);
    // WriteExe puts the file beside the save. Moving it into a folder of its own makes the two
    // expected starting places differ.
    std::filesystem::rename(WriteExe(), game / "lde.exe");

    // Cancelling records how the dialog was set up while leaving no executable chosen.
    desktop.CancelFileDialog();
    Find<ui::Button>("BBItemFile").userClick();
    std::vector<ui::Question> first = Asked();
    ChooseExe(game / "lde.exe");
    desktop.CancelFileDialog();
    Find<ui::Button>("BBItemFile").userClick();
    std::vector<ui::Question> again = Asked();

    ASSERT_THAT(first, SizeIs(1));
    ASSERT_THAT(again, SizeIs(1));
    ASSERT_EQ(again[0].kind, ui::Question::Kind::OpenDialog);
    EXPECT_EQ(first[0].dialog.fileName, "lde.exe") << "a name proposed, no folder";
    EXPECT_EQ(first[0].dialog.initialDir, saves);
    EXPECT_EQ(again[0].dialog.fileName, game / "lde.exe") << "the executable chosen names the folder";
    EXPECT_EQ(state.Catalogue.Executable(), game / "lde.exe");
}

// "$105648" is hexadecimal: 1070664.
TEST_F(ItemTablePageTest, TheInitialOffsetFindsATableThere) {
    // ChooseExe is not used because it would type an offset; here the field's starting text has to
    // lead to the table by itself.
    const std::filesystem::path exe = WriteExe({.tableAt = 0x105648, .gaps = false});
    desktop.ChooseFile(exe);
    Find<ui::Button>("BBItemFile").userClick();
    ASSERT_THAT(Asked(), SizeIs(1));
    EXPECT_THAT(Listed(), ElementsAreArray(EntriesUpTo(272, false)));
}

TEST_F(ItemTablePageTest, CancellingTheDialogChangesNothing) {
    desktop.CancelFileDialog();
    Find<ui::Button>("BBItemFile").userClick();
    EXPECT_THAT(Asked(), SizeIs(1));
    EXPECT_TRUE(state.Catalogue.Executable().empty());
    EXPECT_THAT(Listed(), IsEmpty());

    const std::filesystem::path exe = WriteExe();
    ChooseExe(exe);
    Find<ui::ListBox>("LBItemList").userSelect(9);
    desktop.CancelFileDialog();
    Find<ui::Button>("BBItemFile").userClick();
    EXPECT_THAT(Asked(), SizeIs(1));
    EXPECT_EQ(state.Catalogue.Executable(), exe);
    EXPECT_THAT(Listed(), SizeIs(270));
    EXPECT_EQ(Find<ui::ListBox>("LBItemList").itemIndex(), 9);
}

struct UnreadableExeCase {
    const char* name;
};

class UnreadableExeTest : public ItemTablePageTest, public ::testing::WithParamInterface<UnreadableExeCase> {};

// A listing that cannot open the file leaves both lists and the selection as they were.
TEST_P(UnreadableExeTest, AListingThatCannotOpenTheFileChangesNothing) {
    const std::filesystem::path exe = WriteExe();
    ChooseExe(exe);
    Find<ui::ListBox>("LBItemList").userSelect(9);
    const std::string kind = GetParam().name;
    std::optional<ForeignLock> lock;
    std::filesystem::path chosen = exe;
    if (kind == "Locked")
        lock.emplace(exe);
    else if (kind == "Removed")
        std::filesystem::remove(exe);
    else
        chosen = dir / "gone.exe";

    desktop.ChooseFile(chosen);
    Find<ui::Button>("BBItemFile").userClick();  // lists again, or tries to
    ClickSeal(MessageButton::OK);                // the seal's OK lists too
    lock.reset();
    // These are the file dialog and the seal's question; the failed listings add no message of
    // their own.
    EXPECT_THAT(Asked(), SizeIs(2));
    // The chosen path is taken over even when its file cannot be opened, while the entries still
    // come from the earlier read.
    EXPECT_EQ(state.Catalogue.Executable(), chosen);
    // The seal is open by now, but the listing it started failed, so the entries are still those
    // of the sealed length.
    EXPECT_THAT(Listed(), ElementsAreArray(EntriesUpTo(272)));
    EXPECT_THAT(Effects(), ElementsAreArray(kSealedEffects));
    EXPECT_EQ(Find<ui::ListBox>("LBItemList").itemIndex(), 9);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableExeTest,
                         ::testing::Values(UnreadableExeCase{"Removed"}, UnreadableExeCase{"Locked"},
                                           UnreadableExeCase{"AnotherMissingFile"}),
                         CaseName());

TEST_F(ItemTablePageTest, AFileEndingInsideTheTableListsTheWholeRecordsBeforeTheEnd) {
    std::vector<std::uint8_t> bytes = TableExe();
    // Eleven records less one byte leave records 0 to 9 whole. Record 5 is left out, so nine
    // entries remain, and the effect -3 of record 10 is missing from the other list.
    bytes.resize(kTableAt + ItemRecord::Size * 11 - 1);  // record 10 one byte short
    ChooseExe(WriteFile("lde.exe", bytes));
    EXPECT_THAT(Listed(), ElementsAreArray(EntriesUpTo(10)));
    EXPECT_THAT(Effects(), ElementsAreArray(Cp932All({"000 Axe+1", "005 アックス", "012 ロングソード", "-01 ---"})));
}

// ---- the offset field ----

// Typing into EAddr lists nothing, but the next read and the next listing take its text.
TEST_F(ItemTablePageTest, TheOffsetFieldIsReadWhenItIsUsed) {
    ChooseExe(WriteExe());
    // A copy, because Listed refers to the live entries and a reference would be compared with
    // itself.
    const std::vector<std::string> listed = Listed();
    Unseal();
    ShowPage(4);

    Find<ui::Edit>("EAddr").userType(std::to_string(kTableAt + ItemRecord::Size));
    EXPECT_EQ(Listed(), listed);
    // The entry still shows 7, but the read starts from the offset as typed. Record 7 counted from
    // a start one record further on is the file's record 8.
    Find<ui::ListBox>("LBItemList").userSelect(TableIndexOf(7));
    Command(Find<ui::ListBox>("LBItemList"), "MItemCopy");
    EXPECT_EQ(state.ItemClipboard.bytes(), TableItem(8).bytes()) << "read one record further on";

    Find<ui::Edit>("EAddr").userType("$1246A");  // the second table start
    // Closing the seal first makes the next click open it, and its OK lists from the offset just
    // typed.
    SetSealOpen(false);
    ClickSeal(MessageButton::OK);
    EXPECT_THAT(Asked(), SizeIs(1));
    // TableExe puts record 0 alone at the second start. Its four effect words are -1, which leaves
    // the line "-01 ---" in the effect list.
    EXPECT_THAT(Listed(), ElementsAreArray({Cp932("   0: ダガー")}));
    EXPECT_THAT(Effects(), ElementsAreArray({"-01 ---"}));
    // The new listing selected its first entry, so the copy needs no selection beforehand.
    Command(Find<ui::ListBox>("LBItemList"), "MItemCopy");
    EXPECT_EQ(state.ItemClipboard.bytes(), TableItem(0).bytes());
}

// ---- the scan ----

struct ScanCase {
    const char* name;
    const char* from;   // EAddr's text before the scan
    const char* found;  // EAddr's text after, null when nothing is found
};

// The scan leaves out the offset it starts from: from $1387 it finds $1388, from $1388 itself the
// next start at $1246A. 5000 is $1388 in decimal, so it gives the same result, and text that is no
// number counts as 0.
const ScanCase kScanCases[] = {
    {"FromTheTableStart", "$1388", "$1246A"},    {"FromDecimalText", "5000", "$1246A"},
    {"FromOneBeforeTheTable", "$1387", "$1388"}, {"FromTheFileStart", "0", "$1388"},
    {"NotANumberCountsAsZero", "abc", "$1388"},  {"FromTheSecondTable", "$1246A", nullptr},
    {"PastTheFileEnd", "$FFFFFF", nullptr},
};

class ScanTest : public ItemTablePageTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTest, FindsTheNextTableStartAndListsIt) {
    const ScanCase& c = GetParam();
    // Listing from the second table leaves one entry. A scan that finds $1388 then shows by its
    // 270 entries, and one that finds nothing by the single entry that stays.
    ChooseExe(WriteExe(), kSecondTableAt);
    ASSERT_THAT(Listed(), SizeIs(1));
    Find<ui::Edit>("EAddr").userType(c.from);
    // The answer is queued just for the cases that end in a message box; left over, it would fail
    // in TearDown.
    if (!c.found) desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBNext").userClick();

    std::vector<ui::Question> asked = Asked();
    if (!c.found) {
        ASSERT_THAT(asked, SizeIs(1));
        EXPECT_TRUE(IsNotFound(asked[0]));
        EXPECT_EQ(Find<ui::Edit>("EAddr").text(), c.from);
        EXPECT_THAT(Listed(), SizeIs(1)) << "the lists stay";
        return;
    }
    EXPECT_THAT(asked, IsEmpty());
    EXPECT_EQ(Find<ui::Edit>("EAddr").text(), c.found);
    if (std::string(c.found) == "$1388") {
        EXPECT_THAT(Listed(), ElementsAreArray(EntriesUpTo(272)));
        EXPECT_THAT(Effects(), ElementsAreArray(kSealedEffects));
    } else {
        EXPECT_THAT(Listed(), ElementsAreArray({Cp932("   0: ダガー")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTest, ::testing::ValuesIn(kScanCases), CaseName());

TEST_F(ItemTablePageTest, RepeatedScansStepFromTableToTable) {
    // Offset 0 lies in the varied bytes ahead of the table, so nothing is listed. A scan writes
    // the offset it finds into EAddr and the next one goes on from there, which is how repeated
    // clicks advance.
    ChooseExe(WriteExe(), 0);
    EXPECT_THAT(Listed(), IsEmpty());
    Find<ui::Button>("BBNext").userClick();
    EXPECT_EQ(Find<ui::Edit>("EAddr").text(), "$1388");
    EXPECT_THAT(Listed(), SizeIs(270));
    Find<ui::Button>("BBNext").userClick();
    EXPECT_EQ(Find<ui::Edit>("EAddr").text(), "$1246A");
    EXPECT_THAT(Listed(), SizeIs(1));
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(ItemTablePageTest, ScanningWithoutAReadableExecutableFindsNothing) {
    // With no executable chosen, the scan gives the same message as one that finds no further
    // table.
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBNext").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsNotFound(asked[0]));
    EXPECT_EQ(Find<ui::Edit>("EAddr").text(), "$105648");
    EXPECT_THAT(Listed(), IsEmpty());

    const std::filesystem::path exe = WriteExe();
    ChooseExe(exe, 0);
    // The catalogue now has a path with no file behind it, the second way for the scan to have
    // nothing to read.
    std::filesystem::remove(exe);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBNext").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsNotFound(asked[0]));
    EXPECT_EQ(Find<ui::Edit>("EAddr").text(), "0");
}

// ---- the search ----

// One step: type the whole text, or press Enter (text null); then the record whose entry
// is selected.
struct Step {
    const char* typed;
    // The number of the record and not the position in the list; after the gap at 5 the two
    // differ.
    int record;
};
constexpr const char* kEnter = nullptr;

struct SearchCase {
    const char* name;
    std::vector<Step> steps;
};

// Entries: 0 ダガー, 1 アックス, 2 ロングソード, 3 Axe, 4 Axe+1, 6 品6, ...
const SearchCase kSearchCases[] = {
    // "A" is the second byte of "ア" (83 41): only a real "A" matches. A longer text that the
    // entry still holds keeps it; Enter moves down, then back to the first entry, and again.
    {"TypingEnterAndTheCycle", {{"A", 3}, {"Ax", 3}, {kEnter, 4}, {kEnter, 0}, {kEnter, 3}, {"", 0}}},
    // The numbers at the head take part: "27" is in 27, 127, 227, 270 and 271.
    {"DigitsFindTheNumbers", {{"27", 27}, {kEnter, 127}, {kEnter, 227}, {kEnter, 270}, {kEnter, 271}, {kEnter, 0}}},
    {"NotFoundFurtherDown", {{"ロング", 2}, {"ロングZ", 0}}},
    // Typing searches from the selected entry on: "ックス" lies above, so the first entry comes.
    {"DoubleByteText", {{"品1", 10}, {kEnter, 11}, {"ックス", 0}, {kEnter, 1}}},
};

class ItemSearchTest : public ItemTablePageTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ItemSearchTest, SelectsTheNextEntryHoldingTheText) {
    ChooseExe(WriteExe());
    Find<ui::Memo>("MMItemFind").userFocus();
    // Typing searches from the selected entry on, Enter from the one below it, and both go to the
    // first entry when nothing matches. In DoubleByteText 品1 selects 10 and Enter 11; ックス lies
    // above, so 0 comes, and the next Enter reaches アックス at 1.
    const std::vector<Step>& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].typed)
            Find<ui::Memo>("MMItemFind").userType(Cp932(steps[i].typed));
        else
            EXPECT_FALSE(PressKey(&Find<ui::Memo>("MMItemFind"), ui::key::Return)) << "Enter is not consumed";
        EXPECT_EQ(form().itemTable().SelectedTableItem(), steps[i].record) << "step " << i;
    }
    // The search moves the selection and does not filter the list.
    EXPECT_THAT(Listed(), SizeIs(270));
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemSearchTest, ::testing::ValuesIn(kSearchCases), CaseName());

TEST_F(ItemTablePageTest, SearchingAnEmptyListChangesNothing) {
    Find<ui::Memo>("MMItemFind").userFocus();
    Find<ui::Memo>("MMItemFind").userType("A");
    // Typing, Enter and clearing the field find no entry to go to, not even a first one, so the
    // selection stays at -1.
    PressKey(&Find<ui::Memo>("MMItemFind"), ui::key::Return);
    Find<ui::Memo>("MMItemFind").userType("");
    EXPECT_EQ(Find<ui::ListBox>("LBItemList").itemIndex(), -1);
    EXPECT_THAT(Listed(), IsEmpty());
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(ItemTablePageTest, TheSearchFieldIsOneLineWithItsHint) {
    EXPECT_TRUE(Find<ui::Memo>("MMItemFind").SingleLine());
    EXPECT_EQ(Find<ui::Memo>("MMItemFind").hint(), "Find String");
}

// ---- the seal ----

TEST_F(ItemTablePageTest, CancelInTheSealQuestionKeepsItSealedAndTheLists) {
    ChooseExe(WriteExe({.gaps = false}));
    Find<ui::ListBox>("LBItemList").userSelect(9);
    ClickSeal(MessageButton::Cancel);
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsSealQuestion(asked[0]));
    EXPECT_FALSE(Find<ui::SpeedButton>("SBSeal").down());
    EXPECT_TRUE(state.Catalogue.Sealed());
    EXPECT_THAT(Listed(), ElementsAreArray(EntriesUpTo(272, false)));
    EXPECT_EQ(Find<ui::ListBox>("LBItemList").itemIndex(), 9);
}

TEST_F(ItemTablePageTest, OkUnsealsAndListsAllRecordsWhichSealingAgainKeeps) {
    ChooseExe(WriteExe({.gaps = false}));
    // Without gaps the sealed length shows in full: 272 entries, against 301 once the seal is
    // open.
    ASSERT_THAT(Listed(), SizeIs(272));
    ClickSeal(MessageButton::OK);
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsSealQuestion(asked[0]));
    EXPECT_TRUE(Find<ui::SpeedButton>("SBSeal").down());
    EXPECT_FALSE(state.Catalogue.Sealed());
    EXPECT_THAT(Listed(), ElementsAreArray(EntriesUpTo(301, false)));
    EXPECT_THAT(Effects(), ElementsAreArray(kUnsealedEffectsWithoutGaps));
    EXPECT_EQ(Find<ui::ListBox>("LBItemList").itemIndex(), 0);

    // Position 290 lies past the sealed length, so it shows that closing the seal does not cut the
    // list at once.
    Find<ui::ListBox>("LBItemList").userSelect(290);
    ClickSeal(std::nullopt);  // sealing asks nothing
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_FALSE(Find<ui::SpeedButton>("SBSeal").down());
    EXPECT_TRUE(state.Catalogue.Sealed());
    EXPECT_THAT(Listed(), SizeIs(301));
    EXPECT_EQ(Find<ui::ListBox>("LBItemList").itemIndex(), 290);

    // The next listing reads the sealed length again.
    const std::filesystem::path exe = state.Catalogue.Executable();
    // Choosing the same file again forces a listing, which with the seal closed ends at record
    // 271.
    ChooseExe(exe);
    EXPECT_THAT(Listed(), SizeIs(272));
}

TEST_F(ItemTablePageTest, UnsealingBeforeAnyExecutableListsNothing) {
    // The seal opens whether or not there is a table to list, and having no executable brings up
    // no second question.
    ClickSeal(MessageButton::OK);
    EXPECT_THAT(Asked(), SizeIs(1));
    EXPECT_FALSE(state.Catalogue.Sealed());
    EXPECT_THAT(Listed(), IsEmpty());
    EXPECT_THAT(Effects(), IsEmpty());
}

}  // namespace
}  // namespace kova::test
