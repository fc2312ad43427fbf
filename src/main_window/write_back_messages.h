// What the windows tell the user when a change could not reach the save-data file; shared by
// the write-back, the exchange and the formation dialog.
#pragma once

#include "formats/file_access.h"
#include "ui/desktop.h"

namespace kova {

// The caption of the windows' messages and questions.
inline constexpr const char* kInformation = "Information";

// "Nothing was written", and why.
void ReportNotWritten(ui::Desktop& desktop, FileError error);
// The character list was read from another file than the one now named.
void ReportListFromOtherFile(ui::Desktop& desktop);

}  // namespace kova
