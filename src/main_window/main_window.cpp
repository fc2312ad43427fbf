#include "main_window/main_window.h"

#include <optional>

#include <algorithm>
#include <cctype>

#include "dialogs/dump_dialog.h"
#include "dialogs/formation_dialog.h"
#include "dialogs/item_dialog.h"
#include "dialogs/profile_dialog.h"
#include "dialogs/window_messages.h"
#include "storage/file_access.h"
#include "text/cp932.h"
#include "text/path_text.h"

namespace kova {
namespace {

// The extension of a dropped path, lower case: from its last "." unless a separator follows.
std::string DroppedExtension(const std::filesystem::path& path) {
    std::string text = PathToUtf8(path);
    std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || text.find_first_of("\\:/", dot) != std::string::npos) return {};
    std::string extension = text.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

MainWindow::Areas::Areas(MainWindow& form, AppState& state)
    : itemTable({*form.EAddr, *form.MMItemFind, *form.LBItemList, *form.LBEffect, *form.SBSeal, form.OpenDialog2},
                state, form.desktop(), dialogs),
      charList({*form.MMFind, *form.LBCharList, *form.MSort}, state, form.desktop(), pages, keepList, dialogs),
      pages({*form.Label28,    *form.EDNickName,   *form.EDName,        *form.EDStat,        *form.EDAge,
             *form.CBSex,      *form.CBSymbol,     *form.CBMark,        *form.EDGold,        *form.EDHealth,
             *form.EDMagic,    *form.EDHealthMax,  *form.EDMagicMax,    *form.EDCosmosAtk,   *form.EDCaosAtk,
             *form.EDGoodAtk,  *form.EDEvilAtk,    *form.EDCosmosDef,   *form.EDCaosDef,     *form.EDGoodDef,
             *form.EDEvilDef,  *form.SGProp,       *form.EDAttack,      *form.EDDeffence,    *form.EDShirk,
             *form.EDBirthMon, *form.EDBirthDay,   *form.EDLife,        *form.CBCountry,     *form.CBCIty,
             *form.CBHome,     *form.CBHomeLevel,  *form.EDHomeCharCap, *form.EDHomeItemCap, *form.CBMate,
             *form.EDFather,   *form.EDFatherCode, *form.EDMother,      *form.EDMotherCode,  *form.CBStay,
             *form.CBWeapon,   *form.CBShield,     *form.CBHelmet,      *form.CBArmour,      *form.CBMisc},
            state, form.desktop(), charList, heldItems, relations),
      relations({*form.LBParty, *form.LBLike, *form.SPNLike, *form.LBFame, *form.SPNFame}, state, form.desktop(),
                charList),
      heldItems({*form.LBHold, *form.PMItem, *form.MItemCopy, *form.MItemPaste, *form.MItemDel, *form.MItemEdit,
                 *form.TabNote},
                state, charList, pages, relations, itemTable, dialogs),
      keepList({*form.LBKeep, *form.PMChar, *form.MKeep, *form.MDelete, *form.MExchange, *form.MLoad, *form.MSave,
                *form.MSort, *form.MUndo, *form.MRedo},
               state, form.desktop(), charList, itemTable, dialogs),
      writeBack(state, form.desktop(), charList, pages),
      charFiles({form.OpenDialog3, form.SaveDialog1}, state, form.desktop(), charList, pages, dialogs),
      dialogs(state, form.desktop(), form) {}

MainWindow::MainWindow(AppState& state, ui::Desktop& desktop, const std::vector<std::filesystem::path>& parameters)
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
    areas_ = std::make_unique<Areas>(*this, state_);
    WireEvents();
    // The desktop outlives the windows; the run's journal notices go to it.
    state_.Saves.onJournal = [&desktop](const JournalNotice& notice) { ReportJournal(desktop, notice); };
    FormCreate(parameters);
}

MainWindow::~MainWindow() {
    FormDestroy();
    state_.Saves.onJournal = nullptr;
}

void MainWindow::WireEvents() {
    OnKeyDown.Set([this](ui::Form&, int& key, ui::ShiftState shift) { FormKeyDown(key, shift); });
    OnCloseQuery.Set([this](ui::Form&, bool& canClose) { FormCloseQuery(canClose); });
    OnDropFiles.Set([this](ui::Form&, const std::vector<std::filesystem::path>& paths) { WMDropFiles(paths); });
    BBFile->OnClick.Set([this](ui::Control& sender) { BBFileClick(&sender); });
    BBQuit->OnClick.Set([this](ui::Control& sender) { BBQuitClick(sender); });

    CharList& list = charList();
    MMFind->OnChange.Set([&list](ui::Control& sender) { list.MMFindChange(&sender); });
    MMFind->OnKeyDown.Set([&list](ui::Control& sender, int& key, ui::ShiftState shift) {
        list.MMFindKeyDown(sender, key, shift);
    });
    LBCharList->OnClick.Set([&list](ui::Control& sender) { list.LBCharListClick(sender); });
    MSort->OnClick.Set([&list](ui::MenuItem&) { list.MSortClick(); });
    MUndo->OnClick.Set([this](ui::MenuItem&) { UndoEdit(); });
    MRedo->OnClick.Set([this](ui::MenuItem&) { RedoEdit(); });

    KeepList& keep = keepList();
    auto charMenu = [&keep](ui::Control& sender, ui::MouseButton button, ui::Point at) {
        keep.LBCharListMouseUp(sender, button, at);
    };
    LBCharList->OnMouseUp.Set(charMenu);
    LBKeep->OnMouseUp.Set(charMenu);
    LBCharList->OnDblClick.Set([&keep](ui::Control&) { keep.MKeepClick(); });
    auto jump = [&keep](ui::Control& sender) { keep.LBKeepDblClick(sender); };
    LBKeep->OnDblClick.Set(jump);
    LBParty->OnDblClick.Set(jump);
    LBLike->OnDblClick.Set(jump);
    MKeep->OnClick.Set([&keep](ui::MenuItem&) { keep.MKeepClick(); });
    MDelete->OnClick.Set([&keep](ui::MenuItem&) { keep.MDeleteClick(); });
    MExchange->OnClick.Set([&keep](ui::MenuItem&) { keep.MExchangeClick(); });

    WriteBack& write = writeBack();
    BBSave->OnClick.Set([&write](ui::Control& sender) { write.BBSaveClick(sender); });

    DialogLinks& links = dialogs();
    BBDump->OnClick.Set([&links](ui::Control& sender) { links.BBDumpClick(sender); });
    BBFormation->OnClick.Set([&links](ui::Control& sender) { links.BBFormationClick(sender); });

    RelationsPage& relationsPage = relations();
    for (ui::SpinButton* spin : {SPNLike, SPNFame}) {
        spin->OnUpClick.Set([&relationsPage](ui::Control& sender) { relationsPage.SPNLikeUpClick(sender); });
        spin->OnDownClick.Set([&relationsPage](ui::Control& sender) { relationsPage.SPNLikeDownClick(sender); });
    }

    // The catalogue shares the held items' events: the item dialog and the item menu.
    HeldItems& held = heldItems();
    for (ui::ListBox* items : {LBHold, LBItemList}) {
        items->OnMouseUp.Set([&held](ui::Control& sender, ui::MouseButton button, ui::Point at) {
            held.LBHoldMouseUp(sender, button, at);
        });
        items->OnClick.Set([&held](ui::Control& sender) { held.LBHoldClick(sender); });
        items->OnDblClick.Set([&held](ui::Control& sender) { held.MItemEditClick(&sender); });
    }
    PMItem->OnPopup.Set([&held](ui::PopupMenu&) { held.PMItemPopup(); });
    MItemCopy->OnClick.Set([&held](ui::MenuItem&) { held.MItemCopyClick(); });
    MItemPaste->OnClick.Set([&held](ui::MenuItem&) { held.MItemPasteClick(); });
    MItemDel->OnClick.Set([&held](ui::MenuItem&) { held.MItemDelClick(); });
    MItemEdit->OnClick.Set([&held](ui::MenuItem&) { held.MItemEditClick(nullptr); });

    ItemTablePage& table = itemTable();
    BBItemFile->OnClick.Set([&table](ui::Control& sender) { table.BBItemFileClick(sender); });
    BBNext->OnClick.Set([&table](ui::Control& sender) { table.BBNextClick(sender); });
    MMItemFind->OnChange.Set([&table](ui::Control& sender) { table.MMItemFindChange(sender); });
    MMItemFind->OnKeyDown.Set([&table](ui::Control& sender, int& key, ui::ShiftState shift) {
        table.MMItemFindKeyDown(sender, key, shift);
    });
    SBSeal->OnClick.Set([&table](ui::Control& sender) { table.SBSealClick(sender); });

    CharFiles& files = charFiles();
    MLoad->OnClick.Set([&files](ui::MenuItem&) { files.MLoadClick(true); });
    MSave->OnClick.Set([&files](ui::MenuItem&) { files.MSaveClick(); });

    WirePages();
}

void MainWindow::WirePages() {
    // Every control of "能力" and "家系" and the equipment lists: a change marks the record
    // modified, leaving one gathers.
    CharPages& fields = pages();
    auto changed = [&fields](ui::Control& sender) { fields.EDNickNameChange(sender); };
    auto left = [this, &fields](ui::Control& sender) {
        if (!fields.SGPropExit(sender)) AbortFocusChange();
    };
    const ui::Control* equipment[] = {CBWeapon, CBShield, CBHelmet, CBArmour, CBMisc};
    for (const auto& owned : Controls()) {
        ui::Control& c = *owned;
        bool onPage = c.parent() == PageAbility || c.parent() == PageFamily;
        bool equip = std::find(std::begin(equipment), std::end(equipment), &c) != std::end(equipment);
        if (!onPage && !equip) continue;
        if (c.kind() == ui::ControlKind::Label) continue;
        c.OnExit.Set(left);
        if (auto* edit = dynamic_cast<ui::Edit*>(&c)) edit->OnChange.Set(changed);
        if (auto* list = dynamic_cast<ui::ComboBox*>(&c)) list->OnChange.Set(changed);
    }
    SGProp->OnSetEditText.Set([&fields](ui::Control& sender, int, int, const std::string&) {
        fields.EDNickNameChange(sender);
    });
    LBChild->OnClick.Set(changed);
}

void MainWindow::FormCreate(const std::vector<std::filesystem::path>& parameters) {
    acceptDrops = true;
    state_.ListByName = 0;
    MSort->checked = false;
    state_.SaveDataPath.clear();
    if (!parameters.empty()) {
        OpenDialog1.fileName = parameters.front();
        charList().OpenSaveData(ExpandedPath(parameters.front()));
    }
    SetListCaption();
    state_.ItemClipboard.SetItemNumber(-1);  // pasting before any copy puts an empty item
    pages().LabelAbilityGrid();
}

void MainWindow::FormDestroy() { acceptDrops = false; }

void MainWindow::BBFileClick(ui::Control* sender) {
    if (!ConfirmDiscard(desktop(), state_)) return;
    if (sender && !desktop().RunOpenDialog(OpenDialog1)) return;
    if (charList().OpenSaveData(ExpandedPath(OpenDialog1.fileName))) SetListCaption();
}

void MainWindow::WMDropFiles(const std::vector<std::filesystem::path>& paths) {
    for (const std::filesystem::path& path : paths) {
        std::string extension = DroppedExtension(path);
        if (extension == ".chr") {
            OpenDialog3.fileName = path;
            if (!itemTable().Sealed()) charFiles().MLoadClick(false);
        } else if (extension == ".lde") {
            OpenDialog1.fileName = path;
            BBFileClick(nullptr);
        } else {
            ui::Inform(desktop(), Cp932("このファイルは読めません"), kInformation);
        }
    }
}

void MainWindow::BBQuitClick(ui::Control&) {
    std::string question =
        state_.Modified ? Cp932("データが変更されています。終了しますか？") : Cp932("終了しますか？");
    if (ui::AskOkCancel(desktop(), question, kInformation, ui::MessageButton::OK)) Close();
}

void MainWindow::FormCloseQuery(bool& canClose) {
    // The close box lets unsaved edits go only as "終了" does: after its question.
    if (!state_.Modified) return;
    canClose = ui::AskOkCancel(
        desktop(), Cp932("データが変更されています。終了しますか？"), kInformation, ui::MessageButton::OK);
}

namespace {

// The record a step left, put back as it stood: its derived values are those it had.
void ShowStep(AppState& state, MainWindow& form, const CharRecord& record) {
    state.CurrentChar = record;
    const int slot = form.charList().SelectedSlot();
    form.pages().FillPages(slot >= 0 ? slot : state.CurrentSlot);
    // Back at the record as read or written, nothing is left to write.
    state.Modified = !state.History.IsAsRead(state.CurrentChar);
    form.dialogs().RefreshItemDialog();
    form.dialogs().RefreshDumpDialog();
}

}  // namespace

bool MainWindow::UndoEdit() {
    std::optional<CharRecord> record = state_.History.Undo();
    if (record) ShowStep(state_, *this, *record);
    return record.has_value();
}

bool MainWindow::RedoEdit() {
    std::optional<CharRecord> record = state_.History.Redo();
    if (record) ShowStep(state_, *this, *record);
    return record.has_value();
}

void MainWindow::FormKeyDown(int& key, ui::ShiftState shift) {
    if (shift.ctrl && !shift.alt && (key == 'Z' || key == 'Y')) {
        const bool redo = key == 'Y' || shift.shift;
        if (redo ? RedoEdit() : UndoEdit()) key = 0;
        return;
    }
    if (key != ui::key::Tab || !shift.ctrl) return;
    int count = TabNote->PageCount();
    int index = TabNote->pageIndex();
    TabNote->SetPageIndex(shift.shift ? (index + count - 1) % count : (index + 1) % count);
    key = 0;
}

void MainWindow::SetListCaption() {
    SetCaption(Cp932("KOVA - "), state_.SaveDataPath);
    desktop().SetApplicationTitle(Cp932("KOVA - "), state_.SaveDataPath);
}

int MainWindow::ShownPage() const { return TabNote->pageIndex(); }
int MainWindow::SelectedHeldLine() const { return areas_->heldItems.SelectedLine(); }
int MainWindow::SelectedTableItem() const { return areas_->itemTable.SelectedTableItem(); }
bool MainWindow::ReadTableItem(int number, ItemRecord& buffer) const {
    return areas_->itemTable.ReadTableItem(number, buffer);
}
const std::vector<std::string>& MainWindow::EffectEntries() const { return areas_->itemTable.EffectEntries(); }
bool MainWindow::Sealed() const { return areas_->itemTable.Sealed(); }
int MainWindow::SelectedSlot() const { return areas_->charList.SelectedSlot(); }
bool MainWindow::GatherPages() { return areas_->pages.GatherPages(); }
void MainWindow::RecomputeDerived() { areas_->relations.RecomputeDerived(); }
void MainWindow::FillPages(int slot) { areas_->pages.FillPages(slot); }
void MainWindow::RefreshItemGrid() { areas_->dialogs.RefreshItemGrid(); }

}  // namespace kova
