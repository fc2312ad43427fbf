// The generic backend over a small form built here: every control gets a real widget, the
// user's input through those widgets reaches the model as its user actions, and the model's
// state shows in them without coming back as user actions.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "qt/qt_desktop.h"
#include "qt_test_support.h"
#include "text/cp932.h"

namespace kova::qt {
namespace {

using test::CommitText;
using test::TypeText;
using test::U;
using ui::Rect;

// Public: the tables of cases act on the fixture from outside it.
class SmallForm : public ::testing::Test {
public:
    // The member initializers have already added every control to the form, so the body can set
    // the model's properties first and have FormCreated build the widgets from the finished state.
    // Changing a property after FormCreated would test an update of the view instead.
    SmallForm() {
        form.clientWidth = 400;
        form.clientHeight = 300;
        form.borderStyle = ui::BorderStyle::Single;
        // Counted in CP932 bytes, not characters: five bytes hold two kana and one ASCII letter (2
        // + 2 + 1), or five half-width kana.
        edit.maxLength = 5;
        // Without returns and word wrap this memo is a single line, which the tests expect as a
        // QLineEdit. Widget<QLineEdit>(memo) would give null for a multi-line widget.
        memo.wantReturns = false;
        memo.wordWrap = false;
        // Sorting is on before anything is added. FillList adds its entries in reverse and counts
        // on the list to put them in order.
        list.SetSorted(true);
        button.SetCaption(Cp932("押す"));
        check.SetCaption(Cp932("確認"));
        speed.SetCaption(Cp932("封印"));
        // The two speed buttons differ in their groups. This one is alone in group 1 and may be
        // released, so a second click lets it up; the other is alone in group 2 without
        // allowAllUp, so further clicks leave it down.
        speed.groupIndex = 1;
        speed.allowAllUp = true;
        speedStays.groupIndex = 2;
        // The view's model leaves out the fixed row and column and takes the row first: grid cell
        // (column 2, row 3) is index(2, 1) there. The tests convert between the two by subtracting
        // one from each.
        grid.SetSize(3, 4);  // one fixed row and column, as by default
        grid.scrollBars = ui::ScrollBars::None;
        grid.SetEditable(true);
        // The view exists from here on, so ViewOf has to come after this call, and Show after
        // both.
        desktop.FormCreated(form);
        view = desktop.ViewOf(form);
        form.Show();
        // Clicks, focus and item rectangles need a window that is really on screen. EXPECT is used
        // because gtest's ASSERT macros return from the function and cannot stand in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    // The tool tip belongs to the application and not to this form; one left showing would satisfy
    // the isVisible check of a later test.
    ~SmallForm() override { QToolTip::hideText(); }

    template <typename W>
    W* Widget(const ui::Control& control) const {
        // The cast gives null when the control's widget is of another class. A caller that does
        // not check for it ends in a null dereference, not in a failed expectation.
        return qobject_cast<W*>(view->WidgetOf(control));
    }
    // Twenty entries added backwards; the sorted list shows "e00" to "e19".
    void FillList() {
        // The leading zero makes text order the same as number order, so row 3 shows "e03" and row
        // 17 shows "e17". Sorting "e3" and "e17" as text would put them the other way round.
        for (int i = 19; i >= 0; --i) list.Add((i < 10 ? "e0" : "e") + std::to_string(i));
    }
    QPoint RowCenter(int row) const {
        auto* widget = Widget<QListWidget>(list);
        // The rectangle is in the coordinates of the list's viewport and moves with scrolling.
        // Send the point to viewport(), and ask for it again after anything that scrolls.
        return widget->visualItemRect(widget->item(row)).center();
    }
    // This gives the field the focus, but the cursor lands wherever the click falls. Tests that
    // care about the cursor press End or Home afterwards.
    void ClickInto(QLineEdit* line) { QTest::mouseClick(line, Qt::LeftButton); }
    // A check box takes clicks on its box and its text, not on the empty rest of its area.
    void ClickCheckBox() {
        auto* box = Widget<QCheckBox>(check);
        QStyleOptionButton option;
        // The option takes the widget's rectangle and state; from these the style works out where
        // it draws the box. Asking the style keeps the click on target under whichever style the
        // tests run.
        option.initFrom(box);
        QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    }

    // The order of the members matters. The desktop is made before the form that refers to it and
    // destroyed after it, and the controls are references to objects that the form owns.
    QtDesktop desktop;
    ui::Form form{"SmallForm", desktop};
    ui::Edit& edit = form.Add<ui::Edit>("Edit1", nullptr, Rect{90, 8, 100, 20});
    ui::Button& button = form.Add<ui::Button>("Button1", nullptr, Rect{8, 8, 75, 25});
    ui::Memo& memo = form.Add<ui::Memo>("Memo1", nullptr, Rect{200, 8, 100, 20});
    ui::ListBox& list = form.Add<ui::ListBox>("List1", nullptr, Rect{8, 40, 120, 98});
    ui::ComboBox& combo = form.Add<ui::ComboBox>("Combo1", nullptr, Rect{140, 40, 100, 20});
    ui::CheckBox& check = form.Add<ui::CheckBox>("Check1", nullptr, Rect{140, 70, 100, 20});
    ui::SpeedButton& speed = form.Add<ui::SpeedButton>("Speed1", nullptr, Rect{250, 40, 60, 25});
    ui::SpeedButton& speedStays = form.Add<ui::SpeedButton>("Speed2", nullptr, Rect{250, 70, 60, 25});
    ui::SpinButton& spin = form.Add<ui::SpinButton>("Spin1", nullptr, Rect{320, 40, 16, 24});
    ui::StringGrid& grid = form.Add<ui::StringGrid>("Grid1", nullptr, Rect{8, 150, 200, 80});
    // The notebook comes before its pages, and the pages before the edit that sits on one of them,
    // since each initializer uses the member above it.
    ui::TabNotebook& notebook = form.Add<ui::TabNotebook>("Notebook1", nullptr, Rect{220, 110, 170, 120});
    ui::TabPage& pageA = notebook.AddPage("PageA", Cp932("一頁"));
    ui::TabPage& pageB = notebook.AddPage("PageB", Cp932("二頁"));
    // It sits on the second page, so it stays hidden until that page is turned to, and its bounds
    // count from the page's corner, not from the form's.
    ui::Edit& pageEdit = form.Add<ui::Edit>("PageEdit", &pageB, Rect{10, 10, 80, 20});
    FormView* view = nullptr;
};

// The loop goes over the form's own list of controls, so a control added to the fixture is checked
// here for its name and place without a change to the test.
TEST_F(SmallForm, EveryControlHasAWidgetNamedAfterItAtItsPlace) {
    for (const auto& owned : form.Controls()) {
        const ui::Control& control = *owned;
        SCOPED_TRACE(control.name());
        // findChild searches the whole tree below the view, so PageEdit is found too, although its
        // parent is a page and not the view.
        QWidget* widget = view->findChild<QWidget*>(QString::fromStdString(control.name()));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget, view->WidgetOf(control));
        // The name and the link back to the control are checked for a page as well; just the
        // geometry is skipped.
        if (control.kind() == ui::ControlKind::TabPage) continue;  // the notebook places its pages
        const Rect& r = control.bounds();
        EXPECT_EQ(widget->geometry(), QRect(r.left, r.top, r.width, r.height));
    }
    const std::vector<std::pair<const ui::Control*, const char*>> kinds = {
        {&edit, "QLineEdit"},    {&button, "QPushButton"}, {&memo, "QLineEdit"},
        {&list, "QListWidget"},  {&combo, "QComboBox"},    {&check, "QCheckBox"},
        {&speed, "QToolButton"}, {&grid, "QTableView"},    {&notebook, "QTabWidget"},
    };
    // inherits() is also true for a subclass, so the view may use its own class derived from the
    // Qt one named in the table.
    for (const auto& [control, className] : kinds)
        EXPECT_TRUE(view->WidgetOf(*control)->inherits(className)) << control->name() << " is not a " << className;
    // The spin button is one control made of two tool buttons, so its widget is checked by its
    // children and not by a class name.
    EXPECT_EQ(view->WidgetOf(spin)->findChildren<QToolButton*>().size(), 2);
    // A control on a page sits in that page's widget, at its place within the page.
    auto* tabs = Widget<QTabWidget>(notebook);
    EXPECT_EQ(tabs->widget(0), view->WidgetOf(pageA));
    EXPECT_EQ(tabs->widget(1), view->WidgetOf(pageB));
    EXPECT_EQ(view->WidgetOf(pageEdit)->parentWidget(), tabs->widget(1));
    // ControlOf is the way back from WidgetOf; the pair must agree for a control inside a page as
    // well.
    EXPECT_EQ(view->ControlOf(view->WidgetOf(pageEdit)), &pageEdit);
}

TEST_F(SmallForm, ClickOnAButtonRaisesOneClick) {
    int clicks = 0;
    button.OnClick.Set([&](ui::Control&) { ++clicks; });
    QTest::mouseClick(view->WidgetOf(button), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The click also moves the focus, and the model hears of it: the form's active control follows
    // the widget that Qt focused.
    EXPECT_EQ(form.activeControl(), &button);

    // Disabling goes through the model and must reach the widget at once. Qt then drops the press
    // on the disabled button, so the count stays at one.
    button.SetEnabled(false);
    EXPECT_FALSE(view->WidgetOf(button)->isEnabled());
    QTest::mouseClick(view->WidgetOf(button), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SmallForm, TypedTextReachesTheModelAsCp932Bytes) {
    int changes = 0;
    edit.OnChange.Set([&](ui::Control&) { ++changes; });
    auto* line = Widget<QLineEdit>(edit);
    ClickInto(line);
    QTest::keyClicks(line, "ab");
    TypeText(line, U("ア"));
    // ア is the two bytes 83 41 in CP932. The second byte is also the ASCII code of "A", so code
    // that goes through this text byte by byte can mistake half a kana for a letter.
    EXPECT_EQ(edit.text(), std::string("ab\x83\x41"));
    // One change for each character typed, not for each byte: "a", "b" and ア make three, though
    // the text is four bytes long.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(line->text(), U("abア"));

    // Backspace takes the whole kana, both of its bytes, in a single change: from "ab" and ア back
    // to "ab", with the count going from three to four.
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "ab");
    EXPECT_EQ(changes, 4);
}

// One row of the limit table. The before text is set by code, the cursor is placed with keys, and
// after is what both the model and the widget must hold.
struct LimitCase {
    const char* name;
    const char* before;  // set by the model
    int cursor;          // characters from the start; -1: at the end
    const char* typed;
    bool committed;  // in one piece, as an input method sends it
    const char* after;
};

TEST_F(SmallForm, TypingPastTheByteLimitKeepsWholeCharacters) {
    // maxLength is 5 bytes; a kana is two bytes, a half-width kana one.
    const LimitCase cases[] = {
        {"kana typed one by one", "", -1, "アイウ", false, "アイ"},
        {"kana committed at once", "", -1, "アイウ", true, "アイ"},
        {"a double-byte character over the last byte", "abcd", -1, "ア", false, "abcd"},
        {"a double-byte character into the last two bytes", "abc", -1, "ア", false, "abcア"},
        {"half-width kana count one byte each", "", -1, "ｱｲｳｴｵｶ", false, "ｱｲｳｴｵ"},
        {"typed into the middle of a full field", "アイ", 0, "ウ", false, "アイ"},
        {"committed into the middle", "abc", 1, "アイ", true, "aアbc"},
        {"the model's text past the limit shows whole", "アイウエ", -1, "x", false, "アイウエ"},
    };
    // How the cases come out against five bytes: アイ takes four, so ウ would need a sixth and is
    // refused; "abc" leaves two, just enough for ア; "abcd" leaves one, and half a kana is never
    // stored. Committing アイ after the "a" of "abc" keeps ア and drops イ, which gives "aアbc".
    auto* line = Widget<QLineEdit>(edit);
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Text set by code is not cut to the limit: the last case puts in アイウエ, eight bytes, and
        // expects it to stay whole while the typed "x" is refused.
        edit.SetText(Cp932(c.before));
        ClickInto(line);
        if (c.cursor < 0) {
            QTest::keyClick(line, Qt::Key_End);
        } else {
            QTest::keyClick(line, Qt::Key_Home);
            // The arrow key moves by characters, so a cursor of 1 in "abc" ends up between "a" and
            // "b".
            for (int i = 0; i < c.cursor; ++i) QTest::keyClick(line, Qt::Key_Right);
        }
        // The two ways reach the field differently: TypeText sends the characters one by one,
        // CommitText the whole piece. With the piece, the field itself has to find where to cut
        // it.
        if (c.committed)
            CommitText(line, U(c.typed));
        else
            TypeText(line, U(c.typed));
        // Both sides are compared, because a field could show text that the model has cut, or the
        // other way round, and one check alone would not notice.
        EXPECT_EQ(edit.text(), Cp932(c.after));
        EXPECT_EQ(line->text(), U(c.after));
    }
}

TEST_F(SmallForm, CharacterWithoutACp932FormIsRefusedWithAMessage) {
    // The last case commits イ together with an emoji. The whole piece is refused, although イ alone
    // would fit and has a CP932 form; text over the byte limit is treated differently and keeps
    // the part that fits.
    const std::pair<const char*, bool> cases[] = {
        {"€", false},
        {"😀", false},
        {"한", false},
        {"イ😀", true},
    };
    auto* line = Widget<QLineEdit>(edit);
    for (const auto& [typed, committed] : cases) {
        SCOPED_TRACE(typed);
        edit.SetText("ab");
        // A tip left over from the round before would make the later isVisible check pass without
        // a new message.
        QToolTip::hideText();
        int changes = 0;
        // The handler goes in after SetText, because text set by code raises OnChange too and
        // would spoil the count of zero.
        edit.OnChange.Set([&](ui::Control&) { ++changes; });
        ClickInto(line);
        QTest::keyClick(line, Qt::Key_End);
        if (committed)
            CommitText(line, U(typed));
        else
            TypeText(line, U(typed));
        EXPECT_EQ(edit.text(), "ab");
        EXPECT_EQ(line->text(), U("ab"));
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_FALSE(QToolTip::text().isEmpty());
        // The handler refers to this round's counter, which is about to go out of scope. It is
        // removed so that the SetText of the next round cannot reach it.
        edit.OnChange.Clear();
    }
}

// The field's own right-button menu, its entry "Paste" clicked, as on a desktop: the menu
// opens without a loop of its own and takes the focus, and once it has closed the window
// manager gives the focus back to the window (which offscreen does not do by itself).
void PasteFromContextMenu(QLineEdit* line) {
    // The event needs the point twice, in the field's coordinates and in those of the screen,
    // where the menu opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), line->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(line, &event);
    // The menu has to be shown before it can be found as the active popup and before its window
    // can hold the focus.
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // This makes sure the field really lost the focus to the menu. Otherwise the way back, which
    // could hide the message, would not be tested.
    ASSERT_EQ(QGuiApplication::focusWindow(), menu->windowHandle());
    const QList<QAction*> actions = menu->actions();
    // The entry's text may go on with a tab and the shortcut, hence the comparison of the
    // beginning alone. Going through QLineEdit::tr finds the entry in whatever language Qt shows
    // it.
    auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
        return a->text().startsWith(QLineEdit::tr("&Paste"));
    });
    // A failed ASSERT leaves just this helper; the calling test goes on and then fails on its own
    // checks.
    ASSERT_NE(paste, actions.end());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*paste).center());
    line->window()->activateWindow();
}

// A paste is told as typing is: the field keeps its text, and the refusal shows at it.
TEST_F(SmallForm, PastedTextWithoutACp932FormIsRefusedWithAMessage) {
    using Paste = std::function<void(QLineEdit*)>;
    // Pasting enters a line edit by several roads: two shortcuts, the paste slot called directly
    // and the menu entry. The table makes each of them face the same check.
    const std::pair<const char*, Paste> ways[] = {
        {"Ctrl+V", [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the edit's paste", [](QLineEdit* line) { line->paste(); }},
        {"the context menu", [](QLineEdit* line) { PasteFromContextMenu(line); }},
    };
    auto* line = Widget<QLineEdit>(edit);
    for (const auto& [way, paste] : ways) {
        // One text is refused as a whole and two mix characters that CP932 has with one it lacks.
        // For the mixed ones, too, nothing at all may be inserted.
        for (const char* pasted : {"€", "x😀", "イ한"}) {
            SCOPED_TRACE(std::string(way) + " " + pasted);
            edit.SetText("ab");
            QToolTip::hideText();
            QApplication::clipboard()->setText(U(pasted));
            int changes = 0;
            edit.OnChange.Set([&](ui::Control&) { ++changes; });
            ClickInto(line);
            QTest::keyClick(line, Qt::Key_End);
            paste(line);
            QTest::qWait(50);  // the focus events that follow a closed menu, and what they hide
            EXPECT_EQ(edit.text(), "ab");
            EXPECT_EQ(line->text(), U("ab"));
            EXPECT_EQ(changes, 0);
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), U("この文字は使えません（Shift-JIS にない文字です）"));
            edit.OnChange.Clear();
        }
    }
    // What CP932 holds is pasted as typed, within the byte limit.
    edit.SetText("ab");
    QApplication::clipboard()->setText(U("アイ"));
    ClickInto(line);
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), Cp932("abア"));
    EXPECT_EQ(line->text(), U("abア"));
}

TEST_F(SmallForm, TextSetThroughAccessibilityReachesTheModel) {
    using Act = std::function<void(QAccessibleInterface&)>;
    // Setting the value replaces the whole text, while insertText puts a piece at a character
    // offset. Starting from "ab", アイウ as the value is cut to アイ, and アイ inserted at 2 leaves
    // "abア". A character without a CP932 form leaves "ab" as it was.
    const std::tuple<const char*, Act, const char*> cases[] = {
        {"value", [](QAccessibleInterface& a) { a.setText(QAccessible::Value, U("カナ")); }, "カナ"},
        {"value past the limit", [](QAccessibleInterface& a) { a.setText(QAccessible::Value, U("アイウ")); }, "アイ"},
        {"value without a CP932 form", [](QAccessibleInterface& a) { a.setText(QAccessible::Value, U("a€")); }, "ab"},
        {"inserted text", [](QAccessibleInterface& a) { a.editableTextInterface()->insertText(1, U("x")); }, "axb"},
        {"inserted past the limit",
         [](QAccessibleInterface& a) { a.editableTextInterface()->insertText(2, U("アイ")); }, "abア"},
        {"inserted without a CP932 form",
         [](QAccessibleInterface& a) { a.editableTextInterface()->insertText(1, U("😀")); }, "ab"},
    };
    auto* line = Widget<QLineEdit>(edit);
    // Qt keeps the interface and its lifetime, so the test does not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(accessible, nullptr);
    // A widget without this interface would give null, and the insert cases use it without
    // looking.
    ASSERT_NE(accessible->editableTextInterface(), nullptr);
    for (const auto& [name, act, after] : cases) {
        SCOPED_TRACE(name);
        edit.SetText("ab");
        int changes = 0;
        edit.OnChange.Set([&](ui::Control&) { ++changes; });
        act(*accessible);
        EXPECT_EQ(edit.text(), Cp932(after));
        EXPECT_EQ(line->text(), U(after));
        // An unchanged "ab" marks the refused cases, so a case whose accepted result is also "ab"
        // would not fit this check. A replaced value counts as one change, not as a removal
        // followed by an insertion.
        EXPECT_EQ(changes, std::string(after) == "ab" ? 0 : 1);
        edit.OnChange.Clear();
    }
}

TEST_F(SmallForm, SingleLineMemoTypesIntoTheModelAndPassesEnterOn) {
    auto* line = Widget<QLineEdit>(memo);
    ASSERT_NE(line, nullptr);
    std::vector<int> keys;
    // The handler notes the virtual key, which is why a typed "a" shows up as 'A', while the text
    // itself keeps the small letter.
    memo.OnKeyDown.Set([&](ui::Control&, int& key, ui::ShiftState) { keys.push_back(key); });
    ClickInto(line);
    QTest::keyClicks(line, "a");
    TypeText(line, U("検索"));
    // With wantReturns off, Return adds nothing to the text, yet OnKeyDown still hears of it.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(memo.text(), Cp932("a検索"));
    // Text without a key of its own (the kana) has no virtual key to tell.
    EXPECT_EQ(keys, (std::vector<int>{'A', ui::key::Return}));
    EXPECT_EQ(line->text(), U("a検索"));
}

TEST_F(SmallForm, ListShowsItsEntriesAndSelectionFromCodeWithoutAClick) {
    int clicks = 0;
    list.OnClick.Set([&](ui::Control&) { ++clicks; });
    auto* widget = Widget<QListWidget>(list);
    // The rows are read from the widget each time, so what is compared is what the user would see
    // and not the model's own list.
    auto rows = [&] {
        std::vector<QString> texts;
        for (int i = 0; i < widget->count(); ++i) texts.push_back(widget->item(i)->text());
        return texts;
    };
    list.Add(Cp932("い"));
    list.Add(Cp932("あ"));
    list.Add(Cp932("う"));
    // Added as い, あ, う and shown in order: the view must insert a row where the model sorted it
    // and not append it.
    EXPECT_EQ(rows(), (std::vector<QString>{U("あ"), U("い"), U("う")}));

    // Both the current row and the selection are checked, since Qt keeps them apart and a row can
    // be current without being highlighted.
    list.SetItemIndex(1);
    EXPECT_EQ(widget->currentRow(), 1);
    ASSERT_EQ(widget->selectedItems().size(), 1);
    EXPECT_EQ(widget->selectedItems().front()->text(), U("い"));

    list.Add("0");  // sorts in front: the selection moves down with its entry
    EXPECT_EQ(rows(), (std::vector<QString>{U("0"), U("あ"), U("い"), U("う")}));
    EXPECT_EQ(widget->currentRow(), 2);
    // The replaced entry still sorts between あ and う, so it keeps row 2 and the selection with it.
    list.SetEntry(2, Cp932("いい"));
    EXPECT_EQ(widget->item(2)->text(), U("いい"));
    EXPECT_EQ(widget->currentRow(), 2);

    // Between BeginUpdate and EndUpdate the model moves on while the widget keeps its four old
    // rows; EndUpdate then brings the widget to the final state in one go.
    list.BeginUpdate();
    list.Clear();
    list.Add("x");
    EXPECT_EQ(widget->count(), 4) << "the view waits for the end of the update";
    list.EndUpdate();
    EXPECT_EQ(rows(), (std::vector<QString>{U("x")}));
    // Clear drops the selection, and the entry added after it does not become selected by itself,
    // as an item view might do with its first row.
    EXPECT_EQ(widget->currentRow(), -1);
    EXPECT_TRUE(widget->selectedItems().isEmpty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(SmallForm, ModelStateShowsInTheWidgetsWithoutUserEvents) {
    // Two events are counted apart, because the model raises them for changes made by code as
    // well. The others share userEvents, which has to stay at zero to the end.
    int userEvents = 0, editChanges = 0, pageChanges = 0;
    auto count = [&](ui::Control&) { ++userEvents; };
    combo.OnChange.Set(count);
    check.OnClick.Set(count);
    speed.OnClick.Set(count);
    grid.OnSelectCell.Set([&](ui::Control&, int, int, bool&) { ++userEvents; });
    grid.OnSetEditText.Set([&](ui::Control&, int, int, const std::string&) { ++userEvents; });
    edit.OnChange.Set([&](ui::Control&) { ++editChanges; });
    notebook.OnChange.Set([&](ui::Control&) { ++pageChanges; });

    edit.SetText(Cp932("名前"));
    EXPECT_EQ(Widget<QLineEdit>(edit)->text(), U("名前"));
    // If the widget's own signal for changed text came back as typing, the count would be two.
    EXPECT_EQ(editChanges, 1) << "the model's own change event, and no echo";

    combo.Add(Cp932("赤"));
    combo.Add(Cp932("青"));
    // Choosing an entry by code shows in the widget but is not a choice of the user, so OnChange
    // stays silent.
    combo.SetItemIndex(1);
    EXPECT_EQ(Widget<QComboBox>(combo)->count(), 2);
    EXPECT_EQ(Widget<QComboBox>(combo)->currentText(), U("青"));

    check.SetChecked(true);
    EXPECT_TRUE(Widget<QCheckBox>(check)->isChecked());
    EXPECT_EQ(Widget<QCheckBox>(check)->text(), U("確認"));
    speed.SetDown(true);
    EXPECT_TRUE(Widget<QToolButton>(speed)->isChecked());
    EXPECT_EQ(Widget<QToolButton>(speed)->text(), U("封印"));

    button.SetCaption(Cp932("実行"));
    EXPECT_EQ(Widget<QPushButton>(button)->text(), U("実行"));
    button.SetVisible(false);
    EXPECT_FALSE(view->WidgetOf(button)->isVisible());
    check.SetEnabled(false);
    EXPECT_FALSE(view->WidgetOf(check)->isEnabled());
    edit.SetBounds(Rect{90, 12, 120, 22});
    EXPECT_EQ(view->WidgetOf(edit)->geometry(), QRect(90, 12, 120, 22));

    // Cells are given as column, then row. (1, 0) lies in the fixed row and becomes the title of
    // view column 0; (0, 2) lies in the fixed column and becomes the title of view row 1; (2, 3)
    // is an ordinary cell at index(2, 1).
    grid.SetCell(1, 0, Cp932("値"));
    grid.SetCell(0, 2, Cp932("知性"));
    grid.SetCell(2, 3, "42");
    grid.SetSelection(2, 3);
    auto* table = Widget<QTableView>(grid);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), U("値"));
    EXPECT_EQ(table->model()->headerData(1, Qt::Vertical).toString(), U("知性"));
    EXPECT_EQ(table->model()->index(2, 1).data().toString(), U("42"));
    EXPECT_EQ(table->currentIndex(), table->model()->index(2, 1));

    notebook.SetPageIndex(1);
    EXPECT_EQ(Widget<QTabWidget>(notebook)->currentIndex(), 1);
    // One change from the model's own SetPageIndex; the tab widget's signal about its new tab must
    // not add a second.
    EXPECT_EQ(pageChanges, 1);
    EXPECT_EQ(userEvents, 0);
}

TEST_F(SmallForm, ClickOnARowSelectsItAndRaisesClick) {
    FillList();
    int clicks = 0, doubleClicks = 0;
    list.OnClick.Set([&](ui::Control&) { ++clicks; });
    list.OnDblClick.Set([&](ui::Control&) { ++doubleClicks; });
    auto* widget = Widget<QListWidget>(list);

    // An item view takes its mouse events in the viewport, the area inside frame and scroll bars,
    // so the click goes there and not to the list widget.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, RowCenter(3));
    EXPECT_EQ(list.itemIndex(), 3);
    EXPECT_EQ(widget->currentRow(), 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.activeControl(), &list);

    // Moving with the arrow keys counts as a click too: row 4 is selected and the counter goes to
    // two.
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(list.itemIndex(), 4);
    EXPECT_EQ(clicks, 2);

    // A double click is a click and then a second press that comes as the double click.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, RowCenter(5));
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, RowCenter(5));
    QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, RowCenter(5));
    EXPECT_EQ(list.itemIndex(), 5);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(SmallForm, RightButtonKeepsTheSelectionAndReportsItsRelease) {
    FillList();
    list.SetItemIndex(1);
    int clicks = 0;
    std::vector<std::pair<ui::MouseButton, ui::Point>> ups;
    list.OnClick.Set([&](ui::Control&) { ++clicks; });
    list.OnMouseUp.Set([&](ui::Control&, ui::MouseButton b, ui::Point at) { ups.emplace_back(b, at); });
    auto* widget = Widget<QListWidget>(list);
    // Taken once and used for both press and release, so that the reported point can be compared
    // with it exactly.
    QPoint at = RowCenter(4);

    // A right press neither moves the selection nor reports anything yet. Row 1 stays selected
    // while the button goes down over row 4.
    QTest::mousePress(widget->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(list.itemIndex(), 1);
    EXPECT_EQ(widget->currentRow(), 1);
    EXPECT_TRUE(ups.empty());
    QTest::mouseRelease(widget->viewport(), Qt::RightButton, {}, at);
    // The release reports once, and the point is handed on in the viewport's coordinates
    // unchanged. That lets a handler find the row under the pointer, even though the selected row
    // is another one.
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].first, ui::MouseButton::Right);
    EXPECT_EQ(ups[0].second, (ui::Point{at.x(), at.y()}));
    EXPECT_EQ(widget->indexAt(QPoint(ups[0].second.x, ups[0].second.y)).row(), 4)
        << "the point is the list's own, on the row under it";
    EXPECT_EQ(list.itemIndex(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(SmallForm, ListPointsNameTheRowShownThereAfterScrolling) {
    // Three ways to scroll: by the user, as a side effect of selecting an entry, and directly.
    // After each, the model's top entry and the view's must name the same row.
    const std::pair<const char*, std::function<void(SmallForm&)>> cases[] = {
        {"the user goes to the end with a key",
         [](SmallForm& f) {
             QTest::mouseClick(f.Widget<QListWidget>(f.list)->viewport(), Qt::LeftButton, {}, f.RowCenter(0));
             QTest::keyClick(f.Widget<QListWidget>(f.list), Qt::Key_End);
         }},
        {"code selects an entry out of sight", [](SmallForm& f) { f.list.SetItemIndex(17); }},
        {"code sets the top entry", [](SmallForm& f) { f.list.SetTopIndex(6); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        // The list outlives each round, so it is refilled and brought back to its first row.
        // Without that, the check that the top is above zero could pass on the scrolling of the
        // round before.
        list.Clear();
        FillList();
        list.SetItemIndex(0);
        list.SetTopIndex(0);
        act(*this);
        auto* widget = Widget<QListWidget>(list);
        // A point just inside the upper left corner of the viewport belongs to the first row in
        // sight.
        int top = widget->indexAt(QPoint(4, 2)).row();
        EXPECT_GT(top, 0) << "the list scrolled";
        EXPECT_EQ(list.topIndex(), top);
        std::vector<ui::Point> ups;
        list.OnMouseUp.Set([&](ui::Control&, ui::MouseButton, ui::Point at) { ups.push_back(at); });
        // The right button is used because it leaves the selection alone. With a top of 6 the
        // click goes to row 8, and the reported point must lead back to row 8.
        QTest::mouseClick(widget->viewport(), Qt::RightButton, {}, RowCenter(top + 2));
        ASSERT_EQ(ups.size(), 1u);
        EXPECT_EQ(widget->indexAt(QPoint(ups[0].x, ups[0].y)).row(), top + 2);
        // The handler refers to the points of this round and must be gone before they are.
        list.OnMouseUp.Clear();
    }
}

TEST_F(SmallForm, ChoosingInTheDropDownListRaisesChange) {
    for (const char* colour : {"赤", "青", "黄"}) combo.Add(Cp932(colour));
    combo.SetItemIndex(0);
    int changes = 0;
    combo.OnChange.Set([&](ui::Control&) { ++changes; });
    auto* widget = Widget<QComboBox>(combo);

    // With the list closed, the key moves the choice directly from 0 to 1, and that is one change.
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(combo.itemIndex(), 1);
    EXPECT_EQ(changes, 1);

    // With the list open, Down just moves the highlight from 1 to 2, and Return makes the choice.
    // Together they give a single further change, so the total is two.
    QTest::mouseClick(widget, Qt::LeftButton);
    ASSERT_TRUE(widget->view()->isVisible()) << "the list drops down";
    QTest::keyClick(widget->view(), Qt::Key_Down);
    QTest::keyClick(widget->view(), Qt::Key_Return);
    EXPECT_FALSE(widget->view()->isVisible());
    EXPECT_EQ(combo.itemIndex(), 2);
    EXPECT_EQ(widget->currentText(), U("黄"));
    EXPECT_EQ(changes, 2);
}

TEST_F(SmallForm, ClickOnACheckBoxTogglesIt) {
    int clicks = 0;
    check.OnClick.Set([&](ui::Control&) { ++clicks; });
    auto* widget = Widget<QCheckBox>(check);
    // Each click is one toggle and one OnClick. Model and widget are compared after both, so a
    // toggle applied twice, once by Qt and once by the model, would show.
    ClickCheckBox();
    EXPECT_TRUE(check.checked());
    EXPECT_TRUE(widget->isChecked());
    EXPECT_EQ(form.activeControl(), &check);
    ClickCheckBox();
    EXPECT_FALSE(check.checked());
    EXPECT_FALSE(widget->isChecked());
    EXPECT_EQ(clicks, 2);
}

TEST_F(SmallForm, SpeedButtonsStayDownAsTheirGroupSaysAndTakeNoFocus) {
    // Speed1 may be up with its group; Speed2's group always keeps one down.
    const std::pair<ui::SpeedButton*, std::vector<bool>> cases[] = {
        {&speed, {true, false, true}},
        {&speedStays, {true, true, true}},
    };
    auto* line = Widget<QLineEdit>(edit);
    ClickInto(line);
    int exits = 0;
    // The counter runs through both groups: six clicks in all may not take the focus from the edit
    // even once.
    edit.OnExit.Set([&](ui::Control&) { ++exits; });
    for (const auto& [speedButton, downs] : cases) {
        SCOPED_TRACE(speedButton->name());
        int clicks = 0;
        speedButton->OnClick.Set([&](ui::Control&) { ++clicks; });
        for (bool down : downs) {
            QTest::mouseClick(view->WidgetOf(*speedButton), Qt::LeftButton);
            EXPECT_EQ(speedButton->down(), down);
            EXPECT_EQ(Widget<QToolButton>(*speedButton)->isChecked(), down);
        }
        // A click that leaves the button down is still reported, so there are three clicks even
        // where the state changed once.
        EXPECT_EQ(clicks, static_cast<int>(downs.size()));
        speedButton->OnClick.Clear();
    }
    EXPECT_EQ(QApplication::focusWidget(), line);
    EXPECT_EQ(form.activeControl(), &edit);
    EXPECT_EQ(exits, 0);
}

TEST_F(SmallForm, SpinButtonArrowsRaiseUpAndDown) {
    std::vector<std::string> log;
    spin.OnUpClick.Set([&](ui::Control&) { log.push_back("up"); });
    spin.OnDownClick.Set([&](ui::Control&) { log.push_back("down"); });
    // The two arrows have no controls of their own; they are found by the control's name with
    // ".Up" or ".Down" after it.
    auto* up = view->findChild<QToolButton*>("Spin1.Up");
    auto* down = view->findChild<QToolButton*>("Spin1.Down");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(log, (std::vector<std::string>{"up", "down", "down"}));
}

// A list whose entries are wider than its box scrolls sideways to them; one whose entries fit
// shows no scroll bar.
// The drop-down list keeps its entries in step through appends, replacements and removals,
// in the model's order, with the model's selection and no change event.
TEST_F(SmallForm, ADropDownListFollowsItsEntriesWithoutAChange) {
    int changes = 0;
    combo.OnChange.Set([&](ui::Control&) { ++changes; });
    auto* widget = Widget<QComboBox>(combo);
    // Read from the widget at each step, so its rows are compared with the expected ones in order
    // and not just by number.
    auto texts = [&] {
        std::vector<QString> shown;
        for (int i = 0; i < widget->count(); ++i) shown.push_back(widget->itemText(i));
        return shown;
    };
    // One step of the sequence: what is done to the model, then the entries and the current index
    // that the widget must show. An index of -1 means that nothing is selected.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<QString> entries;
        int current;
    };
    // The steps build on one another and cannot be reordered. The selection set on 黄 in the first
    // stays at 2 while entries are replaced and appended; deleting 黄 leaves -1, with no neighbour
    // taking its place. In the last step clearing and refilling are one update, which ends on 女 at
    // index 1.
    const std::vector<Step> steps = {
        {"three appended at once",
         [&] {
             combo.BeginUpdate();
             for (const char* colour : {"赤", "青", "黄"}) combo.Add(Cp932(colour));
             combo.SetItemIndex(2);
             combo.EndUpdate();
         },
         {U("赤"), U("青"), U("黄")},
         2},
        {"one replaced and two appended in one update",
         [&] {
             combo.BeginUpdate();
             combo.SetEntry(1, Cp932("緑"));
             combo.Add(Cp932("白"));
             combo.Add(Cp932("黒"));
             combo.EndUpdate();
         },
         {U("赤"), U("緑"), U("黄"), U("白"), U("黒")},
         2},
        {"an entry appended alone",
         [&] { combo.Add(Cp932("紫")); },
         {U("赤"), U("緑"), U("黄"), U("白"), U("黒"), U("紫")},
         2},
        {"the selected entry deleted", [&] { combo.Delete(2); }, {U("赤"), U("緑"), U("白"), U("黒"), U("紫")}, -1},
        {"cleared and refilled in one update",
         [&] {
             combo.BeginUpdate();
             combo.Clear();
             combo.Add(Cp932("男"));
             combo.Add(Cp932("女"));
             combo.SetItemIndex(1);
             combo.EndUpdate();
         },
         {U("男"), U("女")},
         1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(texts(), step.entries);
        EXPECT_EQ(widget->currentIndex(), step.current);
    }
    // The counter covers every step, including those that set or lose the selection.
    EXPECT_EQ(changes, 0);
}

TEST_F(SmallForm, AnEntryWiderThanTheListGetsAHorizontalScrollBar) {
    auto* widget = Widget<QListWidget>(list);
    list.Add(Cp932("短い"));
    QTest::qWait(50);  // the view lays its entries out after a moment
    EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());
    list.Add(Cp932("ソフィア                                          012 003"));
    // The layout happens some time after the entry was added, so the bar is waited for, at most
    // two seconds, instead of being looked for once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget->horizontalScrollBar()->isVisible(); }, 2000));
    // Scrolled as far as it goes, the right edge of the long entry, in viewport coordinates, must
    // not lie beyond the viewport's width. A range that is too short would leave the end of the
    // text cut off.
    widget->horizontalScrollBar()->setValue(widget->horizontalScrollBar()->maximum());
    const QRect last = widget->visualItemRect(widget->item(1));
    EXPECT_LE(last.right(), widget->viewport()->width()) << "the end of the long entry can be brought into view";
}

// A wheel turned over a drop-down list or a spin button changes it only while it has the focus.
TEST_F(SmallForm, TheWheelChangesADropDownOrASpinButtonOnlyWithTheFocus) {
    for (const char* sex : {"男", "女"}) combo.Add(Cp932(sex));
    combo.SetItemIndex(0);
    int changes = 0;
    combo.OnChange.Set([&](ui::Control&) { ++changes; });
    std::vector<std::string> steps;
    spin.OnUpClick.Set([&](ui::Control&) { steps.push_back("up"); });
    spin.OnDownClick.Set([&](ui::Control&) { steps.push_back("down"); });
    auto* comboWidget = Widget<QComboBox>(combo);
    QWidget* spinWidget = view->WidgetOf(spin);
    // The wheel event is built by hand with the angle in its vertical part: -120 is one notch
    // down, which goes to the next entry, and 120 is one notch up.
    auto wheel = [](QWidget* target, int delta) {
        const QPointF at = QPointF(target->rect().center());
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    QTest::mouseClick(Widget<QLineEdit>(edit), Qt::LeftButton);  // the focus elsewhere
    // hasFocus is false in a window that is not active, so the checks on focus mean something just
    // after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    // Entry 0 has one below it, so the notch down would have somewhere to go; that the index stays
    // 0 shows the turn was ignored and not merely stopped at an end.
    wheel(comboWidget, -120);
    wheel(spinWidget, 120);
    EXPECT_EQ(combo.itemIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(steps.empty());
    // A widget with Qt's WheelFocus policy takes the focus as soon as the wheel turns over it, and
    // the next notch would then change the choice.
    EXPECT_FALSE(comboWidget->hasFocus()) << "the wheel gave the drop-down the focus";

    // The same notch as before now counts: the index goes from 0 to 1 with one change, and for the
    // spin button one notch each way gives one "up" and one "down".
    comboWidget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(comboWidget->hasFocus());
    wheel(comboWidget, -120);
    EXPECT_EQ(combo.itemIndex(), 1);
    EXPECT_EQ(changes, 1);
    spinWidget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinWidget->hasFocus());
    wheel(spinWidget, 120);
    wheel(spinWidget, -120);
    EXPECT_EQ(steps, (std::vector<std::string>{"up", "down"}));
}

TEST_F(SmallForm, TypingInAGridCellReachesOnSetEditText) {
    grid.SetCell(1, 2, "3");
    std::vector<std::tuple<int, int, std::string>> edits;
    std::vector<std::pair<int, int>> selected;
    grid.OnSetEditText.Set([&](ui::Control&, int c, int r, const std::string& t) { edits.emplace_back(c, r, t); });
    grid.OnSelectCell.Set([&](ui::Control&, int c, int r, bool&) { selected.emplace_back(c, r); });
    auto* table = Widget<QTableView>(grid);
    QModelIndex cell = table->model()->index(1, 0);  // below the fixed row, right of the fixed column

    // A single click both selects the cell and opens its editor. OnSelectCell is told grid
    // coordinates, so view index(1, 0) arrives as column 1, row 2.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(grid.row(), 2);
    // The editor is made by the table when it is needed, so it is reached through the focus and
    // not by a name.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor)) << "the cell editor is open";
    // With the cursor at the end the digits are added to the "3" already in the cell: "37", then
    // "375". Each key reports the whole text so far, not just the new digit.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "75");
    EXPECT_EQ(edits, (std::vector<std::tuple<int, int, std::string>>{{1, 2, "37"}, {1, 2, "375"}}));
    EXPECT_EQ(grid.Cell(1, 2), "375");

    TypeText(editor, U("😀"));
    // Still two: a refused character raises no edit.
    EXPECT_EQ(edits.size(), 2u);
    EXPECT_EQ(static_cast<QLineEdit*>(editor)->text(), U("375")) << "the editor refuses what the cell cannot hold";
}

// A cell with a byte limit takes typing up to it, a double-byte character counting two, and
// stops there as an edit field does; the cell beside it has none.
TEST_F(SmallForm, TypingInACellStopsAtItsByteLimit) {
    // The function is asked with column and row and answers in bytes; zero stands for no limit.
    grid.CellMaxLength = [](int col, int row) { return col == 1 && row == 1 ? std::size_t{5} : std::size_t{0}; };
    auto* table = Widget<QTableView>(grid);
    // Takes grid coordinates, turns them into the view's by subtracting the fixed row and column,
    // and types into the editor that the click opened. It returns null if the focus did not land
    // in a line edit.
    auto typeInto = [&](int col, int row, const QString& text) -> QWidget* {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row - 1, col - 1)).center());
        QWidget* editor = QApplication::focusWidget();
        if (!qobject_cast<QLineEdit*>(editor)) return nullptr;
        TypeText(editor, text);
        return editor;
    };
    QWidget* editor = typeInto(1, 1, U("アイウ"));
    ASSERT_NE(editor, nullptr) << "the cell editor is open";
    EXPECT_EQ(grid.Cell(1, 1), Cp932("アイ")) << "the third character would need bytes 5 and 6";
    // アイ fills four of the five bytes, so "x" still fits and "y" would be the sixth.
    TypeText(editor, U("x"));
    EXPECT_EQ(grid.Cell(1, 1), Cp932("アイx"));
    TypeText(editor, U("y"));
    EXPECT_EQ(grid.Cell(1, 1), Cp932("アイx"));
    // Ten letters, twice the limit of the cell beside it, go in whole. The result of typeInto is
    // not looked at, since an editor that failed to open would show in the cell's text.
    typeInto(2, 1, U("abcdefghij"));
    EXPECT_EQ(grid.Cell(2, 1), "abcdefghij");
}

// A grid's fixed row and column are the view's headers, exactly as high and as wide as the
// grid has them (here less than a line of the font), so the cells start right after them; a
// grid without one shows no header on that side.
TEST_F(SmallForm, AGridsFixedRowAndColumnAreHeadersOfTheirSize) {
    // A second form on the same desktop, with a view of its own. Being local to the test, it is
    // destroyed before the fixture's desktop.
    ui::Form grids{"Grids", desktop};
    struct Shape {
        int fixedCols, fixedRows;
    };
    // The four combinations of a fixed column and a fixed row, so that each header is seen both
    // with and without the other.
    const std::vector<Shape> shapes = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    std::vector<ui::StringGrid*> made;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // The grids stand side by side, 120 wide and 10 apart: their left edges are at 8, 138, 268
        // and 398.
        auto& g = grids.Add<ui::StringGrid>(
            "Grid" + std::to_string(i), nullptr, Rect{8 + 130 * static_cast<int>(i), 8, 120, 90});
        g.fixedCols = shapes[i].fixedCols;
        g.fixedRows = shapes[i].fixedRows;
        g.SetSize(3, 3);
        g.SetColWidth(0, 40);
        g.SetRowHeight(0, 9);
        g.SetColWidth(1, 3);  // narrower than any header text: nothing widens it
        g.SetRowHeight(1, 4);
        g.SetCell(1, 0, Cp932("値"));
        g.SetCell(0, 1, Cp932("知性"));
        made.push_back(&g);
    }
    // The grids get their sizes and titles before the view is made, so the headers are built from
    // them and not adjusted later.
    desktop.FormCreated(grids);
    grids.Show();
    FormView* gridsView = desktop.ViewOf(grids);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gridsView));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const ui::StringGrid& g = *made[i];
        SCOPED_TRACE(g.name());
        auto* table = qobject_cast<QTableView*>(gridsView->WidgetOf(g));
        ASSERT_NE(table, nullptr);
        QHeaderView* top = table->horizontalHeader();
        QHeaderView* left = table->verticalHeader();
        // The headers read their titles from the same model as the cells, so the two cannot drift
        // apart.
        EXPECT_EQ(top->model(), table->model());
        EXPECT_EQ(left->model(), table->model());
        EXPECT_EQ(top->isVisible(), g.fixedRows > 0);
        EXPECT_EQ(left->isVisible(), g.fixedCols > 0);
        // The view adds one pixel to a size, as it does for the cells further down: a fixed row of
        // 9 gives a header 10 high, and a fixed column of 40 one that is 41 wide.
        const int topHeight = g.fixedRows > 0 ? 9 + 1 : 0;
        const int leftWidth = g.fixedCols > 0 ? 40 + 1 : 0;
        // The size is compared just where the header shows; for a hidden one the position of the
        // viewport below tells that it takes no room.
        if (g.fixedRows > 0) {
            EXPECT_EQ(top->height(), topHeight);
        }
        if (g.fixedCols > 0) {
            EXPECT_EQ(left->width(), leftWidth);
        }
        const int frame = table->frameWidth();
        // The cells must begin right where frame and headers end. A header that kept a minimum
        // height for its font would push this corner down.
        EXPECT_EQ(table->viewport()->geometry().topLeft(), QPoint(frame + leftWidth, frame + topHeight));
        // The first cell right of the fixed column and below the fixed row, at its size.
        const QRect first = table->visualRect(table->model()->index(0, 0));
        EXPECT_EQ(first.topLeft(), QPoint(0, 0));
        // The view's column 0 is the grid's first column that is not fixed: with one fixed column
        // it is grid column 1, 3 + 1 = 4 wide, and without one it is grid column 0, 41 wide. Rows
        // follow the same rule, with heights of 5 and 10.
        EXPECT_EQ(table->columnWidth(0), g.ColWidth(g.fixedCols) + 1);
        EXPECT_EQ(table->rowHeight(0), g.RowHeight(g.fixedRows) + 1);
        // The user does not drag the sizes.
        EXPECT_EQ(top->sectionResizeMode(0), QHeaderView::Fixed);
        EXPECT_EQ(left->sectionResizeMode(0), QHeaderView::Fixed);
    }
    grids.Hide();
}

TEST_F(SmallForm, ReadOnlyGridOpensNoEditor) {
    // The view was made while the grid was editable, so this also shows that the change takes
    // effect on a table that already exists.
    grid.SetEditable(false);
    int edits = 0;
    grid.OnSetEditText.Set([&](ui::Control&, int, int, const std::string&) { ++edits; });
    auto* table = Widget<QTableView>(grid);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    // After the click the focus is on the table itself; an open editor would have taken it, as in
    // the editable grid.
    EXPECT_EQ(QApplication::focusWidget(), table);
    // Typing can open an editor on the current cell in Qt's item views, so a key is tried as well
    // as the click.
    QTest::keyClicks(table, "7");
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(grid.Cell(1, 1), "");
}

TEST_F(SmallForm, ClickOnATabTurnsThePage) {
    int changes = 0;
    notebook.OnChange.Set([&](ui::Control&) { ++changes; });
    auto* tabs = Widget<QTabWidget>(notebook);
    EXPECT_EQ(tabs->tabText(0), U("一頁"));
    EXPECT_EQ(tabs->tabText(1), U("二頁"));
    EXPECT_FALSE(view->WidgetOf(pageEdit)->isVisible());

    // The tabs are drawn by the tab bar, so the click goes there, to the middle of the second tab.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(notebook.pageIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(view->WidgetOf(pageEdit)->isVisible());

    // Turned back by code, the tab widget follows and hides the edit on the page behind.
    notebook.SetPageIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(view->WidgetOf(pageEdit)->isVisible());
}

// One row of the key table. The seen list names the handlers in the order they must be called, and
// typed is the text left in the edit.
struct KeyCase {
    const char* name;
    bool preview;
    bool formConsumes, controlConsumes;
    std::vector<std::string> seen;
    const char* typed;  // what the edit holds afterwards
};

TEST_F(SmallForm, FormSeesKeysFirstWhenPreviewingAndAConsumedKeyStopsThere) {
    // A handler consumes a key by setting it to zero. Consumed by the form, it reaches neither the
    // control nor the text; consumed by the control, the form has seen it but "q" is not typed.
    // Without preview the form's handler is not called, so its wish to consume has no effect.
    const KeyCase cases[] = {
        {"previewed and consumed by the form", true, true, false, {"form"}, ""},
        {"previewed and passed on", true, false, false, {"form", "control"}, "q"},
        {"not previewed", false, true, false, {"control"}, "q"},
        {"consumed by the control", true, false, true, {"form", "control"}, ""},
    };
    auto* line = Widget<QLineEdit>(edit);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        edit.SetText("");
        // Switched on the living form: the setting counts when the key comes, not when the view is
        // made.
        form.keyPreview = c.preview;
        std::vector<std::string> seen;
        form.OnKeyDown.Set([&](ui::Form&, int& key, ui::ShiftState) {
            EXPECT_EQ(key, 'Q');
            seen.push_back("form");
            if (c.formConsumes) key = 0;
        });
        edit.OnKeyDown.Set([&](ui::Control&, int& key, ui::ShiftState) {
            EXPECT_EQ(key, 'Q');
            seen.push_back("control");
            if (c.controlConsumes) key = 0;
        });
        ClickInto(line);
        QTest::keyClick(line, 'q');
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(edit.text(), c.typed);
        EXPECT_EQ(line->text(), U(c.typed));
    }
}

TEST_F(SmallForm, LeavingTheEditRaisesItsExitBeforeTheButtonsClick) {
    std::vector<std::string> log;
    auto* line = Widget<QLineEdit>(edit);
    ClickInto(line);
    ASSERT_EQ(form.activeControl(), &edit);
    // The handlers are set after the edit has the focus, so the log holds just what the click on
    // the button sets off.
    edit.OnExit.Set([&](ui::Control&) { log.push_back("exit Edit1"); });
    button.OnEnter.Set([&](ui::Control&) { log.push_back("enter Button1"); });
    button.OnClick.Set([&](ui::Control&) { log.push_back("click Button1"); });
    QTest::mouseClick(view->WidgetOf(button), Qt::LeftButton);
    // The order lets an exit handler check or store the field before the button acts. The focus
    // therefore has to move, in the model too, before the click is raised.
    EXPECT_EQ(log, (std::vector<std::string>{"exit Edit1", "enter Button1", "click Button1"}));
    EXPECT_EQ(QApplication::focusWidget(), view->WidgetOf(button));
}

// One way of leaving the edit. The target is the control that must become active once the exit
// handler no longer refuses.
struct RefusedMove {
    const char* name;
    ui::Control* target;
    std::function<void(SmallForm&)> move;  // the move that the exit handler refuses
};

TEST_F(SmallForm, RefusedFocusChangeKeepsTheEditAndDropsOnlyThatPress) {
    // The moves cover mouse and keyboard. The last one lets go of the button outside it: no click
    // would come from that anyway, but the dropped press must not linger and swallow the next
    // proper click.
    const RefusedMove cases[] = {
        {"click on the button", &button,
         [](SmallForm& f) { QTest::mouseClick(f.view->WidgetOf(f.button), Qt::LeftButton); }},
        {"click on the check box", &check, [](SmallForm& f) { f.ClickCheckBox(); }},
        {"tab key to the button", &button,
         [](SmallForm& f) { QTest::keyClick(f.Widget<QLineEdit>(f.edit), Qt::Key_Tab); }},
        {"press on the button released outside it", &button,
         [](SmallForm& f) {
             QTest::mousePress(f.view->WidgetOf(f.button), Qt::LeftButton);
             QTest::mouseRelease(f.view->WidgetOf(f.button), Qt::LeftButton, {}, QPoint(-20, -20));
         }},
    };
    auto* line = Widget<QLineEdit>(edit);
    for (const RefusedMove& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended with its target active, so the edit takes the focus back first.
        // OnExit has been cleared by then, so nothing refuses or counts this move.
        ClickInto(line);
        ASSERT_EQ(form.activeControl(), &edit);
        bool refuse = true;
        int exits = 0, clicks = 0;
        edit.OnExit.Set([&](ui::Control&) {
            ++exits;
            if (refuse) form.AbortFocusChange();
        });
        auto clicked = [&](ui::Control&) { ++clicks; };
        button.OnClick.Set(clicked);
        check.OnClick.Set(clicked);
        // The check box case ends with the box checked by its allowed click; the later rounds need
        // it off again for their checks below.
        check.SetChecked(false);

        c.move(*this);
        // The handler runs once for the refused move. Putting the focus back into the edit must
        // not count as another exit.
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(check.checked());
        // Qt toggles a check box by itself on a click, so the widget is checked besides the model:
        // the dropped press may not leave a tick behind.
        EXPECT_FALSE(Widget<QCheckBox>(check)->isChecked());
        EXPECT_EQ(form.activeControl(), &edit);
        EXPECT_EQ(QApplication::focusWidget(), line);

        // The next press, once the field lets go, is a click again.
        refuse = false;
        if (c.target == &check)
            ClickCheckBox();
        else
            QTest::mouseClick(view->WidgetOf(*c.target), Qt::LeftButton);
        // Two exits in all, the refused one and the allowed one, and one click from the press that
        // was let through.
        EXPECT_EQ(exits, 2);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(form.activeControl(), c.target);
        // The handler refers to the flag and counter of this round, and the next round leaves the
        // edit's surroundings again before setting its own.
        edit.OnExit.Clear();
    }
}

QMimeData* FileUrls(const std::vector<QUrl>& urls) {
    // The caller owns the result and has to keep it alive while events use it, as a drag or drop
    // event holds just a pointer to the data. The tests wrap it in a unique_ptr.
    auto* mime = new QMimeData;
    mime->setUrls(QList<QUrl>(urls.begin(), urls.end()));
    return mime;
}

TEST_F(SmallForm, DroppedFilesReachOnDropFiles) {
    form.acceptDrops = true;
    std::vector<std::vector<std::filesystem::path>> drops;
    form.OnDropFiles.Set([&](ui::Form&, const std::vector<std::filesystem::path>& paths) { drops.push_back(paths); });
    // Two files with a web address between them: the address is left out, and the files keep their
    // order. One name has kana and a space, which would come through changed if the URL's escapes
    // or an 8-bit encoding were passed on.
    std::unique_ptr<QMimeData> mime(
        FileUrls({QUrl::fromLocalFile(U("/tmp/save.lde")), QUrl(U("https://example.com/a.chr")),
                  QUrl::fromLocalFile(U("/tmp/セーブ/キャラ 1.chr"))}));
    QPoint at(200, 150);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // The view is asked first whether it takes the drag, as a real drag would do before dropping.
    QApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(drops.empty()) << "handled inside the drop, while the file manager waits for its end";
    // The drop was merely queued; this delivers it without running a full event loop.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(drops.size(), 1u);
    // Japanese names whole, as the platform names them (UTF-16 on Windows).
    EXPECT_EQ(drops[0], (std::vector<std::filesystem::path>{
                            std::filesystem::path(u8"/tmp/save.lde").make_preferred(),
                            std::filesystem::path(u8"/tmp/セーブ/キャラ 1.chr").make_preferred()}));

    // Nothing but a web address: no files to hand on.
    std::unique_ptr<QMimeData> web(FileUrls({QUrl(U("https://example.com/a.chr"))}));
    // The drop is sent and the queue emptied as before, but the handler is not called with an
    // empty list: the count stays at one from the first drop.
    QDropEvent webDrop(QPointF(at), Qt::CopyAction, web.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &webDrop);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(drops.size(), 1u);
}

// A real drag goes to the innermost widget under the pointer that takes drops, looking
// outwards from there; files dropped on a field or list must reach the window, not be typed
// into the field as text.
TEST_F(SmallForm, FilesDroppedOverAFieldOrListGoToTheWindow) {
    for (const ui::Control* control : std::initializer_list<const ui::Control*>{&edit, &memo, &list, &combo, &grid}) {
        QWidget* widget = view->WidgetOf(*control);
        QPoint over = widget->mapTo(view, widget->rect().center());
        // childAt gives the innermost widget at the point, for a list its viewport and not the
        // list itself, so the search starts as deep as a real drag does.
        QWidget* target = view->childAt(over);
        ASSERT_NE(target, nullptr) << control->name();
        while (target && !target->acceptDrops()) target = target->parentWidget();
        // The walk outwards may stop at nothing before the view. If not even the view took drops,
        // the target would end as null and fail here.
        EXPECT_EQ(target, view) << control->name();
    }
}

TEST_F(SmallForm, FormThatTakesNoDropsRefusesTheDrag) {
    form.acceptDrops = false;
    int drops = 0;
    form.OnDropFiles.Set([&](ui::Form&, const std::vector<std::filesystem::path>&) { ++drops; });
    std::unique_ptr<QMimeData> mime(FileUrls({QUrl::fromLocalFile(U("/tmp/save.lde"))}));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // Cleared beforehand, so that the check after the event shows what the view did and not how
    // the event began.
    enter.setAccepted(false);
    QApplication::sendEvent(view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The drop is sent although the drag was refused. A desktop would not go this far, but the
    // handler must stay silent even then.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(drops, 0);
}

// A view that puts off the pages behind: their widgets are made once the window has been
// painted and the loop waits, or at once when a page of theirs is turned to; either way they
// show the model's state as it is then.
class DeferredPages : public ::testing::Test {
protected:
    // The first page is chosen before the view is made, so that it is the one built at once; the
    // second argument of FormCreated puts off the others. The form is not shown here, because the
    // tests look at the time before and after Show.
    DeferredPages() {
        form.clientWidth = 300;
        form.clientHeight = 200;
        notebook.SetPageIndex(0);
        desktop.FormCreated(form, true);
        view = desktop.ViewOf(form);
    }
    QTabWidget* Tabs() const { return qobject_cast<QTabWidget*>(view->WidgetOf(notebook)); }
    // An event loop that runs until it has waited for input a while, as the program's does.
    static void RunUntilIdle() {
        // The loop really goes to sleep between events for these 50 ms. processEvents would return
        // without waiting, and work that starts when the loop is idle might not get its turn.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QtDesktop desktop;
    ui::Form form{"Deferred", desktop};
    // It stands on no page, so it has its widget from the start, as the edit on the first page
    // does.
    ui::Edit& outside = form.Add<ui::Edit>("EditOutside", nullptr, Rect{8, 8, 80, 20});
    ui::TabNotebook& notebook = form.Add<ui::TabNotebook>("Notebook1", nullptr, Rect{8, 40, 280, 150});
    ui::TabPage& pageA = notebook.AddPage("PageA", Cp932("一頁"));
    ui::TabPage& pageB = notebook.AddPage("PageB", Cp932("二頁"));
    ui::TabPage& pageC = notebook.AddPage("PageC", Cp932("三頁"));
    ui::Edit& editA = form.Add<ui::Edit>("EditA", &pageA, Rect{8, 8, 80, 20});
    ui::Edit& editB = form.Add<ui::Edit>("EditB", &pageB, Rect{8, 8, 80, 20});
    ui::ListBox& listB = form.Add<ui::ListBox>("ListB", &pageB, Rect{8, 40, 80, 60});
    ui::Edit& editC = form.Add<ui::Edit>("EditC", &pageC, Rect{8, 8, 80, 20});
    FormView* view = nullptr;
};

TEST_F(DeferredPages, ThePagesBehindAreMadeAfterTheFirstPaintWithTheModelsStateThen) {
    // What shows at first is made at once; for the pages behind, WidgetOf gives null until their
    // widgets exist, so callers must reckon with that.
    EXPECT_NE(view->WidgetOf(outside), nullptr);
    EXPECT_NE(view->WidgetOf(editA), nullptr);
    EXPECT_EQ(view->WidgetOf(editB), nullptr);
    EXPECT_EQ(view->WidgetOf(editC), nullptr);
    // Not before the window was painted, however long the loop waits.
    RunUntilIdle();
    EXPECT_TRUE(view->HasDeferred());

    // The model is changed while these controls have no widgets. Nothing can be shown yet, so the
    // state must be read when the widgets are made, and not copied earlier.
    editB.SetText("later");
    listB.Add("one");
    listB.Add("two");
    listB.SetItemIndex(1);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    RunUntilIdle();
    // Made without turning a page: painting the window and letting the loop wait is enough.
    ASSERT_FALSE(view->HasDeferred());
    auto* b = qobject_cast<QLineEdit*>(view->WidgetOf(editB));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), U("later"));
    EXPECT_EQ(b->objectName(), U("EditB"));
    // Entries and selection both arrive, though they were set before there was a list widget to
    // receive them.
    auto* list = qobject_cast<QListWidget*>(view->WidgetOf(listB));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(b->parentWidget(), Tabs()->widget(1));
    // The third page is made as well, although nothing on it was changed or shown.
    EXPECT_NE(view->WidgetOf(editC), nullptr);

    // They are watched like the rest: typed text reaches the model.
    notebook.SetPageIndex(1);
    QTRY_VERIFY(b->isVisible());
    b->setFocus();
    QTest::keyClick(b, Qt::Key_End);  // a filled field shows its text from the start
    QTest::keyClicks(b, "x");
    EXPECT_EQ(editB.text(), "laterx");
}

TEST_F(DeferredPages, APageTurnedToBeforeItIsMadeIsMadeFirst) {
    form.Show();
    notebook.SetPageIndex(2);  // by the model, before the loop ran
    // Checked right after the page was turned, with no event loop in between. HasDeferred is
    // false, so turning to one page made the widgets of the other page behind as well.
    ASSERT_FALSE(view->HasDeferred());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    auto* c = qobject_cast<QLineEdit*>(view->WidgetOf(editC));
    ASSERT_NE(c, nullptr);
    QTRY_VERIFY(c->isVisible());
    EXPECT_EQ(c->geometry(), QRect(8, 8, 80, 20));
}

TEST_F(DeferredPages, ATabTurnedByTheUserBeforeThePageIsMadeShowsItsWidgets) {
    form.Show();
    // Show alone does not make the pages; this confirms that the turn below comes while they are
    // still missing.
    ASSERT_TRUE(view->HasDeferred());
    Tabs()->setCurrentIndex(1);  // as a click on the tab does
    // The model follows the tab and the widgets are made within the same call, so the user does
    // not get to see an empty page first.
    EXPECT_EQ(notebook.pageIndex(), 1);
    ASSERT_FALSE(view->HasDeferred());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    auto* b = view->WidgetOf(editB);
    ASSERT_NE(b, nullptr);
    QTRY_VERIFY(b->isVisible());
    EXPECT_TRUE(view->WidgetOf(listB)->isVisible());
}

}  // namespace
}  // namespace kova::qt
