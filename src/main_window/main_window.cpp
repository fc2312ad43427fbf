/*
 * Builds the main window's frame and passes its events to the areas that do the work. The frame is
 * built first, because the areas put their controls on the notebook's pages; the event handlers
 * follow, and a file given at the start is opened last. The file button, a dropped save and the
 * start parameter all reach the character list's OpenSaveData with an expanded path. The document
 * and the session outlive the window, so the destructor takes the window's hooks out of them.
 */
#include "main_window/main_window.h"

#include <algorithm>
#include <cctype>

#include "dialogs/window_messages.h"
#include "kova_version.h"
#include "storage/file_access.h"
#include "text/cp932.h"
#include "text/path_text.h"

namespace kova {
namespace {

// The extension of a dropped path, lower case: from its last "." unless a separator follows.
std::string DroppedExtension(const std::filesystem::path& path) {
    std::string text = PathToUtf8(path);
    std::size_t dot = text.rfind('.');
    // The last dot may belong to a folder: "C:\run.1\hero" gives an empty text, while "HERO.CHR"
    // goes on and gives ".chr". An empty result ends in the message for unreadable files when it
    // was dropped.
    if (dot == std::string::npos || text.find_first_of("\\:/", dot) != std::string::npos) return {};
    std::string extension = text.substr(dot);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // the bytes of non-ASCII UTF-8 text would be as signed chars.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

// Members are constructed in the order the class declares them, whatever the order written here.
// An area whose constructor calls another needs that one declared before it: the keep list
// registers its handlers with the character list, and the catalogue page registers with the seal.
MainWindow::Areas::Areas(MainWindow& form, AppState& state)
    : charList(form, state, form.desktop(), dialogs),
      charFiles(state, form.desktop(), dialogs),
      keepList(form, state, form.desktop(), charList, charFiles),
      seal(form, form.desktop(), state.Catalogue),
      pages(form, form.NotebookPage(Ability), form.NotebookPage(Family), state, form.desktop()),
      heldItems(form, form.NotebookPage(Belongings), state, dialogs),
      relations(form, form.NotebookPage(Relations), state, form.desktop(), charList),
      itemTable(form, form.NotebookPage(Items), state, form.desktop(), seal, heldItems, dialogs),
      writeBack(state, form.desktop(), charList),
      dialogs(state, form.desktop()) {}

MainWindow::MainWindow(AppState& state, ui::Desktop& desktop, const std::vector<std::filesystem::path>& parameters)
    : ui::Form("TForm1", desktop), state_(state) {
    clientWidth = 504;
    clientHeight = 357;
    borderStyle = ui::BorderStyle::Single;
    borderIcons = {true, true, false};
    keyPreview = true;  // FormKeyDown sees every key first
    showHint = true;
    BuildFrame();
    areas_ = std::make_unique<Areas>(*this, state_);
    OrderTheFrame();
    // "一覧表" of the character menu, as Ctrl+L; its rows go to a character as the list does.
    keepList().OnShowTable([this] { dialogs().ShowTable([this](int slot) { charList().GoToSlot(slot); }); });
    // The item and dump dialogs follow the page in front.
    TabNote->OnChange.Set([this](ui::Control&) { dialogs().ShowingPage(ShownPage()); });
    // The pages' fields leave their typing to the session's one history.
    CanUndoStep = [this](bool redo) { return redo ? state_.Session.CanRedo() : state_.Session.CanUndo(); };
    OnKeyDown.Set([this](ui::Form&, int& key, ui::ShiftState shift) { FormKeyDown(key, shift); });
    OnCloseQuery.Set([this](ui::Form&, bool& canClose) { FormCloseQuery(canClose); });
    OnDropFiles.Set([this](ui::Form&, const std::vector<std::filesystem::path>& paths) { WMDropFiles(paths); });
    // The desktop outlives the windows; the run's journal notices go to it.
    state_.Document.Run().onJournal = [&desktop](const JournalNotice& notice) { ReportJournal(desktop, notice); };
    // Last, because it may open a file, which needs the areas built and the journal handler in
    // place.
    FormCreate(parameters);
}

MainWindow::~MainWindow() {
    FormDestroy();
    // The run goes on without this window, so the handler set by the constructor is taken back.
    state_.Document.Run().onJournal = nullptr;
    // The areas go with the window; the run's document and session outlive them.
    state_.Session.Detach();
    state_.Document.Detach();
}

void MainWindow::BuildFrame() {
    Add<ui::Label>("Label1", nullptr, ui::Rect{8, 12, 60, 12}).SetCaption(Cp932("キャラクタ"));
    TabNote = &Add<ui::TabNotebook>("TabNote", nullptr, ui::Rect{168, 8, 245, 341});
    // The order must match the page constants, which serve as indexes into the notebook here, in
    // the areas' constructors and in ShownPage.
    pages_ = {&TabNote->AddPage("PageAbility", Cp932("能力")), &TabNote->AddPage("PageFamily", Cp932("家系")),
              &TabNote->AddPage("PageBelongings", Cp932("持ち物")), &TabNote->AddPage("PageRelations", Cp932("関係")),
              &TabNote->AddPage("PageItems", Cp932("ｱｲﾃﾑ"))};
    TabNote->SetPageIndex(Belongings);  // in front when the window first shows
    auto button = [this](const char* name, const char* utf8Caption, int top) -> ui::Button& {
        auto& b = Add<ui::Button>(name, nullptr, ui::Rect{420, top, 77, 29});
        b.SetCaption(Cp932(utf8Caption));
        return b;
    };
    button("BBFile", "ﾌｧｲル指定", 8).OnClick.Set([this](ui::Control& sender) { BBFileClick(&sender); });
    button("BBSave", "ｷｬﾗ書戻", 40).OnClick.Set([this](ui::Control& sender) { writeBack().BBSaveClick(sender); });
    button("BBDump", "ﾀﾞﾝﾌﾟ", 72).OnClick.Set([this](ui::Control& sender) {
        // The dump depends on the page in front and its selection, so both are told afresh before
        // it opens.
        TellDialogsWhatIsShown();
        dialogs().BBDumpClick(sender);
    });
    button("BBFormation", "ﾌｫｰﾒｰｼｮﾝ", 104).OnClick.Set([this](ui::Control& sender) {
        dialogs().BBFormationClick(sender);
    });
    button("BBQuit", "終了", 136).OnClick.Set([this](ui::Control& sender) { BBQuitClick(sender); });
    auto& version = Add<ui::Panel>("Panel1", nullptr, ui::Rect{420, 332, 77, 17});
    version.SetCaption(std::string("Ver ") + KovaVersion);
    version.bevelOuter = ui::Bevel::Lowered;
}

// Some of these controls are made by the areas, so this runs only after they exist, and each name
// must match a control's name exactly. The numbers follow the list, from 0 for LBCharList to 8 for
// BBQuit.
void MainWindow::OrderTheFrame() {
    int order = 0;
    for (const char* name :
         {"LBCharList", "MMFind", "LBKeep", "TabNote", "BBFile", "BBSave", "BBDump", "BBFormation", "BBQuit"})
        Find(name)->SetTabOrder(order++);
}

void MainWindow::FormCreate(const std::vector<std::filesystem::path>& parameters) {
    acceptDrops = true;
    state_.ListByName = 0;
    // The state outlives the window, so the order and the open file are reset before anything else
    // is opened.
    state_.Document.Close();
    // Only the first parameter is used. The file dialog gets it too, as given, while opening takes
    // the expanded path.
    if (!parameters.empty()) {
        OpenDialog1.fileName = parameters.front();
        charList().OpenSaveData(ExpandedPath(parameters.front()));
    }
    // Set whether or not a file was opened, since the window has no title yet; BBFileClick changes
    // it only on success.
    SetListCaption();
    state_.ItemClipboard.SetItemNumber(-1);  // pasting before any copy puts an empty item
}

void MainWindow::FormDestroy() { acceptDrops = false; }

void MainWindow::BBFileClick(ui::Control* sender) {
    if (!ConfirmDiscard(desktop(), state_)) return;
    // A null sender means that the dialog's file name is already set, as for a dropped save, so no
    // dialog is run.
    if (sender && !desktop().RunOpenDialog(OpenDialog1)) return;
    // When opening fails, the title stays as it was.
    if (charList().OpenSaveData(ExpandedPath(OpenDialog1.fileName))) SetListCaption();
}

void MainWindow::WMDropFiles(const std::vector<std::filesystem::path>& paths) {
    // The files are handled one by one in the order dropped, and the slot is asked for each time:
    // a character dropped after a save goes to the slot selected once that save is open.
    for (const std::filesystem::path& path : paths) {
        std::string extension = DroppedExtension(path);
        if (extension == ".chr") {
            charFiles().OpenDialog3.fileName = path;
            // While sealed, a dropped character is passed over without a message. The file name is
            // already set, so false is passed where the menu passes true.
            if (!state_.Catalogue.Sealed()) charFiles().MLoadClick(false, charList().SelectedSlot());
        } else if (extension == ".lde") {
            OpenDialog1.fileName = path;
            BBFileClick(nullptr);
        } else {
            ui::Inform(desktop(), Cp932("このファイルは読めません"), kInformation);
        }
    }
}

void MainWindow::BBQuitClick(ui::Control&) {
    if (ConfirmQuit(desktop(), state_, false)) Close();
}

void MainWindow::FormCloseQuery(bool& canClose) {
    // The close box lets unsaved edits go only as "終了" does: after its question.
    canClose = ConfirmQuit(desktop(), state_, true);
}

void MainWindow::FormKeyDown(int& key, ui::ShiftState shift) {
    if (shift.ctrl && !shift.alt && !shift.shift && key == 'L') {
        keepList().MTableClick();
        key = 0;
        return;
    }
    if (shift.ctrl && !shift.alt && (key == 'Z' || key == 'Y')) {
        const bool redo = key == 'Y' || shift.shift;
        // Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo. The key is taken only when a step was made,
        // otherwise it stays for the control that has the focus.
        if (redo ? state_.Session.Redo() : state_.Session.Undo()) key = 0;
        return;
    }
    if (key != ui::key::Tab || !shift.ctrl) return;
    int count = TabNote->PageCount();
    int index = TabNote->pageIndex();
    // Wraps round at both ends. Going back adds count - 1 instead of subtracting 1, so the
    // remainder is never negative: with five pages, page 0 gives (0 + 4) % 5 = 4, and going
    // forward from page 4 gives 5 % 5 = 0.
    TabNote->SetPageIndex(shift.shift ? (index + count - 1) % count : (index + 1) % count);
    key = 0;
}

void MainWindow::ShowPage(int index) { TabNote->SetPageIndex(index); }

void MainWindow::SetListCaption() {
    SetCaption(Cp932("KOVA - "), state_.Document.Path());
    desktop().SetApplicationTitle(Cp932("KOVA - "), state_.Document.Path());
}

// Only the held items and the catalogue have a target of their own; the ability, family and
// relations pages all count as the character.
DialogTarget::Page MainWindow::ShownPage() const {
    switch (TabNote->pageIndex()) {
        case Belongings: return DialogTarget::Page::Belongings;
        case Items: return DialogTarget::Page::ItemTable;
        default: return DialogTarget::Page::Character;
    }
}

// Sends the page and both selections together, with -1 for a list without one, so the dump does
// not rely on which events have reached the dialogs before.
void MainWindow::TellDialogsWhatIsShown() {
    DialogLinks& links = dialogs();
    links.ShowingPage(ShownPage());
    links.HeldLineSelected(heldItems().SelectedLine());
    links.TableItemSelected(itemTable().SelectedTableItem());
}

}  // namespace kova
