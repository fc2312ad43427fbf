// Start-up with and without a save-data file, and opening one with "ﾌｧｲル指定".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo_data.h"
#include "formats/save_data_file.h"
#include "harness.h"
#include "storage/save_journal.h"
#include "storage/save_siblings.h"
#include "storage/save_update.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// Starts the main window against save files written to a temporary folder and compares its
// caption, lists and edited character with what those files hold. A test writes its file, queues
// the answers to coming dialogs and messages on the desktop, then calls Start or clicks BBFile.
// The questions that came up are taken with Asked(), which also empties the record, so a later
// call sees just the newer ones. Answers have to be queued before the action that asks. Unreadable
// files, unfinished journals and saves without characters go through the same steps as good ones.
std::vector<std::string> Cp932All(const std::vector<std::string>& utf8) {
    std::vector<std::string> texts;
    for (const std::string& t : utf8) texts.push_back(Cp932(t));
    return texts;
}

// Changes the working folder for the life of the object.
class WorkingFolder {
public:
    // The member is initialized before the body runs, so it holds the folder that was current
    // before the change.
    explicit WorkingFolder(const std::filesystem::path& to) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    // Going back in the destructor also covers a test left early by a failed ASSERT.
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    // A copy would go back to the old folder at its own end, while the first object is still meant
    // to hold the new one.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    // current_path() gives an absolute path, so the way back doesn't depend on the folder that is
    // current by then.
    std::filesystem::path previous_;
};

using StartupTest = MainWindowTest;

TEST_F(StartupTest, WithAFileTheListIsFilledAndSlot0Loaded) {
    std::filesystem::path path = WriteFile("demo.lde", demo::BuildSave());
    Start({path});
    EXPECT_EQ(form().caption(), "KOVA - ");
    EXPECT_EQ(form().captionPath(), path);
    EXPECT_EQ(desktop.title(), "KOVA - ");
    EXPECT_EQ(desktop.titlePath(), path);
    EXPECT_EQ(state.Document.Path(), path);

    // ASSERT rather than EXPECT: front() and back() below need at least one entry.
    ASSERT_THAT(Entries(), SizeIs(demo::OccupiedSlots.size()));
    // An entry is a blank, the slot number in three digits, a colon and the name, in CP932 bytes;
    // slot 0 gives " 000: ".
    EXPECT_EQ(Entries().front(), Cp932(" 000: レオン"));
    EXPECT_EQ(Entries().back(), Cp932(" 255: ローザ"));
    // Reads the slot number back out of the entry's text and expects the slots in the order of
    // OccupiedSlots.
    for (std::size_t i = 0; i < Entries().size(); ++i)
        EXPECT_EQ(form().charList().SlotOfEntry(Entries()[i]), demo::OccupiedSlots[i]) << "entry " << i;
    EXPECT_EQ(SelectedEntry(), 0);
    EXPECT_TRUE(Loaded(0));
    // Filling the controls from the record must not count as an edit, or the first click on
    // another character would ask about discarding.
    EXPECT_FALSE(state.Session.Modified());

    EXPECT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), 2);
    EXPECT_EQ(state.ListByName, 0);
    EXPECT_FALSE(NamedItem(form(), "MSort").checked);
    // Nothing has been copied yet, which the clipboard shows as item number -1; slot and item
    // numbers start at 0 or above, so 0 could not say it.
    EXPECT_EQ(state.ItemClipboard.ItemNumber(), -1);
    // Cell takes the column first: (1, 0) and (6, 0) lie in the heading row, (0, 4) in the column
    // of row names, and the corner (0, 0) stays blank.
    EXPECT_EQ(Find<ui::StringGrid>("SGProp").Cell(1, 0), Cp932("値"));
    EXPECT_EQ(Find<ui::StringGrid>("SGProp").Cell(6, 0), Cp932("修正"));
    EXPECT_EQ(Find<ui::StringGrid>("SGProp").Cell(0, 4), Cp932("魅力"));
    EXPECT_EQ(Find<ui::StringGrid>("SGProp").Cell(0, 0), "");
    EXPECT_EQ(form().OpenDialog1.fileName, path);
    EXPECT_THAT(Asked(), IsEmpty());
}

// Slots 5 and 8 to 11 are free and leave no entry, so an entry's index is not its slot: slot 6 is
// entry 5 and slot 12 is entry 7. The two characters named ケン differ in the list by their slot
// number alone.
TEST_F(StartupTest, TheListAndTheMateListFollowTheSlots) {
    StartWith(NamesSave());
    EXPECT_THAT(Entries(),
                ElementsAreArray(Cp932All({" 000: アリス", " 001: ボブ", " 002: アリサ", " 003: ガブリエルローズ",
                                           " 004: Alan", " 006: ユキ", " 007: ケン", " 012: ケン"})));
    // The mate list is not sorted: slot order.
    EXPECT_THAT(Find<ui::ComboBox>("CBMate").Entries(),
                ElementsAreArray(Cp932All(
                    {"[配偶者なし]", "アリス", "ボブ", "アリサ", "ガブリエルローズ", "Alan", "ユキ", "ケン", "ケン"})));
    // The mate list shows no numbers, so the slots are kept beside it, without one for the leading
    // "[配偶者なし]". Entry i belongs to MateSlots()[i - 1]: entry 6, ユキ, gives index 5 and so slot 6.
    EXPECT_THAT(form().pages().MateSlots(), ElementsAre(0, 1, 2, 3, 4, 6, 7, 12));
}

// Both files are good saves, so the second is passed over because of its place and not because it
// failed to open.
TEST_F(StartupTest, FurtherParametersAreIgnored) {
    std::filesystem::path first = WriteFile("first.lde", NamesSave());
    std::filesystem::path second = WriteFile("second.lde", demo::BuildSave());
    Start({first, second});
    EXPECT_EQ(state.Document.Path(), first);
    EXPECT_THAT(Entries(), SizeIs(NamesFixture().size()));
}

// One way of writing the same file's name: name labels the case in the test's name, given is
// handed to the program unchanged.
struct RelativeCase {
    const char* name;
    std::filesystem::path given;
};

class RelativeStartTest : public MainWindowTest, public ::testing::WithParamInterface<RelativeCase> {};

TEST_P(RelativeStartTest, ARelativePathIsExpandedAgainstTheWorkingFolder) {
    WriteFile("save.lde", NamesSave());
    // Has to live through Start, where the relative name is resolved. As a local it ends before
    // the fixture does, so the old folder is current again when the temporary one goes away.
    WorkingFolder in(dir.path());
    // Built from current_path() and not from dir.path(), because the system may spell the same
    // folder differently, for example with symbolic links resolved, and paths compare by their
    // text.
    std::filesystem::path expected = std::filesystem::current_path() / "save.lde";
    Start({GetParam().given});
    EXPECT_EQ(state.Document.Path(), expected);
    EXPECT_EQ(form().captionPath(), expected);
    EXPECT_THAT(Entries(), SizeIs(NamesFixture().size()));
    EXPECT_EQ(form().OpenDialog1.fileName, GetParam().given);  // the dialog keeps the name as given
}

// The test creates no folder "sub", and path equality doesn't fold dots, so the second case passes
// just when "./sub/.." has been taken out of the name itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeStartTest,
    ::testing::Values(RelativeCase{"Plain", "save.lde"}, RelativeCase{"WithDots", "./sub/../save.lde"}), CaseName());

// A file that cannot be read: where it comes from, the lock that may hold it, and why it is not
// opened, as the message says it.
struct BadFileCase {
    const char* name;
    // Prepares the file and returns its path. A case that needs the file held puts the lock into
    // the caller's pointer, so the hold lasts as long as the caller's variable; the others leave
    // the pointer empty.
    std::function<std::filesystem::path(const TempDir&, std::unique_ptr<ForeignLock>&)> make;
    const char* reason;
};

// Creates nothing; the name alone is the case.
std::filesystem::path MissingFile(const TempDir& dir, std::unique_ptr<ForeignLock>&) { return dir / "missing.lde"; }
// Cuts a good save, so that its length is what keeps it from being opened and not its contents.
std::filesystem::path ShortFile(const TempDir& dir, std::unique_ptr<ForeignLock>&) {
    std::filesystem::path path = dir / "short.lde";
    std::vector<std::uint8_t> bytes = NamesSave();
    bytes.resize(SaveDataMinSize - 1);  // one byte short of the formation table's end
    WriteAll(path, bytes);
    return path;
}
// The file is written before the lock is taken, since the hold could also stop the writing. Its
// contents are a good save, which leaves the lock as the one reason to refuse it.
std::filesystem::path HeldFile(const TempDir& dir, std::unique_ptr<ForeignLock>& lock) {
    std::filesystem::path path = dir / "locked.lde";
    WriteAll(path, NamesSave());
    lock = std::make_unique<ForeignLock>(path);
    return path;
}
// A folder with a save's extension: the name exists, so the "not found" message would be the wrong
// one.
std::filesystem::path Folder(const TempDir& dir, std::unique_ptr<ForeignLock>&) {
    std::filesystem::path path = dir / "folder.lde";
    std::filesystem::create_directory(path);
    return path;
}

// Each case has its own reason text, so a test fails if one kind of failure is reported as
// another.
const auto kBadFiles = ::testing::Values(
    BadFileCase{"Missing", MissingFile, "ファイルが見つかりません。"},
    BadFileCase{"TooShort", ShortFile, "ファイルが短すぎます。セーブデータではないようです。"},
    BadFileCase{"HeldByAnotherProgram", HeldFile, "ファイルが他のプログラムで使用中です。"},
    BadFileCase{"AFolder", Folder, "指定されたものはファイルではありません。"});

class BadFileTest : public MainWindowTest, public ::testing::WithParamInterface<BadFileCase> {
protected:
    // A fixed first line, a CR LF and the reason of the case; both tests expect the same text,
    // whether the file was named at the start or chosen later.
    std::string Message() const { return std::string("セーブデータを開けませんでした。\r\n") + GetParam().reason; }
};

// Named at the start, it is told once; the window comes up as without a file, and the open
// dialog starts with the name.
TEST_P(BadFileTest, AtStartItIsToldAndTheWindowComesUpEmpty) {
    // Declared in the test body so that a lock made by the case is still held while Start tries to
    // read the file.
    std::unique_ptr<ForeignLock> lock;
    std::filesystem::path path = GetParam().make(dir, lock);
    // The message comes up inside Start, so its answer must be waiting already.
    desktop.AnswerMessage(ui::MessageButton::OK);
    Start({path});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsInformation(asked[0], Message()));
    EXPECT_EQ(form().caption(), "KOVA - ");
    EXPECT_TRUE(form().captionPath().empty());
    EXPECT_TRUE(desktop.titlePath().empty());
    EXPECT_TRUE(state.Document.Path().empty());
    EXPECT_THAT(Entries(), IsEmpty());
    EXPECT_THAT(Find<ui::ComboBox>("CBMate").Entries(), IsEmpty());
    // -1 stands for no selection.
    EXPECT_EQ(SelectedEntry(), -1);
    // The session holds the same bytes as a newly constructed record: nothing of the unreadable
    // file has reached it.
    EXPECT_EQ(state.Session.Record().bytes(), CharRecord().bytes());
    EXPECT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), 2);
    EXPECT_EQ(form().OpenDialog1.fileName, path);
}

// Opened later, it is told, and the caption, the lists and the character being edited stay
// those of the save still open, which a click goes on reading.
TEST_P(BadFileTest, OpenedLaterItIsToldAndTheSaveStillOpenStays) {
    StartWith(NamesSave());
    const std::filesystem::path first = state.Document.Path();
    // Slot 7 and not slot 0, so that a fall back to the first character would be noticed.
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(7));
    // Copies taken before the failed open, to compare with afterwards.
    std::vector<std::string> entries = Entries();
    std::vector<std::string> mates = Find<ui::ComboBox>("CBMate").Entries();
    CharRecord before = state.Session.Record();

    std::unique_ptr<ForeignLock> lock;
    std::filesystem::path path = GetParam().make(dir, lock);
    // Two answers for one click: the file dialog takes the path, then the message about that path
    // takes OK.
    desktop.ChooseFile(path);
    desktop.AnswerMessage(ui::MessageButton::OK);
    Find<ui::Button>("BBFile").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::OpenDialog);
    EXPECT_TRUE(IsInformation(asked[1], Message()));
    EXPECT_EQ(form().captionPath(), first);
    EXPECT_EQ(desktop.titlePath(), first);
    EXPECT_EQ(state.Document.Path(), first);
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(Find<ui::ComboBox>("CBMate").Entries(), mates);
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(7));
    EXPECT_EQ(state.Session.Slot(), 7);
    // Compares the whole record, so a change in a field that no control shows is found too.
    EXPECT_EQ(state.Session.Record().bytes(), before.bytes());

    // userSelect takes an entry index and Loaded a slot number; both are 0 here because slot 0 is
    // occupied and comes first.
    Find<ui::ListBox>("LBCharList").userSelect(0);
    EXPECT_TRUE(Loaded(0));
    EXPECT_THAT(Asked(), IsEmpty());
}

// Two tests with four cases give eight runs.
INSTANTIATE_TEST_SUITE_P(Cases, BadFileTest, kBadFiles, CaseName());

TEST_F(StartupTest, WithoutAParameterTheWindowComesUpEmpty) {
    Start();
    EXPECT_EQ(form().caption(), "KOVA - ");
    EXPECT_TRUE(form().captionPath().empty());
    EXPECT_EQ(desktop.title(), "KOVA - ");
    EXPECT_TRUE(state.Document.Path().empty());
    EXPECT_THAT(Entries(), IsEmpty());
    // Without a file even "[配偶者なし]" is absent; a save that has no characters does show that entry.
    EXPECT_THAT(Find<ui::ComboBox>("CBMate").Entries(), IsEmpty());
    EXPECT_EQ(Find<ui::TabNotebook>("TabNote").pageIndex(), 2);
    // The slot number is 0 here as well as after loading slot 0, so it can't tell whether a save
    // is open; the empty document path does.
    EXPECT_EQ(state.Session.Slot(), 0);
    EXPECT_EQ(state.ItemClipboard.ItemNumber(), -1);
    EXPECT_THAT(Asked(), IsEmpty());
}

// A save whose slot 0 a write-back left torn after 3000 bytes, with the journal of that
// write beside it.
struct TornSave {
    // Must stay declared before torn: members are initialized in the order of declaration, and
    // torn is copied from this one.
    std::vector<std::uint8_t> original = demo::BuildSave();
    std::vector<std::uint8_t> torn;
    std::vector<std::uint8_t> journal;
    TornSave() : torn(original) {
        // Fills bytes 0 to 2999 of slot 0 with 0x5A and leaves the rest of the file as it was.
        std::fill(torn.begin() + static_cast<std::ptrdiff_t>(SlotOffset(0)),
                  torn.begin() + static_cast<std::ptrdiff_t>(SlotOffset(0) + 3000), 0x5A);
        // Both are whole records of slot 0, before and after the fill, though just the first 3000
        // bytes were overwritten.
        const CharRecord old = RecordAt(original, 0), half = RecordAt(torn, 0);
        // The journal names the length of the save and one write: its offset, the bytes before it
        // and the bytes after it. Undoing the write means putting the first of the two byte runs
        // back at that offset.
        journal = EncodeJournal(
            {original.size(),
             {{SlotOffset(0), {old.span().begin(), old.span().end()}, {half.span().begin(), half.span().end()}}}});
    }
};

// The last run ended in the middle of a write-back: the open puts the old record back and says so.
TEST_F(StartupTest, AnUnfinishedUpdateIsUndoneAtTheOpenAndTheUserIsTold) {
    const TornSave save;
    const std::filesystem::path path = WriteFile("demo.lde", save.torn);
    // The journal has to lie beside the save before Start, because the undo is part of the open.
    WriteAll(JournalPath(path), save.journal);

    desktop.AnswerMessage(ui::MessageButton::OK);
    Start({path});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(
        IsInformation(asked[0], "前回中断された書き込みを、ジャーナルから元に戻しました。\r\n" + path.string()));
    // Compares the whole file, so the undo may not disturb anything outside slot 0 either.
    EXPECT_EQ(ReadAll(path), save.original);
    // Once the old record is back the journal has done its work; left there, it would be met again
    // at the next open.
    EXPECT_FALSE(std::filesystem::exists(JournalPath(path)));
    EXPECT_EQ(Entries().front(), Cp932(" 000: レオン"));
    EXPECT_TRUE(Loaded(0));
}

// A journal that cannot be applied (its first write back fails): the user is told, nothing
// is read, and the save and its journal stay for the next open.
TEST_F(StartupTest, AJournalThatCannotBeAppliedIsReportedAndTheSaveIsNotRead) {
    const TornSave save;
    const std::filesystem::path path = WriteFile("demo.lde", save.torn);
    WriteAll(JournalPath(path), save.journal);
    FaultPlan faults(FaultPlan::Action::Fail, 1);
    // Set before Start so that the failure hits the undo, which runs during the open.
    state.Document.Run().faults = &faults;

    desktop.AnswerMessage(ui::MessageButton::OK);
    Start({path});
    std::vector<ui::Question> asked = Asked();
    // The file that stays unread must not bring a second message of its own.
    ASSERT_THAT(asked, SizeIs(1)) << "the journal's notice alone";
    EXPECT_TRUE(IsInformation(asked[0], "中断された書き込みをジャーナルから元に戻せませんでした。\r\n"
                                        "元に戻せるまで、このファイルは読み込みません。\r\n" +
                                            path.string()));
    EXPECT_THAT(Entries(), IsEmpty());
    // Both files are compared byte for byte: the journal is still needed to repair the save, so a
    // failed undo may not use it up.
    EXPECT_EQ(ReadAll(path), save.torn);
    EXPECT_EQ(ReadAll(JournalPath(path)), save.journal);
    // The document holds a bare pointer to the local plan, which ends with this test body while
    // the state lives on in the fixture.
    state.Document.Run().faults = nullptr;
}

TEST_F(StartupTest, ADamagedJournalIsReportedOnceAndTheWriteBackRefusesToReplaceIt) {
    // The save itself is whole here; just the file beside it is bad.
    const std::vector<std::uint8_t> original = demo::BuildSave();
    const std::filesystem::path path = WriteFile("demo.lde", original);
    WriteAll(JournalPath(path), {'K', 'O', 'V', 'A', 0, 1, 2});

    desktop.AnswerMessage(ui::MessageButton::OK);
    Start({path});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    // The message ends with the journal's path and not the save's, since that is the file the user
    // is asked to check and delete.
    EXPECT_TRUE(IsInformation(
        asked[0], "ファイルの横にあるジャーナル(.kova-journal)が壊れているか今のファイルのものではないため、"
                  "適用しませんでした。\r\n確かめてから削除してください。"
                  "それまではこのファイルに書き込みできません。\r\n" +
                      JournalPath(path).string()));
    // A damaged journal doesn't keep the save from being read, unlike a good one whose undo fails.
    EXPECT_TRUE(Loaded(0));

    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(7));  // read again: not told twice
    EXPECT_THAT(Asked(), IsEmpty());
    EditCharacter();
    // Two message boxes come up during the write-back; the second is the refusal checked below.
    desktop.AnswerMessage(ui::MessageButton::OK);
    desktop.AnswerMessage(ui::MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsInformation(
        asked[1], "データを書き込めませんでした。\r\n"
                  "ファイルの横に壊れたジャーナル(.kova-journal)があります。確かめてから削除してください。"));
    // The refused write leaves both files as they were, the edit staying out of the save and the
    // bad journal still there for the user to look at.
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(ReadAll(JournalPath(path)), (std::vector<std::uint8_t>{'K', 'O', 'V', 'A', 0, 1, 2}));
}

using OpenTest = MainWindowTest;

TEST_F(OpenTest, TheDialogStartsWithTheLastNameAndTheChosenFileOpens) {
    std::filesystem::path names = WriteFile("names.lde", NamesSave());
    std::filesystem::path demoPath = WriteFile("demo.lde", demo::BuildSave());
    Start({names});
    // Slot 7 is occupied in both files, ケン in this one and アリス in the demo save, so the name tells
    // which file was read.
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(7));

    desktop.ChooseFile(demoPath);
    Find<ui::Button>("BBFile").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::OpenDialog);
    EXPECT_EQ(asked[0].name, "OpenDialog1");
    // The recorded question holds the dialog as it was when it opened, so this is still the
    // earlier name and not the chosen one.
    EXPECT_EQ(asked[0].dialog.fileName, names);
    EXPECT_EQ(asked[0].dialog.filter, "Lunatic dawn 3 data file(*.lde)|*.lde");
    EXPECT_TRUE(asked[0].dialog.fileMustExist);
    EXPECT_TRUE(asked[0].dialog.pathMustExist);

    EXPECT_EQ(form().captionPath(), demoPath);
    EXPECT_THAT(Entries(), SizeIs(demo::OccupiedSlots.size()));
    // The slot selected before is selected and loaded in the new file.
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(7));
    EXPECT_EQ(Entries()[static_cast<std::size_t>(SelectedEntry())], Cp932(" 007: アリス"));
    EXPECT_TRUE(Loaded(7));

    // The next dialog starts with the file chosen; cancelling it changes nothing.
    desktop.CancelFileDialog();
    Find<ui::Button>("BBFile").userClick();
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].dialog.fileName, demoPath);
    EXPECT_EQ(state.Document.Path(), demoPath);
    EXPECT_TRUE(Loaded(7));
}

// Both lists are filled inside one update: the view is never told of a half-filled list
// (later notifications, for the selection, see it whole).
TEST_F(OpenTest, AReloadShowsTheListsOnlyWhenFilled) {
    // The first load comes before the observers are set, so what they count belongs to the reload.
    StartWith(NamesSave());
    std::filesystem::path other = WriteFile("other.lde", demo::BuildSave());
    std::vector<int> listCounts, mateCounts;
    ui::ListBox& list = Find<ui::ListBox>("LBCharList");
    ui::ComboBox& mate = Find<ui::ComboBox>("CBMate");
    list.SetObserver([&] { listCounts.push_back(list.Count()); });
    mate.SetObserver([&] { mateCounts.push_back(mate.Count()); });
    desktop.ChooseFile(other);
    Find<ui::Button>("BBFile").userClick();
    const int entries = static_cast<int>(demo::OccupiedSlots.size());
    ASSERT_THAT(Entries(), SizeIs(entries));
    // Each is also true of an empty vector; Not(IsEmpty()) makes sure that the view was told at
    // all.
    EXPECT_THAT(listCounts, AllOf(Not(IsEmpty()), Each(entries)));
    // One more than the characters, for "[配偶者なし]".
    EXPECT_THAT(mateCounts, AllOf(Not(IsEmpty()), Each(entries + 1)));
    EXPECT_LE(listCounts.size(), 2u);  // the fill, then the selection
    EXPECT_THAT(Asked(), SizeIs(1));
}

TEST_F(OpenTest, AReloadAfterTheSelectedSlotWasFreedSelectsNothingAndStillLoadsIt) {
    std::filesystem::path path = WriteFile("save.lde", NamesSave());
    Start({path});
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(6));
    // Frees slot 6 in the file behind the program's back: status 0 is what makes a slot count as
    // free. The change is made in a copy of the bytes, which is then written over the save.
    std::vector<std::uint8_t> file = ReadAll(path);
    CharRecord freed = RecordAt(file, 6);
    char_field::Status.SetNumber(freed, 0);
    PutRecord(file, 6, freed);
    WriteAll(path, file);

    // The path that is already open is chosen again; the open must read the file anew and not skip
    // it as unchanged.
    desktop.ChooseFile(path);
    Find<ui::Button>("BBFile").userClick();
    // -1 means that the slot has no entry.
    EXPECT_EQ(EntryIndexOf(6), -1);
    EXPECT_THAT(Entries(), SizeIs(NamesFixture().size() - 1));
    EXPECT_EQ(SelectedEntry(), -1);
    // The session stays on slot 6 and holds its record as the file has it now, though no entry is
    // left to select.
    EXPECT_TRUE(Loaded(6));
    EXPECT_THAT(Asked(), SizeIs(1));
}

TEST_F(StartupTest, AFileWithNoOccupiedSlotGivesAnEmptyListAndLoadsSlot0) {
    StartWith(SaveFixture({}));
    EXPECT_THAT(Entries(), IsEmpty());
    // With a save open the mate list has its "no spouse" entry even when there is nobody to marry,
    // and MateSlots() has no slot for it.
    EXPECT_THAT(Find<ui::ComboBox>("CBMate").Entries(), ElementsAre(Cp932("[配偶者なし]")));
    EXPECT_THAT(form().pages().MateSlots(), IsEmpty());
    EXPECT_EQ(SelectedEntry(), -1);
    // Loading goes by slot number and not by list entry, so a free slot can be loaded.
    EXPECT_TRUE(Loaded(0));
    EXPECT_FALSE(state.Session.Modified());
}

TEST_F(OpenTest, AFileWithNoOccupiedSlotOpenedLaterLoadsTheSlotSelectedBefore) {
    std::filesystem::path path = WriteFile("empty.lde", SaveFixture({}));
    StartWith(NamesSave());
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(12));
    desktop.ChooseFile(path);
    Find<ui::Button>("BBFile").userClick();
    EXPECT_THAT(Entries(), IsEmpty());
    EXPECT_EQ(SelectedEntry(), -1);
    // Slot 12 is free in the new file, yet the session keeps its number and doesn't fall back to
    // slot 0.
    EXPECT_TRUE(Loaded(12));
    EXPECT_THAT(Asked(), SizeIs(1));
}

}  // namespace
}  // namespace kova::test
