// The real main window over the demo save: typing into a field of the page "能力" and
// leaving it with Tab runs the exit cycle, and the recomputed values reach the widgets.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "demo_data.h"
#include "main_window/main_window.h"
#include "qt/qt_desktop.h"
#include "support/named.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

// Checks how text typed on a page travels: from the Qt widget into the ui control, on leaving the
// field into the session's record, and from the recomputed record back into the widgets. The
// fixture writes the demo save, opens a window over it and finds widgets by name through Widget
// and Text. Both tests first click the tab of page 0, then type without leaving the field to see
// that the record is still untouched. Only then do they commit with Tab or walk the history with
// Ctrl+Z and Ctrl+Y.
class PagesView : public ::testing::Test {
protected:
    PagesView() {
        test::WriteAll(savePath, demo::BuildSave());
        // The window is made here and not in the member list because the save has to be on disk
        // before it is opened.
        window = std::make_unique<MainWindow>(state, desktop, std::vector<std::filesystem::path>{savePath});
        desktop.FormCreated(*window);
        view = desktop.ViewOf(*window);
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    template <typename W>
    W* Widget(const char* name) const {
        // The type is part of the search: a child of the right name but another class gives null,
        // and the failure then prints the name.
        W* widget = view->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    std::string Text(const char* name) const { return Widget<QLineEdit>(name)->text().toStdString(); }

    test::TempDir dir;
    std::filesystem::path savePath = dir / "demo.lde";
    AppState state;
    // Declared before window, so the window is destroyed while the desktop and state it was given
    // still exist.
    qt::QtDesktop desktop;
    std::unique_ptr<MainWindow> window;
    qt::FormView* view = nullptr;
};

TEST_F(PagesView, TypingAnAlignmentAndTabbingOnRefillsTheDerivedValues) {
    // The demo's slot 0 stores derived words that do not follow from its abilities
    // (strength 12, intelligence 14, agility 16): only a recomputation changes them.
    ASSERT_EQ(state.Session.Slot(), 0);
    // These stored values are asserted first because the test rests on them: 40 and 10 must differ
    // from the 26 and 28 expected later, or a recomputation could not be noticed.
    ASSERT_EQ(char_field::CosmosAtk.Number(state.Session.Record()), 20);
    ASSERT_EQ(char_field::HealthMax.Number(state.Session.Record()), 40);
    ASSERT_EQ(char_field::MagicMax.Number(state.Session.Record()), 10);
    ASSERT_EQ(state.Session.Record().Ability(1, 1), 12);
    ASSERT_EQ(state.Session.Record().Ability(1, 3), 16);

    auto* tabs = Widget<QTabWidget>("TabNote");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    ASSERT_EQ(test::Named<ui::TabNotebook>(*window, "TabNote").pageIndex(), 0);
    auto* cosmos = Widget<QLineEdit>("EDCosmosAtk");
    QTest::mouseClick(cosmos, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), cosmos);
    QTest::keyClick(cosmos, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cosmos, "30");
    // The ui control follows each key while the record keeps the old 20, so the two are checked
    // separately.
    EXPECT_EQ(test::Named<ui::Edit>(*window, "EDCosmosAtk").text(), "30");
    EXPECT_EQ(char_field::CosmosAtk.Number(state.Session.Record()), 20) << "typing alone does not gather";
    EXPECT_TRUE(state.Session.Modified());

    QTest::keyClick(cosmos, Qt::Key_Tab);
    auto* caos = Widget<QLineEdit>("EDCaosAtk");
    EXPECT_EQ(QApplication::focusWidget(), caos);
    // The focus has to move in the window's own bookkeeping as well as in Qt.
    EXPECT_EQ(window->activeControl(), &test::Named<ui::Edit>(*window, "EDCaosAtk"));
    // The two alignment fields make 100 together: 30 was typed, so this one has to read 70.
    EXPECT_EQ(caos->text().toStdString(), "70");
    EXPECT_EQ(Text("EDCosmosAtk"), "30");
    EXPECT_EQ(char_field::CosmosAtk.Number(state.Session.Record()), 30);
    EXPECT_EQ(char_field::CaosAtk.Number(state.Session.Record()), 70);

    // Recomputed from the abilities: (3 x 12 + 16) / 2 and 2 x 14.
    EXPECT_EQ(char_field::HealthMax.Number(state.Session.Record()), 26);
    EXPECT_EQ(char_field::MagicMax.Number(state.Session.Record()), 28);
    EXPECT_EQ(Text("EDHealthMax"), "26");
    EXPECT_EQ(Text("EDMagicMax"), "28");
    EXPECT_EQ(Text("EDAttack"), std::to_string(char_field::Attack.Number(state.Session.Record())));
    EXPECT_EQ(Text("EDDeffence"), std::to_string(char_field::Deffence.Number(state.Session.Record())));
    // Worked out from the agility of 16 plus its modifier, Ability(6, 3), instead of being
    // compared with a stored field as the two values above are.
    EXPECT_EQ(Text("EDShirk"), std::to_string(16 + state.Session.Record().Ability(6, 3)));
    // The model counts from 0 and Ability from 1, so Ability(6, row) is found at row - 1 in column
    // 5.
    QAbstractItemModel* cells = Widget<QTableView>("SGProp")->model();
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(cells->index(row - 1, 5).data().toString().toStdString(),
                  std::to_string(state.Session.Record().Ability(6, row)))
            << "modifier " << row;
}

// The ability grid is a page field too: Ctrl+Z in its cell editor takes the typing back through
// the window's one history, not the editor's own, and Ctrl+Y brings it again as a step.
TEST_F(PagesView, UndoInTheAbilityGridsCellEditorIsTheWindows) {
    auto* tabs = Widget<QTabWidget>("TabNote");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    auto* grid = Widget<QTableView>("SGProp");
    // Row 0, column 0 of the model is Ability(1, 1), the strength of 12.
    const QModelIndex strength = grid->model()->index(0, 0);
    const QString asRead = strength.data().toString();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(strength).center());
    // One click opens the cell's editor, a line edit made by the view, so it is reached through
    // the focus and not by a name.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell's editor has the focus";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "25");
    ASSERT_TRUE(state.Session.Modified());
    ASSERT_EQ(state.Session.Record().Ability(1, 1), 12) << "typing alone does not gather";

    // The focused widget is asked for again before each key, as the undo may have replaced the
    // editor that was typed in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.Session.Record().Ability(1, 1), 12);
    EXPECT_FALSE(state.Session.Modified());
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), asRead);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    // The 25 had not reached the record before its undo, but redoing it does write it there,
    // without the cell being left.
    EXPECT_EQ(state.Session.Record().Ability(1, 1), 25);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("25"));
}

}  // namespace
}  // namespace kova
