// The character pop-up menu PMChar: when it opens, the states of its entries, and its
// "名前順" command, which switches the list between slot order and name order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// The helpers are public because the arrange functions of the state cases are lambdas outside the
// class and call them through a CharMenuTest reference.
class CharMenuTest : public MainWindowTest {
public:
    // Puts a slot's entry into the keep list and selects it there, as "一時保持" would.
    void Keep(int slot) {
        KeepWithoutSelecting(slot);
        // The entry is looked up by its text, which depends on the list mode, and the optional is
        // dereferenced unchecked. The slot must therefore be occupied, and a test that wants name
        // order has to switch before it keeps anything, since the switch also empties the keep
        // list.
        Find<ui::ListBox>("LBKeep").userSelect(
            Find<ui::ListBox>("LBKeep").IndexOf(*form().charList().EntryOfSlot(slot)));
    }
    void KeepWithoutSelecting(int slot) { Find<ui::ListBox>("LBKeep").Add(*form().charList().EntryOfSlot(slot)); }
    void SelectCharacter(int slot) { Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(slot)); }
    void SwitchToNames() {
        ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MSort");
        Asked();
    }
    // The seal's own question belongs to the item table page; here it is only answered.
    void Unseal() {
        // The answer has to be waiting before the click that raises the question. Asked() then
        // drains that question, so a test sees just the menu it opens itself.
        desktop.AnswerMessage(ui::MessageButton::OK);
        Find<ui::SpeedButton>("SBSeal").userClick();
        Asked();
    }

protected:
    void SetUp() override { StartWith(NamesSave()); }
};

TEST_F(CharMenuTest, OpensOnTheRightButtonAtThePointOfTheRelease) {
    // The menu is dismissed without a choice, so nothing runs after it and the single recorded
    // question is the menu with its name and position.
    desktop.DismissMenu();
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {37, 41});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::PopupMenu);
    EXPECT_EQ(asked[0].name, "PMChar");
    EXPECT_EQ(asked[0].at, (ui::Point{37, 41}));
    // The right button over another entry leaves the selection alone.
    EXPECT_EQ(SelectedEntry(), 0);
    EXPECT_TRUE(Loaded(0));
}

struct NoMenuCase {
    const char* name;
    // The window comes in as an argument because the case values are built before any fixture
    // exists.
    std::function<void(MainWindow&)> act;
};

class NoMenuTest : public CharMenuTest, public ::testing::WithParamInterface<NoMenuCase> {};

// No menu answer is queued, since none should be needed. The cases cover the two other buttons on
// a list that has a selection, and the right button on a keep list that is empty or has an entry
// but no selected one.
TEST_P(NoMenuTest, DoesNotOpen) {
    GetParam().act(form());
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoMenuTest,
    ::testing::Values(NoMenuCase{"LeftButton",
                                 [](MainWindow& f) {
                                     Named<ui::ListBox>(f, "LBCharList").userMouseUp(ui::MouseButton::Left, {10, 5});
                                 }},
                      NoMenuCase{"MiddleButton",
                                 [](MainWindow& f) {
                                     Named<ui::ListBox>(f, "LBCharList").userMouseUp(ui::MouseButton::Middle, {10, 5});
                                 }},
                      NoMenuCase{"EmptyKeepList",
                                 [](MainWindow& f) {
                                     Named<ui::ListBox>(f, "LBKeep").userMouseUp(ui::MouseButton::Right, {10, 5});
                                 }},
                      NoMenuCase{"KeepListWithoutSelection",
                                 [](MainWindow& f) {
                                     Named<ui::ListBox>(f, "LBKeep").Add(*f.charList().EntryOfSlot(7));
                                     Named<ui::ListBox>(f, "LBKeep").userMouseUp(ui::MouseButton::Right, {10, 5});
                                 }}),
    CaseName());

TEST_F(CharMenuTest, DoesNotOpenOnACharacterListWithoutSelection) {
    // The file's one character is in slot 3 while slot 0 was selected, so the list has an entry
    // but no selection. That separates this case from an empty list.
    std::filesystem::path path = WriteFile("no0.lde", SaveFixture({{3, "X"}}));
    desktop.ChooseFile(path);
    Find<ui::Button>("BBFile").userClick();
    ASSERT_EQ(SelectedEntry(), -1);
    // Drains the file dialog's question, which would otherwise be counted by the check after the
    // click.
    Asked();
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    EXPECT_THAT(Asked(), IsEmpty());
}

// Enabled states in menu order, then MSort's check mark.
struct States {
    // The members follow the menu's own order, because the cases and the test fill them by
    // position; a reordering here would silently change what each row of booleans means.
    bool keep, remove, exchange, load, save, sort, sortChecked;
    friend bool operator==(const States&, const States&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the named flags when a comparison
// fails, instead of the struct's raw bytes.
void PrintTo(const States& s, std::ostream* os) {
    *os << "keep " << s.keep << " delete " << s.remove << " exchange " << s.exchange << " load " << s.load << " save "
        << s.save << " sort " << s.sort << " checked " << s.sortChecked;
}

struct StateCase {
    const char* name;
    // Runs after SetUp and before the menu opens, so it can keep, select, switch or unseal in
    // whatever order the case needs.
    std::function<void(CharMenuTest&)> arrange;
    bool onKeepList;
    States states;
};

class MenuStateTest : public CharMenuTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MenuStateTest, EntriesAreSetAsTheMenuOpens) {
    const StateCase& c = GetParam();
    c.arrange(*this);
    desktop.DismissMenu();
    Find<ui::ListBox>(c.onKeepList ? "LBKeep" : "LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    const std::vector<ui::MenuItemState>& items = asked[0].items;
    // The count is asserted first because the items are then read by index up to 8. The check of
    // the names that follows ties each index to its command.
    ASSERT_THAT(items, SizeIs(9));
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "MKeep", "MDelete", "MExchange", "MLoad", "MSave", "MSort", "MUndo", "MRedo", "MTable"}));
    EXPECT_FALSE(items[6].enabled || items[7].enabled) << "nothing edited: nothing to undo or redo";
    EXPECT_TRUE(items[8].enabled) << "the table opens from either list";
    // Items 0 to 5 give the six enabled flags and item 5, MSort, gives its check mark as well.
    // Items 6 to 8 are left out because their states are the same in every case and are checked
    // above.
    States shown{items[0].enabled, items[1].enabled, items[2].enabled, items[3].enabled,
                 items[4].enabled, items[5].enabled, items[5].checked};
    EXPECT_EQ(shown, c.states);
}

// The rows together state the rules. Keep is enabled on the character list and delete on the keep
// list. Load needs the seal button pressed first. Save and sort are enabled in every row. Exchange
// needs slot order, a selected keep entry and two different slots; each row that has it off breaks
// at least one of these.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuStateTest,
    ::testing::Values(
        StateCase{"CharListSealed", [](CharMenuTest&) {}, false, {true, false, false, false, true, true, false}},
        StateCase{"CharListUnsealed",
                  [](CharMenuTest& test) { test.Unseal(); },
                  false,
                  {true, false, false, true, true, true, false}},
        StateCase{"KeptAnotherSlot",
                  [](CharMenuTest& test) {
                      // Kept slot 7 against selected slot 0: two different slots in slot order, so
                      // exchange is enabled.
                      test.Keep(7);
                      test.SelectCharacter(0);
                  },
                  false,
                  {true, false, true, false, true, true, false}},
        StateCase{"KeptTheSameSlot",
                  [](CharMenuTest& test) {
                      // The same slot on both sides leaves nothing to exchange.
                      test.Keep(7);
                      test.SelectCharacter(7);
                  },
                  false,
                  {true, false, false, false, true, true, false}},
        StateCase{"KeptNoneSelected",
                  [](CharMenuTest& test) {
                      // Here the slots differ too, but the kept entry is not selected, and that
                      // alone disables exchange.
                      test.KeepWithoutSelecting(7);
                      test.SelectCharacter(0);
                  },
                  false,
                  {true, false, false, false, true, true, false}},
        StateCase{"OnTheKeepList",
                  [](CharMenuTest& test) {
                      test.Keep(7);
                      test.SelectCharacter(3);
                      test.Unseal();
                  },
                  true,
                  {false, true, true, true, true, true, false}},
        StateCase{"OnTheKeepListSameSlot",
                  [](CharMenuTest& test) {
                      test.Keep(3);
                      test.SelectCharacter(3);
                  },
                  true,
                  {false, true, false, false, true, true, false}},
        StateCase{"ByNameNoExchange",
                  [](CharMenuTest& test) {
                      // The switch comes first because the reload it causes would empty the keep
                      // list again. Slots 7 and 0 would allow an exchange in slot order, so the
                      // mode is what turns it off.
                      test.SwitchToNames();
                      test.Keep(7);
                      test.SelectCharacter(0);
                  },
                  false,
                  {true, false, false, false, true, true, true}},
        StateCase{"ByNameOnTheKeepList",
                  [](CharMenuTest& test) {
                      // Slot 0 is still selected from the start, so here as well the mode and not
                      // an equal slot disables exchange.
                      test.SwitchToNames();
                      test.Keep(7);
                  },
                  true,
                  {false, true, false, false, true, true, true}}),
    CaseName());

struct SwitchCase {
    const char* name;
    int slot;
};

class ModeSwitchTest : public CharMenuTest, public ::testing::WithParamInterface<SwitchCase> {};

// Slot 12 shares its name with slot 7: the slot, not the name, finds the entry again.
TEST_P(ModeSwitchTest, TheSelectedCharacterStaysSelectedBothWays) {
    const int slot = GetParam().slot;
    SelectCharacter(slot);
    // The text is saved in slot format to serve twice: its digits are compared with the name
    // format after the first switch, and the whole text must come back after the second.
    const std::string bySlot = Entries()[static_cast<std::size_t>(SelectedEntry())];
    // Puts something into the keep list so that finding it empty after the switch proves the
    // reload.
    Keep(slot);

    ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MSort");
    EXPECT_EQ(state.ListByName, 1);
    EXPECT_TRUE(NamedItem(form(), "MSort").checked);
    // A selection of -1 would turn into a huge index in the cast below, so the test stops here
    // instead.
    ASSERT_GE(SelectedEntry(), 0);
    const std::string byName = Entries()[static_cast<std::size_t>(SelectedEntry())];
    EXPECT_EQ(byName.size(), 52u);
    // For slot 12, bySlot starts with " 012:", so bytes 1 to 3 are "012" and the entry by name
    // must end in "=012".
    EXPECT_EQ(byName.substr(48), "=" + bySlot.substr(1, 3));
    EXPECT_TRUE(Loaded(slot));
    EXPECT_THAT(Find<ui::ListBox>("LBKeep").Entries(), IsEmpty());  // a reload empties the keep list

    ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MSort");
    EXPECT_EQ(state.ListByName, 0);
    EXPECT_FALSE(NamedItem(form(), "MSort").checked);
    ASSERT_GE(SelectedEntry(), 0);
    EXPECT_EQ(Entries()[static_cast<std::size_t>(SelectedEntry())], bySlot);
    EXPECT_TRUE(Loaded(slot));
    EXPECT_THAT(Asked(), SizeIs(2));  // the two menus
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeSwitchTest,
                         ::testing::Values(SwitchCase{"Slot7", 7}, SwitchCase{"Slot12SameName", 12},
                                           SwitchCase{"Slot0", 0}, SwitchCase{"Slot6", 6}),
                         CaseName());

TEST_F(CharMenuTest, SwitchingWithEditsAsksAndCancelChangesNothing) {
    SelectCharacter(4);
    EditCharacter();
    // The entries and the record are copied before the command, so that a cancelled switch can be
    // compared with the exact state it started from.
    std::vector<std::string> entries = Entries();
    CharRecord edited = state.Session.Record();

    // The menu closes before its command asks.
    desktop.ChooseMenuItem("MSort");
    // Queued in the order of use: the menu takes the choice, and the command it starts then takes
    // the Cancel.
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::PopupMenu);
    EXPECT_TRUE(IsDiscardQuestion(asked[1]));
    EXPECT_EQ(state.ListByName, 0);
    EXPECT_FALSE(NamedItem(form(), "MSort").checked);
    EXPECT_EQ(Entries(), entries);
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());

    // The same command answered with OK: the mode changes, the edits are dropped and slot 4 is
    // read from the file again.
    desktop.ChooseMenuItem("MSort");
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    EXPECT_THAT(Asked(), SizeIs(2));
    EXPECT_EQ(state.ListByName, 1);
    EXPECT_TRUE(Loaded(4));
    EXPECT_FALSE(state.Session.Modified());
}

// Both lists share the handler: "名前順" chosen from the keep list's menu switches too.
TEST_F(CharMenuTest, TheKeepListOpensTheSameMenu) {
    // Keep also selects the entry, which is needed because a keep list without a selection opens
    // no menu. The character list keeps slot 0 throughout, since the command acts on the mode and
    // not on the kept slot.
    Keep(2);
    ChooseFromCharMenu(Find<ui::ListBox>("LBKeep"), "MSort");
    EXPECT_EQ(state.ListByName, 1);
    EXPECT_EQ(form().charList().SelectedSlot(), 0);
}

}  // namespace
}  // namespace kova::test
