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
#include "dialogs/item_dialog.h"
#include "editing/edit_history.h"
#include "formats/char_rules.h"
#include "formats/character_file.h"
#include "text/format_text.h"

namespace kova::test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

constexpr ui::ShiftState kCtrl{false, true, false}, kCtrlShift{true, true, false};

std::string Decimal(std::int32_t value) { return FormatText("%d", {value}); }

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

// A value typed into a page field and not yet left when the step comes is a step of its own
// first, as leaving the field would commit it: undo takes the step back, then the typing.
class TypingFirstTest : public EditHistoryTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TypingFirstTest, WithTypingStandingTheTypingIsAStepOfItsOwnFirst) {
    ui::Edit& age = Find<ui::Edit>("EDAge");
    age.userFocus();
    age.userType("33");
    GetParam().step(*this);
    (void)Asked();
    const CharRecord after = state.Session.Record();
    CharRecord typed = original;
    char_field::Age.SetNumber(typed, 33);
    RecomputeDerived(typed);
    ASSERT_NE(after, typed) << "the step changed the record beyond the typing";

    Undo();
    EXPECT_EQ(state.Session.Record(), typed);
    EXPECT_EQ(age.text(), "33");
    EXPECT_TRUE(state.Session.Modified());
    Undo();
    EXPECT_EQ(state.Session.Record(), original);
    EXPECT_EQ(age.text(), Decimal(char_field::Age.Number(original)));
    EXPECT_FALSE(state.Session.Modified());
    Redo();
    Redo();
    EXPECT_EQ(state.Session.Record(), after);
    EXPECT_THAT(desktop.unexpected(), IsEmpty());
}

// Every step but the field left, which is the typing's own step.
INSTANTIATE_TEST_SUITE_P(Steps, TypingFirstTest, ::testing::ValuesIn(std::begin(kSteps) + 1, std::end(kSteps)),
                         CaseName());

// Typing not yet left is the newest step of the one history: Ctrl+Z takes it back first, the
// steps undone come back in turn by Ctrl+Y and Ctrl+Shift+Z, the last undone first, and the
// typing last; new typing drops what could be redone.
TEST_F(EditHistoryTest, TypingIsTheNewestStepAndTheKeysWalkOneHistory) {
    ui::Edit& gold = Find<ui::Edit>("EDGold");
    ui::Edit& name = Find<ui::Edit>("EDName");
    const std::string goldAsRead = gold.text(), nameAsRead = name.text();
    TypeAndLeave(name, Cp932("ミナ"));
    gold.userFocus();
    gold.userType("777");
    EXPECT_EQ(MenuOffers(), std::make_pair(true, false));
    gold.userFocus();

    Undo();
    EXPECT_EQ(gold.text(), goldAsRead) << "the typing first";
    EXPECT_EQ(name.text(), Cp932("ミナ"));
    Undo();
    EXPECT_EQ(name.text(), nameAsRead);
    EXPECT_FALSE(state.Session.Modified());
    Redo();
    EXPECT_EQ(name.text(), Cp932("ミナ")) << "the step undone last comes back first";
    EXPECT_EQ(gold.text(), goldAsRead);
    ASSERT_TRUE(Key('Z', kCtrlShift));
    EXPECT_EQ(gold.text(), "777") << "then the typing";
    EXPECT_FALSE(Key('Y', kCtrl)) << "nothing further";
    EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), 777);

    Undo();
    name.userFocus();
    name.userType(Cp932("ユキ"));
    EXPECT_FALSE(Key('Y', kCtrl)) << "new typing is newer than what was undone";
    EXPECT_EQ(name.text(), Cp932("ユキ")) << "and stays";
    EXPECT_EQ(gold.text(), goldAsRead);
}

// Typing taken back to the text as read, by Ctrl+Z or by hand, leaves nothing to ask about;
// typing that stands still asks.
TEST_F(EditHistoryTest, TypingBackToTheRecordAsReadAsksNothingWhenAnotherCharacterIsChosen) {
    ui::Edit& gold = Find<ui::Edit>("EDGold");
    const std::string asRead = gold.text();
    const struct {
        const char* name;
        std::function<void()> back;
        bool asks;
    } cases[] = {
        {"undone by Ctrl+Z", [&] { Undo(); }, false},
        {"typed back by hand", [&] { gold.userType(asRead); }, false},
        {"left standing", [] {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Loaded(0));
        gold.userFocus();
        gold.userType("777");
        c.back();
        if (c.asks) desktop.AnswerMessage(MessageButton::Cancel);
        Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(3));
        EXPECT_THAT(Asked(), SizeIs(c.asks ? 1 : 0));
        if (c.asks) continue;
        EXPECT_TRUE(Loaded(3));
        Select(0);
        EXPECT_THAT(Asked(), IsEmpty());
    }
}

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
