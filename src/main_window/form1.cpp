/*
 * Sets up the main window and takes it down: the constructor builds the controls, then wires them,
 * and the destructor undoes the link to the longer-lived state.
 */
#include "main_window/form1.h"

#include "dialogs/dump_dialog.h"
#include "dialogs/formation_dialog.h"
#include "dialogs/item_dialog.h"
#include "dialogs/profile_dialog.h"
#include "formats/cp932.h"
#include "main_window/write_back_messages.h"

namespace kova {

TForm1::TForm1(AppState& state, ui::Desktop& desktop, const std::vector<std::filesystem::path>& parameters)
    : ui::Form("TForm1", desktop), state_(state) {
    clientWidth = 504;
    clientHeight = 357;
    borderStyle = ui::BorderStyle::Single;
    borderIcons = {true, true, false};
    keyPreview = true;  // FormKeyDown sees every key first
    showHint = true;
    BuildShell();
    BuildPages();
    BuildMenus();
    WireHeldItems();
    WireKeepList();
    OnKeyDown.Set([this](ui::Form&, int& key, ui::ShiftState shift) { FormKeyDown(key, shift); });
    OnDropFiles.Set([this](ui::Form&, const std::vector<std::filesystem::path>& paths) { WMDropFiles(paths); });
    // The desktop outlives the windows; the run's journal notices go to it.
    state_.Saves.onJournal = [&desktop](const JournalNotice& notice) { ReportJournal(desktop, notice); };
    // Start-up runs last, when the controls, the handlers and the journal callback are all in
    // place.
    FormCreate(parameters);
}

TForm1::~TForm1() {
    FormDestroy();
    // Cleared after FormDestroy, so notices raised during it still reach the desktop.
    state_.Saves.onJournal = nullptr;
}

}  // namespace kova
