// The search field above the character list: typing keeps the entry while it still holds
// the text, Enter moves on below, and without a match further down the first entry comes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_data.h"
#include "harness.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// One step of a search: type the whole field's text, or press Enter (text null).
struct Step {
    const char* typed;
    int entry;  // selected afterwards, and its slot loaded
};
constexpr const char* kEnter = nullptr;

class SearchTest : public MainWindowTest {
protected:
    // Runs the steps and checks the entry selected and the slot loaded after each.
    void Run(const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            if (s.typed) {
                TypeSearch(s.typed);
            } else {
                EXPECT_FALSE(PressKey(&Find<ui::Memo>("MMFind"), ui::key::Return)) << "Enter is not consumed";
            }
            ASSERT_EQ(SelectedEntry(), s.entry) << "step " << i;
            EXPECT_TRUE(Loaded(form().charList().SelectedSlot())) << "step " << i;
        }
        EXPECT_THAT(Asked(), IsEmpty());
    }
};

TEST_F(SearchTest, EnterCyclesThroughTheMatchesBelowAndBackToTheFirstEntry) {
    StartWith(NamesSave());
    // Entries 0 to 2: アリス, ボブ, アリサ; nothing further down holds ア.
    Run({{"ア", 0}, {kEnter, 2}, {kEnter, 0}, {kEnter, 2}});
}

TEST_F(SearchTest, TypingKeepsTheEntryWhileItHoldsTheTextAndEmptyingSelectsTheFirst) {
    StartWith(NamesSave());
    Run({{"ア", 0}, {"アリ", 0}, {"アリサ", 2}, {"アリ", 2}, {"", 0}});
}

// "A" is the second byte of "ア" (83 41): only a real "A" matches, in slot 4's entry.
TEST_F(SearchTest, AMatchStartsOnlyAtACharacter) {
    StartWith(NamesSave());
    Run({{"A", 4}, {kEnter, 0}, {kEnter, 4}});
}

// The digits count too: "00" is in the entries of slots 0 to 9, 100 and 200, not 10.
TEST_F(SearchTest, DigitsOfTheSlotNumbersMatchInSlotMode) {
    StartWith(demo::BuildSave());
    std::vector<int> slots;
    TypeSearch("00");
    slots.push_back(form().charList().SelectedSlot());
    for (int i = 0; i < 9; ++i) {
        PressEnterInSearch();
        slots.push_back(form().charList().SelectedSlot());
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 5, 7, 100, 200, 0, 1}));
    EXPECT_TRUE(Loaded(1));
}

TEST_F(SearchTest, InTheListByNameTheSearchRunsOnListPositions) {
    StartWith(NamesSave());
    ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MSort");
    Asked();
    Find<ui::ListBox>("LBCharList").userSelect(0);  // Alan
    Run({{"ケン", 4}, {kEnter, 5}, {kEnter, 0}, {"=01", 5}});
    EXPECT_TRUE(Loaded(12));
}

struct NotFoundCase {
    const char* name;
    int selected;  // before
    bool enter;    // else typing
    bool reloads;  // slot 0 read afresh
};

class NotFoundTest : public MainWindowTest, public ::testing::WithParamInterface<NotFoundCase> {};

// Text that no entry holds: the first entry is selected and loaded unless the search began
// at the first entry itself, which only typing does.
TEST_P(NotFoundTest, SelectsTheFirstEntryUnlessTheSearchStartedThere) {
    const NotFoundCase& c = GetParam();
    StartWith(NamesSave());
    TypeSearch("Z");
    Find<ui::ListBox>("LBCharList").userSelect(c.selected);
    CharRecord before = state.Session.Record();
    int slotBefore = state.Session.Slot();
    ChangeInFile(0);
    if (c.enter)
        PressEnterInSearch();
    else
        TypeSearch("ZZ");
    EXPECT_EQ(SelectedEntry(), 0);
    if (c.reloads) {
        EXPECT_TRUE(Loaded(0));
    } else {
        EXPECT_EQ(state.Session.Slot(), slotBefore);
        EXPECT_EQ(state.Session.Record().bytes(), before.bytes());
    }
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NotFoundTest,
                         ::testing::Values(NotFoundCase{"TypingBelowTheFirst", 3, false, true},
                                           NotFoundCase{"EnterBelowTheFirst", 3, true, true},
                                           NotFoundCase{"TypingAtTheFirst", 0, false, false},
                                           NotFoundCase{"EnterAtTheFirst", 0, true, true}),
                         CaseName());

TEST_F(SearchTest, WithEditsEveryKeystrokeAsksFirst) {
    StartWith(NamesSave());
    Find<ui::ListBox>("LBCharList").userSelect(1);
    EditCharacter();
    CharRecord edited = state.Session.Record();

    desktop.AnswerMessage(MessageButton::Cancel);
    desktop.AnswerMessage(MessageButton::Cancel);
    TypeSearch("ア");
    PressEnterInSearch();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsDiscardQuestion(asked[0]));
    EXPECT_TRUE(IsDiscardQuestion(asked[1]));
    EXPECT_EQ(Find<ui::Memo>("MMFind").text(), Cp932("ア"));  // the typed text stays
    EXPECT_EQ(SelectedEntry(), 1);
    EXPECT_EQ(state.Session.Slot(), 1);
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());

    desktop.AnswerMessage(MessageButton::OK);
    TypeSearch("アリ");
    EXPECT_THAT(Asked(), SizeIs(1));
    EXPECT_EQ(SelectedEntry(), 2);
    EXPECT_TRUE(Loaded(2));
    EXPECT_FALSE(state.Session.Modified());
}

TEST_F(SearchTest, AnEmptyListFindsNothingAndAsksNothing) {
    Start();
    TypeSearch("ア");
    PressEnterInSearch();
    TypeSearch("");
    EXPECT_EQ(SelectedEntry(), -1);
    EXPECT_THAT(Asked(), IsEmpty());
}

}  // namespace
}  // namespace kova::test
