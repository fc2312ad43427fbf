// The edit session on its own: a load, the named edits with the rules each runs and what each
// marks, the one notice, Modified with the typing not yet committed, and the one history of
// typing and edits back to the record as read. The windows' use of it is tested through the
// windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editing/edit_session.h"
#include "formats/char_field_table.h"
#include "formats/char_rules.h"
#include "support/table_cases.h"

namespace kova::test {
namespace {

using Notice = EditSession::Notice;
using Edit = EditSession::Edit;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int32_t kStaleAttack = 77;
constexpr std::int32_t kReadGold = 300;

// A record whose stored attack is not what the rules compute from it, with a like of 40 and a
// held item 2 it wields.
CharRecord StaleRecord() {
    CharRecord record;
    char_field::Name.SetText(record, "Ann");
    char_field::Gold.SetNumber(record, kReadGold);
    record.SetAbility(1, 1, 30);
    record.SetLike(3, 40);
    record.SetLike(4, 100);
    ItemRecord sword;
    sword.SetItemNumber(12);
    record.SetHeld(2, sword);
    char_field::Attack.SetNumber(record, kStaleAttack);
    return record;
}

std::int32_t ComputedAttack(CharRecord record) {
    RecomputeDerived(record);
    return char_field::Attack.Number(record);
}

// The four bytes of a number field as a page would push them.
FieldBytes NumberBytes(const CharField& field, std::int32_t value) {
    CharRecord scratch;
    field.SetNumber(scratch, value);
    const auto begin = scratch.bytes().begin() + static_cast<std::ptrdiff_t>(field.offset);
    return {ByteRange{field.offset, {begin, begin + 4}}};
}
FieldBytes Gold(std::int32_t value) { return NumberBytes(char_field::Gold, value); }

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ComputedAttack(StaleRecord()), kStaleAttack) << "the fixture must show a recomputation";
        session.Subscribe([this](Notice notice) {
            notices.push_back(notice);
            edits.push_back(session.LastEdit().edit);
            session.FieldTyped(Gold(1));  // as a fill's change events would push
            session.EditWithoutChange();
        });
        session.Load(StaleRecord(), 7, "save.lde", 1234);
        notices.clear();
        edits.clear();
    }

    std::int32_t Attack() const { return char_field::Attack.Number(session.Record()); }
    std::int32_t GoldNow() const { return char_field::Gold.Number(session.Record()); }

    EditSession session;
    std::vector<Notice> notices;
    std::vector<Edit> edits;
};

TEST_F(EditSessionTest, ALoadIsTheRecordAsReadWithNothingModifiedAndNoSteps) {
    EXPECT_EQ(session.Record(), StaleRecord());
    EXPECT_EQ(session.Slot(), 7);
    EXPECT_EQ(session.File(), "save.lde");
    EXPECT_EQ(session.FingerprintAsRead(), 1234u);
    EXPECT_FALSE(session.Modified()) << "the fill's own change events are no edit";
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.CanRedo());

    session.LeaveField(Gold(1));
    EXPECT_TRUE(session.Modified());
    EXPECT_EQ(session.RecordAsRead(), StaleRecord()) << "an edit is no read";
    session.ForgetFile();
    EXPECT_TRUE(session.File().empty());
}

// Each named edit with no typing standing: what it stores, whether the rules run, whether it
// is a step, a notice and an edit where it changed no byte.
struct EditCase {
    const char* name;
    std::function<bool(EditSession&)> edit;
    bool expectChanged;             // a step of the history
    std::vector<Edit> expectEdits;  // the notices' edits
    std::int32_t expectedAttack;    // kComputed: as the rules compute it
    bool expectModified;
    std::function<bool(const CharRecord&)> stored = [](const CharRecord&) { return true; };
};

constexpr std::int32_t kComputed = -1;

ItemRecord Item(std::int32_t number) {
    ItemRecord item;
    item.SetItemNumber(number);
    return item;
}

const EditCase kEditCases[] = {
    // A field passed through without a change: nothing at all, the stale value stays.
    {"FieldLeftUnchanged",
     [](EditSession& s) { return s.LeaveField(Gold(kReadGold)); },
     false,
     {},
     kStaleAttack,
     false},
    {"FieldLeftChanged",
     [](EditSession& s) { return s.LeaveField(Gold(5)); },
     true,
     {Edit::FieldLeft},
     kComputed,
     true,
     [](const CharRecord& r) { return char_field::Gold.Number(r) == 5; }},
    // An item command recomputes even where it put back the same bytes.
    {"PasteOfTheSameItem",
     [](EditSession& s) { return s.PutHeldItem(2, s.Record().Held(2)); },
     true,
     {Edit::HeldItemPut},
     kComputed,
     true},
    {"Paste",
     [](EditSession& s) { return s.PutHeldItem(5, Item(30)); },
     true,
     {Edit::HeldItemPut},
     kComputed,
     true,
     [](const CharRecord& r) { return r.Held(5).ItemNumber() == 30; }},
    // With no character listed the item goes in past the pages: no rules.
    {"PasteWithNoCharacterListed",
     [](EditSession& s) { return s.PutHeldItem(5, Item(30), false); },
     true,
     {Edit::HeldItemPut},
     kStaleAttack,
     true,
     [](const CharRecord& r) { return r.Held(5).ItemNumber() == 30; }},
    {"ItemDialogsApplyOfTheSameItem",
     [](EditSession& s) { return s.ApplyItem(2, s.Record().Held(2)); },
     true,
     {Edit::ItemApplied},
     kComputed,
     true},
    // The dump's raw bytes stay as given: its own attack byte is kept, not recomputed.
    {"DumpsApply",
     [](EditSession& s) {
         return s.ApplyDump({{char_field::Attack.offset, {5}}, {char_field::Gold.offset + 1, {0x02}}});
     },
     true,
     {Edit::DumpApplied},
     5,
     true,
     [](const CharRecord& r) { return char_field::Gold.Number(r) == 0x22C; }},
    // It tells the dialogs even when no byte changed: the item buffer they show may have.
    {"DumpsApplyOfNoByte",
     [](EditSession& s) { return s.ApplyDump({}); },
     false,
     {Edit::DumpApplied},
     kStaleAttack,
     false},
    {"LikeStepped",
     [](EditSession& s) { return s.StepLike(3, false); },
     true,
     {Edit::RelationStepped},
     kStaleAttack,
     true,
     [](const CharRecord& r) { return r.Like(3) == 41; }},
    // A press at the end of the range changes nothing, and has always counted as an edit.
    {"LikeAtTheTopStepped", [](EditSession& s) { return s.StepLike(4, false); }, false, {}, kStaleAttack, true},
    {"FameAtTheBottomStepped",
     [](EditSession& s) { return s.StepFame(2, true); },
     false,
     {},
     kStaleAttack,
     true,
     [](const CharRecord& r) { return r.Fame(2) == 0; }},
    {"ChildListClicked",
     [](EditSession& s) {
         s.EditWithoutChange();
         return false;
     },
     false,
     {},
     kStaleAttack,
     true},
};

class EditTest : public EditSessionTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTest, StoresRunsTheRulesAndMarksAsItsKindWants) {
    const EditCase& c = GetParam();
    EXPECT_EQ(c.edit(session), c.expectChanged);
    EXPECT_EQ(session.CanUndo(), c.expectChanged);
    EXPECT_EQ(session.Modified(), c.expectModified);
    EXPECT_EQ(edits, c.expectEdits);
    EXPECT_EQ(Attack(), c.expectedAttack == kComputed ? ComputedAttack(session.Record()) : c.expectedAttack);
    EXPECT_TRUE(c.stored(session.Record()));
    EXPECT_EQ(session.Record().Name(), "Ann");
}

INSTANTIATE_TEST_SUITE_P(Cases, EditTest, ::testing::ValuesIn(kEditCases), CaseName());

// Over a record the rules leave as it is, an item command that puts back the same bytes is no
// step, yet counts as an edit; a field left so is neither.
TEST_F(EditSessionTest, AnItemCommandCountsAsAnEditWhereItChangedNoByte) {
    CharRecord computed = StaleRecord();
    RecomputeDerived(computed);
    for (bool itemDialog : {false, true}) {
        SCOPED_TRACE(itemDialog);
        session.Load(computed, 7, "save.lde", 1);
        edits.clear();
        session.LeaveField(Gold(kReadGold));
        EXPECT_FALSE(session.Modified());
        const ItemRecord same = session.Record().Held(2);
        EXPECT_FALSE(itemDialog ? session.ApplyItem(2, same) : session.PutHeldItem(2, same));
        EXPECT_FALSE(session.CanUndo());
        EXPECT_TRUE(session.Modified());
        EXPECT_THAT(edits, ElementsAre(itemDialog ? Edit::ItemApplied : Edit::HeldItemPut));
    }
}

TEST_F(EditSessionTest, ADeleteEmptiesThePlaceAndKeepsItsOtherWords) {
    ItemRecord before = session.Record().Held(2);
    ASSERT_TRUE(session.RemoveHeldItem(2));
    ItemRecord after = session.Record().Held(2);
    EXPECT_EQ(after.ItemNumber(), -1);
    after.SetItemNumber(before.ItemNumber());
    EXPECT_EQ(after, before);
    EXPECT_EQ(session.LastEdit().edit, Edit::HeldItemRemoved);
    EXPECT_EQ(session.LastEdit().place, 2);
}

TEST_F(EditSessionTest, AValueTheRulesPutBackIsShownAgainWithoutAStep) {
    // The record as the rules leave it; then a page holds a typed attack the rules undo.
    session.PutHeldItem(2, session.Record().Held(2));
    const CharRecord computed = session.Record();
    edits.clear();
    EXPECT_FALSE(session.LeaveField(NumberBytes(char_field::Attack, 999)));
    EXPECT_EQ(session.Record(), computed);
    EXPECT_THAT(edits, ElementsAre(Edit::FieldLeft)) << "the pages must show the value put back";
}

// A typed value the rules put back counts as an edit; one typed back to what was read does not.
TEST_F(EditSessionTest, AFieldLeftCountsAsAnEditOnlyWhereTheRulesPutItBack) {
    CharRecord computed = StaleRecord();
    RecomputeDerived(computed);
    session.Load(computed, 7, "save.lde", 1);
    session.LeaveField(Gold(5));
    session.LeaveField(Gold(kReadGold));
    EXPECT_FALSE(session.Modified()) << "typed back to the record as read";
    EXPECT_FALSE(session.LeaveField(NumberBytes(char_field::Attack, 999)));
    EXPECT_TRUE(session.Modified()) << "the rules put the typed value back";
}

// Typing standing in a field when another edit comes is committed first, as its own step, as
// leaving the field would: undo takes the edit back first, then the typing.
struct TypingFirstCase {
    const char* name;
    std::function<void(EditSession&)> edit;
};

const TypingFirstCase kTypingFirstCases[] = {
    {"Paste", [](EditSession& s) { s.PutHeldItem(5, Item(30)); }},
    {"Delete", [](EditSession& s) { s.RemoveHeldItem(2); }},
    {"ItemDialogsApply", [](EditSession& s) { s.ApplyItem(5, Item(31)); }},
    {"DumpsApply",
     [](EditSession& s) {
         s.ApplyDump({{char_field::Attack.offset, {5}}});
     }},
    {"Import",
     [](EditSession& s) {
         CharRecord other = StaleRecord();
         char_field::Name.SetText(other, "Ben");
         s.Import(other);
     }},
    {"LikeStepped", [](EditSession& s) { s.StepLike(3, true); }},
};

class TypingFirstTest : public EditSessionTest, public ::testing::WithParamInterface<TypingFirstCase> {};

TEST_P(TypingFirstTest, TheTypingIsAStepOfItsOwnBeforeTheEdit) {
    session.FieldTyped(Gold(5));
    GetParam().edit(session);
    const CharRecord after = session.Record();
    ASSERT_GE(edits.size(), 2u);
    EXPECT_EQ(edits.front(), Edit::FieldLeft);

    ASSERT_TRUE(session.Undo());
    CharRecord typed = StaleRecord();
    char_field::Gold.SetNumber(typed, 5);
    RecomputeDerived(typed);
    EXPECT_EQ(session.Record(), typed) << "the typing with its rules, without the edit";
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Record(), StaleRecord());
    EXPECT_FALSE(session.Modified());
    ASSERT_TRUE(session.Redo());
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(session.Record(), after);
}

INSTANTIATE_TEST_SUITE_P(Edits, TypingFirstTest, ::testing::ValuesIn(kTypingFirstCases), CaseName());

TEST_F(EditSessionTest, APasteWithNoCharacterListedLeavesTheTypingStanding) {
    session.FieldTyped(Gold(5));
    session.PutHeldItem(5, Item(30), false);
    EXPECT_EQ(GoldNow(), kReadGold);
    EXPECT_TRUE(session.LastEdit().pastThePages);
    EXPECT_EQ(char_field::Gold.Number(session.WithTyping()), 5) << "the pages still hold it";
}

// The typing is the newest step of the one history: undo takes it back, redo brings it again,
// and new typing drops what could have been redone.
TEST_F(EditSessionTest, TypingIsTheNewestStepOfTheOneHistory) {
    session.LeaveField(Gold(10));
    const CharRecord first = session.Record();
    session.FieldTyped(NumberBytes(char_field::Age, 30));
    EXPECT_TRUE(session.Modified());
    EXPECT_TRUE(session.CanUndo());
    EXPECT_EQ(char_field::Age.Number(session.Record()), 0) << "typing is not in the record until committed";

    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Record(), first) << "the typing went back first";
    EXPECT_TRUE(session.CanRedo());
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Record(), StaleRecord());
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(session.Record(), first) << "the step undone last comes back first";
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(char_field::Age.Number(session.Record()), 30) << "then the typing";
    EXPECT_FALSE(session.Redo());

    ASSERT_TRUE(session.Undo());
    session.FieldTyped(Gold(20));
    EXPECT_FALSE(session.CanRedo()) << "new typing is newer than what was undone";
    EXPECT_FALSE(session.Redo());
    EXPECT_EQ(char_field::Gold.Number(session.WithTyping()), 20) << "and a refused redo keeps the typing";
}

// Modified is the record with its typing against the one read: typing undone back, or typed
// back to what was read, leaves nothing to ask about.
TEST_F(EditSessionTest, ModifiedIsTheRecordWithItsTypingAgainstTheOneRead) {
    session.FieldTyped(Gold(5));
    EXPECT_TRUE(session.Modified());
    session.FieldTyped(Gold(kReadGold));
    EXPECT_FALSE(session.Modified()) << "typed back to what was read";
    EXPECT_FALSE(session.CanUndo()) << "typing that changes nothing is no step";

    session.FieldTyped(Gold(5));
    ASSERT_TRUE(session.Undo());
    EXPECT_FALSE(session.Modified()) << "typing undone back to the record as read";
    EXPECT_EQ(session.Record(), StaleRecord());
    EXPECT_THAT(notices, ElementsAre(Notice::Edited, Notice::Restored)) << "committed, then undone";
    EXPECT_FALSE(session.Modified()) << "the refill's own change events are no typing";
}

TEST_F(EditSessionTest, WhatCommittingTheTypingWouldStoreIsSeenWithoutACommit) {
    session.FieldTyped(Gold(55));
    const CharRecord typed = session.WithTyping();
    EXPECT_EQ(char_field::Gold.Number(typed), 55);
    EXPECT_EQ(char_field::Attack.Number(typed), ComputedAttack(typed)) << "with its rules, as leaving would";
    EXPECT_EQ(session.Record(), StaleRecord());
    EXPECT_THAT(notices, IsEmpty());

    ASSERT_TRUE(session.CommitTyping());
    EXPECT_EQ(session.Record(), typed);
    EXPECT_FALSE(session.CommitTyping()) << "committed once";
}

TEST_F(EditSessionTest, UndoAndRedoRestoreTheRecordsAndUndoneToTheReadOneNothingIsModified) {
    session.LeaveField(Gold(10));
    const CharRecord first = session.Record();
    session.LeaveField(Gold(20));
    const CharRecord second = session.Record();
    notices.clear();

    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Record(), first);
    EXPECT_TRUE(session.Modified());
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Record(), StaleRecord());
    EXPECT_FALSE(session.Modified()) << "back at the record as read, despite the fill's events";
    EXPECT_FALSE(session.Undo());
    ASSERT_TRUE(session.Redo());
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(session.Record(), second);
    EXPECT_TRUE(session.Modified());
    EXPECT_FALSE(session.Redo());
    EXPECT_THAT(notices, ElementsAre(Notice::Restored, Notice::Restored, Notice::Restored, Notice::Restored));
}

TEST_F(EditSessionTest, AnEditThatCountedIsNoLongerModifiedOnceUndoneToTheRecordAsRead) {
    session.LeaveField(Gold(10));
    session.PutHeldItem(2, session.Record().Held(2));  // counts, changes no byte
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Record(), StaleRecord());
    EXPECT_FALSE(session.Modified());
}

TEST_F(EditSessionTest, AnImportAndAWriteBack) {
    CharRecord imported = StaleRecord();
    char_field::Name.SetText(imported, "Ben");
    session.Import(imported);
    EXPECT_EQ(session.Record(), imported) << "as it stands, its rules not run";
    EXPECT_TRUE(session.ImportedSinceRead());
    EXPECT_TRUE(session.Modified());
    EXPECT_THAT(notices, ElementsAre(Notice::Edited));
    EXPECT_THAT(edits, ElementsAre(Edit::Imported));

    EXPECT_EQ(session.RecordAsRead(), StaleRecord()) << "an import is no read";
    session.FieldTyped(Gold(9));
    session.Written(5678);
    EXPECT_EQ(session.FingerprintAsRead(), 5678u);
    EXPECT_EQ(session.RecordAsRead(), imported) << "what another program changes since shows against it";
    EXPECT_FALSE(session.ImportedSinceRead());
    EXPECT_FALSE(session.Modified());
    EXPECT_FALSE(session.CanUndo()) << "a write-back starts a new history";
    // Undo stops at the record as written.
    session.LeaveField(Gold(1));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Record(), imported);
    EXPECT_FALSE(session.Modified());
}

TEST_F(EditSessionTest, ALoadDropsTheTypingAndTheHistory) {
    session.LeaveField(Gold(10));
    session.FieldTyped(Gold(11));
    session.Load(StaleRecord(), 8, "save.lde", 1);
    EXPECT_FALSE(session.Modified());
    EXPECT_FALSE(session.CanUndo());
    EXPECT_EQ(session.WithTyping(), StaleRecord());
}

TEST_F(EditSessionTest, DetachedItCallsNoWindowAnyMore) {
    session.Detach();
    session.LeaveField(Gold(10));
    session.Undo();
    EXPECT_THAT(notices, IsEmpty());
}

}  // namespace
}  // namespace kova::test
