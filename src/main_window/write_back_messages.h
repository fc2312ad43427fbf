// What the windows tell the user when a change could not reach the save-data file; shared by
// the write-back, the exchange and the formation dialog.
#pragma once

#include "formats/file_access.h"
#include "formats/save_update.h"
#include "ui/desktop.h"

namespace kova {

// The caption of the windows' messages and questions.
inline constexpr const char* kInformation = "Information";

// "Nothing was written", and why.
void ReportNotWritten(ui::Desktop& desktop, FileError error);
// The character list was read from another file than the one now named.
void ReportListFromOtherFile(ui::Desktop& desktop);
// A journal the open of a save found: applied, damaged or not applicable.
void ReportJournal(ui::Desktop& desktop, const JournalNotice& notice);
// Another program changed the slots since they were read: true to overwrite them.
bool ConfirmOverwriteChanged(ui::Desktop& desktop);

}  // namespace kova
