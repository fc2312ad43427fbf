// The main window (form TForm1). It builds its frame (the notebook and its pages, the buttons on
// the right, the version panel), makes one object per area, each building, wiring and keeping its
// own controls (char_list, keep_list, item_seal, char_pages, held_items, relations_page,
// item_table_page, write_back, char_files, dialog_links), and keeps the window's own handlers:
// start-up, opening a file, dropped files, undo and redo, the page keys, quit. The item and
// dump dialogs are opened on the target it keeps current (the page in front, the selections);
// the character being edited they reach through the edit session.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "editing/app_state.h"
#include "main_window/char_files.h"
#include "main_window/char_list.h"
#include "main_window/char_pages.h"
#include "main_window/dialog_links.h"
#include "main_window/held_items.h"
#include "main_window/item_seal.h"
#include "main_window/item_table_page.h"
#include "main_window/keep_list.h"
#include "main_window/relations_page.h"
#include "main_window/write_back.h"
#include "ui/form.h"

namespace kova {

class MainWindow : public ui::Form {
public:
    // `parameters`: the command line after the program name.
    MainWindow(AppState& state, ui::Desktop& desktop, const std::vector<std::filesystem::path>& parameters);
    ~MainWindow() override;

    // The window's own handlers.
    void FormCreate(const std::vector<std::filesystem::path>& parameters);
    void FormDestroy();
    // `sender` is null for a dropped file, which OpenDialog1 then names.
    void BBFileClick(ui::Control* sender);
    void WMDropFiles(const std::vector<std::filesystem::path>& paths);
    void BBQuitClick(ui::Control& sender);
    void FormKeyDown(int& key, ui::ShiftState shift);
    void FormCloseQuery(bool& canClose);
    // The notebook's page `index` in front ("能力" is 0).
    void ShowPage(int index);

    // The areas, made in the order of the window's controls, which gives each label its name.
    // Each reaches another only through its public operations.
    struct Areas {
        Areas(MainWindow& form, AppState& state);
        CharList charList;  // MMFind, LBCharList
        CharFiles charFiles;
        KeepList keepList;        // LBKeep, PMChar
        ItemSeal seal;            // SBSeal
        CharPages pages;          // Label28, "能力", "家系"
        HeldItems heldItems;      // "持ち物", PMItem
        RelationsPage relations;  // "関係"
        ItemTablePage itemTable;  // "ｱｲﾃﾑ"
        WriteBack writeBack;
        // Last: the dialogs go first, while the areas whose records they show stand.
        DialogLinks dialogs;
    };
    DialogLinks& dialogs() { return areas_->dialogs; }
    ItemTablePage& itemTable() { return areas_->itemTable; }
    CharList& charList() { return areas_->charList; }
    CharPages& pages() { return areas_->pages; }
    HeldItems& heldItems() { return areas_->heldItems; }
    KeepList& keepList() { return areas_->keepList; }
    WriteBack& writeBack() { return areas_->writeBack; }
    CharFiles& charFiles() { return areas_->charFiles; }

    // It keeps the file chosen between uses.
    ui::FileDialog OpenDialog1{"OpenDialog1", {}, "Lunatic dawn 3 data file(*.lde)|*.lde", "", true, true, false, {}};

private:
    // The frame: Label1, the notebook with its pages, the buttons and the version panel.
    void BuildFrame();
    // The order of the tab key over the frame and the lists, by name.
    void OrderTheFrame();
    void SetListCaption();

    // What the item and dump dialogs are opened on: the page in front and the selections.
    DialogTarget::Page ShownPage() const;
    void TellDialogsWhatIsShown();

    // The notebook's pages in their order: "能力", "家系", "持ち物", "関係", "ｱｲﾃﾑ".
    enum PageIndex { Ability, Family, Belongings, Relations, Items };
    ui::TabPage& NotebookPage(PageIndex index) { return *pages_[static_cast<std::size_t>(index)]; }

    AppState& state_;
    ui::TabNotebook* TabNote = nullptr;
    std::vector<ui::TabPage*> pages_;
    std::unique_ptr<Areas> areas_;
};

}  // namespace kova
