// The character list: its entries in both formats, the way from an entry to its slot and
// back, and selecting an entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// The names fixture's slots in list order, by mode.
const std::vector<int> kSlotOrder = {0, 1, 2, 3, 4, 6, 7, 12};
// Both vectors are indexed by list position and hold slot numbers: position 5 is slot 6 in the
// first and slot 12 in the second. Slots 7 and 12 share a name, so here they follow each other in
// slot order.
const std::vector<int> kNameOrder = {4, 2, 0, 3, 7, 12, 1, 6};

class CharListTest : public MainWindowTest {
protected:
    void SetUp() override { StartWith(NamesSave()); }
    // The menu itself counts as a question, so it is drained with Asked() at the end; otherwise a
    // later check that nothing was asked would find it. A failed ASSERT leaves only this helper,
    // and the calling test runs on.
    void SwitchToNames() {
        ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MSort");
        ASSERT_EQ(state.ListByName, 1);
        Asked();
    }
    // Turns each shown text back into its slot, so comparing the result with an order vector
    // checks the sorting and the parsing of the current format together.
    std::vector<int> SlotsOfEntries() {
        std::vector<int> slots;
        for (const std::string& e : Entries()) slots.push_back(form().charList().SlotOfEntry(e));
        return slots;
    }
};

TEST_F(CharListTest, BySlotTheEntriesAreInSlotOrder) {
    EXPECT_EQ(Entries()[3], Cp932(" 003: ガブリエルローズ"));
    EXPECT_EQ(Entries()[7], Cp932(" 012: ケン"));
    EXPECT_EQ(SlotsOfEntries(), kSlotOrder);
}

TEST_F(CharListTest, ByNameTheEntriesAreInNameOrderThenSlotOrder) {
    SwitchToNames();
    EXPECT_EQ(SlotsOfEntries(), kNameOrder);
    for (const std::string& e : Entries()) {
        // One blank, the name padded to 47 bytes, "=" and three digits make 52. The length is
        // asserted because e[48] is read below and a shorter entry would be indexed past its end.
        ASSERT_EQ(e.size(), 52u) << Cp932ToUtf8(e);
        EXPECT_EQ(e[0], ' ');
        EXPECT_EQ(e[48], '=');  // byte 49
    }
    // 16 bytes of double-byte characters, then 31 blanks: padding counts bytes.
    EXPECT_EQ(Entries()[3], " " + Cp932("ガブリエルローズ") + std::string(31, ' ') + "=003");
    // Equal names: slot 7 before slot 12.
    EXPECT_EQ(Entries()[4], " " + Cp932("ケン") + std::string(43, ' ') + "=007");
    EXPECT_EQ(Entries()[5], " " + Cp932("ケン") + std::string(43, ' ') + "=012");
    EXPECT_EQ(Entries()[0], " Alan" + std::string(43, ' ') + "=004");
}

TEST_F(CharListTest, SelectSlotSelectsFromCodeWithoutLoading) {
    form().charList().SelectSlot(12);
    EXPECT_EQ(SelectedEntry(), 7);
    EXPECT_EQ(form().charList().SelectedSlot(), 12);
    EXPECT_TRUE(Loaded(0));  // no click, no load

    // Slot 12 is still selected at this point, so the -1 shows that a failed search clears the old
    // selection instead of keeping it.
    form().charList().SelectSlot(5);  // a free slot has no entry
    EXPECT_EQ(SelectedEntry(), -1);
    EXPECT_EQ(form().charList().SelectedSlot(), -1);
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(CharListTest, EntryOfSlotFindsTheEntryInTheCurrentFormat) {
    EXPECT_EQ(form().charList().EntryOfSlot(12), Cp932(" 012: ケン"));
    EXPECT_EQ(form().charList().EntryOfSlot(0), Cp932(" 000: アリス"));
    EXPECT_EQ(form().charList().EntryOfSlot(5), std::nullopt);
    EXPECT_EQ(form().charList().EntryOfSlot(255), std::nullopt);
    SwitchToNames();
    EXPECT_EQ(form().charList().EntryOfSlot(12), " " + Cp932("ケン") + std::string(43, ' ') + "=012");
    // Of two equal names the slot decides.
    form().charList().SelectSlot(12);
    // Position 5 is where kNameOrder holds slot 12, and position 4 is where it holds slot 7.
    EXPECT_EQ(SelectedEntry(), 5);
    form().charList().SelectSlot(7);
    EXPECT_EQ(SelectedEntry(), 4);
}

TEST_F(CharListTest, SlotOfEntryReadsTheDigitsOfEachFormat) {
    // Slot 42 is free in the fixture and still comes back: the number is read from the text alone,
    // without a look at the list.
    EXPECT_EQ(form().charList().SlotOfEntry(" 042: x"), 42);
    EXPECT_EQ(form().charList().SlotOfEntry(" 255: 007"), 255);
    SwitchToNames();
    // The name may look like a number; only bytes 50 to 52 count.
    EXPECT_EQ(form().charList().SlotOfEntry(" 007" + std::string(44, ' ') + "=042"), 42);
}

struct ClickCase {
    const char* name;
    bool byName;
};

class ClickTest : public CharListTest, public ::testing::WithParamInterface<ClickCase> {};

// List positions never stand for slot numbers: after free slot 5, entry 5 is slot 6.
TEST_P(ClickTest, ClickingAnEntryLoadsItsSlotFromTheFile) {
    if (GetParam().byName) SwitchToNames();
    const std::vector<int>& order = GetParam().byName ? kNameOrder : kSlotOrder;
    // The test compares before it decrements, so the body sees size - 1 down to 0 and the unsigned
    // index never wraps inside it.
    for (std::size_t i = order.size(); i-- > 0;) {
        ChangeInFile(order[i]);  // read at the click, not remembered from the scan
        Find<ui::ListBox>("LBCharList").userSelect(static_cast<int>(i));
        EXPECT_TRUE(Loaded(order[i])) << "entry " << i;
        EXPECT_EQ(SelectedEntry(), static_cast<int>(i));
        EXPECT_FALSE(state.Session.Modified());
    }
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ClickTest, ::testing::Values(ClickCase{"BySlot", false}, ClickCase{"ByName", true}),
                         CaseName());

TEST_F(CharListTest, AClickWithEditsCancelledGoesBackToTheCharacterBeingEdited) {
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(6));
    EditCharacter();
    CharRecord edited = state.Session.Record();

    // Answers are queued before the click, because the question is put and answered while the
    // click is still running.
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(12));
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsDiscardQuestion(asked[0]));
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(6));
    EXPECT_EQ(state.Session.Slot(), 6);
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());

    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(12));
    EXPECT_THAT(Asked(), SizeIs(1));
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(12));
    EXPECT_TRUE(Loaded(12));
    EXPECT_FALSE(state.Session.Modified());
}

TEST_F(CharListTest, ClickingTheSelectedEntryAgainReloadsIt) {
    Find<ui::ListBox>("LBCharList").userSelect(2);
    // Without a change in the file, a click that did nothing would leave the same record and pass
    // as a reload.
    ChangeInFile(2);
    Find<ui::ListBox>("LBCharList").userSelect(2);
    EXPECT_TRUE(Loaded(2));
}

TEST_F(CharListTest, OpeningAFileWithoutTheSelectedSlotSelectsNothingButLoadsIt) {
    std::filesystem::path path = WriteFile("no0.lde", SaveFixture({{1, Cp932("ボブ")}, {2, Cp932("アリサ")}}));
    // Slot 0 is selected before the new file, which holds only slots 1 and 2, is opened.
    // Afterwards no entry can stand for it, yet its record is the one loaded; the one question is
    // the file dialog.
    ASSERT_EQ(SelectedEntry(), 0);
    desktop.ChooseFile(path);
    Find<ui::Button>("BBFile").userClick();
    EXPECT_THAT(Entries(), ElementsAre(Cp932(" 001: ボブ"), Cp932(" 002: アリサ")));
    EXPECT_EQ(SelectedEntry(), -1);
    EXPECT_TRUE(Loaded(0));
    EXPECT_THAT(Asked(), SizeIs(1));
}

}  // namespace
}  // namespace kova::test
