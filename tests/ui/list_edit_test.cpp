// Lists and edit fields: what code does raises no user event (except an edit's change),
// what the user does raises it; sorted lists keep plain byte order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/scripted_desktop.h"
#include "support/table_cases.h"
#include "ui/form.h"

namespace kova::ui {
namespace {

using ::testing::ElementsAre;

using test::CaseName;
using test::PrintTo;

// Gives each test a list of four entries, "a" to "d" at indexes 0 to 3, with nothing selected.
// Clicks and view notifications are counted apart, because a change made by code notifies the view
// without being a click.
class ListTest : public ::testing::Test {
protected:
    ListTest() {
        list.OnClick.Set([this](Control&) { ++clicks; });
        list.SetObserver([this] { ++notifications; });
        for (const char* e : {"a", "b", "c", "d"}) list.Add(e);
        // The observer is already set while the entries are added, so the count is reset to leave
        // only what the test itself causes.
        notifications = 0;
    }
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    ListBox& list = form.Add<ListBox>("LB", nullptr, Rect{0, 0, 100, 120});
    int clicks = 0;
    int notifications = 0;
};

// One row of the selection table: `before` is selected first, `act` runs, then `selected` and
// `clicks` are what must result. An index of -1 means that nothing is selected.
struct SelectCase {
    const char* name;
    int before;
    std::function<void(ListBox&)> act;
    int selected;
    int clicks;
};

// Joins the list fixture with a parameter, so each case runs on its own new list and starts with
// no clicks counted.
class ListSelectTest : public ListTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(ListSelectTest, OnlyTheUserRaisesTheClick) {
    const SelectCase& c = GetParam();
    // The starting selection is made by code and raises no click, so the count checked below
    // belongs to `act` alone.
    list.SetItemIndex(c.before);
    c.act(list);
    EXPECT_EQ(list.itemIndex(), c.selected);
    EXPECT_EQ(clicks, c.clicks);
}

// The list has four entries, so index 4 is just past the end. Code and user differ there: from
// code it clears the selection, while from the user it is ignored and the old selection stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListSelectTest,
    ::testing::Values(
        SelectCase{"CodeSelects", -1, [](ListBox& l) { l.SetItemIndex(2); }, 2, 0},
        SelectCase{"CodeSelectsNothing", 2, [](ListBox& l) { l.SetItemIndex(-1); }, -1, 0},
        SelectCase{"CodeOutOfRangeSelectsNothing", 2, [](ListBox& l) { l.SetItemIndex(4); }, -1, 0},
        SelectCase{"UserSelects", -1, [](ListBox& l) { l.userSelect(2); }, 2, 1},
        // A click on the entry already selected is still a click.
        SelectCase{"UserSelectsSelectedAgain", 2, [](ListBox& l) { l.userSelect(2); }, 2, 1},
        SelectCase{"UserOutOfRange", 1, [](ListBox& l) { l.userSelect(4); }, 1, 0},
        SelectCase{"UserOnDisabledList", 1,
                   [](ListBox& l) {
                       // Disabling must keep the selection as it is. Only the user's attempt to
                       // change it is refused.
                       l.SetEnabled(false);
                       l.userSelect(3);
                   },
                   1, 0},
        SelectCase{"UserOnHiddenList", 1,
                   [](ListBox& l) {
                       l.SetVisible(false);
                       l.userSelect(3);
                   },
                   1, 0},
        SelectCase{"ReplacingTheSelectedEntry", 2, [](ListBox& l) { l.SetEntry(2, "x"); }, 2, 0},
        SelectCase{"ReplacingAnotherEntry", 2, [](ListBox& l) { l.SetEntry(0, "x"); }, 2, 0}),
    CaseName());

TEST(ComboBoxTest, ChoosingRaisesTheChangeSelectingFromCodeDoesNot) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& combo = form.Add<ComboBox>("CB", nullptr, Rect{0, 0, 100, 20});
    int changes = 0;
    combo.OnChange.Set([&](Control&) { ++changes; });
    combo.Add("none");
    combo.Add("one");
    combo.SetItemIndex(1);
    EXPECT_EQ(changes, 0);
    // Unlike the selection of entry 1 above, this choice counts as the user's and raises the
    // change event once.
    combo.userChoose(0);
    EXPECT_EQ(combo.itemIndex(), 0);
    EXPECT_EQ(changes, 1);
    // With two entries the valid indexes are 0 and 1. A choice outside them keeps the selection
    // and raises nothing.
    combo.userChoose(2);  // no such entry
    EXPECT_EQ(combo.itemIndex(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(ListTest, ReplacingAnEntryChangesOnlyItsText) {
    list.SetItemIndex(1);
    // The entry is replaced in place. Deleting and inserting it again would lose the selection,
    // since deleting the selected entry leaves -1.
    list.SetEntry(1, "bb");
    EXPECT_THAT(list.Entries(), ElementsAre("a", "bb", "c", "d"));
    EXPECT_EQ(list.itemIndex(), 1);
    EXPECT_EQ(notifications, 2);  // the selection, then the text
}

// One row of the editing table: `selected` is the index before `act`, and `selectedAfter` the
// index at which the same entry must then be found, or -1 for none.
struct EditCase {
    const char* name;
    int selected;  // in a b c d
    std::function<void(ListBox&)> act;
    int selectedAfter;
};

class ListEditTest : public ListTest, public ::testing::WithParamInterface<EditCase> {};

// The selection follows its entry; deleting the selected entry leaves nothing selected.
TEST_P(ListEditTest, SelectionStaysOnItsEntry) {
    const EditCase& c = GetParam();
    list.SetItemIndex(c.selected);
    // The text is taken before `act`, because afterwards the old index may point to another entry.
    // With -1 there is no entry to read.
    std::string entry = c.selected >= 0 ? list.Entry(c.selected) : std::string();
    c.act(list);
    EXPECT_EQ(list.itemIndex(), c.selectedAfter);
    if (c.selectedAfter >= 0) {
        // Comparing the text as well as the index proves that the selection moved along with its
        // entry.
        EXPECT_EQ(list.Entry(list.itemIndex()), entry);
    }
    EXPECT_EQ(clicks, 0);
}

// Inserting at or before the selected index pushes the entry down by one: "x" put in at 2 moves
// "c" from 2 to 3. Inserting at 3 leaves it at 2, and deleting entry 0 brings it to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListEditTest,
    ::testing::Values(
        EditCase{"InsertBefore", 2, [](ListBox& l) { l.Insert(0, "x"); }, 3},
        EditCase{"InsertAtSelected", 2, [](ListBox& l) { l.Insert(2, "x"); }, 3},
        EditCase{"InsertAfter", 2, [](ListBox& l) { l.Insert(3, "x"); }, 2},
        EditCase{"InsertAtEnd", 3, [](ListBox& l) { l.Insert(4, "x"); }, 3},
        EditCase{"InsertWithoutSelection", -1, [](ListBox& l) { l.Insert(0, "x"); }, -1},
        EditCase{"DeleteBefore", 2, [](ListBox& l) { l.Delete(0); }, 1},
        EditCase{"DeleteSelected", 2, [](ListBox& l) { l.Delete(2); }, -1},
        EditCase{"DeleteAfter", 2, [](ListBox& l) { l.Delete(3); }, 2},
        EditCase{"Clear", 2, [](ListBox& l) { l.Clear(); }, -1},
        EditCase{"SortedAddBefore", 2,
                 [](ListBox& l) {
                     l.SetSorted(true);
                     // "0" sorts before "a" and goes in at index 0, so the selected "c" moves from
                     // 2 to 3.
                     l.Add("0");
                 },
                 3},
        EditCase{"SortedAddAfter", 2,
                 [](ListBox& l) {
                     l.SetSorted(true);
                     // "cc" sorts between "c" and "d" and goes in at index 3, behind the
                     // selection, which stays at 2.
                     l.Add("cc");
                 },
                 2},
        // Sorting the entries present keeps the selected entry selected.
        EditCase{"SwitchingSortingOn", 0,
                 [](ListBox& l) {
                     // The list is still unsorted here, so "0" goes to the end. Sorting then
                     // brings it to the front and shifts the selected "a" from 0 to 1.
                     l.Insert(4, "0");
                     l.SetSorted(true);
                 },
                 1}),
    CaseName());

TEST(SortedListTest, InsertsInPlainByteOrder) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& list = form.Add<ListBox>("LB", nullptr, Rect{0, 0, 100, 120});
    list.SetSorted(true);
    // CP932: "A" 41, "z" 7A, "ア" 83 41, "亜" 88 9F, half-width "ｱ" B1. Bytes above 7F
    // sort after ASCII, as unsigned bytes do.
    const std::string a = " A", z = " z", katakanaA = " \x83\x41", kanji = " \x88\x9F", halfA = " \xB1";
    // The entries are added out of order, the one that sorts last coming first, so the result
    // depends on where each is inserted.
    for (const std::string& e : {halfA, kanji, std::string(" 100: y"), z, katakanaA, std::string(" 010: x"), a})
        list.Add(e);
    // All entries begin with a space, so the second byte decides: 30, 31, 41, 7A, 83, 88, B1.
    // Compared as signed values, the last three would come before the ASCII ones.
    EXPECT_THAT(list.Entries(), ElementsAre(" 010: x", " 100: y", a, z, katakanaA, kanji, halfA));
}

TEST(SortedListTest, AddReturnsThePositionAndPutsEqualEntriesAfter) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& list = form.Add<ListBox>("LB", nullptr, Rect{0, 0, 100, 120});
    list.SetSorted(true);
    EXPECT_EQ(list.Add("m"), 0);
    // The result is the position at the time of adding. "a" goes in at 0 and pushes "m" to 1, so
    // an index returned earlier does not stay valid.
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("z"), 2);
    // Selecting the first "m" shows where the second one goes: placed in front, it would have
    // pushed the selection to 2.
    list.SetItemIndex(1);
    EXPECT_EQ(list.Add("m"), 2);  // a second equal entry goes behind the first
    EXPECT_THAT(list.Entries(), ElementsAre("a", "m", "m", "z"));
    EXPECT_EQ(list.itemIndex(), 1);
}

TEST(UnsortedListTest, AppendsInTheOrderGiven) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& combo = form.Add<ComboBox>("CB", nullptr, Rect{0, 0, 100, 20});
    // "z" comes before "a" here, which sorting would have reversed.
    for (const char* e : {"[none]", "z", "a"}) combo.Add(e);
    EXPECT_THAT(combo.Entries(), ElementsAre("[none]", "z", "a"));
}

// Clearing, three additions and a selection are five changes, yet they reach the observer as a
// single notification when the update ends. The list's contents are changed as usual.
TEST_F(ListTest, AnUpdateNotifiesTheViewOnceAtItsEnd) {
    list.BeginUpdate();
    list.Clear();
    for (const char* e : {"x", "y", "z"}) list.Add(e);
    list.SetItemIndex(1);
    EXPECT_EQ(notifications, 0);
    list.EndUpdate();
    EXPECT_EQ(notifications, 1);
    EXPECT_THAT(list.Entries(), ElementsAre("x", "y", "z"));
}

TEST_F(ListTest, NestedUpdatesNotifyAtTheOutermostEnd) {
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("x");
    // This closes only the inner update. The outer one is still open, so the change made so far
    // stays unreported.
    list.EndUpdate();
    EXPECT_EQ(notifications, 0);
    list.Add("y");
    list.EndUpdate();
    EXPECT_EQ(notifications, 1);
    list.Add("z");  // the nesting is over: a change notifies at once
    EXPECT_EQ(notifications, 2);
}

TEST_F(ListTest, AnUpdateWithoutChangesNotifiesNothing) {
    list.BeginUpdate();
    // Selecting nothing when nothing is selected is no change, so the end of the update has
    // nothing to report.
    list.SetItemIndex(-1);  // nothing selected already
    list.EndUpdate();
    EXPECT_EQ(notifications, 0);
    // Outside an update every change notifies at once.
    list.Add("x");
    list.SetItemIndex(0);
    EXPECT_EQ(notifications, 2);
}

// One row of the text table: `text` is the content expected after `act`, and `changes` the number
// of change events that `act` alone raises.
struct TextCase {
    const char* name;
    std::string initial;
    std::function<void(Edit&)> act;
    std::string text;
    int changes;
};

class EditTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(EditTextTest, ChangeEventWhenTheTextDiffers) {
    const TextCase& c = GetParam();
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& edit = form.Add<Edit>("ED", nullptr, Rect{0, 0, 60, 20});
    // The initial text is set before the handler is attached, because setting it from code would
    // otherwise count as a change.
    edit.SetText(c.initial);
    int changes = 0;
    std::string seen;
    edit.OnChange.Set([&](Control& sender) {
        ++changes;
        // The cast holds because this handler is attached only to an `Edit`. Reading the text
        // inside the handler shows what it is at the moment of the event.
        seen = static_cast<Edit&>(sender).text();
    });
    c.act(edit);
    EXPECT_EQ(edit.text(), c.text);
    EXPECT_EQ(changes, c.changes);
    if (c.changes > 0) {
        EXPECT_EQ(seen, c.text);  // the handler sees the new text
    }
}

// `userType` gives the whole new text and does not append: typing "x" over "x" leaves "x" and
// raises nothing. The two-byte character arrives as one change, not one for each byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditTextTest,
    ::testing::Values(
        TextCase{"CodeSetsNewText", "ab", [](Edit& e) { e.SetText("abc"); }, "abc", 1},
        TextCase{"CodeSetsSameText", "ab", [](Edit& e) { e.SetText("ab"); }, "ab", 0},
        TextCase{"CodeEmpties", "ab", [](Edit& e) { e.SetText(""); }, "", 1},
        TextCase{"UserTypes", "", [](Edit& e) { e.userType("\x83\x41"); }, "\x83\x41", 1},
        TextCase{"UserTypesSameText", "x", [](Edit& e) { e.userType("x"); }, "x", 0},
        TextCase{"UserOnReadOnly", "x",
                 [](Edit& e) {
                     e.readOnly = true;
                     e.userType("y");
                 },
                 "x", 0},
        // A read-only field is still filled by code.
        TextCase{"CodeOnReadOnly", "x",
                 [](Edit& e) {
                     e.readOnly = true;
                     e.SetText("y");
                 },
                 "y", 1},
        TextCase{"UserOnDisabled", "x",
                 [](Edit& e) {
                     // Disabling stops the user's typing just as read-only does: the text stays
                     // "x" and no event is raised.
                     e.SetEnabled(false);
                     e.userType("y");
                 },
                 "x", 0}),
    CaseName());

TEST(MemoTest, IsOneLineOnlyWithoutReturnsAndWrapping) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& memo = form.Add<Memo>("MM", nullptr, Rect{0, 0, 60, 20});
    EXPECT_FALSE(memo.SingleLine());
    memo.wantReturns = false;
    // Wrapping is still on, and that alone keeps the memo from being a single line. Both settings
    // must be off.
    EXPECT_FALSE(memo.SingleLine());
    memo.wordWrap = false;
    EXPECT_TRUE(memo.SingleLine());
    int changes = 0;
    memo.OnChange.Set([&](Control&) { ++changes; });
    memo.SetText("a");
    EXPECT_EQ(changes, 1);  // a memo is an edit: code raises its change too
}

TEST(ListBoxTest, EmptyingTheListShowsItsTopAgain) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    auto& list = form.Add<ListBox>("LB", nullptr, Rect{0, 0, 100, 36});
    for (const char* e : {"a", "b", "c", "d", "e"}) list.Add(e);
    // Scrolls down so that index 3 is at the top. If clearing kept that position, it would lie
    // past the only entry added afterwards, at index 0.
    list.SetTopIndex(3);
    list.Clear();
    list.Add("x");
    EXPECT_EQ(list.topIndex(), 0);
}

}  // namespace
}  // namespace kova::ui
