// Where the model meets Qt, in the real main window over the demo files: input arrives
// through the window as the window system delivers it (so a window blocked by a modal one
// gets none), and what Qt's widgets do by themselves (a view that makes a row current on
// focus, a cell editor that takes Tab, a modal window's block) never reaches the model as
// the user's doing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>

#include "demo_data.h"
#include "dialogs/dump_dialog.h"
#include "dialogs/formation_dialog.h"
#include "dialogs/item_dialog.h"
#include "dialogs/profile_dialog.h"
#include "main_window/main_window.h"
#include "qt/qt_desktop.h"
#include "qt/qt_text.h"
#include "qt_test_support.h"
#include "support/named.h"
#include "support/table_cases.h"
#include "support/temp_dir.h"
#include "text/cp932.h"

namespace kova {
namespace {

using test::U;

// Every test gets a fresh main window over demo files in a temporary directory of its own. The
// tests compare up to three sides that must agree: the Qt widget, the model's control of the same
// name, and the record held by `state.Session`.
class Seams : public ::testing::Test {
public:
    Seams() {
        desktop.FormCreated(window);
        view = desktop.ViewOf(window);
        window.Show();
        // Click and Key go through windowHandle(), which is null until the widget has a native
        // window, so the fixture waits until the window is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        QApplication::setActiveWindow(view);
        list = Widget<QListWidget>(window, "LBCharList");
    }
    // Hides what a test left shown; a dialog never made is not made for it.
    ~Seams() override {
        DialogLinks& dialogs = window.dialogs();
        if (dialogs.HasItemDialog() && dialogs.Item().visible()) dialogs.Item().Hide();
        if (dialogs.HasDumpDialog() && dialogs.Dump().visible()) dialogs.Dump().Hide();
    }

    // The model's control of this name and kind; Widget below is its Qt widget.
    template <typename T>
    T& Find(const std::string& name) {
        return test::Named<T>(window, name);
    }
    // A form without a view and a view without such a child fail alike. The failure does not stop
    // the test, and the caller gets null back.
    template <typename W>
    W* Widget(const ui::Form& form, const char* name) {
        qt::FormView* formView = desktop.ViewOf(form);
        W* widget = formView ? formView->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Input as the window system hands it over: through the window, which a modal window
    // blocks, to the widget under the point or the window's focus widget.
    static void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // `at` is in the widget's own coordinates, and mapTo turns it into the window's, as the
        // QWindow overload of mouseClick expects. For lists and tables callers pass the viewport,
        // because visualItemRect and visualRect answer in viewport coordinates.
        QWidget* top = widget->window();
        QTest::mouseClick(top->windowHandle(), button, {}, widget->mapTo(top, at));
    }
    static void Click(QWidget* widget) { Click(widget, widget->rect().center()); }
    // No target widget is named: the focus inside the window decides who gets the key, which is
    // what the focus tests rely on.
    static void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { Key(view, key, modifiers); }
    QPoint Row(QListWidget* l, int row) const { return l->visualItemRect(l->item(row)).center(); }
    // Turns the page with a real click on its tab and checks that the model followed. Pages count
    // from 0 on both sides. A failed ASSERT leaves only this helper, so the calling test still
    // runs on.
    void TurnTo(int page) {
        QTabBar* bar = Widget<QTabWidget>(window, "TabNote")->tabBar();
        Click(bar, bar->tabRect(page).center());
        ASSERT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), page);
    }
    // The view's own focus widget is remembered while the window is inactive, whereas
    // QApplication::focusWidget() would then be null.
    QWidget* Focused() const { return view->focusWidget(); }

    // The order of these members matters. Files are written into `dir`, and `window` is built from
    // `state`, `desktop` and `files`, so each must be declared after what it uses. Destruction
    // runs backwards: the window goes before the desktop and the state, and the directory goes
    // last.
    test::TempDir dir;
    demo::Files files = demo::WriteFiles(dir.path());
    AppState state;
    qt::QtDesktop desktop;
    MainWindow window{state, desktop, {files.save}};
    qt::FormView* view = nullptr;
    QListWidget* list = nullptr;
};

// ---- After a modal window the main window takes input again ----

struct ModalCase {
    const char* name;
    // Opens something modal from the main window and leaves it as a person would.
    std::function<void(Seams&, MainWindow&)> run;
};

// Each case runs one modal exchange, and the single test body then checks that input gets through
// again. The helpers are public and static because the case lambdas are no members: they receive
// just the fixture and the main window.
class AfterModal : public Seams, public ::testing::WithParamInterface<ModalCase> {
public:
    // Leaves the profile dialog through `leave` once it is shown, while `act` runs.
    static void WithProfile(const std::function<void(QWidget&)>& leave, const std::function<void()>& act) {
        bool left = test::WhileShown(
            act,
            [&]() -> QWidget* {
                // Matching the name as well as the visibility makes the poll pass over other modal
                // windows, such as a message box or file dialog opened by the same action, and
                // over a profile dialog not yet on screen.
                QWidget* modal = QApplication::activeModalWidget();
                return modal && modal->objectName() == QLatin1String("TForm4") && modal->isVisible() ? modal : nullptr;
            },
            leave);
        EXPECT_TRUE(left) << "the profile dialog was shown";
    }
    // If the button is missing, the ASSERT returns with the dialog still open, and WhileShown then
    // closes it.
    static void PressButton(QWidget& dialog, const char* name) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        Click(button);
    }
    // Ticks that meet another modal window find no QFileDialog and keep waiting, so `act` may go
    // through the profile dialog first.
    static void RejectFileDialog(const std::function<void()>& act) {
        bool shown = test::WhileShown(
            act, [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
            [](QWidget& dialog) { static_cast<QFileDialog&>(dialog).reject(); });
        EXPECT_TRUE(shown) << "the file dialog was shown";
    }
};

// The click and the key are checked apart, in the list and in the session. Rows and slots are
// different numbers: row 3 holds slot 3, but the next row, 4, holds slot 5.
TEST_P(AfterModal, TheMainWindowTakesAClickAndAKey) {
    GetParam().run(*this, window);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no modal window is left standing";
    // The closed modal window may have taken the activation with it, so the main window is made
    // active again before any input.
    QApplication::setActiveWindow(view);

    if (state.Session.Modified()) {  // an import leaves the record modified: the click asks first
        // The click has to run as the `act` of the answer, because it does not return until the
        // question is closed. OK drops the changes and lets slot 3 load.
        test::ShownMessage asked =
            test::AnswerMessageBox(QMessageBox::Ok, [&] { Click(list->viewport(), Row(list, 3)); });
        EXPECT_TRUE(asked.shown);
    } else {
        Click(list->viewport(), Row(list, 3));
    }
    EXPECT_EQ(Find<ui::ListBox>("LBCharList").itemIndex(), 3) << "the click reached the list";
    EXPECT_EQ(state.Session.Slot(), 3);
    Key(Qt::Key_Down);
    EXPECT_EQ(Find<ui::ListBox>("LBCharList").itemIndex(), 4) << "the key reached the list";
    EXPECT_EQ(state.Session.Slot(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AfterModal,
    ::testing::Values(
        ModalCase{"ProfileOkThenSaveDialogCancelled",
                  [](Seams&, MainWindow& w) {
                      // Two timers run during the one MSaveClick. The inner one presses OK in the
                      // profile dialog and is then finished, so the file dialog that follows is
                      // left to the outer one. The outer five seconds therefore cover both
                      // dialogs.
                      AfterModal::RejectFileDialog([&] {
                          AfterModal::WithProfile([](QWidget& p) { AfterModal::PressButton(p, "BBOk"); },
                                                  [&] { w.charFiles().MSaveClick(); });
                      });
                  }},
        ModalCase{"ProfileCancel",
                  [](Seams&, MainWindow& w) {
                      AfterModal::WithProfile([](QWidget& p) { AfterModal::PressButton(p, "BBCancel"); },
                                              [&] { w.charFiles().MSaveClick(); });
                  }},
        ModalCase{"ProfileCloseBox",
                  [](Seams&, MainWindow& w) {
                      AfterModal::WithProfile([](QWidget& p) { p.close(); }, [&] { w.charFiles().MSaveClick(); });
                  }},
        ModalCase{"ProfileEscape",
                  [](Seams&, MainWindow& w) {
                      AfterModal::WithProfile(
                          [](QWidget& p) { Seams::Key(&p, Qt::Key_Escape); }, [&] { w.charFiles().MSaveClick(); });
                  }},
        ModalCase{"ImportReadOnlyProfileOk",
                  [](Seams& seams, MainWindow& w) {
                      test::Named<ui::SpeedButton>(w, "SBSeal").SetDown(true);
                      seams.state.Catalogue.SetSealed(false);
                      // The path is put into the dialog object beforehand, and this case handles
                      // no file dialog: just the profile and then the closing message.
                      w.charFiles().OpenDialog3.fileName = seams.state.Document.Path().parent_path() / "demo.chr";
                      // Nested like the save case: the inner helper leaves the profile dialog, the
                      // outer one answers the message box that comes after it. The text check
                      // below proves that the box answered was the import's.
                      test::ShownMessage done = test::AnswerMessageBox(QMessageBox::Ok, [&] {
                          AfterModal::WithProfile(
                              [](QWidget& p) { AfterModal::PressButton(p, "BBOk"); },
                              [&] { w.charFiles().MLoadClick(false, w.charList().SelectedSlot()); });
                      });
                      EXPECT_EQ(done.text, U("キャラクタデータを読み込みました"));
                  }},
        ModalCase{"MessageBox",
                  [](Seams& s, MainWindow& w) {
                      QWidget* quit = s.Widget<QPushButton>(w, "BBQuit");
                      // Cancel keeps the main window open, which the click and key after this case
                      // need.
                      test::ShownMessage asked =
                          test::AnswerMessageBox(QMessageBox::Cancel, [&] { Seams::Click(quit); });
                      EXPECT_EQ(asked.text, U("終了しますか？"));
                  }},
        ModalCase{"OpenDialog",
                  [](Seams& s, MainWindow& w) {
                      QWidget* file = s.Widget<QPushButton>(w, "BBFile");
                      AfterModal::RejectFileDialog([&] { Seams::Click(file); });
                  }},
        ModalCase{"PopupMenu",
                  [](Seams& s, MainWindow&) {
                      // An empty text makes ChooseFromMenu press Escape. The right click is on row
                      // 1 and the test's later click on row 3, so a row left over from here cannot
                      // pass for the later one.
                      test::ShownMenu shown = test::ChooseFromMenu(QString(), [&] {
                          Seams::Click(s.list->viewport(), s.Row(s.list, 1), Qt::RightButton);
                      });
                      EXPECT_TRUE(shown.shown);
                  }}),
    test::CaseName());

// ---- Focus by Tab, page turns and activation selects nothing ----

TEST_F(Seams, TabbingOntoTheChildListSelectsNothingAndChangesNothing) {
    TurnTo(1);
    // The focus starts on the control just before the child list in the tab order, so a single Tab
    // must land on the list.
    Find<ui::Edit>("EDMotherCode").userFocus();
    ASSERT_EQ(Focused(), Widget<QLineEdit>(window, "EDMotherCode"));
    Key(Qt::Key_Tab);
    auto* child = Widget<QListWidget>(window, "LBChild");
    ASSERT_EQ(Focused(), child) << "Tab went on to the child list";
    EXPECT_EQ(Find<ui::ListBox>("LBChild").itemIndex(), -1);
    EXPECT_TRUE(child->selectedItems().isEmpty());
    // Checked apart from the selection, because a Qt item view that gains the focus without a
    // current item can make its first one current without selecting it.
    EXPECT_EQ(child->currentRow(), -1);
    EXPECT_FALSE(state.Session.Modified()) << "nothing was edited";
    // So the next character loads without the discard question (an unexpected box would stay
    // open: the click would not load the slot).
    Click(list->viewport(), Row(list, 2));
    EXPECT_EQ(state.Session.Slot(), 2);
}

// `before` must come directly ahead of the list in the tab order, since the test presses Tab once.
// It is the notebook itself when the list is the first stop on its page.
struct FocusCase {
    const char* name;  // the list
    int page;
    const char* before;  // the control Tab leaves
};

class FocusSelectsNothing : public Seams, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusSelectsNothing, ByTabByPageTurnAndByActivation) {
    const FocusCase& c = GetParam();
    window.keepList().MKeepClick();  // one kept character, so the keep list has an entry to select
    ASSERT_EQ(Find<ui::ListBox>("LBKeep").Count(), 1);
    TurnTo(c.page);
    auto* target = Widget<QListWidget>(window, c.name);
    // The cast is unchecked, so every name in the cases must belong to a list box.
    auto* control = static_cast<ui::ListBox*>(window.Find(c.name));
    // With an empty list, or one that already had a selection, the checks below would prove
    // nothing about focus.
    ASSERT_GT(control->Count(), 0) << "a list with entries";
    ASSERT_EQ(control->itemIndex(), -1);
    // Asks the model's index, Qt's current row, Qt's selection and the session in turn, because
    // each could change without the others. `how` tells in a failure which way of gaining the
    // focus was at fault.
    auto selectsNothing = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(control->itemIndex(), -1);
        EXPECT_EQ(target->currentRow(), -1);
        EXPECT_TRUE(target->selectedItems().isEmpty());
        EXPECT_FALSE(state.Session.Modified());
    };
    window.Find(c.before)->userFocus();
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), target) << "Tab from " << c.before;
    selectsNothing("Tab");

    // The window is deactivated and activated again with the list focused.
    QApplication::setActiveWindow(nullptr);
    // Activation sends the list a second focus-in event, with another reason than Tab, so it is
    // checked on its own.
    QApplication::setActiveWindow(view);
    ASSERT_EQ(Focused(), target);
    selectsNothing("activation");
}

// One case for each list. LBKeep has entries just because the test keeps a character first.
INSTANTIATE_TEST_SUITE_P(Cases, FocusSelectsNothing,
                         ::testing::Values(FocusCase{"LBHold", 2, "TabNote"}, FocusCase{"LBParty", 3, "TabNote"},
                                           FocusCase{"LBLike", 3, "LBParty"}, FocusCase{"LBFame", 3, "SPNLike"},
                                           FocusCase{"LBKeep", 2, "MMFind"}),
                         test::CaseName());

TEST_F(Seams, ATurnOfThePageOntoAListSelectsNothing) {
    // LBHold has the focus on page 2; Ctrl+Tab hides it, Qt hands the focus on.
    TurnTo(2);
    Find<ui::ListBox>("LBHold").userFocus();
    // An entry is selected on the page being left, so the turn starts from a list in real use.
    Find<ui::ListBox>("LBHold").userSelect(0);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), 3);
    // Whichever of these lists Qt hands the focus to, none may gain a selection, so all three are
    // checked.
    for (const char* name : {"LBParty", "LBLike", "LBFame"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(static_cast<ui::ListBox*>(window.Find(name))->itemIndex(), -1);
        EXPECT_TRUE(Widget<QListWidget>(window, name)->selectedItems().isEmpty());
    }
}

// ---- Tab order and the keyboard ----

TEST_F(Seams, TabReachesEveryControlOfTheRelationsPageAndTheArrowsStepASpinButton) {
    TurnTo(3);
    Find<ui::ListBox>("LBParty").userFocus();
    // The stops after LBParty, which has the focus at the start. Each pass presses Tab once, so a
    // control skipped or added in between shows up at the first wrong name. The model's active
    // control and Qt's focus widget must both agree.
    const char* const order[] = {"LBLike", "SPNLike", "LBFame", "SPNFame"};
    for (const char* name : order) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(window.activeControl(), window.Find(name)) << name;
        ASSERT_NE(Focused(), nullptr);
        EXPECT_EQ(Focused()->objectName(), QString::fromLatin1(name));
    }
    // Shift+Tab arrives from the window system as Backtab with Shift held, so it is sent that way.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.activeControl(), &Find<ui::ListBox>("LBFame")) << "Shift+Tab goes back";

    // A fame entry selected with the mouse, the spin button focused by Tab, stepped by keys.
    auto* fame = Widget<QListWidget>(window, "LBFame");
    Click(fame->viewport(), Row(fame, 2));
    ASSERT_EQ(Find<ui::ListBox>("LBFame").itemIndex(), 2);
    // The list row serves directly as the index of the fame value: row 2 is Fame(2).
    const std::int32_t before = state.Session.Record().Fame(2);
    ASSERT_LT(before, 99);
    Key(Qt::Key_Tab);
    ASSERT_EQ(window.activeControl(), &Find<ui::SpinButton>("SPNFame"));
    // With a starting value of 10, the two Up keys give 12 and the Down key gives 11. The keys go
    // to the spin button while the selected list entry names the value they change.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(state.Session.Record().Fame(2), before + 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(state.Session.Record().Fame(2), before + 1);
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(Find<ui::ListBox>("LBFame").itemIndex(), 2) << "the entry stays selected";
}

TEST_F(Seams, EnterOnAFocusedButtonPressesIt) {
    Find<ui::Button>("BBQuit").userFocus();
    // The key is sent inside the helper because the question it opens blocks until answered.
    // Cancel leaves the window open.
    test::ShownMessage asked = test::AnswerMessageBox(QMessageBox::Cancel, [&] { Key(Qt::Key_Return); });
    EXPECT_TRUE(asked.shown);
    EXPECT_EQ(asked.text, U("終了しますか？"));
}

TEST_F(Seams, TabLeavesTheAbilityGridAndTheDerivedValuesFollow) {
    TurnTo(0);
    auto* grid = Widget<QTableView>(window, "SGProp");
    // The widget's index (0, 0) is the model's cell (1, 1): the grid's fixed row and column are
    // not part of the Qt table's cells.
    Click(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());  // strength's value
    // A single click opens the cell editor, a child widget with the focus of its own, so it is
    // looked up through the application.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell editor has the focus";
    editor->selectAll();
    QTest::keyClicks(editor, "40");
    // The typed text is in the model's cell before Tab is pressed. The record and the derived
    // values are checked after it.
    ASSERT_EQ(Find<ui::StringGrid>("SGProp").Cell(1, 1), "40");

    Key(Qt::Key_Tab);
    EXPECT_EQ(window.activeControl(), &Find<ui::Edit>("EDAttack")) << "Tab left the grid for the next control";
    // From here the value is followed along its whole way: the record, the derived number, the
    // model's edit and the text in Qt's field.
    EXPECT_EQ(state.Session.Record().Ability(1, 1), 40);
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), std::to_string(char_field::Attack.Number(state.Session.Record())));
    EXPECT_EQ(Widget<QLineEdit>(window, "EDAttack")->text().toStdString(),
              std::to_string(char_field::Attack.Number(state.Session.Record())));
    EXPECT_GE(char_field::Attack.Number(state.Session.Record()), 20) << "(40 + modifier) / 2 + the weapon";
    // A whole-number division: if Ability(1, 3) were 21, (120 + 21) / 2 would give 70.
    EXPECT_EQ(char_field::HealthMax.Number(state.Session.Record()),
              (3 * 40 + state.Session.Record().Ability(1, 3)) / 2);
}

TEST_F(Seams, CtrlTabTurnsThePageAlsoWhileACellIsEdited) {
    TurnTo(0);
    auto* grid = Widget<QTableView>(window, "SGProp");
    Click(grid->viewport(), grid->visualRect(grid->model()->index(1, 1)).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ui::StringGrid& cells = Find<ui::StringGrid>("SGProp");
    // Read after the click, so this is the cell being edited. A Qt table would by itself take Tab
    // as a move to the next cell, and comparing afterwards shows that the key turned the page
    // instead.
    const int row = cells.row(), col = cells.col();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), 1);
    EXPECT_EQ(cells.row(), row);
    EXPECT_EQ(cells.col(), col) << "the cell stayed where it was";
    // The way back starts on page 1, where no cell editor is open, so both directions of the
    // shortcut are covered.
    Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), 0);
}

// Each non-modal dialog's grid: Tab goes on to its buttons, Escape does what ｷｬﾝｾﾙ does.
struct DialogCase {
    const char* name;
    const char* grid;
    // Shows the dialog from the main window and returns the same form, so the test body needs to
    // know nothing about which dialog it is.
    std::function<ui::Form&(MainWindow&)> open;
};

class DialogKeys : public Seams, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogKeys, TabLeavesTheGridForTheButtonsAndEscapeCancels) {
    // One preparation serves all the cases. The entry in LBHold is selected before `open` runs,
    // since the item case goes through the held items' edit command.
    Find<ui::SpeedButton>("SBSeal").SetDown(true);
    state.Catalogue.SetSealed(false);
    Find<ui::TabNotebook>("TabNote").SetPageIndex(2);
    Find<ui::ListBox>("LBHold").userSelect(0);
    ui::Form& dialog = GetParam().open(window);
    ASSERT_TRUE(dialog.visible());
    QWidget* dialogView = desktop.ViewOf(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogView));
    // The keys below are sent to the dialog's window, not the main one, so that is the window made
    // active.
    QApplication::setActiveWindow(dialogView);
    auto* grid = Widget<QTableView>(dialog, GetParam().grid);
    Click(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
    // Without this check a Tab from some other control could reach BBOk and pass.
    ASSERT_EQ(dialog.activeControl(), dialog.Find(GetParam().grid));

    Key(dialogView, Qt::Key_Tab);
    ASSERT_NE(dialog.activeControl(), nullptr);
    EXPECT_EQ(dialog.activeControl()->name(), "BBOk") << "Tab left the grid";
    Key(dialogView, Qt::Key_Tab);
    EXPECT_EQ(dialog.activeControl()->name(), "BBCancel");

    // The focus goes back into the grid first, so that Escape is tried from there and not from the
    // Cancel button that Tab has just reached.
    dialog.Find(GetParam().grid)->userFocus();
    Key(dialogView, Qt::Key_Escape);
    EXPECT_FALSE(dialog.visible()) << "Escape closed the dialog";
    // The model's form and Qt's window are hidden separately, so both are asked.
    EXPECT_FALSE(dialogView->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogKeys,
    ::testing::Values(DialogCase{"Item", "SGItem",
                                 [](MainWindow& w) -> ui::Form& {
                                     w.heldItems().MItemEditClick(nullptr);
                                     return w.dialogs().Item();
                                 }},
                      DialogCase{"Dump", "SGDump",
                                 [](MainWindow& w) -> ui::Form& {
                                     w.dialogs().BBDumpClick(test::Named<ui::Button>(w, "BBDump"));
                                     return w.dialogs().Dump();
                                 }},
                      DialogCase{"Formation", "SGForm",
                                 [](MainWindow& w) -> ui::Form& {
                                     w.dialogs().BBFormationClick(test::Named<ui::Button>(w, "BBFormation"));
                                     return w.dialogs().Formation();
                                 }}),
    test::CaseName());

TEST_F(Seams, TabInTheProfileCommentMovesOnInsteadOfTypingATab) {
    // The checks sit in the handler because MSaveClick does not return before the dialog is
    // closed. A failed ASSERT leaves just the handler, and WhileShown then closes the dialog so
    // the save call can end.
    bool left = test::WhileShown(
        [&] { window.charFiles().MSaveClick(); },
        [] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->objectName() == QLatin1String("TForm4") ? modal : nullptr;
        },
        [&](QWidget& profile) {
            auto* comment = profile.findChild<QPlainTextEdit*>(QStringLiteral("MMComment"));
            ASSERT_NE(comment, nullptr);
            Click(comment);
            ASSERT_EQ(profile.focusWidget(), comment);
            QTest::keyClicks(comment, "ab");
            Key(&profile, Qt::Key_Tab);
            EXPECT_EQ(profile.focusWidget()->objectName(), QStringLiteral("CHKDope"));
            EXPECT_EQ(comment->toPlainText(), QStringLiteral("ab")) << "no tab typed";
            // The typed text must have reached the model as well, again without a tab.
            EXPECT_EQ(window.dialogs().Profile().MMComment->text(), "ab");
            Key(&profile, Qt::Key_Escape);
        });
    EXPECT_TRUE(left);
    // Read after the save call has returned: the form keeps its result once the dialog is closed.
    EXPECT_EQ(window.dialogs().Profile().modalResult(), ui::ModalResult::Cancel) << "Escape gave the dialog its Cancel";
    EXPECT_FALSE(desktop.ViewOf(window.dialogs().Profile())->isVisible());
}

// ---- The discard question and the search ----

struct DiscardCase {
    const char* name;
    // True moves from row 2 to row 3 with the Down key, false clicks on row 5. Both must end back
    // on row 2.
    bool byKey;
};

class DiscardCancel : public Seams, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DiscardCancel, PutsTheSelectionBackOnTheCharacterBeingEdited) {
    Click(list->viewport(), Row(list, 2));
    ASSERT_EQ(state.Session.Slot(), 2);
    // Typing as the user does is what marks the session modified and so brings up the question on
    // the next move.
    Find<ui::Edit>("EDGold").userType("77");
    ASSERT_TRUE(state.Session.Modified());
    // The row is already the selected one, so this raises no question. It is needed for the key
    // case, where Down must go to the list and not to the edit field.
    Click(list->viewport(), Row(list, 2));  // the focus back in the list
    test::ShownMessage asked = test::AnswerMessageBox(QMessageBox::Cancel, [&] {
        if (GetParam().byKey)
            Key(Qt::Key_Down);
        else
            Click(list->viewport(), Row(list, 5));
    });
    ASSERT_TRUE(asked.shown);
    EXPECT_EQ(asked.text, U("データが変更されています。破棄しますか？"));
    // Lets Qt deliver what is still queued from the click or key, so that the checks see the
    // selection as it finally stands.
    QApplication::processEvents();
    EXPECT_EQ(state.Session.Slot(), 2);
    EXPECT_EQ(Find<ui::ListBox>("LBCharList").itemIndex(), 2);
    // Qt keeps the current row and the highlighted rows apart, so restoring one does not prove the
    // other.
    EXPECT_EQ(list->currentRow(), 2);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().front()), 2) << "the highlight is on the character being edited";
    EXPECT_TRUE(state.Session.Modified());
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscardCancel,
                         ::testing::Values(DiscardCase{"Click", false}, DiscardCase{"Arrow", true}), test::CaseName());

TEST_F(Seams, EnterGoesOnSearchingAfterTheDiscardQuestion) {
    // Both answers run in the same window, so each round first resets the search text, the slot,
    // the list row and the changed field.
    for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        SCOPED_TRACE(answer == QMessageBox::Ok ? "OK" : "Cancel");
        auto* find = Widget<QLineEdit>(window, "MMFind");
        // Emptied so that the "1" typed below is the whole search text in the second round too.
        Find<ui::Memo>("MMFind").SetText("");
        window.charList().LoadSlot(0);
        Find<ui::ListBox>("LBCharList").SetItemIndex(0);
        Find<ui::Edit>("EDGold").userType("12");
        ASSERT_TRUE(state.Session.Modified());
        Click(find);
        // The first typed character already moves the search to another entry, and that move
        // raises the question.
        test::ShownMessage asked = test::AnswerMessageBox(answer, [&] { QTest::keyClicks(find, "1"); });
        ASSERT_TRUE(asked.shown);
        // The window system hands the activation back late, or not at all without a window
        // manager: the keys still go to the field the window had focused.
        QApplication::setActiveWindow(nullptr);
        state.Session.Written(state.Session.FingerprintAsRead());  // nothing left to discard
        ui::ListBox& chars = Find<ui::ListBox>("LBCharList");
        // Taken after the answer, because Cancel and OK may leave the list on different rows.
        // Enter must move on from wherever it stands.
        const int before = chars.itemIndex();
        Key(Qt::Key_Return);
        EXPECT_NE(chars.itemIndex(), before) << "Enter found the next entry holding 1";
        EXPECT_NE(chars.Entry(chars.itemIndex()).find('1'), std::string::npos);
        // Undoes the deactivation above for the next round.
        QApplication::setActiveWindow(view);
    }
}

// ---- What a fill shows ----

TEST_F(Seams, AFilledFieldShowsItsTextFromTheStart) {
    // A copy is changed and then loaded, so the fields are filled the way a character is shown and
    // not by typing.
    CharRecord record = state.Session.Record();
    char_field::Life.SetNumber(record, 2147483647);
    char_field::Father.SetText(record, Cp932("アレクサンドリア"));
    const EditSession& session = state.Session;
    // The slot, file and fingerprint are the session's own, handed back as they were, so the
    // record is all that differs.
    state.Session.Load(record, session.Slot(), session.File(), session.FingerprintAsRead());
    TurnTo(1);
    for (const char* name : {"EDLife", "EDFather"}) {
        SCOPED_TRACE(name);
        auto* field = Widget<QLineEdit>(window, name);
        // A QLineEdit scrolls to keep its cursor in view, so text longer than the field shows its
        // end when the cursor is left there. Position 0 shows the start.
        EXPECT_EQ(field->cursorPosition(), 0);
        // The first character is drawn at the field's left: its pixels differ from an empty
        // field's there.
        QImage shown = field->grab().toImage();
        // Same font and size as the real field, so that the text accounts for the difference
        // looked for. It is never shown, since grab() renders a hidden widget too.
        QLineEdit empty;
        empty.setFont(field->font());
        empty.resize(field->size());
        QImage blank = empty.grab().toImage();
        bool drawnAtTheLeft = false;
        // Looks at columns 3 to 9 over the full height and stops at the first pixel that differs.
        for (int x = 3; x < 10 && !drawnAtTheLeft; ++x)
            for (int y = 0; y < shown.height() && !drawnAtTheLeft; ++y)
                drawnAtTheLeft = shown.pixel(x, y) != blank.pixel(x, y);
        EXPECT_TRUE(drawnAtTheLeft);
    }
    EXPECT_EQ(Widget<QLineEdit>(window, "EDLife")->text(), U("2147483647"));
}

// ---- The dump's frames, pixel by pixel ----

TEST_F(Seams, TheDumpFramesAKnownByteFromItsLeftEdgeAndOnePixelBelowItsTop) {
    Find<ui::TabNotebook>("TabNote").SetPageIndex(0);
    window.dialogs().BBDumpClick(Find<ui::Button>("BBDump"));
    DumpDialog& dump = window.dialogs().Dump();
    auto* table = Widget<QTableView>(dump, "SGDump");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(dump)));
    // Makes sure that this byte is one the dump frames. Otherwise the pixel checks below would
    // fail for the wrong reason.
    ASSERT_TRUE(dump.SGDump->DecorateCell(1, 1).frame.has_value());
    // Again the model's cell (1, 1) is the table's index (0, 0), while the width and height below
    // are asked of the model by its own numbers.
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    const int w = dump.SGDump->ColWidth(1), h = dump.SGDump->RowHeight(1);
    // The viewport is grabbed, not the table, so that the image and visualRect share one origin.
    QImage shown = table->viewport()->grab().toImage();
    // Takes a point relative to the cell. The limits accept shades close to pure red, so slight
    // differences in drawing do not matter.
    auto red = [&](int x, int y) {
        QColor c = shown.pixelColor(cell.left() + x, cell.top() + y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // The outline: columns 0 and w - 2, rows 1 and h - 1 of the cell.
    for (int x = 0; x <= w - 2; ++x) {
        EXPECT_TRUE(red(x, 1)) << "top " << x;
        EXPECT_TRUE(red(x, h - 1)) << "bottom " << x;
        EXPECT_FALSE(red(x, 0)) << "above the frame " << x;
    }
    // In the same cell the sides are columns 0 and 18 from row 1 to row 15, and column 19 stays
    // clear.
    for (int y = 1; y <= h - 1; ++y) {
        EXPECT_TRUE(red(0, y)) << "left " << y;
        EXPECT_TRUE(red(w - 2, y)) << "right " << y;
        EXPECT_FALSE(red(w - 1, y)) << "right of the frame " << y;
    }
    // The middle point, (10, 8) in that example, tells an outline from a filled block.
    EXPECT_FALSE(red(w / 2, h / 2)) << "the inside is clear";
}

}  // namespace
}  // namespace kova
