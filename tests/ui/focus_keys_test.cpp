// Focus, exit and click order, key preview, speed buttons, and user actions on controls
// that cannot take them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/scripted_desktop.h"
#include "support/table_cases.h"
#include "ui/form.h"

namespace kova::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::CaseName;
using test::PrintTo;

// One form with fields, buttons and a label, whose enter, exit and click events all go to one log.
// Most tests focus A first and clear the log, so that only the events of the action under test
// remain.
class FocusTest : public ::testing::Test {
protected:
    FocusTest() {
        // Only the four controls whose focus changes are compared get enter and exit handlers. The
        // speed button logs clicks alone.
        for (Control* c : std::initializer_list<Control*>{&a, &b, &ok, &check}) {
            c->OnEnter.Set([this](Control& s) { log.push_back(s.name() + ".enter"); });
            c->OnExit.Set([this](Control& s) { log.push_back(s.name() + ".exit"); });
        }
        ok.OnClick.Set([this](Control& s) { log.push_back(s.name() + ".click"); });
        check.OnClick.Set([this](Control& s) { log.push_back(s.name() + ".click"); });
        speed.OnClick.Set([this](Control& s) { log.push_back(s.name() + ".click"); });
    }
    // The form uses the desktop and the controls live in the form, so the order of these
    // declarations matters for building and destroying them.
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    Edit& a = form.Add<Edit>("A", nullptr, Rect{0, 0, 60, 20});
    Edit& b = form.Add<Edit>("B", nullptr, Rect{0, 30, 60, 20});
    Button& ok = form.Add<Button>("OK", nullptr, Rect{0, 60, 60, 20});
    CheckBox& check = form.Add<CheckBox>("CHK", nullptr, Rect{0, 90, 60, 20});
    SpeedButton& speed = form.Add<SpeedButton>("SB", nullptr, Rect{0, 120, 60, 20});
    Label& label = form.Add<Label>("L", nullptr, Rect{0, 150, 60, 20});
    std::vector<std::string> log;
};

TEST_F(FocusTest, TheControlLeftRaisesItsExitBeforeTheNewOneEnters) {
    EXPECT_TRUE(a.userFocus());
    EXPECT_TRUE(b.userFocus());
    // The first focus has no control to leave, so there is no exit before "A.enter".
    EXPECT_THAT(log, ElementsAre("A.enter", "A.exit", "B.enter"));
    EXPECT_EQ(form.activeControl(), &b);
}

TEST_F(FocusTest, FocusingTheFocusedControlRaisesNothing) {
    a.userFocus();
    log.clear();
    EXPECT_TRUE(a.userFocus());
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(FocusTest, ControlsThatCannotFocusLeaveTheFocusAlone) {
    a.userFocus();
    log.clear();
    // B is a kind of control that can take the focus and is refused only for being disabled; the
    // label is refused because of its kind.
    b.SetEnabled(false);
    EXPECT_FALSE(label.userFocus());
    EXPECT_FALSE(b.userFocus());
    // The refusal comes before the exit: A is not told that it is being left.
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(form.activeControl(), &a);
}

TEST_F(FocusTest, PressingAButtonMovesTheFocusFirst) {
    a.userFocus();
    log.clear();
    ok.userClick();
    // A field that takes over its text on exit has therefore done so before the button's click
    // handler runs.
    EXPECT_THAT(log, ElementsAre("A.exit", "OK.enter", "OK.click"));
    EXPECT_EQ(form.activeControl(), &ok);
}

TEST_F(FocusTest, ClickingACheckBoxMovesTheFocusThenToggles) {
    a.userFocus();
    log.clear();
    // Replaces the fixture's exit handler with one that notes the state of the box while A is
    // being left, which shows that the toggle comes after the focus change.
    a.OnExit.Set([this](Control&) { log.push_back(check.checked() ? "A.exit:checked" : "A.exit:unchecked"); });
    check.userClick();
    EXPECT_THAT(log, ElementsAre("A.exit:unchecked", "CHK.enter", "CHK.click"));
    EXPECT_TRUE(check.checked());
}

// A speed button takes no focus: the field keeps it and raises no exit.
TEST_F(FocusTest, ASpeedButtonClicksWithoutTakingTheFocus) {
    a.userFocus();
    log.clear();
    speed.userClick();
    // No "A.exit" appears, so work that waits for the field's exit has not been done when this
    // click handler runs.
    EXPECT_THAT(log, ElementsAre("SB.click"));
    EXPECT_EQ(form.activeControl(), &a);
}

// An exit handler can refuse to let the focus go, for instance when the field holds something
// invalid. The action that wanted the focus is then dropped as a whole: no click, no toggle, no
// enter.
TEST_F(FocusTest, AnExitHandlerThatAbortsKeepsTheFocusAndDropsThePress) {
    a.userFocus();
    log.clear();
    a.OnExit.Set([this](Control&) {
        log.push_back("A.exit");
        // Has to be called during the exit, since it stops the change that is in progress.
        form.AbortFocusChange();
    });
    ok.userClick();
    check.userClick();
    EXPECT_FALSE(b.userFocus());
    // One exit for each of the three attempts, with no enter or click after any of them.
    EXPECT_THAT(log, ElementsAre("A.exit", "A.exit", "A.exit"));
    EXPECT_EQ(form.activeControl(), &a);
    EXPECT_FALSE(check.checked());

    // The abort holds for one focus change only.
    a.OnExit.Set([this](Control&) { log.push_back("A.exit"); });
    log.clear();
    ok.userClick();
    // With a handler that does not abort, the same press goes through, so nothing of the earlier
    // refusals was left behind.
    EXPECT_THAT(log, ElementsAre("A.exit", "OK.enter", "OK.click"));
}

TEST_F(FocusTest, DisabledOrHiddenButtonsTakeNoPress) {
    a.userFocus();
    log.clear();
    ok.SetEnabled(false);
    ok.userClick();
    check.SetVisible(false);
    check.userClick();
    speed.SetEnabled(false);
    speed.userClick();
    // Not even "A.exit" is logged: the press is refused before any focus change begins.
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(form.activeControl(), &a);
}

// A control inside a disabled parent is not showing either.
TEST_F(FocusTest, AControlOnADisabledParentTakesNoFocus) {
    auto& panel = form.Add<Panel>("P", nullptr, Rect{100, 0, 100, 100});
    auto& inner = form.Add<Edit>("E", &panel, Rect{0, 0, 60, 20});
    panel.SetEnabled(false);
    EXPECT_FALSE(inner.Showing());
    EXPECT_FALSE(inner.userFocus());
    // Enabling the parent is enough. The field's own enabled flag was not touched, and its state
    // is worked out through its parent.
    panel.SetEnabled(true);
    EXPECT_TRUE(inner.userFocus());
}

// One row of the key table: what each handler does to the key, which handlers should see it, and
// whether it counts as consumed.
struct KeyCase {
    const char* name;
    bool preview;
    std::function<void(int&)> formHandler;  // sees the key first when previewing
    std::function<void(int&)> controlHandler;
    // Expected entries in order, each made of the receiver and the key code as it arrived.
    std::vector<std::string> log;
    bool consumed;
};

class KeyPreviewTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPreviewTest, FormSeesTheKeyFirstAndZeroConsumesIt) {
    const KeyCase& c = GetParam();
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& edit = form.Add<Edit>("ED", nullptr, Rect{0, 0, 60, 20});
    form.keyPreview = c.preview;
    std::vector<std::string> log;
    form.OnKeyDown.Set([&](Form&, int& key, ShiftState) {
        // Logged before the case's handler runs, so the entry shows the key as received and not as
        // changed.
        log.push_back("form:" + std::to_string(key));
        c.formHandler(key);
    });
    edit.OnKeyDown.Set([&](Control&, int& key, ShiftState) {
        log.push_back("edit:" + std::to_string(key));
        c.controlHandler(key);
    });
    // A key set to zero by either handler makes the call return true. The modifiers given here are
    // those of Ctrl+Tab.
    EXPECT_EQ(form.userKeyDown(&edit, key::Tab, {false, true, false}), c.consumed);
    EXPECT_EQ(log, c.log);
}

auto keep = [](int&) {};
// Zero is the sign for "handled": after the form sets it, the control is not called at all.
auto consume = [](int& key) { key = 0; };

// Tab is 9 and Return is 13. In PreviewChangesTheKey the form receives 9 and writes 13, the field
// logs 13, and the result is false because the key did not end at zero. In NoPreview the form's
// handler would consume the key but is not called.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPreviewTest,
    ::testing::Values(
        KeyCase{"PreviewPassesOn", true, keep, keep, {"form:9", "edit:9"}, false},
        KeyCase{"PreviewConsumes", true, consume, keep, {"form:9"}, true},
        KeyCase{"ControlConsumes", true, keep, consume, {"form:9", "edit:9"}, true},
        // The control gets the key as the form left it.
        KeyCase{"PreviewChangesTheKey", true, [](int& key) { key = key::Return; }, keep, {"form:9", "edit:13"}, false},
        KeyCase{"NoPreview", false, consume, keep, {"edit:9"}, false}),
    CaseName());

TEST(KeyDownTest, WithoutAFocusedControlOnlyTheFormSeesTheKey) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    form.keyPreview = true;
    int seen = 0;
    // Folds the Shift state into the sign, so one number checks both the key and the modifier:
    // Shift+Return arrives as -13.
    form.OnKeyDown.Set([&](Form&, int& key, ShiftState shift) { seen = shift.shift ? -key : key; });
    EXPECT_FALSE(form.userKeyDown(nullptr, key::Return, {true, false, false}));
    EXPECT_EQ(seen, -key::Return);  // the modifiers arrive with the key
}

// One row for a speed button: its group settings and the state expected after each click. The
// length of the list is also the number of clicks.
struct SpeedCase {
    const char* name;
    int groupIndex;
    bool allowAllUp;
    std::vector<bool> downAfterEachClick;
};

class SpeedButtonTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedButtonTest, ClicksToggleAsTheGroupAllows) {
    const SpeedCase& c = GetParam();
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& button = form.Add<SpeedButton>("SB", nullptr, Rect{0, 0, 60, 20});
    button.groupIndex = c.groupIndex;
    button.allowAllUp = c.allowAllUp;
    std::vector<bool> downWhenClicked;
    // Reads the state inside the handler, so the comparison fails if the click were raised before
    // the toggle. It also fails if a click raised no event, because the lists would differ in
    // length.
    button.OnClick.Set([&](Control&) { downWhenClicked.push_back(button.down()); });
    for (std::size_t i = 0; i < c.downAfterEachClick.size(); ++i) button.userClick();
    // The click handler already sees the new state.
    EXPECT_EQ(downWhenClicked, c.downAfterEachClick);
}

// Starting from up, three clicks with allowAllUp give down, up, down. Without it the second click
// leaves the button down but still raises its event. With group 0 the button does not stay down,
// whatever allowAllUp says.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedButtonTest,
                         ::testing::Values(SpeedCase{"GroupAllowAllUp", 1, true, {true, false, true}},
                                           SpeedCase{"GroupStaysDown", 1, false, {true, true}},
                                           SpeedCase{"NoGroupNeverStaysDown", 0, true, {false, false}}),
                         CaseName());

TEST(SpeedButtonTest, SettingDownFromCodeRaisesNoClick) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& button = form.Add<SpeedButton>("SB", nullptr, Rect{0, 0, 60, 20});
    button.groupIndex = 1;
    button.allowAllUp = true;
    int clicks = 0;
    button.OnClick.Set([&](Control&) { ++clicks; });
    // Needs the non-zero group index set above, since a button without a group does not stay down.
    button.SetDown(true);
    EXPECT_TRUE(button.down());
    button.userClick();
    EXPECT_FALSE(button.down());
    // Only the user's click counted; the change from code was silent.
    EXPECT_EQ(clicks, 1);
}

// One row for a kind of control: how to build it with its events counted, and the user action to
// try on it.
struct DisabledCase {
    const char* name;
    std::function<void(Form&, int&)> wire;  // counts events into the int
    std::function<void(Form&)> act;
};

class DisabledControlTest : public ::testing::TestWithParam<DisabledCase> {};

// A disabled control gets no input from the window system, so no user action on it may
// raise its events.
TEST_P(DisabledControlTest, RaisesNoUserEvent) {
    const DisabledCase& c = GetParam();
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    int events = 0;
    // Has to come before the loop that disables the controls, because this call creates them.
    c.wire(form, events);
    for (const auto& control : form.Controls()) control->SetEnabled(false);
    c.act(form);
    EXPECT_EQ(events, 0);
}

// Gives the form's first control as a T. The cast is not checked, so T must be the type that the
// case's wire function added first, and the form must not be empty.
template <typename T>
T& Only(Form& form) {
    return static_cast<T&>(*form.Controls().front());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisabledControlTest,
    ::testing::Values(
        DisabledCase{"ListMouseUp",
                     [](Form& f, int& n) {
                         auto& l = f.Add<ListBox>("LB", nullptr, Rect{0, 0, 60, 60});
                         // With an item present and selected, the mouse event has something to act
                         // on, so a count of zero comes from the disabled state and not from an
                         // empty list.
                         l.Add("a");
                         l.SetItemIndex(0);
                         l.OnMouseUp.Set([&n](Control&, MouseButton, Point) { ++n; });
                     },
                     [](Form& f) {
                         Only<ListBox>(f).userMouseUp(MouseButton::Right, {3, 3});
                     }},
        DisabledCase{"ListDoubleClick",
                     [](Form& f, int& n) {
                         auto& l = f.Add<ListBox>("LB", nullptr, Rect{0, 0, 60, 60});
                         l.OnDblClick.Set([&n](Control&) { ++n; });
                     },
                     [](Form& f) { Only<ListBox>(f).userDoubleClick(); }},
        DisabledCase{"SpinButton",
                     [](Form& f, int& n) {
                         auto& s = f.Add<SpinButton>("SPN", nullptr, Rect{0, 0, 15, 20});
                         // Both directions share one counter, so either event alone fails the
                         // case.
                         s.OnUpClick.Set([&n](Control&) { ++n; });
                         s.OnDownClick.Set([&n](Control&) { ++n; });
                     },
                     [](Form& f) {
                         Only<SpinButton>(f).userUp();
                         Only<SpinButton>(f).userDown();
                     }},
        DisabledCase{"NotebookPage",
                     [](Form& f, int& n) {
                         auto& notebook = f.Add<TabNotebook>("TN", nullptr, Rect{0, 0, 100, 100});
                         // Two pages are needed: selecting page 1 would be a real change if the
                         // notebook were enabled.
                         notebook.AddPage("P0", "0");
                         notebook.AddPage("P1", "1");
                         notebook.OnChange.Set([&n](Control&) { ++n; });
                     },
                     [](Form& f) { Only<TabNotebook>(f).userSelectPage(1); }},
        DisabledCase{"ComboChoose",
                     [](Form& f, int& n) {
                         auto& c = f.Add<ComboBox>("CB", nullptr, Rect{0, 0, 60, 20});
                         // Gives the choice of index 0 an entry to choose.
                         c.Add("a");
                         c.OnChange.Set([&n](Control&) { ++n; });
                     },
                     [](Form& f) { Only<ComboBox>(f).userChoose(0); }}),
    CaseName());

// What the window system does with keys no handler took, on a form with a notebook:
// Tab order with a hidden page, a disabled field and a memo; Enter, Escape and the arrows.
class DialogKeyTest : public ::testing::Test {
protected:
    DialogKeyTest() {
        // Marks the button that Escape presses; the name of the control plays no part.
        cancel.cancel = true;
        disabled.SetEnabled(false);
        cancel.OnClick.Set([this](Control&) { log.push_back("cancel.click"); });
        ok.OnClick.Set([this](Control&) { log.push_back("ok.click"); });
        spin.OnUpClick.Set([this](Control&) { log.push_back("spin.up"); });
        spin.OnDownClick.Set([this](Control&) { log.push_back("spin.down"); });
    }
    // Gives the name of the next tab stop, or "-" if there is none, so a null result fails a
    // comparison in place of crashing the test.
    std::string Next(Control* from, bool forward) {
        Control* next = form.NextTabStop(from, forward);
        return next ? next->name() : "-";
    }
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    // The expected tab order is the order of these declarations, with the page's controls
    // following the notebook. Moving one changes what the tests below should expect.
    Edit& first = form.Add<Edit>("First", nullptr, Rect{0, 0, 60, 20});
    TabNotebook& notebook = form.Add<TabNotebook>("TN", nullptr, Rect{0, 30, 200, 100});
    TabPage& page1 = notebook.AddPage("P1", "1");
    TabPage& page2 = notebook.AddPage("P2", "2");
    Edit& onPage1 = form.Add<Edit>("OnPage1", &page1, Rect{0, 0, 60, 20});
    SpinButton& spin = form.Add<SpinButton>("Spin", &page1, Rect{70, 0, 15, 30});
    Edit& onPage2 = form.Add<Edit>("OnPage2", &page2, Rect{0, 0, 60, 20});
    Edit& disabled = form.Add<Edit>("Disabled", nullptr, Rect{0, 140, 60, 20});
    Memo& memo = form.Add<Memo>("Memo", nullptr, Rect{0, 170, 60, 40});
    Button& ok = form.Add<Button>("OK", nullptr, Rect{0, 220, 60, 20});
    Button& cancel = form.Add<Button>("Cancel", nullptr, Rect{70, 220, 60, 20});
    Label& label = form.Add<Label>("L", nullptr, Rect{0, 250, 60, 20});
    std::vector<std::string> log;
};

TEST_F(DialogKeyTest, TabVisitsThePageInFrontAndSkipsWhatCannotTakeTheFocus) {
    EXPECT_EQ(Next(&first, true), "TN");
    EXPECT_EQ(Next(&notebook, true), "OnPage1");
    EXPECT_EQ(Next(&onPage1, true), "Spin") << "a spin button is a tab stop";
    EXPECT_EQ(Next(&spin, true), "Memo") << "the hidden page and the disabled field are skipped";
    // The label comes after Cancel but is no tab stop, so the round closes at once.
    EXPECT_EQ(Next(&cancel, true), "First") << "round from the last";
    EXPECT_EQ(Next(&first, false), "Cancel");
    // Without a starting control the search begins at the first tab stop.
    EXPECT_EQ(Next(nullptr, true), "First");
    // With the second page in front, OnPage2 becomes reachable both forwards from the notebook and
    // backwards from the memo. The way back also has to pass over the disabled field.
    notebook.SetPageIndex(1);
    EXPECT_EQ(Next(&notebook, true), "OnPage2");
    EXPECT_EQ(Next(&memo, false), "OnPage2");
}

TEST_F(DialogKeyTest, TabMovesTheFocusWithItsExitAndTheMemoPassesItOn) {
    first.OnExit.Set([this](Control&) { log.push_back("first.exit"); });
    first.userFocus();
    // True means that the form used the key and false that it is left to the control or the
    // window. The tests below rely on both.
    EXPECT_TRUE(form.userDialogKey(&first, key::Tab, {}));
    EXPECT_EQ(form.activeControl(), &notebook);
    EXPECT_THAT(log, ElementsAre("first.exit"));
    EXPECT_TRUE(form.userDialogKey(&notebook, key::Tab, {true, false, false}));
    EXPECT_EQ(form.activeControl(), &first) << "Shift+Tab goes back";
    EXPECT_FALSE(form.userDialogKey(&first, key::Tab, {false, true, false})) << "Ctrl+Tab is the window's own";
    memo.userFocus();
    EXPECT_TRUE(form.userDialogKey(&memo, key::Tab, {}));
    EXPECT_EQ(form.activeControl(), &ok);
    // The same key on the same memo now gives the opposite result, and the focus stays where it
    // is.
    memo.wantTabs = true;
    memo.userFocus();
    EXPECT_FALSE(form.userDialogKey(&memo, key::Tab, {})) << "a memo that wants tabs types it";
    EXPECT_EQ(form.activeControl(), &memo);
}

TEST_F(DialogKeyTest, EnterPressesAFocusedButtonEscapeTheCancelButtonArrowsStepASpin) {
    ok.userFocus();
    // No default button is set in this test, so Enter works here only because OK itself is the
    // control that gets the key.
    EXPECT_TRUE(form.userDialogKey(&ok, key::Return, {}));
    EXPECT_FALSE(form.userDialogKey(&first, key::Return, {})) << "Enter in a field is the field's";
    EXPECT_TRUE(form.userDialogKey(&first, key::Escape, {}));
    EXPECT_EQ(form.activeControl(), &cancel) << "pressed as by the mouse";
    // The arrows act on the control passed in, not on the focused one, which is still Cancel at
    // this point.
    EXPECT_TRUE(form.userDialogKey(&spin, key::Up, {}));
    EXPECT_TRUE(form.userDialogKey(&spin, key::Down, {}));
    EXPECT_FALSE(form.userDialogKey(&first, key::Up, {}));
    EXPECT_THAT(log, ElementsAre("ok.click", "cancel.click", "spin.up", "spin.down"));
    // Escape needs a cancel button that is showing; a hidden one is not pressed and the key is
    // left alone.
    cancel.SetVisible(false);
    EXPECT_FALSE(form.userDialogKey(&first, key::Escape, {})) << "no cancel button showing";
}

// A default button takes Enter from the fields, as in a Windows dialog; a memo that takes
// Enter for its line breaks and another focused button keep it; a disabled or hidden default
// is not pressed.
TEST_F(DialogKeyTest, EnterInAFieldPressesTheDefaultButton) {
    // This makes the difference to the test above, where Enter in the same field was not used.
    ok.isDefault = true;
    first.userFocus();
    EXPECT_TRUE(form.userDialogKey(&first, key::Return, {}));
    EXPECT_EQ(form.activeControl(), &ok) << "pressed as by the mouse";
    memo.wantReturns = true;
    memo.userFocus();
    EXPECT_FALSE(form.userDialogKey(&memo, key::Return, {})) << "the memo's line break";
    // A memo that does not want line breaks behaves like any other field, so Enter presses the
    // default button. This is the second "ok.click" in the log.
    memo.wantReturns = false;
    EXPECT_TRUE(form.userDialogKey(&memo, key::Return, {}));
    cancel.userFocus();
    // A focused button takes Enter for itself, so Cancel is clicked although OK is the default.
    EXPECT_TRUE(form.userDialogKey(&cancel, key::Return, {}));
    EXPECT_THAT(log, ElementsAre("ok.click", "ok.click", "cancel.click"));
    ok.SetEnabled(false);
    EXPECT_FALSE(form.userDialogKey(&first, key::Return, {}));
    ok.SetEnabled(true);
    ok.SetVisible(false);
    EXPECT_FALSE(form.userDialogKey(&first, key::Return, {}));
    // The two refused presses added nothing to the three entries from before.
    EXPECT_EQ(log.size(), 3u);
}

// With three pages the valid indexes are 0 to 2. Selecting page 2 raises one change, selecting it
// again raises none, and 3 and -1 leave the page as it is without an event.
TEST(NotebookTest, ChangingThePageRaisesTheChangeOnceAndIgnoresBadIndexes) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& notebook = form.Add<TabNotebook>("TN", nullptr, Rect{0, 0, 100, 100});
    for (const char* p : {"P0", "P1", "P2"}) notebook.AddPage(p, p);
    int changes = 0;
    notebook.OnChange.Set([&](Control&) { ++changes; });
    notebook.userSelectPage(2);
    notebook.userSelectPage(2);
    notebook.SetPageIndex(3);
    notebook.SetPageIndex(-1);
    EXPECT_EQ(notebook.pageIndex(), 2);
    EXPECT_EQ(changes, 1);
    // A page is a child of its notebook, which is how controls placed on it depend on which page
    // is in front.
    EXPECT_EQ(notebook.Page(2).parent(), &notebook);
}

}  // namespace
}  // namespace kova::ui
