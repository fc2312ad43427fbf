// The main window as a test builds it: a fresh run (AppState), a scripted desktop, fixture
// save files written by code into a temporary folder, and MainWindow made with a command line.
// Cases act as the user does and check the model, the questions asked and the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editing/app_state.h"
#include "formats/char_record.h"
#include "main_window/main_window.h"
#include "support/named.h"
#include "support/scripted_desktop.h"
#include "support/table_cases.h"
#include "support/temp_dir.h"

namespace kova::test {

// The names fixture, by slot, in UTF-8 (stored as CP932): アリス, ボブ, アリサ in slots 0 to
// 2; slot 3's name fills 16 bytes with double-byte characters; slot 4 has a real "A";
// slot 5 is free; slots 7 and 12 have the same name.
const std::vector<std::pair<int, std::string>>& NamesFixture();
// A save-data file holding the names fixture; every record's bytes differ from the others.
std::vector<std::uint8_t> NamesSave();

// The discard question, exactly as it must be asked.
::testing::AssertionResult IsDiscardQuestion(const ui::Question& question);
// A message box with only OK, caption "Information", the information icon and this text.
::testing::AssertionResult IsInformation(const ui::Question& question, const std::string& utf8Text);

// The open save broken as a case names it: "InUse" held by another program, "Missing" removed,
// anything else cut one byte short of a save. `left` is what the file then holds, if anything.
struct BrokenSave {
    std::optional<ForeignLock> lock;
    std::optional<std::vector<std::uint8_t>> left;
};
void BreakSave(const std::filesystem::path& path, const std::string& kind, BrokenSave& broken);

class MainWindowTest : public ::testing::Test {
protected:
    // No question may be left unexpected and no answer unused.
    void TearDown() override;

    // Writes a file into the test's folder; returns its full path.
    std::filesystem::path WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    // Makes the main window as the program entry does, with this command line, and shows it.
    MainWindow& Start(const std::vector<std::filesystem::path>& parameters = {});
    // Writes `save` as "save.lde" and starts with its path.
    MainWindow& StartWith(const std::vector<std::uint8_t>& save);

    MainWindow& form() { return *form_; }
    // The window's control of this name and kind, as its users and the accessibility tree see it.
    template <typename T>
    T& Find(const std::string& name) const {
        return Named<T>(*form_, name);
    }
    const std::vector<std::string>& Entries() const { return Find<ui::ListBox>("LBCharList").Entries(); }
    int SelectedEntry() const { return Find<ui::ListBox>("LBCharList").itemIndex(); }
    // The index of the character-list entry of a slot, read from the entry texts.
    int EntryIndexOf(int slot) const;

    // A slot's record as the file holds it now.
    static CharRecord FileRecord(const std::filesystem::path& path, int slot);
    // The session holds slot `slot`, with the record the open file has there.
    ::testing::AssertionResult Loaded(int slot) const;
    // Changes a slot's record in the open file behind the editor's back, so that a load of
    // it can be told from no load.
    void ChangeInFile(int slot);
    // The seal's button down (open) or up, as its click leaves it, without its question.
    void SetSealOpen(bool open) {
        Find<ui::SpeedButton>("SBSeal").SetDown(open);
        state.Catalogue.SetSealed(!open);
    }
    // Stands for an unsaved edit on the character pages.
    void EditCharacter() { state.Session.EditWithoutChange(); }

    // User actions beyond the controls' own calls.
    // A key pressed while `target` has the focus; true when the key was consumed.
    bool PressKey(ui::Control* target, int key, ui::ShiftState shift = {});
    // The search field: typing the whole text, and Enter.
    void TypeSearch(const std::string& utf8Text);
    void PressEnterInSearch();
    // Right-clicks the list at a point over its first entry and chooses a PMChar entry.
    void ChooseFromCharMenu(ui::ListBox& list, const std::string& item);
    // The questions asked since the last call.
    std::vector<ui::Question> Asked() { return desktop.TakeQuestions(); }

    TempDir dir;
    AppState state;
    ui::ScriptedDesktop desktop;

private:
    std::unique_ptr<MainWindow> form_;
};

}  // namespace kova::test
