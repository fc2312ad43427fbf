// The real main window over the demo save, drawn by the Qt desktop: its frame, the character
// list as a person sees it, the notebook's tabs, and the list's clicks, keys and menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "demo_data.h"
#include "main_window/main_window.h"
#include "qt/qt_desktop.h"
#include "qt/qt_text.h"
#include "qt_test_support.h"
#include "support/named.h"
#include "support/temp_dir.h"
#include "text/cp932.h"

namespace kova {
namespace {

using test::U;

// Drives one real MainWindow by sending mouse, key and drop events to its Qt widgets, then checks
// both what the widgets show and what state.Session or the ui controls hold. WriteDemoSave puts
// the demo save into a temporary folder and the fixture opens a window over it, so a test starts
// unmodified on slot 0 with page 2 in front. The tables kBySlot and kByName feed SlotEntries and
// NameEntries, which format the texts expected in the list's two orders. Tests of page fields
// click that page's tab first. The undo tests depend on their order of keys, because each step
// leaves the history the next one walks.
std::filesystem::path WriteDemoSave(const test::TempDir& dir) {
    std::filesystem::path path = dir / "demo.lde";
    test::WriteAll(path, demo::BuildSave());
    return path;
}

// The demo's characters in slot order, and the same sorted by their names' CP932 bytes.
const std::vector<std::pair<int, const char*>> kBySlot = {
    {0, "レオン"}, {1, "ミレーユ"}, {2, "カイ"},  {3, "ソフィア"}, {5, "ガルド"},
    {7, "アリス"}, {10, "アリサ"},  {42, "ユキ"}, {100, "ハヤテ"}, {128, "アレクサンドリアX"},
    {200, "ジン"}, {255, "ローザ"},
};
// Holds the same twelve characters as kBySlot, so switching the order may neither drop nor add
// one. Slot numbers play no part here: カイ (slot 2) stands before ガルド (slot 5) because カ is 83 4A
// and ガ is 83 4B in CP932, and アリサ (10) stands before アリス (7) for the same kind of reason.
const std::vector<std::pair<int, const char*>> kByName = {
    {10, "アリサ"},  {7, "アリス"},   {128, "アレクサンドリアX"},
    {2, "カイ"},     {5, "ガルド"},   {200, "ジン"},
    {3, "ソフィア"}, {100, "ハヤテ"}, {1, "ミレーユ"},
    {42, "ユキ"},    {0, "レオン"},   {255, "ローザ"},
};

// Pads with zeros on the left to three digits: 7 gives "007", 42 gives "042" and 255 stays "255".
// A longer number would not be cut.
QString Slot3(int slot) { return QString::number(slot).rightJustified(3, QLatin1Char('0')); }

// " 007: アリス"
std::vector<QString> SlotEntries() {
    // Built from kBySlot in its own order, so an entry's position is its row in the list, not its
    // slot. Empty slots have no row: row 7 is slot 42.
    std::vector<QString> entries;
    for (const auto& [slot, name] : kBySlot) entries.push_back(U(" ") + Slot3(slot) + U(": ") + U(name));
    return entries;
}

// " アリス" padded with spaces to 48 bytes, then "=007"
std::vector<QString> NameEntries() {
    std::vector<QString> entries;
    for (const auto& [slot, name] : kByName) {
        // The column is measured in CP932 bytes, not in characters, because a kana takes two bytes
        // there. " アリス" is 1 + 6 = 7 bytes and gets 41 spaces, though it has only four characters.
        // A name may have at most 47 bytes, since 48 - bytes is an unsigned subtraction.
        std::size_t bytes = 1 + Cp932(name).size();
        entries.push_back(
            U(" ") + U(name) + QString(static_cast<qsizetype>(48 - bytes), QLatin1Char(' ')) + U("=") + Slot3(slot));
    }
    return entries;
}

// Gives each test its own save, state and window, so a change made in one test cannot reach the
// next. Widgets are looked up by object name, which is the name the ui controls are found by too.
class MainWindowView : public ::testing::Test {
protected:
    // The order matters: the desktop is told of the form first, only then is its view asked for,
    // and the window is shown last. Waiting for exposure lets the window reach the screen before a
    // test clicks at positions in it. EXPECT is used because googletest's ASSERT macros cannot
    // return from a constructor.
    MainWindowView() {
        desktop.FormCreated(window);
        view = desktop.ViewOf(window);
        window.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        // Both lookups give null when no such child exists, which is why tests assert the pointer
        // before they lean on it.
        list = view->findChild<QListWidget*>("LBCharList");
        tabs = view->findChild<QTabWidget*>("TabNote");
    }

    // Reads the entries from the Qt widget itself, so a comparison covers the decoding from CP932
    // as well as the order of the rows.
    std::vector<QString> ListTexts() const {
        std::vector<QString> texts;
        for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text());
        return texts;
    }
    // The point is in the viewport's coordinates, as visualItemRect returns them. Clicks have to
    // be sent to list->viewport() with it; sent to the list itself they would be off by the frame.
    QPoint RowCenter(int row) const { return list->visualItemRect(list->item(row)).center(); }

    // Members are built from top to bottom and destroyed in reverse, and the initializers below
    // rely on it: savePath is written into dir, and window needs state, desktop and savePath
    // ready. The window therefore goes first at the end, and the folder outlives it.
    test::TempDir dir;
    std::filesystem::path savePath = WriteDemoSave(dir);
    // Shared with the window, so a test can read here what a click or key did to the session.
    AppState state;
    qt::QtDesktop desktop;
    MainWindow window{state, desktop, {savePath}};
    // These three stay null until the constructor body fills them; the fixture only borrows them
    // and deletes none.
    qt::FormView* view = nullptr;
    QListWidget* list = nullptr;
    QTabWidget* tabs = nullptr;
};

TEST_F(MainWindowView, FrameShowsTheFullPathAndCannotBeResized) {
    // The title is compared in full with the absolute path, so a save opened by a relative path
    // must still show where it lies.
    EXPECT_EQ(view->windowTitle(), U("KOVA - ") + qt::PathToQString(std::filesystem::absolute(savePath)));
    EXPECT_TRUE(view->windowTitle().endsWith(QDir::toNativeSeparators(U("/demo.lde"))));  // Explorer's form on Windows
    EXPECT_EQ(view->size(), QSize(504, 357));
    // Equal minimum and maximum sizes are what makes the frame fixed in Qt; the current size alone
    // would not show that.
    EXPECT_EQ(view->minimumSize(), QSize(504, 357));
    EXPECT_EQ(view->maximumSize(), QSize(504, 357));
    Qt::WindowFlags flags = view->windowFlags();
    // With this flag Qt drops its default title bar hints, so the minimize and close buttons are
    // there only if their own flags are set, as checked below.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "only the buttons asked for";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(MainWindowView, CharacterListShowsTheDecodedEntries) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListTexts(), SlotEntries());
    // Spelled out by hand besides the comparison above, so that a mistake in SlotEntries cannot go
    // unseen.
    EXPECT_EQ(list->item(0)->text(), U(" 000: レオン"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->geometry(), QRect(8, 28, 153, 253));
}

TEST_F(MainWindowView, AllFiveTabsFitInOneRowOfTheNotebook) {
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->width(), 245);
    ASSERT_EQ(tabs->count(), 5);
    const char* const captions[] = {"能力", "家系", "持ち物", "関係", "ｱｲﾃﾑ"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i), U(captions[i]));
    QTabBar* bar = tabs->tabBar();
    // The bar's wish is compared with the notebook's 245 pixels: if the captions needed more, Qt
    // would bring in scroll buttons or cut the texts. The lines below check the same from the
    // result: the last tab ends inside the bar, on the row of the first, with the scroll buttons
    // hidden.
    EXPECT_LE(bar->sizeHint().width(), 245);
    EXPECT_LE(bar->tabRect(4).right(), bar->width());
    EXPECT_EQ(bar->tabRect(0).top(), bar->tabRect(4).top()) << "one row";
    for (QToolButton* scroll : bar->findChildren<QToolButton*>()) EXPECT_FALSE(scroll->isVisible());
    EXPECT_EQ(tabs->currentIndex(), 2);
}

TEST_F(MainWindowView, CtrlTabInTheListTurnsThePage) {
    // The rows build on each other and must stay in this order. The window opens on page 2, so
    // Ctrl+Tab gives 3, then 4, then wraps to 0, and Ctrl+Shift+Tab wraps back from 0 to 4. Qt
    // reports Tab with Shift held as Key_Backtab.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 4},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 4},
    };
    ASSERT_NE(tabs, nullptr);
    // Clicking row 0, the row already selected, gives the list the focus without moving to another
    // character.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(0));
    ASSERT_EQ(QApplication::focusWidget(), list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        QTest::keyClick(list, c.key, c.modifiers);
        // The ui control and the Qt widget each keep a page number, and the key has to move both
        // together.
        EXPECT_EQ(test::Named<ui::TabNotebook>(window, "TabNote").pageIndex(), c.page);
        EXPECT_EQ(tabs->currentIndex(), c.page);
        EXPECT_EQ(QApplication::focusWidget(), list) << "the key was the window's, not a focus move";
    }
}

// Tab goes from the keep list to the tab bar and into the page in front; Shift+Tab from there
// goes back to the tab bar and on to the keep list, on every page.
TEST_F(MainWindowView, ShiftTabLeavesEachPageByTheTabBar) {
    ASSERT_NE(tabs, nullptr);
    QWidget* keep = view->findChild<QWidget*>("LBKeep");
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        // The page is brought to the front by its tab first, since Tab can only enter the page
        // that is visible.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
        ASSERT_EQ(tabs->currentIndex(), page);
        // The focus is put on the keep list through its ui control, which gives each round the
        // same starting point whatever the last one left focused.
        test::Named<ui::ListBox>(window, "LBKeep").userFocus();
        ASSERT_EQ(QApplication::focusWidget(), keep);
        QTest::keyClick(keep, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), tabs->tabBar());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Which widget comes first differs from page to page, so the test only asks that it lies
        // inside the page. Shift+Tab is then sent from exactly that widget.
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(tabs->widget(page)->isAncestorOf(first)) << first->objectName().toStdString();
        QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), tabs->tabBar());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), keep);
        EXPECT_EQ(tabs->currentIndex(), page) << "no page turned";
    }
}

TEST_F(MainWindowView, ClickOnARowLoadsThatSlot) {
    // Makes sure the click below is what changes the slot. Row 7 is used because its slot, 42,
    // differs from the row number, so mixing up the two would show.
    ASSERT_EQ(state.Session.Record().SlotNo(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(7));
    EXPECT_EQ(test::Named<ui::ListBox>(window, "LBCharList").itemIndex(), 7);
    EXPECT_EQ(state.Session.Record().SlotNo(), 42);
    EXPECT_EQ(state.Session.Record().Name(), Cp932("ユキ"));
    EXPECT_EQ(state.Session.Slot(), 42);
}

TEST_F(MainWindowView, RightClickOnTheListOpensTheCharacterMenu) {
    // Row 3 is clicked while row 0 stays selected. That lets the slot check further down tell
    // whether the right button moved the selection.
    QPoint at = RowCenter(3);
    test::ShownMenu shown =
        test::ChooseFromMenu(U("名前順"), [&] { QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at); });
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.objectName, U("PMChar"));
    EXPECT_EQ(shown.position, list->viewport()->mapToGlobal(at)) << "opens where the button was let go";
    // The expected entries are listed in menu order, and the index 5 used later is "名前順" in this
    // table.
    struct Entry {
        const char* text;
        bool enabled;
    };
    // Sealed, with nothing kept: no exchange and no import.
    const Entry expected[] = {
        {"一時保持", true}, {"削除", false},     {"ｷｬﾗ交換", false},  {"ｷｬﾗ読み込み", false}, {"ｷｬﾗ書き出し", true},
        {"名前順", true},   {"元に戻す", false}, {"やり直し", false}, {"一覧表", true}};
    // This has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(shown.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < shown.entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown.entries[i].text, U(expected[i].text));
        EXPECT_EQ(shown.entries[i].enabled, expected[i].enabled);
        EXPECT_FALSE(shown.entries[i].checked);
        EXPECT_TRUE(shown.entries[i].visible);
    }
    EXPECT_EQ(state.ListByName, 1);
    // Choosing "名前順" must rebuild the visible rows as well as set the state, so both are checked.
    EXPECT_EQ(ListTexts(), NameEntries());
    EXPECT_EQ(state.Session.Slot(), 0) << "the right button selected nothing";

    // Open again: the order now chosen is ticked; Escape chooses nothing.
    shown = test::ChooseFromMenu(QString(), [&] { QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at); });
    ASSERT_TRUE(shown.shown);
    ASSERT_EQ(shown.entries.size(), std::size(expected));
    EXPECT_TRUE(shown.entries[5].checkable);
    EXPECT_TRUE(shown.entries[5].checked);
    EXPECT_EQ(ListTexts(), NameEntries());
}

// The menu key and Shift+F10 open the focused list's menu at its selected entry, as the right
// button there does; other keys with F10 open nothing.
TEST_F(MainWindowView, TheMenuKeyOpensTheFocusedListsMenuAtItsSelectedEntry) {
    // Selects an entry other than the first, so that a menu opened at the top of the list would
    // fail the position check. It also gives the list the focus the keys need.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(3));
    ASSERT_EQ(QApplication::focusWidget(), list);
    for (auto [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                  std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        SCOPED_TRACE(key);
        test::ShownMenu shown = test::ChooseFromMenu(QString(), [&] { QTest::keyClick(list, key, modifiers); });
        ASSERT_TRUE(shown.shown);
        EXPECT_EQ(shown.objectName, U("PMChar"));
        const QRect entry = list->visualItemRect(list->item(3));
        // The menu's position is in screen coordinates and the entry's rectangle in viewport
        // coordinates, so the position is mapped back before the two are compared.
        const QPoint at = list->viewport()->mapFromGlobal(shown.position);
        EXPECT_TRUE(entry.contains(at)) << "at " << at.x() << "," << at.y();
    }
    // F10 without Shift is the counter-example: the same key must not bring up the menu by itself.
    test::ShownMenu none = test::ChooseFromMenu(QString(), [&] { QTest::keyClick(list, Qt::Key_F10); });
    EXPECT_FALSE(none.shown);

    // The held items' menu on "持ち物", from the keyboard alone.
    auto* held = view->findChild<QListWidget*>("LBHold");
    ASSERT_NE(held, nullptr);
    test::Named<ui::TabNotebook>(window, "TabNote").SetPageIndex(2);
    view->activateWindow();  // the closed menus hand the activation back in their own time
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    // Again row 1 and not row 0, so the menu has to follow the selected entry.
    QTest::mouseClick(held->viewport(), Qt::LeftButton, {}, held->visualItemRect(held->item(1)).center());
    ASSERT_EQ(QApplication::focusWidget(), held);
    test::ShownMenu items = test::ChooseFromMenu(QString(), [&] { QTest::keyClick(held, Qt::Key_Menu); });
    ASSERT_TRUE(items.shown);
    EXPECT_EQ(items.objectName, U("PMItem"));
    EXPECT_TRUE(held->visualItemRect(held->item(1)).contains(held->viewport()->mapFromGlobal(items.position)));
}

// Ctrl+Z in a field being typed in takes its typing back first, then the last committed change;
// Ctrl+Y from another field redoes the step undone last.
TEST_F(MainWindowView, AFieldUndoesItsTypingFirstThenTheWindowUndoesTheLastStep) {
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    auto* gold = view->findChild<QLineEdit*>("EDGold");
    auto* name = view->findChild<QLineEdit*>("EDName");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(name, nullptr);
    // The texts as read are kept rather than written out, so the test does not depend on the
    // demo's values.
    const QString goldBefore = gold->text(), nameBefore = name->text();
    QTest::mouseClick(gold, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), gold);
    // Selecting everything makes the digits replace the old amount; otherwise 777 would be added
    // to it.
    QTest::keyClick(gold, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(gold, "777");
    QTest::keyClick(gold, Qt::Key_Tab);  // left: one step
    ASSERT_EQ(gold->text(), U("777"));
    QTest::mouseClick(name, Qt::LeftButton);
    // This typing is left uncommitted on purpose. The history now holds the gold step, with the
    // name's typing on top of it.
    QTest::keyClicks(name, "X");
    ASSERT_EQ(name->text(), nameBefore + U("X"));
    ASSERT_EQ(QApplication::focusWidget(), name);

    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), nameBefore) << "the field's own undo of the typing";
    EXPECT_EQ(gold->text(), U("777"));
    // The same key in the same field now has no typing left to take back, so it must reach the
    // older step in another field. That was the only committed change, hence the session counts as
    // unmodified again.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gold->text(), goldBefore) << "the window's undo of the step";
    EXPECT_FALSE(state.Session.Modified());
    // From a field with no typing of its own to redo, Ctrl+Y redoes the step.
    auto* health = view->findChild<QLineEdit*>("EDHealth");
    QTest::mouseClick(health, Qt::LeftButton);
    QTest::keyClick(health, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(gold->text(), U("777"));
    EXPECT_TRUE(state.Session.Modified());
}

// A field's typing undone and a committed edit after it: the keys walk the one history from
// that field too, Ctrl+Y and Ctrl+Shift+Z alike, and never bring back the typing the edit
// dropped. Undone back to the text as read, nothing is left to write.
TEST_F(MainWindowView, AfterAFieldsTypingWasUndoneTheKeysRedoTheCommittedEditFromIt) {
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    auto* gold = view->findChild<QLineEdit*>("EDGold");
    auto* health = view->findChild<QLineEdit*>("EDHealth");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(health, nullptr);
    const QString goldBefore = gold->text(), healthBefore = health->text();
    QTest::mouseClick(gold, Qt::LeftButton);
    QTest::keyClick(gold, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(gold, "777");
    // Typing marks the session as modified at once, before the field is left; the undo below has
    // to clear that again.
    ASSERT_TRUE(state.Session.Modified());
    QTest::keyClick(gold, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gold->text(), goldBefore);
    EXPECT_FALSE(state.Session.Modified()) << "typing undone back to the text as read";

    QTest::mouseClick(health, Qt::LeftButton);
    // This edit is committed by leaving the field with Tab. Being a new step after an undo, it
    // drops the redo of the 777 typed into the gold field.
    QTest::keyClick(health, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(health, "55");
    QTest::keyClick(health, Qt::Key_Tab);
    ASSERT_EQ(health->text(), U("55"));
    QTest::mouseClick(gold, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), gold);
    // The rows run in order on one history: undo gives the old health, redo gives 55, undo the old
    // one again, and Ctrl+Shift+Z gives 55. The last row redoes with nothing left to redo, so 55
    // must stay and no 777 may appear.
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        QString health;
    } keys[] = {{Qt::ControlModifier, Qt::Key_Z, healthBefore},
                {Qt::ControlModifier, Qt::Key_Y, U("55")},
                {Qt::ControlModifier, Qt::Key_Z, healthBefore},
                {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, U("55")},
                {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, U("55")}};
    for (const auto& k : keys) {
        QTest::keyClick(gold, k.key, k.modifiers);
        EXPECT_EQ(health->text(), k.health);
        EXPECT_EQ(gold->text(), goldBefore) << "the typing the edit dropped never comes back";
    }
}

// The undo and redo entries of a page field's own menu are the window's, offered as it can
// do them; the search field keeps its own undo for its own typing.
TEST_F(MainWindowView, AFieldsOwnMenuUndoesAndRedoesAsTheKeysDoAndTheSearchKeepsItsOwnUndo) {
    // A plain line edit supplies Qt's own undo and redo captions, the first two entries of its
    // standard menu, so the test need not know their language or shortcut text. The caller owns
    // that menu, hence the unique_ptr.
    QLineEdit probe;
    std::unique_ptr<QMenu> standard(probe.createStandardContextMenu());
    ASSERT_GE(standard->actions().size(), 2);
    const QString undoText = standard->actions()[0]->text(), redoText = standard->actions()[1]->text();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    // A step undone, so that the window has a redo; nothing is modified, so the search asks no
    // question at each key.
    auto* gold = view->findChild<QLineEdit*>("EDGold");
    ASSERT_NE(gold, nullptr);
    QTest::mouseClick(gold, Qt::LeftButton);
    // One character typed and taken back leaves the text as read but puts a step into the window's
    // redo, which the search field's keys must not use up.
    QTest::keyClicks(gold, "1");
    QTest::keyClick(gold, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(state.Session.CanRedo());
    ASSERT_FALSE(state.Session.Modified());
    auto* find = view->findChild<QLineEdit*>("MMFind");
    ASSERT_NE(find, nullptr);
    QTest::mouseClick(find, Qt::LeftButton);
    QTest::keyClicks(find, "zq");
    QTest::keyClick(find, Qt::Key_Z, Qt::ControlModifier);
    // Only a change is asked for here, not an exact text; the redo after it has to bring back "zq"
    // in full.
    EXPECT_NE(find->text(), U("zq")) << "the search field's own undo";
    QTest::keyClick(find, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(find->text(), U("zq")) << "and its own redo";
    EXPECT_TRUE(state.Session.CanRedo()) << "not the window's";
    auto* name = view->findChild<QLineEdit*>("EDName");
    ASSERT_NE(name, nullptr);
    const QString before = name->text();
    QTest::mouseClick(name, Qt::LeftButton);
    // Moves the cursor to the end, so that X is appended wherever the click had put it.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "X");
    // The field's menu pops up without a loop of its own: it is read, its entry chosen, closed.
    struct Shown {
        bool shown = false, undo = false, redo = false;
    };
    // Sends the context menu event to the name field, notes which of the two entries are enabled,
    // then closes the menu and triggers the entry with the given text. The returned flags describe
    // the moment the menu opened, before the chosen entry ran. If no menu pops up, all three stay
    // false.
    auto menuOf = [&](const QString& choose) {
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, name->rect().center(), name->mapToGlobal(name->rect().center()));
        QApplication::sendEvent(name, &event);
        Shown shown;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return shown;
        shown.shown = true;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == undoText) shown.undo = action->isEnabled();
            if (action->text() == redoText) shown.redo = action->isEnabled();
            if (action->text() == choose) chosen = action;
        }
        menu->close();
        if (chosen) chosen->trigger();
        return shown;
    };
    // Choosing undo takes back the X. Redo was disabled although the gold step had been undone
    // before, because the new typing dropped it.
    Shown shown = menuOf(undoText);
    ASSERT_TRUE(shown.shown);
    EXPECT_TRUE(shown.undo);
    EXPECT_FALSE(shown.redo) << "typing is the newest step";
    EXPECT_EQ(name->text(), before);
    EXPECT_FALSE(state.Session.Modified());
    shown = menuOf(redoText);
    EXPECT_FALSE(shown.undo) << "nothing before the typing";
    EXPECT_TRUE(shown.redo);
    EXPECT_EQ(name->text(), before + U("X"));
    // The typing was not committed before its undo, yet its redo is a full step: the record's name
    // holds the X too, in CP932.
    EXPECT_EQ(state.Session.Record().Name(), qt::ToCp932(before + U("X")).value_or("")) << "the step redone";
}

TEST_F(MainWindowView, DroppingAFileOfUnknownKindSaysItCannotBeRead) {
    QMimeData mime;
    // The file is only named and never created; the drop carries nothing but its URL.
    mime.setUrls({QUrl::fromLocalFile(qt::PathToQString(dir / "notes.txt"))});
    QDragEnterEvent enter(QPoint(250, 150), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    // A drag must be accepted on entry before Qt would deliver a drop, so the test goes no further
    // without it.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(250, 150), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);  // the message comes once the drop has returned
    // Delivering the posted events is what brings up the message, so it happens inside the call
    // that answers the box.
    test::ShownMessage shown = test::AnswerMessageBox(QMessageBox::Ok, [] { QCoreApplication::sendPostedEvents(); });
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.text, U("このファイルは読めません"));
    EXPECT_EQ(shown.title, U("Information"));
    EXPECT_EQ(shown.icon, QMessageBox::Information);
    EXPECT_EQ(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(ListTexts(), SlotEntries()) << "nothing else changed";
}

}  // namespace
}  // namespace kova
