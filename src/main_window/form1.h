// The main window TForm1. Its code is split by area, one unit each: shell.cpp (start-up,
// file opening, drops, the discard question, quit, page keys), char_list.cpp (the character
// list, its search and modes), char_pages.cpp (the pages "能力", "家系", "持ち物": each
// control bound to its record field, fill, gather, the exit cycle), write_back.cpp (the
// button "ｷｬﾗ書戻"), derived_values.cpp (derived values and the page "関係"), keep_list.cpp
// (the keep list, the exchange, the character pop-up menu and the jump from a list entry to
// its character), char_files.cpp (export and import of ".chr" files), held_items.cpp
// (the item pop-up menu and the item clipboard), item_table_page.cpp (the page "ｱｲﾃﾑ" and the
// seal), dialog_links.cpp (making, showing and refreshing the dialogs of src/dialogs).
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/char_field_table.h"
#include "formats/file_access.h"
#include "main_window/app_state.h"
#include "main_window/write_back_messages.h"
#include "ui/form.h"

namespace kova {

// A path the user named, made absolute for the caption and later opens.
std::filesystem::path ExpandedPath(const std::filesystem::path& path);

class TForm2;
class TForm3;
class TForm4;
class TForm5;

class TForm1 : public ui::Form {
public:
    // Notebook pages the dialogs and the item menu tell apart.
    static constexpr int BelongingsPage = 2;  // "持ち物"
    static constexpr int ItemTablePage = 4;   // "ｱｲﾃﾑ"
    // The line of held item k in LBHold: "%3d: %s(%d)" with k, the name and the number.
    static std::string HeldLine(int k, const std::string& name, std::int32_t number);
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
    // The entry a search of `list` for `text` selects, or -1 when the selection stays: the first
    // match from the selected entry (the one after it with `fromNext`), else the first entry
    // when the search did not start there.
    static int NextMatch(const ui::ListBox& list, const std::string& text, bool fromNext);
    void MSortClick();
    // The slot behind each mate-list entry after "[配偶者なし]", in slot order.
    const std::vector<int>& MateSlots() const { return mateSlots_; }

    // Character pages.
    // A page control and the record field it shows; `index` is the element of an array field.
    struct FieldControl {
        ui::Control* control;
        const CharField* field;
        int index = 0;
    };
    void FillPages(int slot);
    bool GatherPages();
    void SGPropExit(ui::Control& sender);

    // Write-back.
    void BBSaveClick(ui::Control& sender);
    bool ConfirmWrite(const std::string& name);
    // Whether SaveDataPath is the file the character list was read from; a record of the
    // list is written into no other file.
    bool ListMatchesSaveData() const;
    // Tells the user that nothing was written, and why.
    void ReportNotWritten(FileError error);

    // Derived values and relations.
    void RecomputeDerived();
    void FillRelations(int slot);
    void StepRelation(ui::SpinButton& spin, bool down);
    void SPNLikeUpClick(ui::Control& sender);
    void SPNLikeDownClick(ui::Control& sender);

    // Held items and the item pop-up menu.
    void LBHoldMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at);
    void PMItemPopup();
    void MItemCopyClick();
    void MItemPasteClick();
    void MItemDelClick();

    // The item table page and the seal.
    void BBItemFileClick(ui::Control& sender);
    void ListItemTable(const std::filesystem::path& path);
    void BBNextClick(ui::Control& sender);
    // The record number of the selected catalogue entry, or -1.
    int SelectedTableItem() const;
    // Record `number` of the table at EAddr's offset; false (buffer unchanged) when it cannot be read.
    bool ReadTableItem(int number, ItemRecord& buffer) const;
    void FindNextItem(bool fromEnter);
    void MMItemFindChange(ui::Control& sender);
    void MMItemFindKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    void SBSealClick(ui::Control& sender);
    // 272 records while sealed, 301 once the seal is open.
    int TableLength() const;

    // Character pop-up menu.
    void LBCharListMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at);
    bool CanExchange() const;
    void LBKeepDblClick(ui::Control& sender);
    bool Sealed() const { return !SBSeal->down(); }

    // The item and dump dialogs, made on first use.
    TForm2& ItemDialog();
    TForm3& DumpDialog();
    bool HasItemDialog() const { return itemDialog_ != nullptr; }
    bool HasDumpDialog() const { return dumpDialog_ != nullptr; }
    void LBHoldClick(ui::Control& sender);
    void MItemEditClick(ui::Control* sender);
    // FormShow of the item dialog when it is visible.
    void RefreshItemDialog();
    // Its grid refilled from CurrentItem when it is visible.
    void RefreshItemGrid();
    void BBDumpClick(ui::Control& sender);
    // The dump's fill when it is visible.
    void RefreshDumpDialog();

    void BBFormationClick(ui::Control& sender);
    TForm4& ProfileDialog();
    TForm5& FormationDialog();

    // Keep list and exchange.
    void MKeepClick();
    void MDeleteClick();
    void MExchangeClick();

    // Character files. The import asks for the file unless it was dropped (OpenDialog3 then
    // names it).
    void MSaveClick();
    void MLoadClick(bool askForFile);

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
    // "能力"
    ui::Edit* EDNickName;
    ui::Edit* EDName;
    ui::Edit* EDStat;
    ui::Edit* EDAge;
    ui::ComboBox* CBSex;
    ui::ComboBox* CBSymbol;
    ui::ComboBox* CBMark;
    ui::Edit* EDGold;
    ui::Edit* EDHealth;
    ui::Edit* EDMagic;
    ui::Edit* EDHealthMax;
    ui::Edit* EDMagicMax;
    ui::Edit* EDCosmosAtk;
    ui::Edit* EDCaosAtk;
    ui::Edit* EDGoodAtk;
    ui::Edit* EDEvilAtk;
    ui::Edit* EDCosmosDef;
    ui::Edit* EDCaosDef;
    ui::Edit* EDGoodDef;
    ui::Edit* EDEvilDef;
    ui::StringGrid* SGProp;
    ui::Edit* EDAttack;
    ui::Edit* EDDeffence;
    ui::Edit* EDShirk;
    // "家系"
    ui::Edit* EDBirthMon;
    ui::Edit* EDBirthDay;
    ui::Edit* EDLife;
    ui::ComboBox* CBCountry;
    ui::ComboBox* CBCIty;
    ui::ComboBox* CBHome;
    ui::ComboBox* CBHomeLevel;
    ui::Edit* EDHomeCharCap;
    ui::Edit* EDHomeItemCap;
    ui::ComboBox* CBMate;
    ui::Edit* EDFather;
    ui::Edit* EDFatherCode;
    ui::Edit* EDMother;
    ui::Edit* EDMotherCode;
    ui::ListBox* LBChild;
    ui::ComboBox* CBStay;
    // "持ち物"
    ui::ListBox* LBHold;
    ui::ComboBox* CBWeapon;
    ui::ComboBox* CBShield;
    ui::ComboBox* CBHelmet;
    ui::ComboBox* CBArmour;
    ui::ComboBox* CBMisc;
    // "関係"
    ui::ListBox* LBParty;
    ui::ListBox* LBLike;
    ui::SpinButton* SPNLike;
    ui::ListBox* LBFame;
    ui::SpinButton* SPNFame;
    // "ｱｲﾃﾑ"
    ui::Button* BBItemFile;
    ui::Button* BBNext;
    ui::Label* Label9;
    ui::Edit* EAddr;
    ui::Memo* MMItemFind;
    ui::ListBox* LBItemList;
    ui::ListBox* LBEffect;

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
    void BuildAbilityPage();
    void BuildFamilyPage();
    void BuildBelongingsPage();
    void BuildRelationsPage();
    void BuildItemsPage();
    void WireHeldItems();
    void WireKeepList();
    // Replaces held item k's line and its entry in the equipment lists, keeping selections.
    void ReplaceHeldEntries(int k, const std::string& line, const std::string& name);
    // Paste and delete: mark modified, then gather, recompute and refill when a character is selected.
    void AfterHeldItemChange();
    void BindPageFields();
    void WirePages();
    void FillHeldList();
    void FillField(const FieldControl& bound);
    void GatherField(const FieldControl& bound);
    const FieldControl* FieldControlOf(const ui::Control& control) const;
    ui::Control* ControlOfField(const CharField& field) const;
    // A label named "Label<n>" after its place among the controls, unless it is given a name.
    ui::Label& AddLabel(ui::Control* page, const char* utf8Caption, int left, int top, const char* name = nullptr);
    // The five equipment lists, weapon to other.
    std::array<ui::ComboBox*, 5> EquipLists() const { return {CBWeapon, CBShield, CBHelmet, CBArmour, CBMisc}; }
    void BuildMenus();
    void SetListCaption();

    AppState& state_;
    bool entriesByName_ = false;  // the format the list entries were built in
    std::filesystem::path listSource_;  // the file the character list was read from
    std::vector<int> mateSlots_;
    std::vector<FieldControl> fieldControls_;  // in the order of the fill
    std::unique_ptr<TForm2> itemDialog_;
    std::unique_ptr<TForm3> dumpDialog_;
    std::unique_ptr<TForm4> profileDialog_;
    std::unique_ptr<TForm5> formationDialog_;
};

}  // namespace kova
