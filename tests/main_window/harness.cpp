/*
 * Shared steps and checks for the main window tests. A test starts the window on a save written
 * into its own directory, drives the controls as a user would, and compares the session or the
 * recorded questions with what it expects. Answers to dialogs are queued on the scripted desktop
 * before the action that raises them, and the teardown fails a test whose script did not match.
 * Text is written as UTF-8 in the tests and converted to CP932 before it meets the program.
 */
#include "harness.h"

#include <gmock/gmock.h>

#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Pairs of slot and UTF-8 name, in slot order. Slots 5 and 8 to 11 are left out, and slots 7 and
// 12 share one name, so a name alone does not identify a slot here.
const std::vector<std::pair<int, std::string>>& NamesFixture() {
    static const std::vector<std::pair<int, std::string>> names = {
        {0, "アリス"}, {1, "ボブ"}, {2, "アリサ"}, {3, "ガブリエルローズ"},
        {4, "Alan"},   {6, "ユキ"}, {7, "ケン"},   {12, "ケン"},
    };
    return names;
}

std::vector<std::uint8_t> NamesSave() {
    std::vector<std::pair<int, std::string>> occupied;
    for (const auto& [slot, name] : NamesFixture()) occupied.emplace_back(slot, Cp932(name));
    return SaveFixture(occupied);
}

namespace {

// Stops at the first difference, so a failure names one mismatch even if several exist. The text
// is compared as CP932 bytes and turned back into UTF-8 only for the failure output.
AssertionResult IsMessage(const ui::Question& q, const std::string& utf8Text,
                          const std::vector<ui::MessageButton>& buttons, ui::MessageButton defaultButton) {
    if (q.kind != ui::Question::Kind::Message) return AssertionFailure() << "not a message box";
    const ui::MessageRequest& m = q.message;
    if (m.text != Cp932(utf8Text)) return AssertionFailure() << "text is \"" << Cp932ToUtf8(m.text) << "\"";
    if (m.caption != "Information") return AssertionFailure() << "caption is \"" << m.caption << "\"";
    if (m.icon != ui::MessageIcon::Information) return AssertionFailure() << "not the information icon";
    if (m.buttons != buttons) return AssertionFailure() << "other buttons";
    if (m.defaultButton != defaultButton) return AssertionFailure() << "another default button";
    return AssertionSuccess();
}

}  // namespace

AssertionResult IsDiscardQuestion(const ui::Question& question) {
    return IsMessage(question, "データが変更されています。破棄しますか？",
                     {ui::MessageButton::OK, ui::MessageButton::Cancel}, ui::MessageButton::Cancel);
}

AssertionResult IsInformation(const ui::Question& question, const std::string& utf8Text) {
    return IsMessage(question, utf8Text, {ui::MessageButton::OK}, ui::MessageButton::OK);
}

void MainWindowTest::TearDown() {
    EXPECT_THAT(desktop.unexpected(), ::testing::IsEmpty()) << "questions nobody expected";
    EXPECT_EQ(desktop.PendingAnswers(), 0u) << "answers left over";
}

std::filesystem::path MainWindowTest::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path path = dir / name;
    WriteAll(path, bytes);
    return path;
}

// The lock is stored in the caller's object and so outlives this call. For a missing file, the
// expected bytes stay as the caller passed them.
void BreakSave(const std::filesystem::path& path, const std::string& kind, BrokenSave& broken) {
    if (kind == "InUse") {
        // Read before locking, as the lock could refuse this read too.
        broken.left = ReadAll(path);
        broken.lock.emplace(path);
    } else if (kind == "Missing") {
        std::filesystem::remove(path);
    } else {
        // One byte below the minimum, the longest file that is still too short.
        std::filesystem::resize_file(path, SaveDataMinSize - 1);
        broken.left = ReadAll(path);
    }
}

MainWindow& MainWindowTest::Start(const std::vector<std::filesystem::path>& parameters) {
    form_ = std::make_unique<MainWindow>(state, desktop, parameters);
    desktop.FormCreated(*form_);
    form_->Show();
    return *form_;
}

MainWindow& MainWindowTest::StartWith(const std::vector<std::uint8_t>& save) {
    return Start({WriteFile("save.lde", save)});
}

// Gives the position in the list as currently shown, not the slot; -1 if no entry stands for that
// slot.
int MainWindowTest::EntryIndexOf(int slot) const {
    for (int i = 0; i < Find<ui::ListBox>("LBCharList").Count(); ++i)
        if (form_->charList().SlotOfEntry(Find<ui::ListBox>("LBCharList").Entry(i)) == slot) return i;
    return -1;
}

CharRecord MainWindowTest::FileRecord(const std::filesystem::path& path, int slot) {
    return RecordAt(ReadAll(path), slot);
}

// Compares with the file as it is on disk now, so unsaved edits or a later ChangeInFile make it
// fail.
AssertionResult MainWindowTest::Loaded(int slot) const {
    if (state.Session.Slot() != slot) return AssertionFailure() << "the session holds slot " << state.Session.Slot();
    if (state.Session.Record().bytes() != FileRecord(state.Document.Path(), slot).bytes())
        return AssertionFailure() << "the session does not hold the file's record of slot " << slot;
    return AssertionSuccess();
}

void MainWindowTest::ChangeInFile(int slot) {
    std::vector<std::uint8_t> file = ReadAll(state.Document.Path());
    CharRecord record = RecordAt(file, slot);
    char_field::NickName.SetText(record, "changed");
    PutRecord(file, slot, record);
    WriteAll(state.Document.Path(), file);
}

bool MainWindowTest::PressKey(ui::Control* target, int key, ui::ShiftState shift) {
    return form_->userKeyDown(target, key, shift);
}

void MainWindowTest::TypeSearch(const std::string& utf8Text) {
    Find<ui::Memo>("MMFind").userFocus();
    Find<ui::Memo>("MMFind").userType(Cp932(utf8Text));
}

void MainWindowTest::PressEnterInSearch() {
    Find<ui::Memo>("MMFind").userFocus();
    PressKey(&Find<ui::Memo>("MMFind"), ui::key::Return);
}

void MainWindowTest::ChooseFromCharMenu(ui::ListBox& list, const std::string& item) {
    // Queued first, because the choice has to be waiting when the right button's release opens the
    // menu.
    desktop.ChooseMenuItem(item);
    list.userMouseUp(ui::MouseButton::Right, {10, 5});
}

}  // namespace kova::test
