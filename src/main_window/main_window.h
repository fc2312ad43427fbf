// The main window MainWindow. It creates the controls with their names and places
// (main_window_controls.cpp), owns one object per area, each holding references to its own controls
// (char_list, char_pages, relations_page, write_back, held_items, item_table_page, keep_list,
// char_files, dialog_links), wires each control's events to its area's handler, and keeps the
// window's own handlers: start-up, opening a file, dropped files, the page keys, quit. The
// dialogs see it through MainWindowLink.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "dialogs/app_state.h"
#include "dialogs/main_window_link.h"
#include "main_window/char_files.h"
#include "main_window/char_list.h"
#include "main_window/char_pages.h"
#include "main_window/dialog_links.h"
#include "main_window/held_items.h"
#include "main_window/item_table_page.h"
#include "main_window/keep_list.h"
#include "main_window/relations_page.h"
#include "main_window/write_back.h"
#include "ui/form.h"

namespace kova {

class MainWindow : public ui::Form, public MainWindowLink {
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
    // Ctrl+Z, Ctrl+Y and the menu: the character as it stood before the last step, or after the
    // last step undone; false without one.
    bool UndoEdit();
    bool RedoEdit();

    // The areas, made once the controls exist; each reaches another only through its
    // public operations.
    struct Areas {
        explicit Areas(MainWindow& form, AppState& state);
        ItemTablePage itemTable;
        CharList charList;
        CharPages pages;
        RelationsPage relations;
        HeldItems heldItems;
        KeepList keepList;
        WriteBack writeBack;
        CharFiles charFiles;
        // Last: the dialogs go first, while the areas they call through MainWindowLink stand.
        DialogLinks dialogs;
    };
    DialogLinks& dialogs() { return areas_->dialogs; }
    ItemTablePage& itemTable() { return areas_->itemTable; }
    CharList& charList() { return areas_->charList; }
    CharPages& pages() { return areas_->pages; }
    RelationsPage& relations() { return areas_->relations; }
    HeldItems& heldItems() { return areas_->heldItems; }
    KeepList& keepList() { return areas_->keepList; }
    WriteBack& writeBack() { return areas_->writeBack; }
    CharFiles& charFiles() { return areas_->charFiles; }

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
    ui::ComboBox* CBCIty;  // spelled so, like EDDeffence: the names tests and the accessibility tree use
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
    ui::MenuItem* MUndo;
    ui::MenuItem* MRedo;

    ui::FileDialog OpenDialog1;
    ui::FileDialog OpenDialog2;
    ui::FileDialog OpenDialog3;
    ui::FileDialog SaveDialog1;

private:
    // main_window_controls.cpp: the controls, their names, places and fixed texts.
    void BuildShell();
    void BuildPages();
    void BuildAbilityPage();
    void BuildFamilyPage();
    void BuildBelongingsPage();
    void BuildRelationsPage();
    void BuildItemsPage();
    void BuildMenus();
    // A label named "Label<n>" after its place among the controls, unless it is given a name.
    ui::Label& AddLabel(ui::Control* page, const char* utf8Caption, int left, int top, const char* name = nullptr);

    // Each control's events to its area's handler.
    void WireEvents();
    void WirePages();
    void SetListCaption();

    // What the dialogs see.
    int ShownPage() const override;
    int SelectedHeldLine() const override;
    int SelectedTableItem() const override;
    bool ReadTableItem(int number, ItemRecord& buffer) const override;
    const std::vector<std::string>& EffectEntries() const override;
    bool Sealed() const override;
    int SelectedSlot() const override;
    bool GatherPages() override;
    void RecomputeDerived() override;
    void FillPages(int slot) override;
    void RefreshItemGrid() override;

    AppState& state_;
    std::unique_ptr<Areas> areas_;
};

}  // namespace kova
