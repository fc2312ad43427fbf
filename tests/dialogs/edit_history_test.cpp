// Undo and redo of the character's edits: each committed change is one step, Ctrl+Z puts the
// record back as it stood before it and Ctrl+Y (or Ctrl+Shift+Z) as it stood after, the pages
// follow, and back at the record as read nothing is left to write. A load or a write-back
// starts a new history.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/dump_dialog.h"
#include "dialogs/edit_history.h"
#include "dialogs/item_dialog.h"
#include "formats/character_file.h"

namespace kova::test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

constexpr ui::ShiftState kCtrl{false, true, false}, kCtrlShift{true, true, false};

class EditHistoryTest : public DialogTest {
public:
    // What the steps' table plays.
    using DialogTest::desktop;
    using DialogTest::dir;
    using DialogTest::form;
    using DialogTest::SelectHeld;
    using DialogTest::ShowPage;
    using DialogTest::TypeAndLeave;
    using DialogTest::Unseal;

protected:
    void SetUp() override {
        CharRecord holder = Holder();
        holder.SetLike(3, 40);  // ボブ, listed on "関係"
        StartWith(SaveOf({holder, PlainRecord(3, Cp932("ボブ"))}));
        ASSERT_TRUE(Loaded(0));
        original = state.Session.Record();
    }
    bool Key(int key, ui::ShiftState shift) { return form().userKeyDown(form().activeControl(), key, shift); }
    void Undo() { ASSERT_TRUE(Key('Z', kCtrl)); }
    void Redo() { ASSERT_TRUE(Key('Y', kCtrl)); }
    // The pages as a person reads them.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown = {
            Find<ui::Edit>("EDGold").text(), Find<ui::Edit>("EDName").text(), Find<ui::Edit>("EDAttack").text()};
        for (const std::string& line : Find<ui::ListBox>("LBHold").Entries()) shown.push_back(line);
        for (const std::string& line : Find<ui::ListBox>("LBLike").Entries()) shown.push_back(line);
        return shown;
    }
    // "元に戻す" and "やり直し" as the character list's menu offers them.
    std::pair<bool, bool> MenuOffers() {
        desktop.DismissMenu();
        Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
        std::vector<ui::Question> asked = Asked();
        EXPECT_THAT(asked, SizeIs(1));
        if (asked.size() != 1 || asked[0].items.size() < 8) return {false, false};
        return {asked[0].items[6].enabled, asked[0].items[7].enabled};
    }
};

struct StepCase {
    const char* name;
    std::function<void(EditHistoryTest&)> step;
};

const StepCase kSteps[] = {
    {"AFieldLeft", [](EditHistoryTest& t) { t.TypeAndLeave(Named<ui::Edit>(t.form(), "EDGold"), "777"); }},
    {"APaste",
     [](EditHistoryTest& t) {
         t.Unseal();
         t.ShowPage(kBelongingsPage);
         t.SelectHeld(1);
         t.desktop.ChooseMenuItem("MItemCopy");
         Named<ui::ListBox>(t.form(), "LBHold").userMouseUp(ui::MouseButton::Right, {10, 5});
         t.SelectHeld(3);
         t.desktop.ChooseMenuItem("MItemPaste");
         Named<ui::ListBox>(t.form(), "LBHold").userMouseUp(ui::MouseButton::Right, {10, 5});
     }},
    {"ADeleteOfTheWeapon",
     [](EditHistoryTest& t) {
         t.ShowPage(kBelongingsPage);
         t.SelectHeld(1);
         t.desktop.ChooseMenuItem("MItemDel");
         Named<ui::ListBox>(t.form(), "LBHold").userMouseUp(ui::MouseButton::Right, {10, 5});
     }},
    {"TheItemDialogsApply",
     [](EditHistoryTest& t) {
         t.Unseal();
         t.ShowPage(kBelongingsPage);
         t.SelectHeld(1);
         Named<ui::ListBox>(t.form(), "LBHold").userDoubleClick();
         ItemDialog& item = t.form().dialogs().Item();
         item.SGItem->userEditCell(1, 10, "30");  // the weapon's attack
         item.BBOk->userClick();
     }},
    {"TheDumpsApply",
     [](EditHistoryTest& t) {
         t.Unseal();
         t.ShowPage(kAbilityPage);
         Named<ui::Button>(t.form(), "BBDump").userClick();
         DumpDialog& dump = t.form().dialogs().Dump();
         dump.SGDump->userEditCell(1, 1, "FF");
         dump.BBOk->userClick();
     }},
    {"AnImport",
     [](EditHistoryTest& t) {
         t.Unseal();
         CharRecord other = PlainRecord(9, Cp932("ヨシノ"));
         ASSERT_EQ(WriteCharacterFile(t.dir.path() / "in.chr", other, ProfileBlock{}), FileError::None);
         t.desktop.RunModalWith([](ui::Form& profile) {
             static_cast<ui::Button*>(profile.Find("BBOk"))->userClick();
             return ui::ModalResult::None;
         });
         t.desktop.AnswerMessage(MessageButton::OK);
         t.form().userDropFiles({t.dir.path() / "in.chr"});
     }},
    {"ARelationStep",
     [](EditHistoryTest& t) {
         t.ShowPage(kRelationsPage);
         Named<ui::ListBox>(t.form(), "LBLike").userSelect(0);
         Named<ui::SpinButton>(t.form(), "SPNLike").userUp();
     }},
};

class EditStepTest : public EditHistoryTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EditStepTest, IsOneStepUndoneAndRedoneWithThePagesAndTheModifiedFlag) {
    const std::vector<std::string> shownBefore = Shown();
    EXPECT_EQ(MenuOffers(), std::make_pair(false, false));
    GetParam().step(*this);
    (void)Asked();
    const CharRecord after = state.Session.Record();
    const std::vector<std::string> shownAfter = Shown();
    ASSERT_NE(after, original) << "the step changed the record";
    ASSERT_TRUE(state.Session.Modified());
    EXPECT_EQ(MenuOffers(), std::make_pair(true, false));

    Undo();
    EXPECT_EQ(state.Session.Record(), original);
    EXPECT_EQ(Shown(), shownBefore);
    EXPECT_FALSE(state.Session.Modified()) << "back at the record as read";
    EXPECT_EQ(MenuOffers(), std::make_pair(false, true));
    EXPECT_FALSE(Key('Z', kCtrl)) << "nothing further to undo";

    Redo();
    EXPECT_EQ(state.Session.Record(), after);
    EXPECT_EQ(Shown(), shownAfter);
    EXPECT_TRUE(state.Session.Modified());

    Undo();
    ASSERT_TRUE(Key('Z', kCtrlShift)) << "Ctrl+Shift+Z redoes as Ctrl+Y does";
    EXPECT_EQ(state.Session.Record(), after);
    EXPECT_THAT(desktop.unexpected(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, EditStepTest, ::testing::ValuesIn(kSteps), CaseName());

// Two steps: undoing one leaves the other, which still needs writing; a new step after an undo
// drops what could be redone.
TEST_F(EditHistoryTest, StepsUndoInTurnAndANewStepDropsTheRedo) {
    TypeAndLeave(Find<ui::Edit>("EDGold"), "111");
    const CharRecord first = state.Session.Record();
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    Undo();
    EXPECT_EQ(state.Session.Record(), first);
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("アリス"));
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "111");

    TypeAndLeave(Find<ui::Edit>("EDGold"), "222");
    EXPECT_FALSE(Key('Y', kCtrl)) << "the name's step was dropped";
    Undo();
    EXPECT_EQ(state.Session.Record(), first);
    Undo();
    EXPECT_EQ(state.Session.Record(), original);
    EXPECT_FALSE(state.Session.Modified());
}

// Undone back to the record as loaded, another character loads without the discard question;
// the history is that character's from then on.
TEST_F(EditHistoryTest, UndoneToTheRecordAsReadNoDiscardQuestionAndALoadStartsANewHistory) {
    TypeAndLeave(Find<ui::Edit>("EDGold"), "777");
    Undo();
    Select(3);
    EXPECT_THAT(Asked(), IsEmpty()) << "no discard question";
    EXPECT_TRUE(Loaded(3));
    EXPECT_FALSE(Key('Y', kCtrl)) << "the redo belonged to the other character";
    EXPECT_EQ(MenuOffers(), std::make_pair(false, false));
}

// A write-back starts a new history: undo then goes back only to what is in the file now.
TEST_F(EditHistoryTest, AWriteBackStartsANewHistory) {
    TypeAndLeave(Find<ui::Edit>("EDGold"), "777");
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    ASSERT_THAT(Asked(), SizeIs(1));
    ASSERT_FALSE(state.Session.Modified());
    EXPECT_FALSE(Key('Z', kCtrl));
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "777");

    TypeAndLeave(Find<ui::Edit>("EDGold"), "888");
    Undo();
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "777");
    EXPECT_FALSE(state.Session.Modified()) << "the record as written";
}

// The menu's entries do what the keys do.
TEST_F(EditHistoryTest, TheMenusEntriesUndoAndRedo) {
    TypeAndLeave(Find<ui::Edit>("EDGold"), "777");
    const CharRecord after = state.Session.Record();
    desktop.ChooseMenuItem("MUndo");
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    EXPECT_EQ(state.Session.Record(), original);
    desktop.ChooseMenuItem("MRedo");
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    EXPECT_EQ(state.Session.Record(), after);
    EXPECT_THAT(Asked(), SizeIs(2));
}

TEST(EditHistory, KeepsTheNewestStepsAndNoneForAnUnchangedRecord) {
    EditHistory history;
    CharRecord record;
    history.Start(record);
    history.Record(record, record);
    EXPECT_FALSE(history.CanUndo());
    for (int i = 1; i <= static_cast<int>(EditHistory::MaxSteps) + 5; ++i) {
        CharRecord next = record;
        next.SetSlotNo(i);
        history.Record(record, next);
        record = next;
    }
    int undone = 0;
    std::optional<CharRecord> back;
    while (std::optional<CharRecord> r = history.Undo()) {
        back = r;
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(EditHistory::MaxSteps));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->SlotNo(), 5) << "the oldest five steps went";
    EXPECT_FALSE(history.IsAsRead(*back));
}

}  // namespace
}  // namespace kova::test
