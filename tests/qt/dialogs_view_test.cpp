// The dialogs in real widgets, opened from the main window over the demo save: a dump cell
// edited in the grid by keys reaches the record, the known bytes are framed, and the item
// dialog's choice list opens on a double click and writes the entry picked with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "demo_data.h"
#include "dialogs/dump_dialog.h"
#include "dialogs/formation_dialog.h"
#include "dialogs/item_dialog.h"
#include "dialogs/profile_dialog.h"
#include "formats/char_field_table.h"
#include "formats/item_field_table.h"
#include "main_window/main_window.h"
#include "qt/qt_desktop.h"
#include "qt/qt_text.h"
#include "qt_test_support.h"
#include "support/named.h"
#include "support/temp_dir.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova {
namespace {

using test::U;

class DialogsView : public ::testing::Test {
protected:
    DialogsView() {
        desktop.FormCreated(window);
        window.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(window)));
    }
    // The dialog's widget named `name`, once the dialog has its view.
    template <typename W>
    W* Widget(const ui::Form& form, const char* name) {
        qt::FormView* view = desktop.ViewOf(form);
        return view ? view->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    void Unseal() {
        // Open, without its question: the seal is not under test here.
        test::Named<ui::SpeedButton>(window, "SBSeal").SetDown(true);
        state.Catalogue.SetSealed(false);
    }
    // "詳細表示" on held item 1 of the page "持ち物".
    ItemDialog& ShowHeldItem1() {
        test::Named<ui::TabNotebook>(window, "TabNote").SetPageIndex(2);
        test::Named<ui::ListBox>(window, "LBHold").userSelect(0);
        window.heldItems().MItemEditClick(nullptr);
        return window.dialogs().Item();
    }

    test::TempDir dir;
    demo::Files files = demo::WriteFiles(dir.path());
    AppState state;
    qt::QtDesktop desktop;
    MainWindow window{state, desktop, {files.save}};
};

// The dialogs are the main window's owned windows: the desktop keeps them above it.
TEST_F(DialogsView, EveryDialogIsOwnedByTheMainWindow) {
    QWindow* main = desktop.ViewOf(window)->windowHandle();
    ASSERT_NE(main, nullptr);
    for (ui::Form* dialog :
         std::initializer_list<ui::Form*>{&window.dialogs().Item(), &window.dialogs().Dump(),
                                          &window.dialogs().Profile(), &window.dialogs().Formation()}) {
        SCOPED_TRACE(dialog->name());
        qt::FormView* view = desktop.ViewOf(*dialog);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->windowHandle(), nullptr);
        EXPECT_EQ(view->windowHandle()->transientParent(), main);
    }
    EXPECT_EQ(main->transientParent(), nullptr);
}

// Enter in the profile dialog's author field presses OK, as in a Windows dialog; in the
// comment it is a line break.
TEST_F(DialogsView, EnterInTheProfilesFieldsPressesOKButInTheCommentBreaksTheLine) {
    ProfileDialog& profile = window.dialogs().Profile();
    for (const char* field : {"MMComment", "EDAuthor"}) {
        SCOPED_TRACE(field);
        ui::ModalResult result = ui::ModalResult::None;
        bool stayed = false;
        const bool shown = test::WhileShown(
            [&] { result = profile.ShowModal(); },
            [&]() -> QWidget* {
                QWidget* widget = Widget<QWidget>(profile, field);
                return widget && widget->isVisible() ? widget : nullptr;
            },
            [&](QWidget& widget) {
                widget.setFocus(Qt::MouseFocusReason);
                QTest::keyClick(&widget, Qt::Key_Return);
                stayed = profile.modalResult() == ui::ModalResult::None;  // Qt hides the view once the loop ends
                if (stayed) QTest::keyClick(&widget, Qt::Key_Escape);
            });
        ASSERT_TRUE(shown);
        if (std::string(field) == "EDAuthor") {
            EXPECT_FALSE(stayed);
            EXPECT_EQ(result, ui::ModalResult::OK);
        } else {
            EXPECT_TRUE(stayed) << "Enter in the comment closed the dialog";
            EXPECT_EQ(profile.MMComment->text(), "\r\n");
            EXPECT_EQ(result, ui::ModalResult::Cancel);
        }
    }
}

TEST_F(DialogsView, ADumpCellTypedInTheGridReachesTheCharacterOnApply) {
    Unseal();
    test::Named<ui::TabNotebook>(window, "TabNote").SetPageIndex(0);  // the character mode
    QTest::mouseClick(Widget<QPushButton>(window, "BBDump"), Qt::LeftButton);
    DumpDialog& dump = window.dialogs().Dump();
    ASSERT_TRUE(dump.visible());
    auto* table = Widget<QTableView>(dump, "SGDump");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(dump)));
    EXPECT_EQ(table->model()->rowCount(), DumpDialog::DataRows);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), U("+0"));
    EXPECT_EQ(table->model()->headerData(381, Qt::Vertical).toString(), U("17D0"));
    // 16 columns of 18 pixels behind the offsets' 30, rows of 14, whatever the grid held before.
    EXPECT_EQ(table->verticalHeader()->width(), 30 + 1);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(table->columnWidth(c), 18 + 1) << c;
    for (int r : {0, 1, 4, 5, 381}) EXPECT_EQ(table->rowHeight(r), 14 + 1) << r;

    // Byte 9 (row 1, column 10): a byte of the name, framed; typed over with "7f".
    const CharRecord before = state.Session.Record();
    QModelIndex cell = table->model()->index(0, 9);
    EXPECT_EQ(cell.data().toString(),
              qt::FromCp932(FormatText("%0.02x", {static_cast<std::int32_t>(before.bytes()[9])})));
    EXPECT_TRUE(dump.SGDump->DecorateCell(10, 1).frame.has_value());
    EXPECT_FALSE(dump.SGDump->DecorateCell(9, 3).frame.has_value()) << "byte 40 lies outside the known fields";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell editor is open";
    editor->selectAll();
    QTest::keyClicks(editor, "7f");
    EXPECT_EQ(dump.SGDump->Cell(10, 1), "7f");

    QTest::mouseClick(Widget<QPushButton>(dump, "BBApply"), Qt::LeftButton);
    CharRecord expected = before;
    expected.bytes()[9] = 0x7F;
    EXPECT_EQ(state.Session.Record(), expected);
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(test::Named<ui::Edit>(window, "EDName").text(), state.Session.Record().Name())
        << "the pages show the record as it now is";
}

// A dialog's grid cell keeps its own undo for its own typing: Ctrl+Z there takes back the
// cell's typing, never a step of the character.
TEST_F(DialogsView, ADialogsCellUndoesItsOwnTypingNotTheCharactersStep) {
    Unseal();
    auto& gold = test::Named<ui::Edit>(window, "EDGold");
    gold.userFocus();
    gold.userType("777");
    test::Named<ui::ListBox>(window, "LBHold").userFocus();
    ASSERT_EQ(char_field::Gold.Number(state.Session.Record()), 777);
    test::Named<ui::TabNotebook>(window, "TabNote").SetPageIndex(0);
    QTest::mouseClick(Widget<QPushButton>(window, "BBDump"), Qt::LeftButton);
    DumpDialog& dump = window.dialogs().Dump();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(dump)));
    auto* table = Widget<QTableView>(dump, "SGDump");
    const QModelIndex cell = table->model()->index(0, 9);
    const QString shown = cell.data().toString();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell editor is open";
    editor->selectAll();
    QTest::keyClicks(editor, "7f");
    ASSERT_EQ(editor->text(), U("7f"));

    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), shown) << "the cell's own undo";
    EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), 777) << "not the character's";
    EXPECT_TRUE(state.Session.CanUndo());
}

TEST_F(DialogsView, AChoiceListOpensOnADoubleClickAndWritesTheEntryPicked) {
    Unseal();
    ItemDialog& item = ShowHeldItem1();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(item)));
    auto* table = Widget<QTableView>(item, "SGItem");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->headerData(3, Qt::Vertical).toString(), U("種別１"));

    // Row 3 (種別１): a click selects it, a double click opens its list under the cell.
    QModelIndex type1 = table->model()->index(3, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(type1).center());
    QTest::mouseDClick(QApplication::focusWidget(), Qt::LeftButton);
    auto* list = Widget<QListWidget>(item, "LBType1");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(item.LBType1->visible());
    EXPECT_TRUE(list->isVisible());

    const int shield = item.LBType1->IndexOf(Cp932("010 盾"));
    ASSERT_GE(shield, 0);
    list->scrollToItem(list->item(shield));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(shield)).center());
    EXPECT_FALSE(item.LBType1->visible());
    EXPECT_EQ(item.SGItem->Cell(1, 3), Cp932("010 盾"));

    QTest::mouseClick(Widget<QPushButton>(item, "BBApply"), Qt::LeftButton);
    EXPECT_EQ(state.Session.Record().Held(1).Word(12), 10);
}

// The coded rows' lists behave as a drop-down's: F4 or Alt+Down opens the list with the cell's
// value marked and the focus in it, the arrow keys move the mark only, Escape closes it without
// a pick and leaves the dialog open, Enter picks the marked entry, and a click on the marked
// entry picks it too.
TEST_F(DialogsView, AChoiceListWorksLikeADropDownsList) {
    Unseal();
    ItemDialog& item = ShowHeldItem1();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(item)));
    auto* table = Widget<QTableView>(item, "SGItem");
    auto* list = Widget<QListWidget>(item, "LBType1");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(3, 0)).center());
    const std::string before = item.SGItem->Cell(1, 3);
    const std::int32_t code = state.Session.Record().Held(1).Word(12);
    int current = -1;
    for (int i = 0; i < item.LBType1->Count() && current < 0; ++i)
        if (CodeOfEntry(item.LBType1->Entry(i)) == code) current = i;
    ASSERT_GE(current, 0);
    ASSERT_LT(current + 1, item.LBType1->Count());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentRow(), current) << "the value's entry is marked";
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(list->isVisible()) << "an arrow key only moves the mark";
    EXPECT_EQ(list->currentRow(), current + 1);
    EXPECT_EQ(item.SGItem->Cell(1, 3), before);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(item.visible()) << "Escape closed the list, not the dialog";
    EXPECT_EQ(item.SGItem->Cell(1, 3), before);
    EXPECT_TRUE(table->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == table);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentRow(), current);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(item.SGItem->Cell(1, 3), item.LBType1->Entry(current + 1));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->currentRow(), current + 1);
    list->scrollToItem(list->item(current + 1));
    item.SGItem->SetCell(1, 3, "");  // so that the click's pick shows
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(current + 1)).center());
    EXPECT_FALSE(list->isVisible()) << "a click on the marked entry picks it";
    EXPECT_EQ(item.SGItem->Cell(1, 3), item.LBType1->Entry(current + 1));
}

// Typed letters do not move the selection of a read-only grid (the item dialog while sealed):
// a cell is not looked for by its first characters.
TEST_F(DialogsView, TypingInAReadOnlyGridKeepsItsSelection) {
    ItemDialog& item = ShowHeldItem1();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(item)));
    ASSERT_FALSE(item.SGItem->Editable());
    auto* table = Widget<QTableView>(item, "SGItem");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    ASSERT_EQ(table->currentIndex().row(), 0);
    // A row further down whose value begins with a character another row's does not.
    int target = -1;
    for (int r = 5; r < table->model()->rowCount() && target < 0; ++r) {
        const QString value = table->model()->index(r, 0).data().toString();
        if (!value.isEmpty() && value[0].isLetterOrNumber() &&
            !table->model()->index(0, 0).data().toString().startsWith(value[0]))
            target = r;
    }
    ASSERT_GE(target, 0);
    const QString typed = table->model()->index(target, 0).data().toString().left(1);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    EXPECT_EQ(table->currentIndex().row(), 0) << "typed " << typed.toStdString();
    EXPECT_EQ(state.ItemGridRow, 0);
}

}  // namespace
}  // namespace kova
