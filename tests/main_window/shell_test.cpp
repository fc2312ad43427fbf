// The window's frame: dropped files, the discard question before a file is replaced, the
// quit button and the keys that turn the pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_data.h"
#include "harness.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// The tests drive the window's frame from outside: files dropped on it, the file and quit buttons,
// the close box and the page-turning keys. They then check the open document, the session and the
// questions raised. A drop goes by the file's extension to opening, to the character import or to
// a message with this text. Where unsaved edits would be lost, a discard or quit question comes
// first, and Cancel must leave document and edits as they were. Answers are queued before the
// action, and Asked() returns the questions since its last call.
const char* const kUnreadable = "このファイルは読めません";

enum class Outcome { Opens, Unreadable, HandedToImport };

// One dropped name and what becomes of it; the test itself writes the contents, the same for all
// names.
struct DropCase {
    const char* name;
    const char* file;  // relative to the test's folder
    Outcome outcome;
};

class DropTest : public MainWindowTest, public ::testing::WithParamInterface<DropCase> {};

// Every dropped file holds a readable save, so only its name decides.
TEST_P(DropTest, TheExtensionInLowerCaseDecides) {
    const DropCase& c = GetParam();
    // A save is open before the drop, so the refused and handed-over cases can show that it stays
    // open.
    std::filesystem::path save = WriteFile("save.lde", NamesSave());
    Start({save});
    std::filesystem::path dropped = dir / c.file;
    // Needed for "saves.lde/other", whose folder does not exist yet. For the plain names the
    // folder is the test's own and nothing is created.
    std::filesystem::create_directories(dropped.parent_path());
    WriteAll(dropped, demo::BuildSave());
    // The box opens inside userDropFiles, so its answer has to be waiting beforehand. The other
    // outcomes queue none, as they must not ask.
    if (c.outcome == Outcome::Unreadable) desktop.AnswerMessage(MessageButton::OK);

    form().userDropFiles({dropped});
    std::vector<ui::Question> asked = Asked();
    switch (c.outcome) {
        case Outcome::Opens:
            EXPECT_EQ(state.Document.Path(), dropped);
            EXPECT_EQ(form().captionPath(), dropped);
            EXPECT_THAT(Entries(), SizeIs(demo::OccupiedSlots.size()));
            // An opened drop also becomes the file name of the open dialog, so the next dialog
            // starts from it.
            EXPECT_EQ(form().OpenDialog1.fileName, dropped);
            EXPECT_THAT(asked, IsEmpty());
            break;
        case Outcome::Unreadable:
            EXPECT_EQ(state.Document.Path(), save);
            EXPECT_THAT(Entries(), SizeIs(NamesFixture().size()));
            ASSERT_THAT(asked, SizeIs(1));
            EXPECT_TRUE(IsInformation(asked[0], kUnreadable));
            break;
        case Outcome::HandedToImport:
            // The import's own dialog object takes the name of the dropped character file, while
            // the save dialog's name below stays with the open save.
            EXPECT_EQ(form().charFiles().OpenDialog3.fileName, dropped);
            EXPECT_EQ(state.Document.Path(), save);
            EXPECT_EQ(form().OpenDialog1.fileName, save);
            EXPECT_THAT(Entries(), SizeIs(NamesFixture().size()));
            EXPECT_THAT(asked, IsEmpty());  // no file dialog
            break;
    }
}

// The part after the last dot of the file name counts, whatever its case: "other.v2.lde" opens,
// "other.lde.bak" does not. A dot in the folder's name gives the file no extension, and a name
// ending in a dot has an empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropTest,
    ::testing::Values(
        DropCase{"Lde", "other.lde", Outcome::Opens}, DropCase{"LdeInCapitals", "OTHER.LDE", Outcome::Opens},
        DropCase{"LdeMixedCase", "Other.Lde", Outcome::Opens}, DropCase{"SeveralDots", "other.v2.lde", Outcome::Opens},
        DropCase{"LdeThenFurtherExtension", "other.lde.bak", Outcome::Unreadable},
        DropCase{"NoDot", "otherlde", Outcome::Unreadable},
        DropCase{"DotOnlyInTheFolder", "saves.lde/other", Outcome::Unreadable},
        DropCase{"EndsWithADot", "other.", Outcome::Unreadable}, DropCase{"TextFile", "notes.txt", Outcome::Unreadable},
        DropCase{"Chr", "hero.chr", Outcome::HandedToImport},
        DropCase{"ChrInCapitals", "HERO.CHR", Outcome::HandedToImport}),
    CaseName());

enum class Asks { Discard, Unreadable };

// One drop of several files, with the answers queued in the order in which the questions are
// expected.
struct MultiDropCase {
    const char* name;
    std::vector<const char*> files;  // a.lde, b.lde, c.lde hold different saves
    bool modified;
    std::vector<MessageButton> answers;
    // The expected questions in order. The count matters as much as the kind, since a file that
    // opens without asking adds no entry.
    std::vector<Asks> asks;
    const char* open;  // the file open afterwards
};

class MultiDropTest : public MainWindowTest, public ::testing::WithParamInterface<MultiDropCase> {};

// Each file is handled to its end before the next: of several saves the last one agreed to
// stays open, and every unreadable file has its own message.
TEST_P(MultiDropTest, FilesAreHandledOneAfterTheOther) {
    const MultiDropCase& c = GetParam();
    std::filesystem::path save = WriteFile("save.lde", NamesSave());
    WriteFile("a.lde", demo::BuildSave());
    WriteFile("b.lde", SaveFixture({{9, "B"}}));
    WriteFile("c.lde", SaveFixture({{9, "C"}, {10, "C"}}));
    WriteFile("notes.txt", {'x'});
    WriteFile("d.doc", {'x'});
    Start({save});
    // The edit comes after the start and before the drop, so the first save in the list meets
    // unsaved edits.
    if (c.modified) EditCharacter();
    for (MessageButton answer : c.answers) desktop.AnswerMessage(answer);

    std::vector<std::filesystem::path> paths;
    for (const char* f : c.files) paths.push_back(dir / f);
    // The paths go in as a single drop; separate calls would not test that a file is finished
    // before the next one begins.
    form().userDropFiles(paths);

    std::vector<ui::Question> asked = Asked();
    // Asserted and not merely expected, because the loop below indexes c.asks by the position of
    // the question.
    ASSERT_THAT(asked, SizeIs(c.asks.size()));
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (c.asks[i] == Asks::Discard) {
            EXPECT_TRUE(IsDiscardQuestion(asked[i])) << "question " << i;
        } else {
            EXPECT_TRUE(IsInformation(asked[i], kUnreadable)) << "question " << i;
        }
    }
    EXPECT_EQ(state.Document.Path(), dir / c.open);
    EXPECT_TRUE(Loaded(0));
}

// ModifiedCancelThenAgree in steps: a.lde asks and is cancelled, so the edits remain; b.lde asks
// again, is agreed to and opens, which drops the edits; c.lde then opens without a question. That
// makes two questions for three files. With Cancel for both files the old save stays open.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiDropTest,
    ::testing::Values(
        MultiDropCase{
            "LdeWithTextFile", {"a.lde", "notes.txt"}, false, {MessageButton::OK}, {Asks::Unreadable}, "a.lde"},
        MultiDropCase{"TwoUnreadable",
                      {"notes.txt", "d.doc"},
                      false,
                      {MessageButton::OK, MessageButton::OK},
                      {Asks::Unreadable, Asks::Unreadable},
                      "save.lde"},
        MultiDropCase{"SeveralLdeTheLastStaysOpen", {"a.lde", "b.lde", "c.lde"}, false, {}, {}, "c.lde"},
        // The first one agreed to clears the edits; the rest open without asking.
        MultiDropCase{
            "ModifiedAgreeToTheFirst", {"a.lde", "b.lde"}, true, {MessageButton::OK}, {Asks::Discard}, "b.lde"},
        MultiDropCase{"ModifiedCancelThenAgree",
                      {"a.lde", "b.lde", "c.lde"},
                      true,
                      {MessageButton::Cancel, MessageButton::OK},
                      {Asks::Discard, Asks::Discard},
                      "c.lde"},
        MultiDropCase{"ModifiedCancelAll",
                      {"a.lde", "b.lde"},
                      true,
                      {MessageButton::Cancel, MessageButton::Cancel},
                      {Asks::Discard, Asks::Discard},
                      "save.lde"}),
    CaseName());

using DiscardTest = MainWindowTest;

TEST_F(DiscardTest, ADroppedSaveCancelledKeepsTheOldFileAndTheNextDialogStartsWithIt) {
    std::filesystem::path save = WriteFile("save.lde", NamesSave());
    std::filesystem::path dropped = WriteFile("dropped.lde", demo::BuildSave());
    Start({save});
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(3));
    EditCharacter();
    // A copy of the edited record, compared byte for byte after the cancelled drop.
    CharRecord edited = state.Session.Record();

    desktop.AnswerMessage(MessageButton::Cancel);
    form().userDropFiles({dropped});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsDiscardQuestion(asked[0]));
    EXPECT_EQ(state.Document.Path(), save);
    EXPECT_EQ(form().captionPath(), save);
    EXPECT_THAT(Entries(), SizeIs(NamesFixture().size()));
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(state.Session.Slot(), 3);
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());

    // "ﾌｧｲル指定" asks again; the dialog offers the dropped file; cancelling it keeps the edits.
    desktop.AnswerMessage(MessageButton::OK);
    // Two answers are queued, since the button first raises the discard question and, once that is
    // agreed to, the file dialog.
    desktop.CancelFileDialog();
    Find<ui::Button>("BBFile").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsDiscardQuestion(asked[0]));
    EXPECT_EQ(asked[1].kind, ui::Question::Kind::OpenDialog);
    // The cancelled drop did not open the file but left its path in the dialog, whereas the
    // document path still names the old save.
    EXPECT_EQ(asked[1].dialog.fileName, dropped);
    EXPECT_EQ(state.Document.Path(), save);
    EXPECT_TRUE(state.Session.Modified());  // agreeing alone does not drop the edits
}

TEST_F(DiscardTest, TheFileButtonAsksFirstAndCancelShowsNoDialog) {
    StartWith(NamesSave());
    std::filesystem::path other = WriteFile("other.lde", demo::BuildSave());
    EditCharacter();

    // With Cancel the button stops at the question: one entry is asked, where going on to the
    // dialog would have made two.
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::Button>("BBFile").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsDiscardQuestion(asked[0]));
    EXPECT_EQ(state.Document.Path(), dir / "save.lde");
    EXPECT_TRUE(state.Session.Modified());

    desktop.AnswerMessage(MessageButton::OK);
    desktop.ChooseFile(other);
    Find<ui::Button>("BBFile").userClick();
    // The discard question and the file dialog are both counted here.
    EXPECT_THAT(Asked(), SizeIs(2));
    EXPECT_EQ(state.Document.Path(), other);
    EXPECT_TRUE(Loaded(0));
    // The edits are dropped once the other file is really open, in contrast to agreeing and then
    // cancelling the dialog.
    EXPECT_FALSE(state.Session.Modified());
}

TEST_F(DiscardTest, NothingModifiedNothingAsked) {
    StartWith(NamesSave());
    std::filesystem::path other = WriteFile("other.lde", demo::BuildSave());
    form().userDropFiles({other});
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_EQ(state.Document.Path(), other);
}

// The question's text depends on whether there are edits; the answer alone decides whether the
// window closes.
struct QuitCase {
    const char* name;
    bool modified;
    MessageButton answer;
    const char* question;
    bool closes;
};

class QuitTest : public MainWindowTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, AsksAndClosesOnlyOnOK) {
    const QuitCase& c = GetParam();
    StartWith(NamesSave());
    // Read before the edit, so that the comparison at the end would notice the edit reaching the
    // file.
    std::vector<std::uint8_t> before = ReadAll(state.Document.Path());
    if (c.modified) EditCharacter();
    // The quit button asks even without edits, so an answer is queued in every case.
    desktop.AnswerMessage(c.answer);
    Find<ui::Button>("BBQuit").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].message.text, Cp932(c.question));
    EXPECT_EQ(asked[0].message.caption, "Information");
    EXPECT_EQ(asked[0].message.icon, ui::MessageIcon::Information);
    EXPECT_EQ(asked[0].message.buttons, (std::vector<MessageButton>{MessageButton::OK, MessageButton::Cancel}));
    EXPECT_EQ(asked[0].message.defaultButton, MessageButton::OK);
    EXPECT_EQ(form().visible(), !c.closes);
    // Quitting neither saves nor discards: the modified flag is the same after OK and after
    // Cancel.
    EXPECT_EQ(state.Session.Modified(), c.modified);
    EXPECT_EQ(ReadAll(state.Document.Path()), before);  // nothing is written at exit
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitTest,
    ::testing::Values(QuitCase{"Unchanged", false, MessageButton::OK, "終了しますか？", true},
                      QuitCase{"UnchangedCancel", false, MessageButton::Cancel, "終了しますか？", false},
                      QuitCase{"Modified", true, MessageButton::OK, "データが変更されています。終了しますか？", true},
                      QuitCase{"ModifiedCancel", true, MessageButton::Cancel,
                               "データが変更されています。終了しますか？", false}),
    CaseName());

using CloseTest = MainWindowTest;

// Without unsaved edits the close box closes at once; with them it asks as "終了" does, and
// Cancel keeps the window and the edits. Nothing is written either way.
TEST_F(CloseTest, TheCloseBoxAsksOnlyWithUnsavedEdits) {
    StartWith(NamesSave());
    std::vector<std::uint8_t> before = ReadAll(state.Document.Path());
    EditCharacter();
    desktop.AnswerMessage(MessageButton::Cancel);
    form().userClose();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].message.text, Cp932("データが変更されています。終了しますか？"));
    EXPECT_EQ(asked[0].message.caption, "Information");
    EXPECT_EQ(asked[0].message.buttons, (std::vector<MessageButton>{MessageButton::OK, MessageButton::Cancel}));
    EXPECT_EQ(asked[0].message.defaultButton, MessageButton::OK);
    EXPECT_TRUE(form().visible());
    EXPECT_TRUE(state.Session.Modified());

    // The same close is tried again with the edits still there, which shows that the earlier
    // Cancel left the window able to ask and close.
    desktop.AnswerMessage(MessageButton::OK);
    form().userClose();
    // One question and not two, because the Asked() call above has already taken the first.
    EXPECT_THAT(Asked(), SizeIs(1));
    EXPECT_FALSE(form().visible());
    EXPECT_EQ(ReadAll(state.Document.Path()), before);
}

TEST_F(CloseTest, WithoutUnsavedEditsTheCloseBoxClosesWithoutAQuestion) {
    StartWith(NamesSave());
    form().userClose();
    EXPECT_FALSE(form().visible());
    EXPECT_THAT(Asked(), IsEmpty());
}

// Pages are numbered from 0 to 4. A key that is not consumed must leave the page where it was, so
// `to` equals `from` in those cases.
struct PageKeyCase {
    const char* name;
    int from;
    int key;
    ui::ShiftState shift;
    int to;
    bool consumed;
};

class PageKeyTest : public MainWindowTest, public ::testing::WithParamInterface<PageKeyCase> {};

TEST_P(PageKeyTest, CtrlTabTurnsThePagesRoundAndIsConsumed) {
    const PageKeyCase& c = GetParam();
    StartWith(NamesSave());
    Find<ui::TabNotebook>("TabNote").userSelectPage(c.from);
    ASSERT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), c.from);
    // The focus is put on the character list, outside the notebook, to show that the keys work
    // from there and that turning a page does not take the focus away.
    Find<ui::ListBox>("LBCharList").userFocus();
    EXPECT_EQ(PressKey(&Find<ui::ListBox>("LBCharList"), c.key, c.shift), c.consumed);
    EXPECT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), c.to);
    EXPECT_EQ(form().activeControl(), &Find<ui::ListBox>("LBCharList"));
}

// The three flags stand for Shift, Ctrl and Alt, in this order.
constexpr ui::ShiftState kNone{false, false, false}, kCtrl{false, true, false}, kCtrlShift{true, true, false},
    kCtrlAlt{false, true, true}, kShift{true, false, false};

// The pages form a ring of five: Ctrl+Tab goes from 4 to 0, and with Shift from 0 to 4. Without
// Ctrl, Tab is left to its usual use, and Ctrl with another key turns nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageKeyTest,
    ::testing::Values(PageKeyCase{"CtrlTabNext", 2, ui::key::Tab, kCtrl, 3, true},
                      PageKeyCase{"CtrlTabFromTheLast", 4, ui::key::Tab, kCtrl, 0, true},
                      PageKeyCase{"CtrlShiftTabPrevious", 3, ui::key::Tab, kCtrlShift, 2, true},
                      PageKeyCase{"CtrlShiftTabFromTheFirst", 0, ui::key::Tab, kCtrlShift, 4, true},
                      // Alt is not looked at.
                      PageKeyCase{"CtrlAltTab", 1, ui::key::Tab, kCtrlAlt, 2, true},
                      PageKeyCase{"TabAlone", 2, ui::key::Tab, kNone, 2, false},
                      PageKeyCase{"ShiftTab", 2, ui::key::Tab, kShift, 2, false},
                      PageKeyCase{"CtrlOtherKey", 2, ui::key::Right, kCtrl, 2, false}),
    CaseName());

}  // namespace
}  // namespace kova::test
