// The edit session on its own: a load, the commits with the pages gathered and the rules run
// where each kind of change wants them, the one notice, Modified, and undo back to the record
// as read. The windows' use of it is tested through the windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/edit_session.h"
#include "formats/char_field_table.h"
#include "formats/char_rules.h"
#include "support/table_cases.h"

namespace kova::test {
namespace {

using Notice = EditSession::Notice;
using Rules = EditSession::Rules;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int32_t kStaleAttack = 77;

// A record whose stored attack is not what the rules compute from it.
CharRecord StaleRecord() {
    CharRecord record;
    char_field::Name.SetText(record, "Ann");
    record.SetAbility(1, 1, 30);
    char_field::Attack.SetNumber(record, kStaleAttack);
    return record;
}

std::int32_t ComputedAttack(CharRecord record) {
    RecomputeDerived(record);
    return char_field::Attack.Number(record);
}

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ComputedAttack(StaleRecord()), kStaleAttack) << "the fixture must show a recomputation";
        session.Subscribe([this](Notice notice) {
            notices.push_back(notice);
            session.MarkEdited();  // as a fill's change events do
        });
        session.SetGatherer([this](CharRecord& record) {
            if (pagesGold) char_field::Gold.SetNumber(record, *pagesGold);
        });
        session.Load(StaleRecord(), 7, "save.lde", 1234);
        notices.clear();
    }

    std::int32_t Attack() const { return char_field::Attack.Number(session.Record()); }
    std::int32_t Gold() const { return char_field::Gold.Number(session.Record()); }

    EditSession session;
    std::vector<Notice> notices;
    std::optional<std::int32_t> pagesGold;  // what the pages would gather, if anything
};

TEST_F(EditSessionTest, ALoadIsTheRecordAsReadWithNothingModifiedAndNoSteps) {
    EXPECT_EQ(session.Record(), StaleRecord());
    EXPECT_EQ(session.Slot(), 7);
    EXPECT_EQ(session.File(), "save.lde");
    EXPECT_EQ(session.FingerprintAsRead(), 1234u);
    EXPECT_FALSE(session.Modified()) << "the fill's own change events are no edit";
    EXPECT_FALSE(session.CanUndo());

    session.MarkEdited();
    EXPECT_TRUE(session.Modified());
    pagesGold = 1;
    session.Commit({}, Rules::Never);
    EXPECT_EQ(session.RecordAsRead(), StaleRecord()) << "an edit is no read";
    session.ForgetFile();
    EXPECT_TRUE(session.File().empty());
}

struct CommitCase {
    const char* name;
    Rules rules;
    bool pagesChangeGold;
    bool changeSetsAttack;  // the change writes 5 into the attack itself
    bool expectStep;
    bool expectNotice;
    std::int32_t expectedAttack;  // -1: as the rules compute it
};

constexpr std::int32_t kComputed = -1;

const CommitCase kCommitCases[] = {
    // A field passed through without a change: nothing at all, the stale value stays.
    {"IfChangedUnchanged", Rules::IfChanged, false, false, false, false, kStaleAttack},
    {"IfChangedByThePages", Rules::IfChanged, true, false, true, true, kComputed},
    // An item command recomputes even when it put back the same bytes.
    {"AlwaysUnchanged", Rules::Always, false, false, true, true, kComputed},
    // The dump's raw bytes stay as given, after the rules ran over what the pages changed.
    {"BeforeChangeKeepsTheRawByte", Rules::BeforeChange, true, true, true, true, 5},
    {"BeforeChangeWithoutPagesRunsNoRules", Rules::BeforeChange, false, false, false, false, kStaleAttack},
    {"NeverRunsNoRules", Rules::Never, true, false, true, true, kStaleAttack},
};

class CommitTest : public EditSessionTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(CommitTest, GathersChangesAndRunsTheRulesWhereTheKindOfChangeWantsThem) {
    const CommitCase& c = GetParam();
    if (c.pagesChangeGold) pagesGold = 4321;
    const bool changed = session.Commit(
        [&](CharRecord& record) {
            if (c.changeSetsAttack) char_field::Attack.SetNumber(record, 5);
        },
        c.rules);
    EXPECT_EQ(changed, c.expectStep);
    EXPECT_EQ(session.CanUndo(), c.expectStep);
    EXPECT_EQ(session.Modified(), c.expectStep);
    EXPECT_EQ(notices, c.expectNotice ? std::vector<Notice>{Notice::Edited} : std::vector<Notice>{});
    EXPECT_EQ(Attack(), c.expectedAttack == kComputed ? ComputedAttack(session.Record()) : c.expectedAttack);
    EXPECT_EQ(Gold(), c.pagesChangeGold ? 4321 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommitTest, ::testing::ValuesIn(kCommitCases), CaseName());

TEST_F(EditSessionTest, AValueTheRulesPutBackIsShownAgainWithoutAStep) {
    // The record as the rules leave it; then the pages hold a typed attack the rules undo.
    session.Commit({}, Rules::Always);
    const CharRecord computed = session.Record();
    notices.clear();
    session.SetGatherer([](CharRecord& record) { char_field::Attack.SetNumber(record, 999); });
    EXPECT_FALSE(session.Commit({}, Rules::IfChanged));
    EXPECT_EQ(session.Record(), computed);
    EXPECT_THAT(notices, ElementsAre(Notice::Edited)) << "the pages must show the value put back";
}

TEST_F(EditSessionTest, WhatIsGatheredCanBeSeenWithoutACommit) {
    pagesGold = 55;
    EXPECT_EQ(char_field::Gold.Number(session.Gathered()), 55);
    EXPECT_EQ(session.Record(), StaleRecord());
    EXPECT_FALSE(session.CanUndo());
    EXPECT_THAT(notices, IsEmpty());
}

TEST_F(EditSessionTest, AChangePastThePagesIsAStepWithoutGatherRulesOrNotice) {
    pagesGold = 55;
    EXPECT_TRUE(session.CommitPastThePages([](CharRecord& record) { record.SetLike(3, 40); }));
    EXPECT_EQ(session.Record().Like(3), 40);
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(Attack(), kStaleAttack);
    EXPECT_THAT(notices, IsEmpty());
    EXPECT_TRUE(session.Modified());
    EXPECT_TRUE(session.CanUndo());
}

TEST_F(EditSessionTest, UndoAndRedoRestoreTheRecordsAndUndoneToTheReadOneNothingIsModified) {
    pagesGold = 10;
    session.Commit({}, Rules::Never);
    const CharRecord first = session.Record();
    pagesGold = 20;
    session.Commit({}, Rules::Never);
    const CharRecord second = session.Record();
    pagesGold.reset();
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

TEST_F(EditSessionTest, AnImportAndAWriteBack) {
    CharRecord imported = StaleRecord();
    char_field::Name.SetText(imported, "Ben");
    session.Import(imported);
    EXPECT_EQ(session.Record(), imported) << "as it stands, its rules not run";
    EXPECT_TRUE(session.ImportedSinceRead());
    EXPECT_TRUE(session.Modified());
    EXPECT_THAT(notices, ElementsAre(Notice::Edited));

    EXPECT_EQ(session.RecordAsRead(), StaleRecord()) << "an import is no read";
    session.Written(5678);
    EXPECT_EQ(session.FingerprintAsRead(), 5678u);
    EXPECT_EQ(session.RecordAsRead(), imported) << "what another program changes since shows against it";
    EXPECT_FALSE(session.ImportedSinceRead());
    EXPECT_FALSE(session.Modified());
    EXPECT_FALSE(session.CanUndo()) << "a write-back starts a new history";
    // Undo stops at the record as written.
    pagesGold = 1;
    session.Commit({}, Rules::Never);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Record(), imported);
    EXPECT_FALSE(session.Modified());
}

TEST_F(EditSessionTest, DetachedItCallsNoWindowAnyMore) {
    session.Detach();
    pagesGold = 55;
    session.Commit({}, Rules::Always);
    session.Undo();
    EXPECT_THAT(notices, IsEmpty());
    EXPECT_EQ(Gold(), 0);
}

}  // namespace
}  // namespace kova::test
