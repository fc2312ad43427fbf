// The keep list and the exchange of two slots in the file: keeping and deleting entries,
// when the exchange is offered, the bytes it moves, what the window shows afterwards, and
// what it tells the user when it cannot write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/save_data_file.h"
#include "pages_fixture.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// Slot 9's first word differs from its place, so that "each place keeps its word" shows.
constexpr std::int32_t kSlot9Word = 0x109;

const char* const kExchanged = "キャラクタデータを交換しました\r\n(ｷｬﾗ書戻は必要ありません)";

// Slots 3 and 9 refer to each other as mates, by likes and by party bytes.
std::vector<std::uint8_t> ExchangeSave() {
    CharRecord three = PlainRecord(3, Cp932("サン"));
    char_field::Mate.SetNumber(three, 9);
    three.SetLike(9, 77);
    three.SetParty(9, 0);
    CharRecord nine = PlainRecord(9, Cp932("キュウ"));
    char_field::Mate.SetNumber(nine, 3);
    nine.SetLike(3, 40);
    nine.SetParty(3, 1);
    std::vector<std::uint8_t> file =
        SaveOf({PlainRecord(0, Cp932("アリス")), three, nine, PlainRecord(12, Cp932("ジュウニ"))});
    CharRecord placed = RecordAt(file, 9);
    placed.SetSlotNo(kSlot9Word);
    PutRecord(file, 9, placed);
    return file;
}

// The file after slots a and b changed places: bytes 4 to 6103 move, the first words stay.
std::vector<std::uint8_t> Swapped(const std::vector<std::uint8_t>& file, int a, int b) {
    std::vector<std::uint8_t> result = file;
    CharRecord atA = RecordAt(file, b), atB = RecordAt(file, a);
    atA.SetSlotNo(RecordAt(file, a).SlotNo());
    atB.SetSlotNo(RecordAt(file, b).SlotNo());
    PutRecord(result, a, atA);
    PutRecord(result, b, atB);
    return result;
}

class KeepListTest : public PagesTest {
public:
    using PagesTest::Select;
    // The user keeps a slot's character with a double click on its entry.
    void KeepByDoubleClick(int slot) {
        Select(slot);
        Find<ui::ListBox>("LBCharList").userDoubleClick();
    }
    void SelectKept(int slot) {
        int index = Find<ui::ListBox>("LBKeep").IndexOf(*form().charList().EntryOfSlot(slot));
        ASSERT_GE(index, 0) << "slot " << slot << " is not kept";
        Find<ui::ListBox>("LBKeep").userSelect(index);
    }
    void SwitchToNames() {
        ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MSort");
        Asked();
    }

protected:
    void SetUp() override {
        StartWith(ExchangeSave());
        original = ReadAll(state.Document.Path());
    }
    const std::vector<std::string>& Kept() { return Find<ui::ListBox>("LBKeep").Entries(); }
    bool FileIs(const std::vector<std::uint8_t>& bytes) const { return ReadAll(state.Document.Path()) == bytes; }
    // Slot 3 selected in the list, slots 0, 3, 9 and 12 kept, slot 9's keep entry selected.
    void ArrangeExchangeOf3And9() {
        for (int slot : {12, 9, 0, 3}) KeepByDoubleClick(slot);
        SelectKept(9);
        Asked();
    }
    // "ｷｬﾗ交換" from the character list's menu; then the questions are answered in this order.
    void Exchange(std::initializer_list<MessageButton> answers) {
        desktop.ChooseMenuItem("MExchange");
        for (MessageButton answer : answers) desktop.AnswerMessage(answer);
        Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    }

    std::vector<std::uint8_t> original;
};

struct ModeCase {
    const char* name;
    bool byName;
};

class KeepModeTest : public KeepListTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(KeepModeTest, KeepingAddsCopiesInOrderAndDeleteRemovesTheSelectedOne) {
    if (GetParam().byName) SwitchToNames();
    KeepByDoubleClick(9);
    Select(3);
    ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MKeep");
    Select(9);
    ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MKeep");  // the same entry again

    const std::string three = *form().charList().EntryOfSlot(3), nine = *form().charList().EntryOfSlot(9);
    std::vector<std::string> expected = {three, nine, nine};
    std::sort(expected.begin(), expected.end());  // the list keeps its entries in byte order
    EXPECT_EQ(Kept(), expected);
    EXPECT_EQ(Find<ui::ListBox>("LBKeep").itemIndex(), -1) << "keeping selects nothing";
    EXPECT_TRUE(Loaded(9));
    EXPECT_FALSE(state.Session.Modified());

    const int secondNine = Find<ui::ListBox>("LBKeep").IndexOf(nine) + 1;
    Find<ui::ListBox>("LBKeep").userSelect(secondNine);
    ChooseFromCharMenu(Find<ui::ListBox>("LBKeep"), "MDelete");
    expected.erase(expected.begin() + secondNine);
    EXPECT_EQ(Kept(), expected);

    Find<ui::ListBox>("LBKeep").userSelect(Find<ui::ListBox>("LBKeep").IndexOf(three));
    ChooseFromCharMenu(Find<ui::ListBox>("LBKeep"), "MDelete");
    EXPECT_THAT(Kept(), ElementsAre(nine));
    EXPECT_THAT(Asked(), SizeIs(4));  // the four menus, nothing else
    EXPECT_TRUE(FileIs(original));
}

// A double click on a keep entry goes to its character, whatever entry the list showed.
TEST_P(KeepModeTest, DoubleClickOnAKeepEntryLoadsItsSlot) {
    if (GetParam().byName) SwitchToNames();
    KeepByDoubleClick(12);
    KeepByDoubleClick(9);
    Select(0);
    SelectKept(12);
    Find<ui::ListBox>("LBKeep").userDoubleClick();
    EXPECT_TRUE(Loaded(12));
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(12));
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("ジュウニ"));
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, KeepModeTest, ::testing::Values(ModeCase{"BySlot", false}, ModeCase{"ByName", true}),
                         CaseName());

TEST_F(KeepListTest, ADoubleClickWithoutSelectionKeepsOrLoadsNothing) {
    KeepByDoubleClick(9);
    Find<ui::ListBox>("LBCharList").SetItemIndex(-1);
    Find<ui::ListBox>("LBCharList").userDoubleClick();
    EXPECT_THAT(Kept(), SizeIs(1));

    // The keep entry is not selected: the jump selects no character and loads none.
    Select(3);
    Find<ui::ListBox>("LBKeep").userDoubleClick();
    EXPECT_EQ(SelectedEntry(), -1);
    EXPECT_TRUE(Loaded(3));
    EXPECT_THAT(Asked(), IsEmpty());
}

struct CanExchangeCase {
    const char* name;
    std::function<void(KeepListTest&, MainWindow&)> arrange;
    bool offered;
};

class CanExchangeTest : public KeepListTest, public ::testing::WithParamInterface<CanExchangeCase> {};

TEST_P(CanExchangeTest, IsOfferedOnlyForTwoSlotsInTheListBySlot) {
    GetParam().arrange(*this, form());
    EXPECT_EQ(form().keepList().CanExchange(), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanExchangeTest,
    ::testing::Values(
        CanExchangeCase{"TwoSlots",
                        [](KeepListTest& test, MainWindow&) {
                            test.KeepByDoubleClick(9);
                            test.SelectKept(9);
                            test.Select(3);
                        },
                        true},
        CanExchangeCase{"TheSameSlot",
                        [](KeepListTest& test, MainWindow&) {
                            test.KeepByDoubleClick(9);
                            test.SelectKept(9);
                        },
                        false},
        CanExchangeCase{"TheSecondCopyOfTheSameSlot",
                        [](KeepListTest& test, MainWindow& f) {
                            test.KeepByDoubleClick(9);
                            test.KeepByDoubleClick(9);
                            Named<ui::ListBox>(f, "LBKeep").userSelect(1);
                        },
                        false},
        CanExchangeCase{"NoKeepEntrySelected",
                        [](KeepListTest& test, MainWindow&) {
                            test.KeepByDoubleClick(9);
                            test.Select(3);
                        },
                        false},
        CanExchangeCase{"NoCharacterSelected",
                        [](KeepListTest& test, MainWindow& f) {
                            test.KeepByDoubleClick(9);
                            test.SelectKept(9);
                            Named<ui::ListBox>(f, "LBCharList").SetItemIndex(-1);
                        },
                        false},
        CanExchangeCase{"ByNameTwoSlots",
                        [](KeepListTest& test, MainWindow&) {
                            test.SwitchToNames();
                            test.KeepByDoubleClick(9);
                            test.SelectKept(9);
                            test.Select(3);
                        },
                        false}),
    CaseName());

TEST_F(KeepListTest, ExchangeSwapsTheTwoRecordsInTheFileAndShowsThemMoved) {
    Select(3);
    ArrangeExchangeOf3And9();
    ASSERT_EQ(Find<ui::ListBox>("LBKeep").itemIndex(), 2);
    Exchange({MessageButton::OK});

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::PopupMenu);
    EXPECT_TRUE(IsInformation(asked[1], kExchanged));
    EXPECT_EQ(asked[1].message.details, Cp932("スロット 003: サン → キュウ\r\nスロット 009: キュウ → サン"))
        << "which two characters traded places";

    // Nothing but bytes 4 to 6103 of the two slots moved.
    EXPECT_TRUE(FileIs(Swapped(original, 3, 9)));
    const CharRecord at3 = FileRecord(state.Document.Path(), 3), at9 = FileRecord(state.Document.Path(), 9);
    EXPECT_EQ(at3.SlotNo(), 3);
    EXPECT_EQ(at9.SlotNo(), kSlot9Word);
    EXPECT_EQ(at3.Name(), Cp932("キュウ"));
    // References by slot number are not followed: they now point at the other character.
    EXPECT_EQ(char_field::Mate.Number(at3), 3);
    EXPECT_EQ(char_field::Mate.Number(at9), 9);
    EXPECT_EQ(at3.Like(3), 40);
    EXPECT_EQ(at9.Like(9), 77);
    EXPECT_EQ(at3.Party(3), 1);
    EXPECT_EQ(at9.Party(9), 0);

    EXPECT_EQ(Entries(), Cp932Table({" 000: アリス", " 003: キュウ", " 009: サン", " 012: ジュウニ"}));
    EXPECT_EQ(Kept(), Entries()) << "both kept entries name the characters now in their slots";
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(3));
    EXPECT_EQ(Find<ui::ListBox>("LBKeep").itemIndex(), 2);
    EXPECT_TRUE(Loaded(3));
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), Cp932("キュウ"));
    EXPECT_FALSE(state.Session.Modified());
}

// The file changed behind the editor's back: slot 12 is free by the time of the exchange.
TEST_F(KeepListTest, AKeepEntryWhoseSlotLeftTheListKeepsItsText) {
    Select(3);
    ArrangeExchangeOf3And9();
    std::vector<std::uint8_t> changed = original;
    CharRecord twelve = RecordAt(changed, 12);
    char_field::Status.SetNumber(twelve, 0);
    PutRecord(changed, 12, twelve);
    WriteAll(state.Document.Path(), changed);

    Exchange({MessageButton::OK});
    EXPECT_THAT(Asked(), SizeIs(2));
    EXPECT_TRUE(FileIs(Swapped(changed, 3, 9)));
    EXPECT_EQ(Entries(), Cp932Table({" 000: アリス", " 003: キュウ", " 009: サン"}));
    EXPECT_EQ(Kept(), Cp932Table({" 000: アリス", " 003: キュウ", " 009: サン", " 012: ジュウニ"}));
    EXPECT_EQ(Find<ui::ListBox>("LBKeep").itemIndex(), 2);
}

TEST_F(KeepListTest, ASlotChangedOnDiskSinceTheListWasReadIsExchangedOnlyAfterTheQuestion) {
    Select(3);
    ArrangeExchangeOf3And9();
    std::vector<std::uint8_t> changed = original;
    CharRecord nine = RecordAt(changed, 9);
    char_field::Gold.SetNumber(nine, 4242);
    PutRecord(changed, 9, nine);
    WriteAll(state.Document.Path(), changed);

    Exchange({MessageButton::Cancel});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    // It names the two slots that will move and says that nothing is overwritten.
    EXPECT_TRUE(IsMessageBox(
        asked[1],
        Cp932("スロット 003 と 009のキャラクタは、一覧を読み込んだ後に他のプログラムによって"
              "書き換えられています。\r\nファイルにある今のキャラクタのまま、この 2 "
              "つのスロットを入れ替えますか？\r\n(どのデータも上書きされません)"),
        "Information", ui::MessageIcon::Warning, {MessageButton::OK, MessageButton::Cancel}, MessageButton::Cancel));
    EXPECT_TRUE(FileIs(changed));

    Exchange({MessageButton::OK, MessageButton::OK});
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(3));
    EXPECT_TRUE(IsInformation(asked[2], kExchanged));
    EXPECT_TRUE(FileIs(Swapped(changed, 3, 9)));
    EXPECT_EQ(char_field::Gold.Number(FileRecord(state.Document.Path(), 3)), 4242)
        << "the exchange moved what was on disk";
}

TEST_F(KeepListTest, WithUnsavedEditsTheExchangeAsksAndCancelExchangesNothing) {
    Select(3);
    ArrangeExchangeOf3And9();
    TypeAndLeave(Find<ui::Edit>("EDGold"), "555");
    ASSERT_TRUE(state.Session.Modified());
    const CharRecord edited = state.Session.Record();
    const std::vector<std::string> kept = Kept();

    Exchange({MessageButton::Cancel});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsDiscardQuestion(asked[1]));
    EXPECT_TRUE(FileIs(original));
    EXPECT_EQ(state.Session.Record().bytes(), edited.bytes());
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(Kept(), kept);
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "555");

    Exchange({MessageButton::OK, MessageButton::OK});
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(3));
    EXPECT_TRUE(IsDiscardQuestion(asked[1]));
    EXPECT_TRUE(IsInformation(asked[2], kExchanged));
    EXPECT_TRUE(FileIs(Swapped(original, 3, 9))) << "the edit is dropped, not written";
    EXPECT_TRUE(Loaded(3));
    EXPECT_FALSE(state.Session.Modified());
}

// The save breaks between the list load and the exchange.
struct BrokenFileCase {
    const char* name;
    const char* reason;  // UTF-8, behind the message's first line
};

class ExchangeFailureTest : public KeepListTest, public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(ExchangeFailureTest, AnExchangeThatCannotWriteTellsWhyAndChangesNothing) {
    Select(3);
    ArrangeExchangeOf3And9();
    const std::string kind = GetParam().name;
    const CharRecord shown = state.Session.Record();
    const std::vector<std::string> entries = Entries(), kept = Kept();
    BrokenSave broken;
    BreakSave(state.Document.Path(), kind, broken);

    Exchange({MessageButton::OK});
    broken.lock.reset();

    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsInformation(asked[1], std::string("データを書き込めませんでした。\r\n") + GetParam().reason));
    if (broken.left) {
        EXPECT_TRUE(FileIs(*broken.left));
    } else {
        EXPECT_FALSE(std::filesystem::exists(state.Document.Path()));
    }
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(Kept(), kept);
    EXPECT_EQ(Find<ui::ListBox>("LBKeep").itemIndex(), 2);
    EXPECT_EQ(state.Session.Record().bytes(), shown.bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExchangeFailureTest,
    ::testing::Values(BrokenFileCase{"InUse", "ファイルが他のプログラムで使用中です。"},
                      BrokenFileCase{"Missing", "ファイルが見つかりません。"},
                      BrokenFileCase{"TooShort", "ファイルが短すぎます。セーブデータではないようです。"}),
    CaseName());

// Another file was named but could not be listed: the slots shown are the first file's, and
// the exchange writes into neither, even once the other file could be written.
// Another file that cannot be opened is told and changes nothing: the exchange goes on in the
// save still open, with its lists.
TEST_F(KeepListTest, AfterAFailedOpenOfAnotherFileTheExchangeStaysInTheSaveStillOpen) {
    Select(3);
    ArrangeExchangeOf3And9();
    const std::filesystem::path first = state.Document.Path();
    const std::filesystem::path other = dir / "other.lde";
    const std::vector<std::uint8_t> good = ExchangeSave();
    WriteAll(other, good);
    {
        ForeignLock lock(other);
        desktop.ChooseFile(other);
        desktop.AnswerMessage(MessageButton::OK);
        Find<ui::Button>("BBFile").userClick();
    }
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsInformation(asked[1], "セーブデータを開けませんでした。\r\nファイルが他のプログラムで使用中です。"));
    ASSERT_EQ(state.Document.Path(), first);
    ASSERT_THAT(Kept(), SizeIs(4)) << "the failed open kept the lists";

    Exchange({MessageButton::OK});
    asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsInformation(asked[1], kExchanged));
    EXPECT_TRUE(ReadAll(other) == good);
    EXPECT_TRUE(FileIs(Swapped(original, 3, 9)));
}

}  // namespace
}  // namespace kova::test
