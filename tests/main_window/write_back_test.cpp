// The write-back button: its question, the one slot it writes, what it tells the user when it
// cannot write, and how often it touches the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/character_file.h"
#include "formats/save_data_file.h"
#include "main_window/write_back_details.h"
#include "pages_fixture.h"
#include "storage/fault_plan.h"
#include "storage/save_backup.h"
#include "storage/save_journal.h"
#include "storage/save_siblings.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

::testing::AssertionResult IsWriteQuestion(const ui::Question& q, const std::string& utf8Name) {
    return IsMessageBox(q, Cp932("「" + utf8Name + "」のデータを書き込んでよろしいですか？"), "Information",
                        ui::MessageIcon::Information, {MessageButton::OK, MessageButton::Cancel}, MessageButton::OK);
}

class WriteBackTest : public PagesTest {
protected:
    void SetUp() override {
        StartWith(
            SaveOf({PlainRecord(0, Cp932("アリス")), PlainRecord(6, Cp932("ユキ")), PlainRecord(12, Cp932("ケン"))}));
        original = ReadAll(state.Document.Path());
        Select(6);
        Find<ui::ListBox>("LBKeep").Add(
            *form().charList().EntryOfSlot(12));  // the keep command belongs to the keep list's own unit
    }
    // The file as it was, with slot 6 changed as `change` says.
    std::vector<std::uint8_t> WithSlot6(const std::function<void(CharRecord&)>& change) const {
        std::vector<std::uint8_t> file = original;
        CharRecord record = RecordAt(file, 6);
        change(record);
        PutRecord(file, 6, record);
        return file;
    }
    bool FileIs(const std::vector<std::uint8_t>& bytes) const { return ReadAll(state.Document.Path()) == bytes; }
    // Slot 6 as the file holds it from now on, changed behind the window.
    void ChangeSlot6InFile(const std::function<void(CharRecord&)>& change) {
        original = WithSlot6(change);
        WriteAll(state.Document.Path(), original);
    }
    // Another program takes `path` as soon as the character list is rebuilt: between the
    // reload's scan and its load of the selected slot.
    void TakeOnNextListChange(const std::filesystem::path& path) {
        Find<ui::ListBox>("LBCharList").SetObserver([this, path] {
            if (!taken) taken.emplace(path);
        });
    }
    void GiveBack() {
        Find<ui::ListBox>("LBCharList").SetObserver({});
        taken.reset();
    }
    // The name typed into EDName and left, then "ｷｬﾗ書戻" answered OK: the questions asked.
    std::vector<ui::Question> RenameAndWriteBack(const char* name) {
        TypeAndLeave(Find<ui::Edit>("EDName"), Cp932(name));
        desktop.AnswerMessage(MessageButton::OK);
        Find<ui::Button>("BBSave").userClick();
        return Asked();
    }
    // A second save beside the first, holding only slot 6 "ジン".
    std::vector<std::uint8_t> WriteOtherSave() const {
        const std::vector<std::uint8_t> good = SaveOf({PlainRecord(6, Cp932("ジン"))});
        WriteAll(other, good);
        return good;
    }
    const std::filesystem::path other = dir / "other.lde";

    std::vector<std::uint8_t> original;
    std::optional<ForeignLock> taken;
};

TEST_F(WriteBackTest, WritesTheSlotAloneAndAsksByTheNameJustTyped) {
    Find<ui::Edit>("EDName").userFocus();
    Find<ui::Edit>("EDName").userType(Cp932("ミナ"));
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();  // the focus moves to the button: the exit runs first

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    EXPECT_TRUE(FileIs(WithSlot6([](CharRecord& r) { r.SetName(Cp932("ミナ")); })));
    EXPECT_FALSE(state.Session.Modified());
    EXPECT_THAT(Entries(), ElementsAreArray({Cp932(" 000: アリス"), Cp932(" 006: ミナ"), Cp932(" 012: ケン")}));
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(6));
    EXPECT_THAT(Find<ui::ListBox>("LBKeep").Entries(), IsEmpty());
    EXPECT_TRUE(Loaded(6));
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ミナ"));
    EXPECT_EQ(Find<ui::ComboBox>("CBMate").Entry(2), Cp932("ミナ"));
}

// The question offers what the write will change, in the pages' words, old and new: each
// changed field once (a like by the slot and name it is for), and nothing that stays.
TEST_F(WriteBackTest, TheQuestionsDetailsNameEachChangeInThePagesWords) {
    ChangeSlot6InFile([](CharRecord& r) { r.SetLike(12, 40); });
    const CharRecord inFile = RecordAt(original, 6);
    Select(6);
    Find<ui::Edit>("EDName").userFocus();
    Find<ui::Edit>("EDName").userType(Cp932("ミナ"));
    Find<ui::Edit>("EDGold").userFocus();
    Find<ui::Edit>("EDGold").userType("5000");
    Find<ui::ListBox>("LBLike").userSelect(0);
    Find<ui::SpinButton>("SPNLike").userUp();
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::Button>("BBSave").userClick();

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    const std::string expected =
        Cp932("名前: ") + inFile.Name() + Cp932(" → ミナ\r\nお金: ") +
        FormatText("%d", {char_field::Gold.Number(inFile)}) + Cp932(" → 5000\r\n好感度 012 ケン: 40 → 41");
    EXPECT_EQ(asked[0].message.details, expected);
    EXPECT_TRUE(FileIs(original));  // cancelled: nothing written
}

// The wording of each kind of change: another item in a held place by its names, a field of
// the same item by its label, another item of the same name by the numbers too, an equipment
// place, a mate by name, a list by its entry, and the bytes no field shows, counted.
TEST(WriteBackDetailsTest, WordsEachKindOfChangeAsThePagesShowIt) {
    CharRecord before;
    ItemRecord sword;
    sword.SetItemNumber(7);
    sword.SetItemName(Cp932("ロングソード"));
    before.SetHeld(1, sword);
    before.SetHeld(2, sword);
    ItemRecord empty;
    empty.SetItemNumber(-1);
    before.SetHeld(3, empty);
    char_field::Mate.SetNumber(before, -1);
    char_field::Sex.SetNumber(before, 0);
    char_field::Equip.SetNumber(before, -1, 0);  // weapon: nothing

    CharRecord after = before;
    after.SetHeld(3, sword);
    ItemRecord sharper = sword;
    sharper.SetWord(22, 10);  // ItemAttack
    after.SetHeld(1, sharper);
    ItemRecord another = sword;
    another.SetItemNumber(8);  // another item of the same name
    after.SetHeld(2, another);
    char_field::Equip.SetNumber(after, 2, 0);  // weapon: held item 3
    char_field::Mate.SetNumber(after, 12);
    char_field::Sex.SetNumber(after, 1);
    after.bytes()[6100] ^= 0xFF;  // beyond every field

    const std::string details = WriteBackDetails(before, after, [](int slot) -> std::optional<std::string> {
        if (slot == 12) return Cp932("ケン");
        return std::nullopt;
    });
    EXPECT_EQ(details, Cp932("性別: 男 → 女\r\n配偶者: [配偶者なし] → ケン\r\n持ち物 1 攻撃力: 0 → 10\r\n"
                             "持ち物 2: ロングソード(7) → ロングソード(8)\r\n持ち物 3: [なし] → ロングソード\r\n装備 "
                             "武: 装備しない → ロングソード\r\nその他 1 バイト"));
    EXPECT_EQ(WriteBackDetails(before, before, [](int) { return std::nullopt; }), "");
}

std::optional<std::string> NoNames(int) { return std::nullopt; }

// A held place that holds nothing before and after is not the player's change: its bytes are
// counted with the rest no field shows. A place that is emptied or filled is still named.
TEST(WriteBackDetailsTest, HeldPlacesEmptyOnBothSidesCountAsOtherBytes) {
    CharRecord before;
    ItemRecord empty;
    empty.SetItemNumber(-1);
    empty.SetItemName("ABCD");
    for (int k = 1; k <= CharRecord::HeldCount; ++k) before.SetHeld(k, empty);
    ItemRecord sword;
    sword.SetItemNumber(7);
    sword.SetItemName(Cp932("ロングソード"));
    before.SetHeld(4, sword);

    CharRecord after = before;
    ItemRecord otherEmpty = empty;
    otherEmpty.SetItemName("ABCE");  // one byte
    otherEmpty.SetWord(10, 3);       // and the weight's low byte
    after.SetHeld(2, otherEmpty);
    after.SetHeld(9, otherEmpty);
    ItemRecord emptied = sword;
    emptied.SetItemNumber(-1);
    after.SetHeld(4, emptied);

    EXPECT_EQ(WriteBackDetails(before, after, NoNames), Cp932("持ち物 4: ロングソード → [なし]\r\nその他 4 バイト"));
    EXPECT_EQ(WriteBackDetails(before, after, NoNames, DetailsForm::Summary),
              Cp932("持ち物 4: ロングソード → [なし]\r\nその他 4 バイト"));
    CharRecord onlyEmpty = before;
    onlyEmpty.SetHeld(2, otherEmpty);
    EXPECT_EQ(WriteBackDetails(before, onlyEmpty, NoNames), Cp932("その他 2 バイト"));
}

// A text's line breaks and control bytes are shown as escapes; double-byte characters whose
// second byte is a backslash ("ソ") or any other byte stay as they are.
TEST(WriteBackDetailsTest, ControlBytesInATextAreShownEscaped) {
    CharRecord before;
    before.SetName(Cp932("ソフィア"));
    CharRecord after = before;
    after.SetName(Cp932("ソ") + "\r\n" + "\t" + std::string(1, '\x1B') + std::string(1, '\x7F') + Cp932("表"));
    EXPECT_EQ(WriteBackDetails(before, after, NoNames),
              Cp932("名前: ソフィア → ソ") + "\\r\\n\\t\\x1B\\x7F" + Cp932("表"));
}

// After an import, a field or held item with several changes is one line that counts them;
// a field with one change, and another item in a place, read as always.
TEST(WriteBackDetailsTest, TheSummaryCountsTheChangesOfEachFieldAndHeldPlace) {
    CharRecord before;
    before.SetName(Cp932("サン"));
    ItemRecord sword;
    sword.SetItemNumber(7);
    sword.SetItemName(Cp932("ロングソード"));
    before.SetHeld(1, sword);
    before.SetHeld(2, sword);
    char_field::Gold.SetNumber(before, 10);
    CharRecord after = before;
    after.SetName(Cp932("ヨシノ"));
    char_field::Gold.SetNumber(after, 9999);
    for (int slot : {3, 12, 40}) after.SetLike(slot, 50);
    char_field::Ability.SetNumber(after, 20, 0);
    char_field::Ability.SetNumber(after, 21, 1);
    ItemRecord sharper = sword;
    sharper.SetWord(22, 10);
    sharper.SetWord(10, 4);
    after.SetHeld(1, sharper);
    ItemRecord dagger = sword;
    dagger.SetItemNumber(0);
    dagger.SetItemName(Cp932("ダガー"));
    after.SetHeld(2, dagger);

    EXPECT_EQ(WriteBackDetails(before, after, NoNames, DetailsForm::Summary),
              Cp932("名前: サン → ヨシノ\r\nお金: 10 → 9999\r\n能力: 2 項目\r\n持ち物 1 ロングソード: 2 項目\r\n"
                    "持ち物 2: ロングソード → ダガー\r\n好感度: 3 項目"));
    const std::string everyField = WriteBackDetails(before, after, NoNames);
    EXPECT_NE(everyField.find(Cp932("好感度 003: 0 → 50")), std::string::npos) << everyField;
}

TEST_F(WriteBackTest, AfterAnImportTheQuestionSummarisesAndAfterItsWriteListsEachFieldAgain) {
    CharRecord fileCharacter = PlainRecord(40, Cp932("ヨシノ"));
    for (int slot : {0, 12, 40}) fileCharacter.SetLike(slot, 70);
    const std::filesystem::path in = dir / "in.chr";
    ASSERT_EQ(WriteCharacterFile(in, fileCharacter, ProfileBlock{}), FileError::None);
    SetSealOpen(true);
    desktop.RunModalWith([](ui::Form& profile) {
        static_cast<ui::Button*>(profile.Find("BBOk"))->userClick();
        return ui::ModalResult::None;
    });
    desktop.AnswerMessage(MessageButton::OK);
    form().userDropFiles({in});
    ASSERT_EQ(state.Session.Record().Name(), Cp932("ヨシノ"));
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(3));
    EXPECT_TRUE(IsWriteQuestion(asked[2], "ヨシノ"));
    EXPECT_NE(asked[2].message.details.find(Cp932("好感度: 3 項目")), std::string::npos) << asked[2].message.details;
    EXPECT_EQ(asked[2].message.details.find(Cp932("好感度 012")), std::string::npos);

    TypeAndLeave(Find<ui::Edit>("EDGold"), "1");
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::Button>("BBSave").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].message.details, Cp932("お金: 100 → 1"));
}

TEST_F(WriteBackTest, ASteppedLikeValueReachesTheFile) {
    ChangeSlot6InFile([](CharRecord& r) { r.SetLike(12, 40); });
    Select(6);
    ASSERT_EQ(Find<ui::ListBox>("LBLike").Count(), 1);

    Find<ui::ListBox>("LBLike").userSelect(0);
    Find<ui::SpinButton>("SPNLike").userUp();
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    EXPECT_THAT(Asked(), SizeIs(1));
    EXPECT_TRUE(FileIs(WithSlot6([](CharRecord& r) { r.SetLike(12, 41); })));
    EXPECT_FALSE(state.Session.Modified());
}

TEST_F(WriteBackTest, CancelWritesNothingAndKeepsTheEdits) {
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    const CharRecord edited = state.Session.Record();
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::Button>("BBSave").userClick();

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    EXPECT_TRUE(FileIs(original));
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(Entries()[1], Cp932(" 006: ユキ")) << "the list is not rebuilt";
    EXPECT_THAT(Find<ui::ListBox>("LBKeep").Entries(), SizeIs(1));
}

// Another program (the game) wrote to the slot after the editor read it.
::testing::AssertionResult IsChangedOnDiskQuestion(const ui::Question& q) {
    return IsMessageBox(
        q,
        Cp932("ファイルは読み込んだ後に他のプログラムによって書き換えられています。\r\n"
              "書き換えられた内容をエディタのデータで上書きしますか？"),
        "Information", ui::MessageIcon::Warning, {MessageButton::OK, MessageButton::Cancel}, MessageButton::Cancel);
}

TEST_F(WriteBackTest, ASlotChangedOnDiskIsOverwrittenOnlyAfterTheQuestion) {
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    const std::vector<std::uint8_t> changed = WithSlot6([](CharRecord& r) { char_field::Gold.SetNumber(r, 123456); });
    WriteAll(state.Document.Path(), changed);

    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::Button>("BBSave").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    EXPECT_TRUE(IsChangedOnDiskQuestion(asked[1]));
    EXPECT_TRUE(FileIs(changed));
    EXPECT_TRUE(BackupsOf(state.Document.Path()).empty());
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ミナ"));

    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsChangedOnDiskQuestion(asked[1]));
    const CharRecord written = RecordAt(ReadAll(state.Document.Path()), 6);
    EXPECT_EQ(written.Name(), Cp932("ミナ"));
    EXPECT_NE(char_field::Gold.Number(written), 123456) << "the editor's record replaces the one on disk";
    EXPECT_FALSE(state.Session.Modified());

    // What was written is now what was read: the next write asks only the usual question.
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    EXPECT_THAT(Asked(), SizeIs(1));
}

// The question's details say what the other program changed, in the write-back's own words:
// the record as read against the one on disk, without the editor's edits. After a write, what
// was written is what the next change is told against.
TEST_F(WriteBackTest, TheChangedOnDiskQuestionListsWhatTheOtherProgramChanged) {
    const CharRecord asRead = RecordAt(original, 6);
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    ChangeSlot6InFile([](CharRecord& r) {
        char_field::Gold.SetNumber(r, 123456);
        r.SetLike(12, 40);
    });
    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::Button>("BBSave").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsChangedOnDiskQuestion(asked[1]));
    EXPECT_EQ(asked[1].message.details,
              Cp932("お金: ") + FormatText("%d", {char_field::Gold.Number(asRead)}) +
                  Cp932(" → 123456\r\n好感度 012 ケン: ") + FormatText("%d", {asRead.Like(12)}) + Cp932(" → 40"));
    EXPECT_TRUE(FileIs(original));

    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    ASSERT_THAT(Asked(), SizeIs(2));
    original = ReadAll(state.Document.Path());
    ASSERT_EQ(RecordAt(original, 6).Name(), Cp932("ミナ"));

    ChangeSlot6InFile([](CharRecord& r) { char_field::Gold.SetNumber(r, 7); });
    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::Button>("BBSave").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsChangedOnDiskQuestion(asked[1]));
    EXPECT_EQ(asked[1].message.details,
              Cp932("お金: ") + FormatText("%d", {char_field::Gold.Number(asRead)}) + Cp932(" → 7"))
        << "the name written is no change of the other program's";
}

// OK overwrites the record the question showed, not one the other program wrote while it
// waited: that is told, and nothing is written.
TEST_F(WriteBackTest, AChangeOnDiskWhileTheQuestionWaitsIsToldNotOverwritten) {
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    ChangeSlot6InFile([](CharRecord& r) { char_field::Gold.SetNumber(r, 123456); });
    int boxes = 0;
    desktop.whileAsking = [&] {
        if (++boxes == 2) ChangeSlot6InFile([](CharRecord& r) { char_field::Gold.SetNumber(r, 999); });
    };
    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    desktop.whileAsking = nullptr;
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(3));
    EXPECT_TRUE(IsChangedOnDiskQuestion(asked[1]));
    EXPECT_TRUE(IsInformation(
        asked[2], "データを書き込めませんでした。\r\nファイルがたった今、他のプログラムによって書き換えられました。"));
    EXPECT_TRUE(FileIs(original));
    EXPECT_EQ(char_field::Gold.Number(RecordAt(original, 6)), 999);
    EXPECT_TRUE(state.Session.Modified());
}

TEST_F(WriteBackTest, ChangesOnDiskToOtherSlotsNeitherAskNorAreLost) {
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    std::vector<std::uint8_t> changed = original;
    CharRecord twelve = RecordAt(changed, 12);
    char_field::Gold.SetNumber(twelve, 999);
    PutRecord(changed, 12, twelve);
    WriteAll(state.Document.Path(), changed);

    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    EXPECT_THAT(Asked(), SizeIs(1));
    const std::vector<std::uint8_t> now = ReadAll(state.Document.Path());
    EXPECT_EQ(RecordAt(now, 12), twelve);
    EXPECT_EQ(RecordAt(now, 6).Name(), Cp932("ミナ"));
}

// The file breaks between the list load and the write-back.
struct FailureCase {
    const char* name;
    const char* reason;  // UTF-8, behind the first line of the message
};

const FailureCase kFailures[] = {
    {"InUse", "ファイルが他のプログラムで使用中です。"},
    {"Missing", "ファイルが見つかりません。"},
    {"TooShort", "ファイルが短すぎます。セーブデータではないようです。"},
};

class WriteFailureTest : public WriteBackTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailureTest, AWriteThatCannotOpenTellsWhyAndChangesNothing) {
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    const CharRecord edited = state.Session.Record();
    const std::string kind = GetParam().name;
    BrokenSave broken;
    BreakSave(state.Document.Path(), kind, broken);

    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    broken.lock.reset();

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    EXPECT_TRUE(IsInformation(asked[1], std::string("データを書き込めませんでした。\r\n") + GetParam().reason));
    if (broken.left) {
        EXPECT_TRUE(FileIs(*broken.left));
    } else {
        EXPECT_FALSE(std::filesystem::exists(state.Document.Path()));
    }
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_THAT(Find<ui::ListBox>("LBKeep").Entries(), SizeIs(1)) << "the list is not rebuilt";
}

INSTANTIATE_TEST_SUITE_P(Files, WriteFailureTest, ::testing::ValuesIn(kFailures), CaseName());

struct ShortWriteCase {
    const char* name;
    std::uint64_t written;  // bytes of the record the system lets through
};

class ShortWriteTest : public WriteBackTest, public ::testing::WithParamInterface<ShortWriteCase> {};

// A write that comes back short is reported, and the part that got through is taken back.
TEST_P(ShortWriteTest, AWriteThatComesBackShortIsReportedAndUndone) {
    KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    const CharRecord edited = state.Session.Record();
    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::OK);
    state.Document.Run().makeBackups = false;  // the copy would meet the limit first
    {
        FileSizeLimit limit(static_cast<rlim_t>(SlotOffset(6) + GetParam().written));
        Find<ui::Button>("BBSave").userClick();
    }
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    EXPECT_TRUE(IsInformation(asked[1], "データを書き込めませんでした。\r\n書き込みに失敗しました。"));
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_THAT(Find<ui::ListBox>("LBKeep").Entries(), SizeIs(1)) << "the list is not rebuilt";
    EXPECT_TRUE(FileIs(original));
    // The disk was still full for the undo, so the journal stands; the next read applies it.
    ASSERT_TRUE(std::filesystem::exists(JournalPath(state.Document.Path())));
    desktop.AnswerMessage(MessageButton::OK);
    desktop.AnswerMessage(MessageButton::OK);  // the discard question of the edit
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(12));
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsInformation(
        asked[1], "前回中断された書き込みを、ジャーナルから元に戻しました。\r\n" + state.Document.Path().string()));
    EXPECT_TRUE(FileIs(original));
    EXPECT_FALSE(std::filesystem::exists(JournalPath(state.Document.Path())));
    EXPECT_TRUE(Loaded(12));
}

// The copy before the write cannot be made: the write stops with that reason and nothing is
// written; once it can, the same click writes, after one copy of the old bytes.
class BackupFailureTest : public WriteBackTest {
protected:
    void ExpectTheWriteStopsUntilTheCopyCanBeMade(const std::function<void()>& clickWhileItCannot) {
        TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
        desktop.AnswerMessage(MessageButton::OK);
        desktop.AnswerMessage(MessageButton::OK);
        clickWhileItCannot();
        std::vector<ui::Question> asked = Asked();
        ASSERT_THAT(asked, SizeIs(2));
        EXPECT_TRUE(IsInformation(
            asked[1], "データを書き込めませんでした。\r\n書き込む前のバックアップを作成できませんでした。"));
        EXPECT_TRUE(FileIs(original));
        EXPECT_TRUE(BackupsOf(state.Document.Path()).empty());
        EXPECT_TRUE(state.Session.Modified());

        desktop.AnswerMessage(MessageButton::OK);
        Find<ui::Button>("BBSave").userClick();
        ASSERT_THAT(BackupsOf(state.Document.Path()), SizeIs(1));
        EXPECT_EQ(ReadAll(BackupsOf(state.Document.Path())[0]), original);
        EXPECT_EQ(RecordAt(ReadAll(state.Document.Path()), 6).Name(), Cp932("ミナ"));
    }
};

TEST_F(BackupFailureTest, ACopyTheDiskCannotHoldStopsTheWrite) {
    KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    ExpectTheWriteStopsUntilTheCopyCanBeMade([&] {
        FileSizeLimit limit(static_cast<rlim_t>(SlotOffset(0)));  // the copy cannot hold the save
        Find<ui::Button>("BBSave").userClick();
    });
}

// The same where no file size limit can be set (Windows): the copy's first write fails.
TEST_F(BackupFailureTest, ACopyWhoseWriteFailsStopsTheWrite) {
    ExpectTheWriteStopsUntilTheCopyCanBeMade([&] {
        FaultPlan firstWriteFails(FaultPlan::Action::Fail, 1);
        state.Document.Run().faults = &firstWriteFails;
        Find<ui::Button>("BBSave").userClick();
        state.Document.Run().faults = nullptr;
    });
}

INSTANTIATE_TEST_SUITE_P(Limits, ShortWriteTest,
                         ::testing::Values(ShortWriteCase{"NothingWritten", 0}, ShortWriteCase{"PartWritten", 1000}),
                         CaseName());

// Another file is opened but cannot be read: one message says why, and the caption, the list,
// the pages and the file the write-back goes into stay those of the save still open.
struct OtherFileCase {
    const char* name;
    const char* reason;
};

class OtherFileTest : public WriteBackTest, public ::testing::WithParamInterface<OtherFileCase> {};

TEST_P(OtherFileTest, AFailedOpenIsToldAndTheSaveStillOpenStays) {
    const std::string kind = GetParam().name;
    const std::vector<std::uint8_t> good = SaveOf({PlainRecord(6, Cp932("ジン")), PlainRecord(9, "Nine")});
    std::optional<ForeignLock> lock;
    if (kind == "InUse") {
        WriteAll(other, good);
        lock.emplace(other);
    } else if (kind == "TooShort") {
        WriteAll(other, std::vector<std::uint8_t>(
                            good.begin(), good.begin() + static_cast<std::ptrdiff_t>(SaveDataMinSize - 1)));
    }
    const std::filesystem::path first = state.Document.Path();
    const CharRecord shown = state.Session.Record();
    const std::vector<std::string> entries = Entries();

    desktop.ChooseFile(other);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBFile").userClick();
    lock.reset();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::OpenDialog);
    EXPECT_TRUE(IsInformation(asked[1], std::string("セーブデータを開けませんでした。\r\n") + GetParam().reason));
    EXPECT_EQ(state.Document.Path(), first);
    EXPECT_EQ(form().captionPath(), first);
    EXPECT_EQ(desktop.titlePath(), first);
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(state.Session.Record().bytes(), shown.bytes());
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ユキ"));
    EXPECT_THAT(Find<ui::ListBox>("LBKeep").Entries(), SizeIs(1));

    WriteAll(other, good);  // now a save-data file that could be written
    asked = RenameAndWriteBack("ミナ");
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    EXPECT_TRUE(FileIs(WithSlot6([](CharRecord& r) { r.SetName(Cp932("ミナ")); })));
    EXPECT_TRUE(ReadAll(other) == good);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OtherFileTest,
    ::testing::Values(OtherFileCase{"Missing", "ファイルが見つかりません。"},
                      OtherFileCase{"InUse", "ファイルが他のプログラムで使用中です。"},
                      OtherFileCase{"TooShort", "ファイルが短すぎます。セーブデータではないようです。"}),
    CaseName());

constexpr const char* kNotLoadedInUse = "キャラクタを読み込めませんでした。\r\nファイルが他のプログラムで使用中です。";

// A click on another entry whose load fails says so, and the list points back at the record
// the pages still show; the write-back then writes that record into its own slot.
TEST_F(WriteBackTest, AFailedLoadIsToldAndTheListPointsBackAtTheCharacterShown) {
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    const CharRecord edited = state.Session.Record();
    desktop.AnswerMessage(MessageButton::OK);  // discard the edit
    desktop.AnswerMessage(MessageButton::OK);  // the load failed
    {
        ForeignLock lock(state.Document.Path());
        Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(12));
    }
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsDiscardQuestion(asked[0]));
    EXPECT_TRUE(IsInformation(asked[1], kNotLoadedInUse));
    EXPECT_EQ(form().charList().SelectedSlot(), 6);
    EXPECT_EQ(state.Session.Slot(), 6);
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ミナ"));
    EXPECT_TRUE(state.Session.Modified()) << "the edit was not let go";

    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    EXPECT_TRUE(FileIs(WithSlot6([](CharRecord& r) { r.SetName(Cp932("ミナ")); })));
}

TEST_F(WriteBackTest, AfterOpeningAGoodFileTheWriteBackGoesThere) {
    const std::vector<std::uint8_t> good = WriteOtherSave();
    desktop.ChooseFile(other);
    Find<ui::Button>("BBFile").userClick();
    ASSERT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ジン"));
    std::vector<ui::Question> asked = RenameAndWriteBack("ミナ");
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsWriteQuestion(asked[1], "ミナ"));
    std::vector<std::uint8_t> expected = good;
    CharRecord record = RecordAt(expected, 6);
    record.SetName(Cp932("ミナ"));
    PutRecord(expected, 6, record);
    EXPECT_TRUE(ReadAll(other) == expected);
    EXPECT_TRUE(ReadAll(dir / "save.lde") == original);
}

// A reload whose scan succeeds and whose load of the selected slot fails: the record being
// edited stays what the pages show, and it is written into no slot it was not loaded from.
TEST_F(WriteBackTest, AReloadWhoseLoadFailsKeepsTheRecordShownAndWritesItIntoItsOwnSlot) {
    const CharRecord shown = state.Session.Record();
    TakeOnNextListChange(state.Document.Path());
    desktop.ChooseMenuItem("MSort");
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    ASSERT_TRUE(taken.has_value()) << "the list was rebuilt";
    GiveBack();
    std::vector<ui::Question> told = Asked();
    ASSERT_THAT(told, SizeIs(2));  // the menu, and why the character was not read
    EXPECT_TRUE(IsInformation(told[1], kNotLoadedInUse));
    ASSERT_EQ(form().charList().SelectedSlot(), 6);
    EXPECT_EQ(state.Session.Record().bytes(), shown.bytes()) << "not the last record the scan read";
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ユキ"));

    std::vector<ui::Question> asked = RenameAndWriteBack("ミナ");
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ミナ"));
    EXPECT_TRUE(FileIs(WithSlot6([](CharRecord& r) { r.SetName(Cp932("ミナ")); })));
}

TEST_F(WriteBackTest, AfterOpeningAFileWhoseLoadFailsTheRecordOfTheFirstIsNotWrittenThere) {
    const std::vector<std::uint8_t> good = WriteOtherSave();
    TakeOnNextListChange(other);
    desktop.ChooseFile(other);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBFile").userClick();
    ASSERT_TRUE(taken.has_value());
    GiveBack();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));  // the open dialog, and why the character was not read
    EXPECT_TRUE(IsInformation(asked[1], kNotLoadedInUse));
    ASSERT_THAT(Entries(), ElementsAreArray({Cp932(" 006: ジン")}));
    ASSERT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ユキ")) << "the first file's character is still shown";
    EXPECT_EQ(SelectedEntry(), -1) << "no entry of this list stands for it";

    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    Find<ui::Button>("BBSave").userClick();  // nothing selected: nothing to write
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_TRUE(ReadAll(other) == good);
    EXPECT_TRUE(ReadAll(dir / "save.lde") == original);
    EXPECT_TRUE(state.Session.Modified());
}

// The exchange moved the record being edited to the other slot; its reload failed.
TEST_F(WriteBackTest, AfterAnExchangeWhoseReloadFailsTheMovedRecordIsNotWrittenBack) {
    Find<ui::ListBox>("LBKeep").userSelect(0);  // slot 12
    std::vector<std::uint8_t> swapped = original;
    CharRecord six = RecordAt(original, 6), twelve = RecordAt(original, 12);
    six.SetSlotNo(12);
    twelve.SetSlotNo(6);
    PutRecord(swapped, 6, twelve);
    PutRecord(swapped, 12, six);
    TakeOnNextListChange(state.Document.Path());
    desktop.ChooseMenuItem("MExchange");
    desktop.AnswerMessage(MessageButton::OK);  // the reload's load failed
    desktop.AnswerMessage(MessageButton::OK);  // "交換しました"
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    ASSERT_TRUE(taken.has_value());
    GiveBack();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(3));
    EXPECT_TRUE(IsInformation(asked[1], kNotLoadedInUse));
    ASSERT_TRUE(FileIs(swapped));
    EXPECT_EQ(SelectedEntry(), -1) << "the record shown left its slot";

    Find<ui::Button>("BBSave").userClick();  // nothing selected: nothing to write
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_TRUE(FileIs(swapped));

    // Once the slot loads again, the write-back goes there.
    Select(6);
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsWriteQuestion(asked[0], "ケン"));
}

// The file is opened for the write with its guard and for the list's refill (its scan and the
// slot's load), never for the question or its details, and no lock is held while one is open.
TEST_F(WriteBackTest, OpensTheSaveOnlyForTheGuardedWriteAndTheRefill) {
    struct Case {
        const char* name;
        bool changedByAnother;
        int opens;      // the save opened by the write-back and its refill
        int slotReads;  // slot 6 read in them: each guard, the journal of what the write replaces,
                        // the scan and the load
        int questions;
    };
    for (const Case& c : {Case{"unchanged", false, 3, 4, 1}, Case{"changed by another program", true, 4, 5, 2}}) {
        SCOPED_TRACE(c.name);
        Select(6);
        TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
        if (c.changedByAnother) ChangeSlot6InFile([](CharRecord& r) { r.SetLike(12, 40); });
        FaultPlan counted;
        state.Document.Run().faults = &counted;
        bool lockFreeWhileAsked = true;
        desktop.whileAsking = [&] {
            try {
                ForeignLock probe(state.Document.Path());
            } catch (const std::runtime_error&) {
                lockFreeWhileAsked = false;
            }
        };
        for (int i = 0; i < c.questions; ++i) desktop.AnswerMessage(MessageButton::OK);
        Find<ui::Button>("BBSave").userClick();
        state.Document.Run().faults = nullptr;
        desktop.whileAsking = nullptr;
        ASSERT_THAT(Asked(), SizeIs(c.questions));
        EXPECT_EQ(counted.Opens(), c.opens);
        EXPECT_EQ(std::count(counted.Reads().begin(), counted.Reads().end(), SlotOffset(6)), c.slotReads);
        EXPECT_TRUE(lockFreeWhileAsked);
        EXPECT_EQ(char_field::Name.Text(FileRecord(state.Document.Path(), 6)), Cp932("ミナ"));
        original = ReadAll(state.Document.Path());
    }
}

}  // namespace
}  // namespace kova::test
