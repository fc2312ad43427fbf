// Character files: the export "ｷｬﾗ書き出し" with the profile dialog and the save dialog, the
// import "ｷｬﾗ読み込み" from the menu or a dropped file, and the profile dialog ProfileDialog itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/profile_dialog.h"
#include "formats/character_file.h"
#include "pages_fixture.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;
using kova::test::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;
using Kind = ui::Question::Kind;

// Both the save dialog of an export and the open dialog of an import are expected to carry exactly
// this filter.
const char* const kFilter = "Lunatic dawn 3 char file(*.chr)|*.chr";
// Date and time joined by one space, the form an export gives its date. At 19 bytes it stays under
// the 32-byte limit of the date, so it comes back uncut.
const char* const kNow = "2026/12/16 12:34:56";  // the scripted desktop's moment

// What the profile dialog showed when it opened.
struct Shown {
    // Capture fills this struct by position, so a new or moved field needs the same change in its
    // initializer list. The texts are CP932 bytes as the controls hold them.
    std::string name, author, date, comment;
    bool dope = false;
    bool nameEnabled = false, authorEnabled = false, dateEnabled = false, commentEnabled = false, dopeEnabled = false;
    bool authorFocused = false;
};

// Takes a copy of the state, since the test looks at it only after the dialog has been answered.
// Focus is told by comparing the active control's address with that of the author edit.
Shown Capture(const ProfileDialog& d) {
    return {d.EDName->text(),
            d.EDAuthor->text(),
            d.EDDate->text(),
            d.MMComment->text(),
            d.CHKDope->checked(),
            d.EDName->enabled(),
            d.EDAuthor->enabled(),
            d.EDDate->enabled(),
            d.MMComment->enabled(),
            d.CHKDope->enabled(),
            d.activeControl() == d.EDAuthor};
}

// The file layout these tests rely on: the record first, the profile block straight after it, with
// no header or padding, 6464 bytes together.
std::vector<std::uint8_t> CharFileBytes(const CharRecord& record, const ProfileBlock& profile) {
    std::vector<std::uint8_t> bytes(record.bytes().begin(), record.bytes().end());
    bytes.insert(bytes.end(), profile.bytes().begin(), profile.bytes().end());
    return bytes;
}

// The copy checks no length: the file must hold at least CharRecord::Size bytes, or it reads past
// the end.
CharRecord RecordOf(const std::vector<std::uint8_t>& file) {
    CharRecord record;
    std::copy(file.begin(), file.begin() + CharRecord::Size, record.bytes().begin());
    return record;
}

// Starts right after the record and ignores what follows the block, so it also works on the
// 9000-byte file of the export over a longer one. A file shorter than record and profile together
// would be read past its end.
ProfileBlock ProfileOf(const std::vector<std::uint8_t>& file) {
    ProfileBlock profile;
    auto from = file.begin() + CharRecord::Size;
    std::copy(from, from + ProfileBlock::Size, profile.bytes().begin());
    return profile;
}

// The character of the fixture file: a slot number of its own, a name of its own.
CharRecord FileCharacter() {
    // Neither slot 40 nor 77 is one that SetUp fills, so an import that kept the file's own slot
    // number would show up in the comparison with the expected record.
    CharRecord r = PlainRecord(40, Cp932("ヨシノ"));
    r.SetSlotNo(77);
    char_field::Gold.SetNumber(r, 9999);
    return r;
}

ProfileBlock FileProfile() {
    ProfileBlock p;
    // The pattern goes in before the fields are set, so that bytes no setter touches are not all
    // zero. Comparing whole blocks after an import then also shows whether those bytes came
    // through.
    std::vector<std::uint8_t> bytes = PatternBytes(ProfileBlock::Size, 90);
    std::copy(bytes.begin(), bytes.end(), p.bytes().begin());
    p.SetUInt16At(0, 0);  // a file always says "not read-only"; the reader decides
    p.SetUInt16At(2, 2);  // set: only the low byte counts
    p.SetCharName(Cp932("ヨシノ"));
    p.SetAuthor(Cp932("旅の作者"));
    p.SetComment(Cp932("一行目\r\n二行目"));
    p.SetDate("2001/02/03 4:05:06");
    return p;
}

// Each test works as a script: the answers are queued first, then one user action runs the command
// through all its dialogs, and the results are checked afterwards. The answering helpers are
// public because the lambdas of CancelCase call them from outside the class.
class CharFilesTest : public PagesTest {
public:
    using PagesTest::Select;
    // The next profile dialog: what it shows is recorded, `act` plays the user, then OK or
    // "ｷｬﾝｾﾙ" is pressed.
    void AnswerProfile(bool ok, std::function<void(ProfileDialog&)> act = {}) {
        // The lambda runs only when the dialog opens, after this function has returned, so it
        // holds `ok` and `act` by value. It returns None for OK and cancel alike, so the outcome
        // comes from the button clicked.
        desktop.RunModalWith([this, ok, act](ui::Form& f) {
            auto& d = static_cast<ProfileDialog&>(f);
            // Recorded before `act` changes anything, so `shown` holds the opening state and not
            // what the user typed.
            shown.push_back(Capture(d));
            // `act` is empty by default, and calling an empty std::function would throw.
            if (act) act(d);
            (ok ? d.BBOk : d.BBCancel)->userClick();
            return ui::ModalResult::None;
        });
    }
    // The next profile dialog is closed with its close box.
    void CloseProfileWithTheBox() {
        // Unlike AnswerProfile this records nothing in `shown`, so a test that counts its entries
        // must not count this dialog.
        desktop.RunModalWith([](ui::Form& f) {
            f.userClose();
            return ui::ModalResult::None;
        });
    }
    void CancelSaveDialog() { desktop.CancelFileDialog(); }
    void Unseal() { SetSealOpen(true); }

protected:
    // Slots 0, 3 and 9 are filled with gaps between them, so a slot number cannot be mistaken for
    // a list position. Slot 3 is the selected character unless a test selects another.
    void SetUp() override {
        StartWith(
            SaveOf({PlainRecord(0, Cp932("アリス")), PlainRecord(3, Cp932("サン")), PlainRecord(9, Cp932("キュウ"))}));
        // Taken from disk before a test does anything, as the reference for "the save file was not
        // touched".
        original = ReadAll(state.Document.Path());
        Select(3);
    }
    // The entry the user will pick from PMChar; queued ahead of the answers its command needs.
    void Pick(const std::string& item) { desktop.ChooseMenuItem(item); }
    // The right button released over a list: the menu opens and the picked command runs.
    void OpenCharMenu(const std::string& list = "LBCharList") {
        // The whole command runs inside this call, dialogs included. Everything it will ask for
        // must be queued before, and its effects can be checked on the next line.
        Find<ui::ListBox>(list).userMouseUp(ui::MouseButton::Right, {10, 5});
    }
    // A whole export to `path` with these profile texts.
    void ExportTo(const fs::path& path, const std::string& author, const std::string& comment) {
        // The answers are queued in the order the export asks: menu entry, profile dialog, save
        // dialog, closing message. The texts are copied into the lambda, as it runs later.
        Pick("MSave");
        AnswerProfile(true, [=](ProfileDialog& d) {
            d.EDAuthor->userType(author);
            d.MMComment->userType(comment);
        });
        desktop.ChooseFile(path);
        desktop.AnswerMessage(MessageButton::OK);
        OpenCharMenu();
    }
    // The default name matches the path that ImportFailureTest builds for itself; change both
    // together.
    fs::path FixtureFile(const std::string& name = "in.chr") {
        return WriteFile(name, CharFileBytes(FileCharacter(), FileProfile()));
    }
    // Bare names, sorted because a directory iterator gives no fixed order. Folders are listed as
    // well as files, which the "Folder" case of ExportFailureTest needs.
    std::vector<fs::path> FilesInDir() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }

    // Bytes of the save file as SetUp left it on disk.
    std::vector<std::uint8_t> original;
    // One entry for each profile dialog answered through AnswerProfile, in order of opening.
    std::vector<Shown> shown;
};

// ---- export ----

TEST_F(CharFilesTest, ExportWritesTheRecordAsItStandsAndTheProfileIntoANewFile) {
    TypeAndLeave(Find<ui::Edit>("EDGold"), "4321");  // an unsaved edit is exported as the session holds it
    // Copied before the export, so the file is compared with the session as it was when the
    // command started.
    const CharRecord current = state.Session.Record();
    const fs::path out = dir / "out.chr";
    ExportTo(out, Cp932("作者"), Cp932("一行目\r\n二行目"));

    std::vector<ui::Question> asked = Asked();
    // Popup menu, profile dialog, save dialog and closing message. The count is asserted because
    // the lines below index into the list.
    ASSERT_THAT(asked, SizeIs(4));
    EXPECT_EQ(asked[0].kind, Kind::PopupMenu);
    EXPECT_EQ(asked[1].kind, Kind::Modal);
    EXPECT_EQ(asked[1].name, "TForm4");
    ASSERT_EQ(asked[2].kind, Kind::SaveDialog);
    EXPECT_EQ(asked[2].dialog.name, "SaveDialog1");
    EXPECT_EQ(asked[2].dialog.initialDir, state.Document.Path().parent_path()) << "it starts in the save's folder";
    EXPECT_EQ(asked[2].dialog.filter, kFilter);
    EXPECT_EQ(asked[2].dialog.defaultExt, "chr");
    EXPECT_TRUE(asked[2].dialog.overwritePrompt) << "the dialog asks before replacing";
    EXPECT_TRUE(IsInformation(asked[3], "キャラクタデータを保存しました"));

    ASSERT_THAT(shown, SizeIs(1));
    EXPECT_EQ(shown[0].name, Cp932("サン"));
    EXPECT_EQ(shown[0].date, kNow);
    EXPECT_EQ(shown[0].author, "");
    EXPECT_EQ(shown[0].comment, "");
    // The check box starts out checked for a new export, although nothing in this test has set it.
    EXPECT_TRUE(shown[0].dope);

    const std::vector<std::uint8_t> bytes = ReadAll(out);
    ASSERT_EQ(bytes.size(), 6464u);
    EXPECT_EQ(RecordOf(bytes), current);
    EXPECT_EQ(char_field::Gold.Number(RecordOf(bytes)), 4321);
    ProfileBlock expected;  // all zero at start-up: no byte but the fields set
    expected.SetCharName(Cp932("サン"));
    expected.SetAuthor(Cp932("作者"));
    expected.SetComment(Cp932("一行目\r\n二行目"));
    expected.SetDate(kNow);
    expected.SetDope(true);
    EXPECT_EQ(ProfileOf(bytes), expected);
    EXPECT_TRUE(ReadAll(state.Document.Path()) == original);
    // The typed gold was a change not yet saved, and it must still count as one after the export.
    EXPECT_TRUE(state.Session.Modified()) << "an export is no write-back";
}

// `answer` queues the user's replies after the menu entry, and `asked` lists the questions
// expected up to the point of cancelling. With the profile dialog cancelled, for example, no save
// dialog may follow.
struct CancelCase {
    const char* name;
    std::function<void(CharFilesTest&)> answer;
    std::vector<Kind> asked;
};

class ExportCancelTest : public CharFilesTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ExportCancelTest, WritesNothingAndSaysNothing) {
    // Both flags are set to the opposite of what an export starts with. The words 0 and 1 checked
    // at the end therefore show that the export reset them before the user cancelled.
    state.Profile.SetReadOnly(true);
    state.Profile.SetDope(false);
    Pick("MSave");
    GetParam().answer(*this);
    OpenCharMenu();
    std::vector<Kind> kinds;
    for (const ui::Question& q : Asked()) kinds.push_back(q.kind);
    EXPECT_EQ(kinds, GetParam().asked);
    // Only the save itself is in the folder: no target and no temporary file was begun.
    EXPECT_THAT(FilesInDir(), ElementsAre("save.lde"));
    // The profile in memory is already the new export's.
    EXPECT_EQ(state.Profile.CharName(), Cp932("サン"));
    EXPECT_EQ(state.Profile.Date(), kNow);
    EXPECT_EQ(Word16At(state.Profile, 0), 0);
    EXPECT_EQ(Word16At(state.Profile, 2), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportCancelTest,
    ::testing::Values(
        CancelCase{
            "ProfileCancel", [](CharFilesTest& test) { test.AnswerProfile(false); }, {Kind::PopupMenu, Kind::Modal}},
        CancelCase{"ProfileCloseBox",
                   [](CharFilesTest& test) { test.CloseProfileWithTheBox(); },
                   {Kind::PopupMenu, Kind::Modal}},
        CancelCase{"SaveDialogCancel",
                   [](CharFilesTest& test) {
                       // OK here only leads on to the save dialog; cancelling that one must end
                       // the export just the same.
                       test.AnswerProfile(true);
                       test.CancelSaveDialog();
                   },
                   {Kind::PopupMenu, Kind::Modal, Kind::SaveDialog}}),
    CaseName());

// The file is written over from its start and not cut: of 9000 old bytes the first 6464 are
// replaced and the last 2536 stay. A reader that takes only the first 6464 bytes does not see that
// tail.
TEST_F(CharFilesTest, ExportOverALongerFileReplacesOnlyItsFirst6464Bytes) {
    const fs::path out = WriteFile("old.chr", PatternBytes(9000, 5));
    // Read before the export, as the old tail can no longer be told from the file once it has been
    // written.
    const std::vector<std::uint8_t> old = ReadAll(out);
    ExportTo(out, "A", "C");
    ASSERT_THAT(Asked(), SizeIs(4)) << "no question of its own before replacing";
    const std::vector<std::uint8_t> bytes = ReadAll(out);
    ASSERT_EQ(bytes.size(), 9000u);
    EXPECT_EQ(RecordOf(bytes), state.Session.Record());
    EXPECT_EQ(ProfileOf(bytes).Author(), "A");
    EXPECT_TRUE(std::equal(bytes.begin() + 6464, bytes.end(), old.begin() + 6464));
}

// The box opens checked, so an even number of clicks gives word 1 and an odd number gives 0.
struct DopeCase {
    const char* name;
    int clicks;
    std::uint16_t word;
};

class ExportDopeTest : public CharFilesTest, public ::testing::WithParamInterface<DopeCase> {};

TEST_P(ExportDopeTest, TheFileCarriesTheCheckBoxAsAWholeWord) {
    const fs::path out = dir / "dope.chr";
    Pick("MSave");
    AnswerProfile(true, [](ProfileDialog& d) {
        for (int i = 0; i < GetParam().clicks; ++i) d.CHKDope->userClick();
    });
    desktop.ChooseFile(out);
    desktop.AnswerMessage(MessageButton::OK);
    OpenCharMenu();
    EXPECT_THAT(Asked(), SizeIs(4));
    const std::vector<std::uint8_t> bytes = ReadAll(out);
    ASSERT_EQ(bytes.size(), 6464u);
    // The full 16 bits are compared, so a stray high byte would fail here even though the dialog
    // looks only at the low one.
    EXPECT_EQ(Word16At(ProfileOf(bytes), 2), GetParam().word);
    EXPECT_EQ(Word16At(ProfileOf(bytes), 0), 0) << "ReadOnly";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportDopeTest,
    ::testing::Values(DopeCase{"Untouched", 0, 1}, DopeCase{"Unchecked", 1, 0}, DopeCase{"CheckedAgain", 2, 1}),
    CaseName());

// The last member of `now` marks midnight and drops the time: 0:00:00 gives the date alone, while
// 0:00:01 keeps both parts. In the long format the 27 bytes of date, a space and 8 of time make
// 36, of which the first 32 remain, ending in "12:3".
struct DateCase {
    const char* name;
    ui::LocalDateTime now;
    const char* text;
};

class ExportDateTest : public CharFilesTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(ExportDateTest, TheDateIsTheShortDateAndTheLongTimeUnlessMidnight) {
    // Set before the export starts, because the date is taken on the way to the profile dialog.
    desktop.now = GetParam().now;
    const fs::path out = dir / "date.chr";
    ExportTo(out, "", "");
    EXPECT_THAT(Asked(), SizeIs(4));
    ASSERT_THAT(shown, SizeIs(1));
    // The dialog already shows the text in its cut form, so what the user sees is what the file
    // gets.
    EXPECT_EQ(shown[0].date, GetParam().text);
    EXPECT_EQ(ProfileOf(ReadAll(out)).Date(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportDateTest,
    ::testing::Values(
        DateCase{"Afternoon", {"2027/01/01", "13:05:09", false}, "2027/01/01 13:05:09"},
        DateCase{"OneSecondPastMidnight", {"2027/01/01", "0:00:01", false}, "2027/01/01 0:00:01"},
        DateCase{"Midnight", {"2027/01/01", "0:00:00", true}, "2027/01/01"},
        // A long regional format is cut after 32 bytes.
        DateCase{"LongFormat", {"Wednesday, 16 December 2026", "12:34:56", false}, "Wednesday, 16 December 2026 12:3"}),
    CaseName());

// Author and comment carry over from the last export or import of the run; name, date and
// the check box are the new export's.
TEST_F(CharFilesTest, TheProfilesDefaultsFollowTheLastExportOrImport) {
    Unseal();
    Pick("MSave");
    AnswerProfile(true, [](ProfileDialog& d) {
        d.EDAuthor->userType(Cp932("最初の作者"));
        d.MMComment->userType("first");
        // Unchecks the box, so that finding it checked in the next export proves the flag is not
        // carried over like the texts.
        d.CHKDope->userClick();
    });
    desktop.ChooseFile(dir / "a.chr");
    desktop.AnswerMessage(MessageButton::OK);
    OpenCharMenu();

    Select(9);
    desktop.now = {"2026/12/17", "8:00:00", false};
    Pick("MSave");
    // Cancelling is enough to see the defaults, since the profile is filled in before the dialog
    // opens.
    AnswerProfile(false);
    OpenCharMenu();
    ASSERT_THAT(shown, SizeIs(2));
    EXPECT_EQ(shown[1].name, Cp932("キュウ"));
    EXPECT_EQ(shown[1].author, Cp932("最初の作者"));
    EXPECT_EQ(shown[1].comment, "first");
    EXPECT_EQ(shown[1].date, "2026/12/17 8:00:00");
    EXPECT_TRUE(shown[1].dope);
    EXPECT_TRUE(shown[1].authorEnabled);

    // An import cancelled in the profile dialog still hands on the file's texts.
    Pick("MLoad");
    desktop.ChooseFile(FixtureFile());
    AnswerProfile(false);
    OpenCharMenu();
    Pick("MSave");
    AnswerProfile(false);
    OpenCharMenu();
    // Entry 2 belongs to the import's dialog; entry 3 is the export that follows it.
    ASSERT_THAT(shown, SizeIs(4));
    EXPECT_EQ(shown[3].name, Cp932("キュウ"));
    EXPECT_EQ(shown[3].author, Cp932("旅の作者"));
    EXPECT_EQ(shown[3].comment, Cp932("一行目\r\n二行目"));
    EXPECT_EQ(shown[3].date, "2026/12/17 8:00:00");
    EXPECT_TRUE(shown[3].dope);
    // The import has just made the profile read-only. The next export must clear that again, or
    // its author and comment could not be edited.
    EXPECT_TRUE(shown[3].authorEnabled && shown[3].commentEnabled && shown[3].dopeEnabled);
    // Four questions for the full export, two for the cancelled one, three for the cancelled
    // import and two for the last export.
    EXPECT_THAT(Asked(), SizeIs(11));
}

// The target is a function because the save's path is known only once the fixture has been set up.
struct SameFileCase {
    const char* name;
    std::function<fs::path(const fs::path& save)> target;
};

class ExportOverSaveTest : public CharFilesTest, public ::testing::WithParamInterface<SameFileCase> {};

// The refusal comes after the save dialog, in place of the closing message, and the file is
// compared byte for byte with its state at the start.
TEST_P(ExportOverSaveTest, TheOpenSaveIsNeverWrittenOver) {
    Pick("MSave");
    AnswerProfile(true);
    desktop.ChooseFile(GetParam().target(state.Document.Path()));
    desktop.AnswerMessage(MessageButton::OK);
    OpenCharMenu();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(4));
    EXPECT_TRUE(
        IsInformation(asked[3], "開いているセーブデータには書き出せません。\r\n別のファイル名を指定してください。"));
    EXPECT_TRUE(ReadAll(state.Document.Path()) == original);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportOverSaveTest,
    ::testing::Values(
        SameFileCase{"SamePath", [](const fs::path& save) { return save; }},
        SameFileCase{"OtherSpelling", [](const fs::path& save) { return save.parent_path() / "." / save.filename(); }},
        SameFileCase{"HardLink",
                     [](const fs::path& save) {
                         // The link has a name of its own but leads to the same file, so comparing
                         // paths, even tidied ones, would not find it. It must exist before the
                         // export runs, which holds because the target is worked out while the
                         // answers are queued.
                         fs::path link = save.parent_path() / "link.chr";
                         fs::create_hard_link(save, link);
                         return link;
                     }}),
    CaseName());

// The name is more than a label: the test body picks its set-up by it, so a renamed case would
// silently lose its obstacle.
struct WriteFailureCase {
    const char* name;
};

class ExportFailureTest : public CharFilesTest, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(ExportFailureTest, AFailedWriteIsReportedAndNeverAsSaved) {
    const std::string kind = GetParam().name;
    if (kind.starts_with("ShortWrite")) KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    fs::path target = dir / "out.chr";
    // Held as optionals so that only the case that needs them creates them, and so that they can
    // be ended before the checks.
    std::optional<ForeignLock> lock;
    std::optional<FileSizeLimit> limit;
    // What the target must still hold afterwards. It stays empty when no file was there, and the
    // comparison is then skipped.
    std::vector<std::uint8_t> before;
    if (kind == "MissingFolder") {
        target = dir / "no-such-folder" / "out.chr";
    } else if (kind == "Folder") {
        // A folder of the target's own name, which cannot be opened as a file to write.
        fs::create_directory(target);
    } else if (kind == "InUse") {
        before = PatternBytes(6464, 8);
        WriteAll(target, before);
        lock.emplace(target);
    } else if (kind == "ShortWriteOverALongerFile") {
        // Longer than an export, so a write that stops halfway must bring back the overwritten
        // start and keep the tail too.
        before = PatternBytes(9000, 8);
        WriteAll(target, before);
    }
    Pick("MSave");
    AnswerProfile(true);
    desktop.ChooseFile(target);
    desktop.AnswerMessage(MessageButton::OK);
    // Set only now, as the 9000 bytes of the old file could not have been prepared under it. The
    // limit lies below 6464, so the export starts to write and fails on the way.
    if (kind.starts_with("ShortWrite")) limit.emplace(1000);  // a full disk
    OpenCharMenu();
    // Limit and lock end before the checks, since a locked target could not be read back.
    limit.reset();
    lock.reset();

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(4));
    EXPECT_TRUE(IsInformation(asked[3], "保存に失敗しました"));
    if (!before.empty()) {
        EXPECT_EQ(ReadAll(target), before);
    }
    if (kind == "MissingFolder") {
        // The export must fail on the missing folder, not create it.
        EXPECT_FALSE(fs::exists(target.parent_path()));
    }
    // No part of a file and no temporary is left.
    std::vector<fs::path> files{"save.lde"};
    // Where something stood at the target before, it must still be there: the folder, the locked
    // file or the longer file. It goes in front because FilesInDir sorts and "out.chr" comes
    // before "save.lde".
    if (kind != "MissingFolder" && kind != "ShortWrite") files.insert(files.begin(), "out.chr");
    EXPECT_EQ(FilesInDir(), files);
    EXPECT_TRUE(ReadAll(state.Document.Path()) == original);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailureTest,
    ::testing::Values(WriteFailureCase{"MissingFolder"}, WriteFailureCase{"Folder"}, WriteFailureCase{"InUse"},
                      WriteFailureCase{"ShortWrite"}, WriteFailureCase{"ShortWriteOverALongerFile"}),
    CaseName());

// ---- import ----

struct ImportCase {
    // `slot` is the number the imported record must end up with: 3 for the selected character, -1
    // when the character list has no selection, even though the keep list has one.
    const char* name;
    bool fromKeepList;  // the character list has no selection; the menu opens on the keep list
    int slot;
};

class ImportTest : public CharFilesTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportTest, ImportPutsTheFilesCharacterInPlaceOfTheSelectedSlot) {
    Unseal();
    const fs::path in = FixtureFile();
    if (GetParam().fromKeepList) {
        // The entry kept is that of slot 9. An import that wrongly followed the keep list would
        // give the record number 9 instead of -1.
        Find<ui::ListBox>("LBKeep").Add(*form().charList().EntryOfSlot(9));
        Find<ui::ListBox>("LBKeep").userSelect(0);
        Find<ui::ListBox>("LBCharList").SetItemIndex(-1);
    }
    Pick("MLoad");
    desktop.ChooseFile(in);
    // Clicks and typing on disabled controls must have no effect; the comparison of the whole
    // profile at the end proves it.
    AnswerProfile(true, [](ProfileDialog& d) {
        d.EDAuthor->userType("changed");  // disabled: nothing is typed
        d.MMComment->userType("changed");
        d.CHKDope->userClick();
    });
    desktop.AnswerMessage(MessageButton::OK);
    OpenCharMenu(GetParam().fromKeepList ? "LBKeep" : "LBCharList");

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(4));
    ASSERT_EQ(asked[1].kind, Kind::OpenDialog);
    EXPECT_EQ(asked[1].dialog.name, "OpenDialog3");
    EXPECT_EQ(asked[1].dialog.initialDir, state.Document.Path().parent_path()) << "it starts in the save's folder";
    EXPECT_EQ(asked[1].dialog.filter, kFilter);
    EXPECT_EQ(asked[2].kind, Kind::Modal);
    EXPECT_TRUE(IsInformation(asked[3], "キャラクタデータを読み込みました"));

    ASSERT_THAT(shown, SizeIs(1));
    EXPECT_EQ(shown[0].name, Cp932("ヨシノ"));
    EXPECT_EQ(shown[0].author, Cp932("旅の作者"));
    EXPECT_EQ(shown[0].comment, Cp932("一行目\r\n二行目"));
    EXPECT_EQ(shown[0].date, "2001/02/03 4:05:06");
    // The file holds the word 2 here, and any low byte other than zero shows as checked.
    EXPECT_TRUE(shown[0].dope);
    // The file's own read-only word is 0, so these controls are disabled because the import sets
    // the flag after reading.
    EXPECT_FALSE(shown[0].authorEnabled || shown[0].commentEnabled || shown[0].dopeEnabled);
    EXPECT_FALSE(shown[0].nameEnabled || shown[0].dateEnabled);

    CharRecord expected = FileCharacter();
    // The slot number is the one thing not taken from the file; every other byte of the record
    // must match it.
    expected.SetSlotNo(GetParam().slot);
    EXPECT_EQ(state.Session.Record(), expected);
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ヨシノ"));
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "9999");
    EXPECT_TRUE(state.Session.Modified());
    // OK stores back what was shown, the flag as a whole word.
    ProfileBlock profile = FileProfile();
    // Word 0 was 0 in the file and became 1 on reading; word 2 was 2 and became 1 when OK stored
    // the check box. The remaining bytes, pattern included, must be those of the file.
    profile.SetUInt16At(0, 1);
    profile.SetUInt16At(2, 1);
    EXPECT_EQ(state.Profile, profile);
    EXPECT_TRUE(ReadAll(state.Document.Path()) == original) << "an import changes only the working copy";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportTest, ::testing::Values(ImportCase{"SelectedSlot", false, 3}, ImportCase{"NothingSelected", true, -1}),
    CaseName());

// Again the name selects the set-up. "Missing" has no branch of its own: the path is simply never
// created.
struct ReadFailureCase {
    const char* name;
};

class ImportFailureTest : public CharFilesTest, public ::testing::WithParamInterface<ReadFailureCase> {};

TEST_P(ImportFailureTest, AFileThatCannotBeReadChangesNothing) {
    Unseal();
    const std::string kind = GetParam().name;
    fs::path in = dir / "in.chr";
    std::optional<ForeignLock> lock;
    if (kind == "TooShort") {
        std::vector<std::uint8_t> bytes = CharFileBytes(FileCharacter(), FileProfile());
        // One byte short, 6463 instead of 6464: the record is complete but the profile is not, and
        // the file must be refused as a whole.
        bytes.pop_back();
        WriteAll(in, bytes);
    } else if (kind == "InUse") {
        FixtureFile();
        // FixtureFile has just written "in.chr", the very path that is locked here.
        lock.emplace(in);
    }
    const CharRecord current = state.Session.Record();
    // Gives the profile a recognizable text before the copy is taken, so a failed read that
    // cleared or partly filled it would be noticed.
    state.Profile.SetAuthor("kept");
    const ProfileBlock profile = state.Profile;

    Pick("MLoad");
    desktop.ChooseFile(in);
    desktop.AnswerMessage(MessageButton::OK);
    OpenCharMenu();
    std::vector<ui::Question> asked = Asked();
    // Menu, open dialog and message only. The file is read before the profile dialog would open,
    // so a failure leaves nothing to show there.
    ASSERT_THAT(asked, SizeIs(3)) << "no profile dialog";
    EXPECT_TRUE(IsInformation(asked[2], "読み込みに失敗しました"));
    EXPECT_EQ(state.Session.Record(), current);
    EXPECT_EQ(state.Profile, profile);
    EXPECT_FALSE(state.Session.Modified());
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("サン"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportFailureTest,
    ::testing::Values(ReadFailureCase{"Missing"}, ReadFailureCase{"TooShort"}, ReadFailureCase{"InUse"}), CaseName());

// The two points of cancelling differ. In the open dialog nothing has been read, so the profile
// stays; in the profile dialog the file's profile is already in memory, but its record has not
// reached the session.
TEST_F(CharFilesTest, ACancelledImportLeavesTheCharacterAsItWas) {
    Unseal();
    const CharRecord current = state.Session.Record();
    const ProfileBlock before = state.Profile;
    Pick("MLoad");
    desktop.CancelFileDialog();
    OpenCharMenu();
    EXPECT_THAT(Asked(), SizeIs(2));
    EXPECT_EQ(state.Profile, before) << "no file was read";

    Pick("MLoad");
    desktop.ChooseFile(FixtureFile());
    AnswerProfile(false);
    OpenCharMenu();
    // Three and not five: each call of Asked gives only the questions since the last call.
    EXPECT_THAT(Asked(), SizeIs(3));
    EXPECT_EQ(state.Session.Record(), current);
    EXPECT_FALSE(state.Session.Modified());
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("サン"));
    // The profile read stays.
    EXPECT_EQ(state.Profile.Author(), Cp932("旅の作者"));
    // The flag set by the import also outlives the cancel, until the next export clears it.
    EXPECT_TRUE(state.Profile.ReadOnly());
}

struct DropCase {
    const char* name;
    bool sealed;
};

// A drop skips both the menu and the open dialog, so an unsealed import asks two questions instead
// of four.
class DropTest : public CharFilesTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, ADroppedCharacterFileIsImportedOnlyWhileNotSealed) {
    if (!GetParam().sealed) Unseal();
    const fs::path in = FixtureFile("dropped.chr");
    const CharRecord current = state.Session.Record();
    // Answers are queued only where questions are expected; the sealed drop must end without
    // asking anything.
    if (!GetParam().sealed) {
        AnswerProfile(true);
        desktop.AnswerMessage(MessageButton::OK);
    }
    form().userDropFiles({in});
    // The dropped path reaches the open dialog's file name in both cases, even when the import
    // itself does not take place.
    EXPECT_EQ(form().charFiles().OpenDialog3.fileName, in);
    std::vector<ui::Question> asked = Asked();
    if (GetParam().sealed) {
        EXPECT_THAT(asked, IsEmpty());
        EXPECT_EQ(state.Session.Record(), current);
        EXPECT_FALSE(state.Session.Modified());
    } else {
        ASSERT_THAT(asked, SizeIs(2)) << "no open dialog";
        EXPECT_EQ(asked[0].kind, Kind::Modal);
        EXPECT_TRUE(IsInformation(asked[1], "キャラクタデータを読み込みました"));
        CharRecord expected = FileCharacter();
        // The drop replaces the character selected by SetUp, so the file's 77 becomes 3.
        expected.SetSlotNo(3);
        EXPECT_EQ(state.Session.Record(), expected);
        EXPECT_TRUE(state.Session.Modified());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DropTest, ::testing::Values(DropCase{"Sealed", true}, DropCase{"Unsealed", false}),
                         CaseName());

// ---- the profile dialog ----

struct FlagsCase {
    // The words are what the block holds, the booleans what the dialog must make of them. For
    // example 0x0100 has a low byte of zero and leaves the fields editable, while 0x0002 makes
    // them read-only; 0xFF00 shows as unchecked and 0x00FF as checked.
    const char* name;
    std::uint16_t readOnly, dope;
    bool editable, checked;
};

class ProfileShowTest : public CharFilesTest, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(ProfileShowTest, ShowsTheBlockAndLetsItBeEditedUnlessReadOnly) {
    const FlagsCase& c = GetParam();
    state.Profile.SetCharName(Cp932("名前"));
    state.Profile.SetAuthor(Cp932("作者"));
    state.Profile.SetDate(Cp932("日時"));
    state.Profile.SetComment(Cp932("行1\r\n行2"));
    state.Profile.SetUInt16At(0, c.readOnly);
    state.Profile.SetUInt16At(2, c.dope);
    AnswerProfile(false);
    // Opened directly, with no export or import before it to rewrite the profile, so the dialog
    // sees exactly the words set above.
    form().dialogs().Profile().ShowModal();
    ASSERT_THAT(shown, SizeIs(1));
    const Shown& s = shown[0];
    EXPECT_EQ(s.name, Cp932("名前"));
    EXPECT_EQ(s.author, Cp932("作者"));
    EXPECT_EQ(s.date, Cp932("日時"));
    EXPECT_EQ(s.comment, Cp932("行1\r\n行2"));
    EXPECT_EQ(s.dope, c.checked);
    EXPECT_EQ(s.authorEnabled, c.editable);
    EXPECT_EQ(s.commentEnabled, c.editable);
    EXPECT_EQ(s.dopeEnabled, c.editable);
    // The author edit gets the focus only when it can be typed into.
    EXPECT_EQ(s.authorFocused, c.editable);
    EXPECT_FALSE(s.nameEnabled);
    EXPECT_FALSE(s.dateEnabled);
    // A word such as 0x00FF must survive as it is, where OK would have turned it into 1.
    EXPECT_EQ(Word16At(state.Profile, 2), c.dope) << "Cancel stores nothing";
    Asked();
}

// Only the low byte of each word counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileShowTest,
    ::testing::Values(FlagsCase{"Clear", 0x0000, 0x0000, true, false}, FlagsCase{"Set", 0x0001, 0x0001, false, true},
                      FlagsCase{"HighBytesOnly", 0x0100, 0xFF00, true, false},
                      FlagsCase{"OtherLowBytes", 0x0002, 0x00FF, false, true}),
    CaseName());

// Limits count CP932 bytes, 32 for the author and 255 for the comment, while the texts here are
// UTF-8. Lengths must be reckoned after conversion: a half-width kana takes one byte, a kanji two.
struct StoreCase {
    const char* name;
    std::string author, comment;  // typed, UTF-8
    std::string storedAuthor, storedComment;
};

// Repeats the whole UTF-8 sequence, so no character is split before conversion. Zero or fewer
// times gives an empty text.
std::string Repeat(const std::string& utf8, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += utf8;
    return text;
}

class ProfileStoreTest : public CharFilesTest, public ::testing::WithParamInterface<StoreCase> {};

// In the case across the end, "a" and 16 kanji make 33 bytes; a cut at 32 would leave half a
// kanji, so 15 are kept and 31 bytes stored. The 128 kanji of its comment, 256 bytes, become 127,
// or 254 bytes.
TEST_P(ProfileStoreTest, OkStoresTheTextsCutAtTheLastWholeCharacterThatFits) {
    const StoreCase& c = GetParam();
    // Capturing by reference works here because the dialog runs within this test body, while `c`
    // is still alive.
    AnswerProfile(true, [&](ProfileDialog& d) {
        d.EDAuthor->userType(Cp932(c.author));
        d.MMComment->userType(Cp932(c.comment));
    });
    form().dialogs().Profile().ShowModal();
    Asked();
    EXPECT_EQ(state.Profile.Author(), Cp932(c.storedAuthor));
    EXPECT_EQ(state.Profile.Comment(), Cp932(c.storedComment));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStoreTest,
    ::testing::Values(
        StoreCase{"Fits", std::string(32, 'a'), std::string(255, 'c'), std::string(32, 'a'), std::string(255, 'c')},
        StoreCase{"SingleBytesCut", Repeat("ｱ", 40), Repeat("ｺ", 300), Repeat("ｱ", 32), Repeat("ｺ", 255)},
        // The 32nd and the 255th byte would be a lead byte alone.
        StoreCase{"DoubleByteAcrossTheEnd", "a" + Repeat("作", 16), Repeat("行", 128), "a" + Repeat("作", 15),
                  Repeat("行", 127)},
        StoreCase{"DoubleByteEndsExactly", Repeat("作", 16), "c" + Repeat("行", 127), Repeat("作", 16),
                  "c" + Repeat("行", 127)},
        StoreCase{"LineBreaksKept", "", "a\r\nb", "", "a\r\nb"}),
    CaseName());

// `before` is the word in the block when the dialog opens and `stored` the one after OK. 0x0102
// opens checked by its low byte 2, and one click makes it 0; 0x0100 opens unchecked, and one click
// makes it 1.
struct StoreDopeCase {
    const char* name;
    std::uint16_t before;
    int clicks;
    std::uint16_t stored;
};

class ProfileDopeTest : public CharFilesTest, public ::testing::WithParamInterface<StoreDopeCase> {};

TEST_P(ProfileDopeTest, OkStoresTheCheckBoxAsZeroOrOne) {
    state.Profile.SetUInt16At(2, GetParam().before);
    AnswerProfile(true, [](ProfileDialog& d) {
        for (int i = 0; i < GetParam().clicks; ++i) d.CHKDope->userClick();
    });
    form().dialogs().Profile().ShowModal();
    Asked();
    // OK rewrites the word even when the box was not touched: 0x0002 becomes 1 and 0x0100 becomes
    // 0, so old high bytes do not survive.
    EXPECT_EQ(Word16At(state.Profile, 2), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDopeTest,
    ::testing::Values(StoreDopeCase{"ShownCheckedKept", 0x0002, 0, 1},
                      StoreDopeCase{"ShownCheckedCleared", 0x0102, 1, 0},
                      StoreDopeCase{"ShownClearChecked", 0x0100, 1, 1}, StoreDopeCase{"ShownClearKept", 0x0100, 0, 0}),
    CaseName());

}  // namespace
}  // namespace kova::test
