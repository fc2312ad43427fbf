// The main window TForm1. Its code is split by area, one unit each: shell.cpp (start-up,
// file opening, drops, the discard question, quit, page keys), char_list.cpp (the character
// list, its search and modes), char_pages.cpp (the character pages), keep_list.cpp (the
// character pop-up menu).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "ui/form.h"

namespace kova {

class TForm1 : public ui::Form {
public:
    // `parameters`: the command line after the program name.
    TForm1(AppState& state, ui::Desktop& desktop, const std::vector<std::filesystem::path>& parameters);
    ~TForm1() override;

    AppState& state() const { return state_; }

    // Start-up and shell.
    void FormCreate(const std::vector<std::filesystem::path>& parameters);
    void FormDestroy();
    void BBFileClick(ui::Control* sender);
    void WMDropFiles(const std::vector<std::filesystem::path>& paths);
    bool ConfirmDiscard();
    void EDNickNameChange(ui::Control& sender);
    void BBQuitClick(ui::Control& sender);
    void FormKeyDown(int& key, ui::ShiftState shift);

    // Character list and search.
    void LoadSlot(int slot);
    void LoadCharList(bool keepKeepList = false);
    int SlotOfEntry(const std::string& entry) const;
    int SelectedSlot(const ui::ListBox& list) const;
    void SelectSlot(ui::ListBox& list, int slot);
    std::optional<std::string> EntryOfSlot(int slot) const;
    void LBCharListClick(ui::Control& sender);
    void MMFindChange(ui::Control* sender);
    void MMFindKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    void MSortClick();
    // The slot behind each mate-list entry after "[配偶者なし]", in slot order.
    const std::vector<int>& MateSlots() const { return mateSlots_; }

    // Character pages.
    void FillPages(int slot);

    // Character pop-up menu.
    void LBCharListMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at);
    bool CanExchange() const;
    bool Sealed() const { return !SBSeal->down(); }

    // Hooks of the windows still to come: the character import and the dump dialog.
    void MLoadClick(ui::Control* sender);
    void RefreshDumpDialog();

    // Controls outside the pages.
    ui::Label* Label1;
    ui::Memo* MMFind;
    ui::ListBox* LBCharList;
    ui::ListBox* LBKeep;
    ui::TabNotebook* TabNote;
    ui::Button* BBFile;
    ui::Button* BBSave;
    ui::Button* BBDump;
    ui::Button* BBFormation;
    ui::Button* BBQuit;
    ui::Label* Label28;
    ui::SpeedButton* SBSeal;
    ui::Panel* Panel1;

    // Pages and their controls built so far.
    ui::TabPage* PageAbility;
    ui::TabPage* PageFamily;
    ui::TabPage* PageBelongings;
    ui::TabPage* PageRelations;
    ui::TabPage* PageItems;
    ui::StringGrid* SGProp;
    ui::ComboBox* CBMate;

    ui::PopupMenu* PMItem;
    ui::MenuItem* MItemCopy;
    ui::MenuItem* MItemPaste;
    ui::MenuItem* MItemDel;
    ui::MenuItem* MItemEdit;
    ui::PopupMenu* PMChar;
    ui::MenuItem* MKeep;
    ui::MenuItem* MDelete;
    ui::MenuItem* MExchange;
    ui::MenuItem* MLoad;
    ui::MenuItem* MSave;
    ui::MenuItem* MSort;

    ui::FileDialog OpenDialog1;
    ui::FileDialog OpenDialog2;
    ui::FileDialog OpenDialog3;
    ui::FileDialog SaveDialog1;

private:
    void BuildShell();
    void BuildPages();
    void BuildMenus();
    void SetListCaption();

    AppState& state_;
    bool entriesByName_ = false;  // the format the list entries were built in
    std::vector<int> mateSlots_;
};

}  // namespace kova
