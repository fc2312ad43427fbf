// What the windows ask and tell the user about the save-data file: the discard question, and
// why a change could not reach the file; shared by the main window's areas and the formation
// dialog.
#pragma once

#include <filesystem>
#include <string>

#include "editing/app_state.h"
#include "storage/file_access.h"
#include "storage/save_update.h"
#include "ui/desktop.h"

namespace kova {

// The caption of the windows' messages and questions.
inline constexpr const char* kInformation = "Information";

// With unsaved changes, whether the user lets them go; true without any.
bool ConfirmDiscard(ui::Desktop& desktop, const AppState& state);
// Whether the program may end: "終了しますか？", or with unsaved changes a question that says so.
// `onlyWhenModified`: true without a question when there are none.
bool ConfirmQuit(ui::Desktop& desktop, const AppState& state, bool onlyWhenModified);
// True, after telling the user, when `target` is the open save `save`: a character or a table
// written over its bytes would ruin it.
bool RefuseTheOpenSave(ui::Desktop& desktop, const std::filesystem::path& target, const std::filesystem::path& save);
// "Nothing was written", and why.
void ReportNotWritten(ui::Desktop& desktop, FileError error);
// A save that could not be opened, and why; the one open stays.
void ReportNotOpened(ui::Desktop& desktop, FileError error);
// A character that could not be read from the save, and why; the pages keep the one shown.
void ReportNotLoaded(ui::Desktop& desktop, FileError error);
// A journal the open of a save found: applied, damaged or not applicable.
void ReportJournal(ui::Desktop& desktop, const JournalNotice& notice);
// Another program changed the slots since they were read: true to overwrite them. `details`
// says what it changed.
bool ConfirmOverwriteChanged(ui::Desktop& desktop, const std::string& details);
// Another program changed slot a or b since they were read: true to exchange them as they are
// now, which overwrites nothing.
bool ConfirmExchangeChanged(ui::Desktop& desktop, int a, int b);

}  // namespace kova
