// The formation dialog FormationDialog: filled from the open file each time it is shown, written back
// cell by cell by the number rule at once, the question that comes only when another program
// changed the table since, and what it tells the user when the table cannot be written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/formation_dialog.h"
#include "formats/save_data_file.h"
#include "harness.h"
#include "pages_fixture.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;
using kova::test::PrintTo;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

const FormationTable kInFile = {1, 2, -1, 3, 40, 5, 6, 7, 8, std::numeric_limits<std::int32_t>::min(), 0};

const char* const kNotFromThisFile =
    "フォーメーションがこのファイルから読み込まれていないため、書き込みませんでした。\r\n"
    "フォーメーションを開き直してください。";

std::vector<std::uint8_t> WithFormation(std::vector<std::uint8_t> file, const FormationTable& table) {
    PutFormation(file, table);
    return file;
}

::testing::AssertionResult IsOverwriteQuestion(const ui::Question& q) {
    return IsMessageBox(
        q,
        Cp932("フォーメーションは読み込んだ後に他のプログラムによって書き換えられています。\r\n"
              "書き換えられた値をこの画面の値で上書きしますか？"),
        "Information", ui::MessageIcon::Warning, {MessageButton::OK, MessageButton::Cancel}, MessageButton::Cancel);
}

std::vector<std::string> Column(const ui::StringGrid& grid, int col) {
    std::vector<std::string> cells;
    for (int row = 0; row < grid.rowCount(); ++row) cells.push_back(grid.Cell(col, row));
    return cells;
}

class FormationTest : public MainWindowTest {
protected:
    void SetUp() override {
        original = WithFormation(SaveFixture({{0, "A"}, {4, "B"}}), kInFile);
        StartWith(original);
    }
    FormationDialog& Dialog() { return form().dialogs().Formation(); }
    ui::StringGrid& Grid() { return *Dialog().SGForm; }
    void ShowDialog() { Find<ui::Button>("BBFormation").userClick(); }
    void Type(int row, const std::string& text) { Grid().userEditCell(1, row, text); }
    bool FileIs(const std::vector<std::uint8_t>& bytes) const { return ReadAll(state.Document.Path()) == bytes; }

    std::vector<std::uint8_t> original;
};

TEST_F(FormationTest, ShowingFillsTheGridFromTheFile) {
    ShowDialog();
    EXPECT_TRUE(Dialog().visible());
    EXPECT_EQ(Column(Grid(), 0), Cp932Table({"マイキャラ？", "前列 左", "前列 中", "前列 右", "中列 左", "中列 中",
                                             "中列 右", "後列 左", "後列 中", "後列 右", "マイキャラ？"}));
    EXPECT_EQ(Column(Grid(), 1),
              (std::vector<std::string>{"1", "2", "-1", "3", "40", "5", "6", "7", "8", "-2147483648", "0"}));
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_TRUE(FileIs(original));
}

TEST_F(FormationTest, ApplyWritesEveryCellByTheNumberRule) {
    ShowDialog();
    const struct {
        const char* text;
        std::int32_t stored;
    } cells[] = {
        {"12x", 12},
        {"-5x", 5},
        {"", 0},
        {"$1F", 31},
        {"-1", -1},
        {" 7", 7},
        {"+9", 9},
        {"x", 0},
        {"$FFFFFFFF", -1},
        {nullptr, kInFile[9]},
        {"2147483647", 2147483647}};
    FormationTable expected{};
    for (int row = 0; row < FormationCount; ++row) {
        if (cells[row].text) Type(row, cells[row].text);  // row 9 stays as shown
        expected[static_cast<std::size_t>(row)] = cells[row].stored;
    }
    Dialog().BBApply->userClick();

    EXPECT_THAT(Asked(), IsEmpty()) << "written at once";
    EXPECT_TRUE(Dialog().visible());
    const std::vector<std::uint8_t> after = ReadAll(state.Document.Path());
    EXPECT_TRUE(after == WithFormation(original, expected)) << "the table's 44 bytes alone";
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + FormationOffset + 16, after.begin() + FormationOffset + 20),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// An apply with nothing typed writes back all 11 values shown, not only those typed.
TEST_F(FormationTest, ApplyWithUnchangedCellsRewritesTheWhole44Bytes) {
    ShowDialog();
    Dialog().BBApply->userClick();
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_TRUE(FileIs(original));
}

// Another program changed the table after the dialog read it: the question names the values
// that program wrote (as read → as it wrote them), Cancel the default. Cancel writes nothing
// and keeps what was typed; OK writes every value shown, and the next apply stands on that.
TEST_F(FormationTest, ATableChangedBehindTheDialogIsOverwrittenOnlyAfterTheQuestion) {
    ShowDialog();
    Type(1, "55");
    Type(10, "-3");
    FormationTable inFile = kInFile;
    inFile[4] = 41;  // the dialog still shows 40
    inFile[10] = 9;
    const std::vector<std::uint8_t> file = WithFormation(original, inFile);
    WriteAll(state.Document.Path(), file);

    for (ui::Button* button : {Dialog().BBApply, Dialog().BBOk}) {
        desktop.AnswerMessage(MessageButton::Cancel);
        button->userClick();
        std::vector<ui::Question> asked = Asked();
        ASSERT_THAT(asked, SizeIs(1));
        EXPECT_TRUE(IsOverwriteQuestion(asked[0]));
        EXPECT_EQ(asked[0].message.details, Cp932("中列 左: 40 → 41\r\nマイキャラ？ (10): 0 → 9"));
        EXPECT_TRUE(FileIs(file)) << "cancelled: nothing written";
        EXPECT_TRUE(Dialog().visible());
        EXPECT_EQ(Grid().Cell(1, 1), "55");
    }

    desktop.AnswerMessage(MessageButton::OK);
    Dialog().BBApply->userClick();
    EXPECT_THAT(Asked(), SizeIs(1));
    FormationTable written = kInFile;
    written[1] = 55;
    written[10] = -3;
    EXPECT_TRUE(FileIs(WithFormation(original, written)));

    Type(2, "7");
    Dialog().BBOk->userClick();
    EXPECT_THAT(Asked(), IsEmpty()) << "the file holds what the dialog wrote";
    EXPECT_FALSE(Dialog().visible());
    written[2] = 7;
    EXPECT_TRUE(FileIs(WithFormation(original, written)));
}

// The same values written by the other program and the dialog: the question still comes, as
// the dialog cannot know the other program is done.
TEST_F(FormationTest, EvenUnchangedCellsAskBeforeOverwritingAnotherProgramsTable) {
    ShowDialog();
    WriteAll(state.Document.Path(), WithFormation(original, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
    desktop.AnswerMessage(MessageButton::OK);
    Dialog().BBApply->userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsOverwriteQuestion(asked[0]));
    EXPECT_EQ(asked[0].message.details,
              Cp932("マイキャラ？ (0): 1 → 9\r\n前列 左: 2 → 9\r\n前列 中: -1 → 9\r\n前列 右: 3 → 9\r\n"
                    "中列 左: 40 → 9\r\n中列 中: 5 → 9\r\n中列 右: 6 → 9\r\n後列 左: 7 → 9\r\n後列 中: 8 → 9\r\n"
                    "後列 右: -2147483648 → 9\r\nマイキャラ？ (10): 0 → 9"));
    EXPECT_TRUE(FileIs(original)) << "OK: the dialog's values, which were the file's";
}

TEST_F(FormationTest, OkWritesAndHidesCancelHidesAndEachShowingReadsTheFileAgain) {
    ShowDialog();
    Type(1, "55");
    const int fronts = Dialog().frontRequests();
    ShowDialog();  // already visible: brought to the front, not refilled
    EXPECT_EQ(Dialog().frontRequests(), fronts + 1);
    EXPECT_EQ(Grid().Cell(1, 1), "55");

    Dialog().BBOk->userClick();
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_FALSE(Dialog().visible());
    FormationTable table = kInFile;
    table[1] = 55;
    EXPECT_TRUE(FileIs(WithFormation(original, table)));

    ShowDialog();
    Type(2, "66");
    Dialog().BBCancel->userClick();
    EXPECT_FALSE(Dialog().visible());
    EXPECT_TRUE(FileIs(WithFormation(original, table))) << "Cancel writes nothing";

    table[3] = 123;
    WriteAll(state.Document.Path(), WithFormation(original, table));
    ShowDialog();
    EXPECT_EQ(Grid().Cell(1, 1), "55");
    EXPECT_EQ(Grid().Cell(1, 2), "-1") << "the typed value is gone";
    EXPECT_EQ(Grid().Cell(1, 3), "123");
    EXPECT_THAT(Asked(), IsEmpty());
}

// The file breaks after the dialog was filled.
struct BrokenCase {
    const char* name;
    const char* reason;  // UTF-8, behind the message's first line
};

class FormationFailureTest : public FormationTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(FormationFailureTest, AWriteThatCannotBeDoneTellsWhyAndOkKeepsTheDialog) {
    ShowDialog();
    Type(0, "99");
    const std::string kind = GetParam().name;
    std::optional<ForeignLock> lock;
    std::optional<std::vector<std::uint8_t>> left;
    if (kind == "InUse") {
        lock.emplace(state.Document.Path());
        left = original;
    } else if (kind == "Missing") {
        fs::remove(state.Document.Path());
    } else {
        fs::resize_file(state.Document.Path(), FormationOffset + 20);  // part of the table is gone
        left = ReadAll(state.Document.Path());
    }

    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::OK);
    Dialog().BBApply->userClick();
    Dialog().BBOk->userClick();
    lock.reset();

    const std::string message = std::string("データを書き込めませんでした。\r\n") + GetParam().reason;
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsInformation(asked[0], message));
    EXPECT_TRUE(IsInformation(asked[1], message));
    EXPECT_TRUE(Dialog().visible()) << "OK keeps the dialog open";
    EXPECT_EQ(Grid().Cell(1, 0), "99");
    if (left) {
        EXPECT_TRUE(FileIs(*left)) << "never extended";
    } else {
        EXPECT_FALSE(fs::exists(state.Document.Path()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FormationFailureTest,
    ::testing::Values(BrokenCase{"InUse", "ファイルが他のプログラムで使用中です。"},
                      BrokenCase{"Missing", "ファイルが見つかりません。"},
                      BrokenCase{"TooShort", "ファイルが短すぎます。セーブデータではないようです。"}),
    CaseName());

// A file too short for the table is not opened: the dialog shows and writes the table of the
// save still open, and the short file is never extended.
TEST_F(FormationTest, AFileTooShortForTheTableIsNotOpenedAndNeverExtended) {
    std::vector<std::uint8_t> bytes = original;
    bytes.resize(FormationOffset + 40);  // all but the last value
    const fs::path path = WriteFile("short.lde", bytes);
    desktop.ChooseFile(path);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBFile").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsInformation(
        asked[1], "セーブデータを開けませんでした。\r\nファイルが短すぎます。セーブデータではないようです。"));
    ASSERT_EQ(state.Document.Path(), dir / "save.lde");

    ShowDialog();
    EXPECT_EQ(Grid().Cell(1, 1), "2");
    Type(0, "5");
    Dialog().BBOk->userClick();
    EXPECT_THAT(Asked(), IsEmpty());
    FormationTable written = kInFile;
    written[0] = 5;
    EXPECT_TRUE(FileIs(WithFormation(original, written)));
    EXPECT_TRUE(ReadAll(path) == bytes);
}

// The dialog stays visible while another file is opened: its values are the first file's.
TEST_F(FormationTest, ValuesReadFromAnotherFileAreWrittenIntoNeither) {
    ShowDialog();
    const std::vector<std::uint8_t> second =
        WithFormation(SaveFixture({{2, "C"}}), {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    const fs::path other = WriteFile("other.lde", second);
    desktop.ChooseFile(other);
    Find<ui::Button>("BBFile").userClick();
    ASSERT_EQ(state.Document.Path(), other);
    Asked();
    EXPECT_EQ(Grid().Cell(1, 1), "2") << "opening a file does not refill a visible dialog";

    desktop.AnswerMessage(MessageButton::OK);
    Dialog().BBApply->userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsInformation(asked[0], kNotFromThisFile));
    EXPECT_TRUE(ReadAll(other) == second);
    EXPECT_TRUE(ReadAll(dir / "save.lde") == original);

    // Shown again, it reads the file now open and writes there.
    Dialog().BBCancel->userClick();
    ShowDialog();
    EXPECT_EQ(Grid().Cell(1, 1), "10");
    Type(1, "11");
    Dialog().BBOk->userClick();
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_TRUE(ReadAll(other) == WithFormation(second, {0, 11, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_TRUE(ReadAll(dir / "save.lde") == original);
}

TEST(FormationWithoutSaveTest, WithNoSaveOpenTheDialogIsEmptyAndApplyWritesAndSaysNothing) {
    AppState state;
    ui::ScriptedDesktop desktop;
    MainWindow form(state, desktop, {});
    desktop.FormCreated(form);
    form.Show();
    Named<ui::Button>(form, "BBFormation").userClick();
    FormationDialog& dialog = form.dialogs().Formation();
    EXPECT_EQ(Column(*dialog.SGForm, 1), std::vector<std::string>(FormationCount, ""));
    dialog.SGForm->userEditCell(1, 0, "5");
    dialog.BBApply->userClick();
    EXPECT_TRUE(dialog.visible());
    dialog.BBOk->userClick();
    EXPECT_FALSE(dialog.visible());
    EXPECT_THAT(desktop.questions(), IsEmpty());
    EXPECT_THAT(desktop.unexpected(), IsEmpty());
}

}  // namespace
}  // namespace kova::test
