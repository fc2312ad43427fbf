// Pop-up menus, modal forms and the scripted desktop that answers and records questions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_desktop.h"
#include "ui/form.h"

namespace kova::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A form with a list and a three-entry menu whose handlers write to one log, so the tests can
// compare the order of events as well as their number.
class PopupTest : public ::testing::Test {
protected:
    PopupTest() {
        for (const char* name : {"MA", "MB", "MC"}) {
            MenuItem& item = menu.AddItem(name, std::string("caption ") + name);
            // The handler logs the name of the item it is given, so the log proves which entry was
            // clicked.
            item.OnClick.Set([this](MenuItem& i) { log.push_back(i.name() + ".click"); });
        }
        // The states are decided as the menu opens.
        menu.OnPopup.Set([this](PopupMenu& m) {
            log.push_back("popup");
            m.Find("MB")->enabled = false;
            m.Find("MC")->checked = true;
        });
    }
    // The desktop is declared before the form that keeps using it, and the form before the
    // references into it. Members are built in this order and destroyed in reverse.
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    ListBox& list = form.Add<ListBox>("LB", nullptr, Rect{0, 0, 100, 100});
    PopupMenu& menu = form.AddMenu("PM");
    std::vector<std::string> log;
};

// The recorded question already shows MB disabled and MC checked, although only the OnPopup
// handler sets these. The handler must therefore have run before the desktop was asked, and the
// click follows the answer.
TEST_F(PopupTest, OnPopupRunsBeforeTheMenuShowsAndTheChosenEntryClicksAfter) {
    desktop.ChooseMenuItem("MA");
    menu.Popup(list, {12, 34});
    EXPECT_THAT(log, ElementsAre("popup", "MA.click"));
    ASSERT_THAT(desktop.questions(), SizeIs(1));
    const Question& q = desktop.questions()[0];
    EXPECT_EQ(q.kind, Question::Kind::PopupMenu);
    EXPECT_EQ(q.name, "PM");
    EXPECT_EQ(q.at, (Point{12, 34}));
    ASSERT_THAT(q.items, SizeIs(3));
    EXPECT_EQ(q.items[0].name, "MA");
    EXPECT_TRUE(q.items[0].enabled);
    EXPECT_FALSE(q.items[1].enabled);
    EXPECT_TRUE(q.items[2].checked);
    EXPECT_FALSE(q.items[0].checked);
    EXPECT_THAT(desktop.unexpected(), IsEmpty());
}

// Menus and entries are looked up separately: a menu name finds no entry and an entry name finds
// no menu. The entry lookup goes through all menus of the form, not just the first.
TEST_F(PopupTest, TheFormFindsItsMenusAndTheirEntriesByName) {
    PopupMenu& other = form.AddMenu("PM2");
    MenuItem& own = other.AddItem("MD", "caption MD");
    EXPECT_EQ(form.FindMenu("PM"), &menu);
    EXPECT_EQ(form.FindMenu("PM2"), &other);
    EXPECT_EQ(form.FindMenu("MA"), nullptr);  // an entry is no menu
    EXPECT_EQ(form.FindMenuItem("MB"), menu.Find("MB"));
    EXPECT_EQ(form.FindMenuItem("MD"), &own);
    EXPECT_EQ(form.FindMenuItem("PM"), nullptr);
    EXPECT_EQ(form.FindMenuItem("LB"), nullptr);  // nor is a control
}

TEST_F(PopupTest, ADisabledOrHiddenEntryIsNotClicked) {
    // Only MC is changed here; MB is disabled by the fixture's OnPopup handler each time the menu
    // opens.
    menu.Find("MC")->visible = false;
    desktop.ChooseMenuItem("MB");
    desktop.ChooseMenuItem("MC");
    menu.Popup(list, {1, 1});
    menu.Popup(list, {1, 1});
    EXPECT_THAT(log, ElementsAre("popup", "popup"));
    // Both answers were used up even though neither led to a click.
    EXPECT_TRUE(desktop.AllAnswered());
}

// A scripted dismissal is an expected answer, so unlike a menu without any answer it leaves
// nothing in unexpected().
TEST_F(PopupTest, DismissingClicksNothing) {
    desktop.DismissMenu();
    menu.Popup(list, {1, 1});
    EXPECT_THAT(log, ElementsAre("popup"));
    EXPECT_THAT(desktop.unexpected(), IsEmpty());
}

TEST_F(PopupTest, AnUnexpectedMenuOrAMissingEntryIsRecorded) {
    menu.Popup(list, {1, 1});  // nobody expected it
    desktop.ChooseMenuItem("MZ");
    menu.Popup(list, {1, 1});
    EXPECT_THAT(log, ElementsAre("popup", "popup"));
    // One entry for each call: the first names the menu nobody scripted, the second the entry that
    // does not exist. In both cases OnPopup still ran.
    ASSERT_THAT(desktop.unexpected(), SizeIs(2));
    EXPECT_THAT(desktop.unexpected()[0], HasSubstr("PM"));
    EXPECT_THAT(desktop.unexpected()[1], HasSubstr("MZ"));
}

// A dialog with two buttons that carry a modal result. The cancel button has no click handler,
// which shows that the result alone is enough to end the dialog.
class ModalTest : public ::testing::Test {
protected:
    ModalTest() {
        ok.modalResult = ModalResult::OK;
        cancel.modalResult = ModalResult::Cancel;
        dialog.OnShow.Set([this](Form&) { log.push_back("show"); });
        dialog.OnHide.Set([this](Form&) { log.push_back("hide"); });
        ok.OnClick.Set([this](Control&) { log.push_back("ok.click"); });
    }
    ScriptedDesktop desktop;
    Form dialog{"TForm4", desktop};
    Button& ok = dialog.Add<Button>("BBOK", nullptr, Rect{0, 0, 60, 20});
    Button& cancel = dialog.Add<Button>("BBCancel", nullptr, Rect{70, 0, 60, 20});
    std::vector<std::string> log;
};

TEST_F(ModalTest, AButtonWithAModalResultEndsTheLoop) {
    bool visibleInside = false;
    // The script runs in place of the modal loop, inside ShowModal, so it sees the form as the
    // user would.
    desktop.RunModalWith([&](Form& f) {
        visibleInside = f.visible();
        // The click sets the form's result. The script then returns None, so the OK below can only
        // come from the button.
        static_cast<Button*>(f.Find("BBOK"))->userClick();
        return ModalResult::None;
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::OK);
    EXPECT_TRUE(visibleInside);
    EXPECT_FALSE(dialog.visible());
    // The form hides only after the click handler has run.
    EXPECT_THAT(log, ElementsAre("show", "ok.click", "hide"));
    ASSERT_THAT(desktop.questions(), SizeIs(1));
    EXPECT_EQ(desktop.questions()[0].kind, Question::Kind::Modal);
    EXPECT_EQ(desktop.questions()[0].name, "TForm4");
}

TEST_F(ModalTest, TheCloseBoxCountsAsCancel) {
    desktop.RunModalWith([](Form& f) {
        // The script again returns None, so Cancel has to come from closing the form.
        f.userClose();
        return ModalResult::None;
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_FALSE(dialog.visible());
}

TEST_F(ModalTest, TheScriptsResultCountsWhenNoButtonSetOne) {
    // No button is pressed here, so the script's own return value decides.
    desktop.RunModalWith([](Form&) { return ModalResult::OK; });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::OK);
    // A second run starts afresh.
    desktop.RunModalWith([](Form& f) {
        static_cast<Button*>(f.Find("BBCancel"))->userClick();
        return ModalResult::OK;
    });
    // The click on Cancel wins over the OK that the script returns. The OK of the first run is not
    // carried over either.
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(dialog.modalResult(), ModalResult::Cancel);
}

// Without a script ShowModal still returns, so a forgotten one shows up as a recorded failure and
// does not hang the test.
TEST_F(ModalTest, AModalFormNobodyExpectedIsRecordedAndCancelled) {
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    ASSERT_THAT(desktop.unexpected(), SizeIs(1));
    EXPECT_THAT(desktop.unexpected()[0], HasSubstr("TForm4"));
}

// OnShow is raised on the change from hidden to visible only. Two calls of Show give one event but
// two requests to come to the front; after Hide the next Show counts as a change again.
TEST(ShowTest, ShowingAVisibleFormOnlyBringsItToTheFront) {
    ScriptedDesktop desktop;
    Form form{"TForm3", desktop};
    int shows = 0;
    form.OnShow.Set([&](Form&) { ++shows; });
    form.Show();
    form.Show();
    EXPECT_TRUE(form.visible());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(form.frontRequests(), 2);
    form.Hide();
    form.Show();
    EXPECT_EQ(shows, 2);
}

TEST(ScriptedDesktopTest, RecordsEveryPartOfAQuestion) {
    ScriptedDesktop desktop;
    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::Cancel);
    // The answer and the default button differ in both questions, OK against Cancel and then
    // Cancel against OK, so the result must come from the answer. The first text is not valid
    // UTF-8 and has to be recorded byte for byte.
    EXPECT_TRUE(AskOkCancel(desktop, "\x94\x6A?", "Information", MessageButton::Cancel));
    EXPECT_FALSE(AskOkCancel(desktop, "quit?", "Information", MessageButton::OK, MessageIcon::Warning));
    ASSERT_THAT(desktop.questions(), SizeIs(2));
    const MessageRequest& first = desktop.questions()[0].message;
    EXPECT_EQ(desktop.questions()[0].kind, Question::Kind::Message);
    EXPECT_EQ(first.text, "\x94\x6A?");
    EXPECT_EQ(first.caption, "Information");
    // The first call names no icon, so this is the default of AskOkCancel.
    EXPECT_EQ(first.icon, MessageIcon::Information);
    EXPECT_THAT(first.buttons, ElementsAre(MessageButton::OK, MessageButton::Cancel));
    EXPECT_EQ(first.defaultButton, MessageButton::Cancel);
    const MessageRequest& second = desktop.questions()[1].message;
    EXPECT_EQ(second.icon, MessageIcon::Warning);
    EXPECT_EQ(second.defaultButton, MessageButton::OK);
    EXPECT_THAT(desktop.unexpected(), IsEmpty());
    EXPECT_TRUE(desktop.AllAnswered());
}

TEST(ScriptedDesktopTest, AnInformationHasOnlyOK) {
    ScriptedDesktop desktop;
    desktop.AnswerMessage(MessageButton::OK);
    Inform(desktop, "read", "Information");
    ASSERT_THAT(desktop.questions(), SizeIs(1));
    EXPECT_THAT(desktop.questions()[0].message.buttons, ElementsAre(MessageButton::OK));
    EXPECT_EQ(desktop.questions()[0].message.defaultButton, MessageButton::OK);
}

// A closed OK/Cancel question counts as Cancel and a closed Yes/No question as No. The default
// button plays no part: the last request has Yes as its default and still gives No.
TEST(ScriptedDesktopTest, AQuestionNobodyExpectedIsRecordedAndAnsweredAsIfClosed) {
    ScriptedDesktop desktop;
    EXPECT_FALSE(AskOkCancel(desktop, "discard?", "Information", MessageButton::Cancel));
    Inform(desktop, "note", "Information");
    const MessageRequest overwrite{
        "overwrite?",
        "Information",
        MessageIcon::Question,
        {MessageButton::Yes, MessageButton::No},
        MessageButton::Yes};
    EXPECT_EQ(desktop.ShowMessage(overwrite), MessageButton::No);
    // Unexpected questions are kept in the ordinary record too, not only in unexpected().
    EXPECT_THAT(desktop.questions(), SizeIs(3));
    ASSERT_THAT(desktop.unexpected(), SizeIs(3));
    EXPECT_THAT(desktop.unexpected()[0], HasSubstr("discard?"));
    EXPECT_THAT(desktop.unexpected()[1], HasSubstr("note"));
    EXPECT_THAT(desktop.unexpected()[2], HasSubstr("overwrite?"));
}

TEST(ScriptedDesktopTest, AnAnswerOfAnotherKindIsNotUsedUp) {
    ScriptedDesktop desktop;
    desktop.ChooseFile("a.lde");
    EXPECT_FALSE(AskOkCancel(desktop, "discard?", "Information", MessageButton::Cancel));
    EXPECT_THAT(desktop.unexpected(), SizeIs(1));
    // The file answer is still waiting: a message takes only a message answer.
    EXPECT_EQ(desktop.PendingAnswers(), 1u);
    // The dialog starts without a file name, so the name checked below must come from the answer
    // that was kept.
    FileDialog dialog{"OpenDialog1", {}, "", "", true, true, false, {}};
    EXPECT_TRUE(desktop.RunOpenDialog(dialog));
    EXPECT_EQ(dialog.fileName, "a.lde");
}

// The question offers only OK and Cancel. An answer of Yes fits neither, so it is reported and the
// call returns false.
TEST(ScriptedDesktopTest, AnAnswerThatIsNotAButtonOfTheQuestionIsRecorded) {
    ScriptedDesktop desktop;
    desktop.AnswerMessage(MessageButton::Yes);
    EXPECT_FALSE(AskOkCancel(desktop, "discard?", "Information", MessageButton::Cancel));
    EXPECT_THAT(desktop.unexpected(), SizeIs(1));
}

TEST(ScriptedDesktopTest, AFileDialogIsRecordedWithTheNameItStartedWith) {
    ScriptedDesktop desktop;
    FileDialog dialog{"OpenDialog1", "old.lde", "Lunatic dawn 3 data file(*.lde)|*.lde", "", true, true, false, {}};
    // Both answers are queued in advance and used in the order in which they were given.
    desktop.ChooseFile("/data/new.lde");
    desktop.CancelFileDialog();
    EXPECT_TRUE(desktop.RunOpenDialog(dialog));
    EXPECT_EQ(dialog.fileName, "/data/new.lde");
    EXPECT_FALSE(desktop.RunSaveDialog(dialog));
    EXPECT_EQ(dialog.fileName, "/data/new.lde");  // a cancelled dialog keeps its name
    ASSERT_THAT(desktop.questions(), SizeIs(2));
    EXPECT_EQ(desktop.questions()[0].kind, Question::Kind::OpenDialog);
    // The record is a copy from before the answer was applied, so it still has the old name
    // although the dialog itself has moved on.
    EXPECT_EQ(desktop.questions()[0].dialog.fileName, "old.lde");
    EXPECT_EQ(desktop.questions()[0].name, "OpenDialog1");
    EXPECT_EQ(desktop.questions()[1].kind, Question::Kind::SaveDialog);
    EXPECT_EQ(desktop.questions()[1].dialog.fileName, "/data/new.lde");
}

// TakeQuestions advances a mark and removes nothing: the calls give one, then two, then no
// questions, while questions() still holds all three at the end.
TEST(ScriptedDesktopTest, TakeQuestionsReturnsThoseSinceTheLastCall) {
    ScriptedDesktop desktop;
    for (int i = 0; i < 3; ++i) desktop.AnswerMessage(MessageButton::OK);
    Inform(desktop, "1", "Information");
    EXPECT_THAT(desktop.TakeQuestions(), SizeIs(1));
    Inform(desktop, "2", "Information");
    Inform(desktop, "3", "Information");
    std::vector<Question> recent = desktop.TakeQuestions();
    ASSERT_THAT(recent, SizeIs(2));
    EXPECT_EQ(recent[0].message.text, "2");
    EXPECT_THAT(desktop.TakeQuestions(), IsEmpty());
    EXPECT_THAT(desktop.questions(), SizeIs(3));
}

TEST(ScriptedDesktopTest, TheCursorAndTheTitleAreKept) {
    ScriptedDesktop desktop;
    {
        // The cursor is tied to this object's lifetime; the inner block ends it so that the way
        // back can be checked.
        BusyCursor busy(desktop);
        EXPECT_EQ(desktop.cursor(), Cursor::HourGlass);
    }
    EXPECT_EQ(desktop.cursor(), Cursor::Default);
    // Counts how often the hourglass was set, so a test can still tell after the cursor is back to
    // normal.
    EXPECT_EQ(desktop.hourglassCount(), 1);
    desktop.SetApplicationTitle("KOVA - ", "/data/a.lde");
    EXPECT_EQ(desktop.title(), "KOVA - ");
    EXPECT_EQ(desktop.titlePath(), "/data/a.lde");
}

}  // namespace
}  // namespace kova::ui
