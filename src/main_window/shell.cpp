// Start-up and the window's frame: the controls outside the pages, the pop-up menus and
// file dialogs, opening a save-data file (command line, button, drop), the discard
// question, quitting and the page keys.
#include <algorithm>
#include <cctype>

#include "formats/cp932.h"
#include "formats/path_text.h"
#include "main_window/form1.h"
#include "kova_version.h"

namespace kova {
namespace {

// The extension of a dropped path, lower case: from its last "." unless a separator follows.
std::string DroppedExtension(const std::filesystem::path& path) {
    std::string text = PathToUtf8(path);
    std::size_t dot = text.rfind('.');
    // A dot in a folder name does not count: "C:\save.d\data" has a separator after its last dot
    // and gives an empty extension, while "DATA.LDE" gives ".lde".
    if (dot == std::string::npos || text.find_first_of("\\:/", dot) != std::string::npos) return {};
    std::string extension = text.substr(dot);
    // The byte is taken as unsigned because tolower is undefined for negative values, which UTF-8
    // bytes above 127 would be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

// Makes a path absolute against the current folder and folds "." and ".." by text alone, without
// following links: "a/../b.lde" becomes b.lde in the current folder. An empty path stays empty,
// and if the system reports an error the path comes back as given.
std::filesystem::path ExpandedPath(const std::filesystem::path& path) {
    if (path.empty()) return {};
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal();
}

// Builds the frame first and attaches its handlers at the end, once every control they are set on
// exists.
void TForm1::BuildShell() {
    Label1 = &Add<ui::Label>("Label1", nullptr, ui::Rect{8, 12, 60, 12});
    Label1->SetCaption(Cp932("キャラクタ"));
    MMFind = &Add<ui::Memo>("MMFind", nullptr, ui::Rect{100, 6, 61, 20});
    MMFind->wantReturns = false;
    MMFind->wordWrap = false;
    MMFind->SetHint("Find String");
    LBCharList = &Add<ui::ListBox>("LBCharList", nullptr, ui::Rect{8, 28, 153, 253});
    LBCharList->SetSorted(true);
    LBKeep = &Add<ui::ListBox>("LBKeep", nullptr, ui::Rect{8, 284, 153, 65});
    LBKeep->SetSorted(true);
    TabNote = &Add<ui::TabNotebook>("TabNote", nullptr, ui::Rect{168, 8, 245, 341});
    BBFile = &Add<ui::Button>("BBFile", nullptr, ui::Rect{420, 8, 77, 29});
    BBFile->SetCaption(Cp932("ﾌｧｲル指定"));
    BBSave = &Add<ui::Button>("BBSave", nullptr, ui::Rect{420, 40, 77, 29});
    BBSave->SetCaption(Cp932("ｷｬﾗ書戻"));
    BBDump = &Add<ui::Button>("BBDump", nullptr, ui::Rect{420, 72, 77, 29});
    BBDump->SetCaption(Cp932("ﾀﾞﾝﾌﾟ"));
    BBFormation = &Add<ui::Button>("BBFormation", nullptr, ui::Rect{420, 104, 77, 29});
    BBFormation->SetCaption(Cp932("ﾌｫｰﾒｰｼｮﾝ"));
    BBQuit = &Add<ui::Button>("BBQuit", nullptr, ui::Rect{420, 136, 77, 29});
    BBQuit->SetCaption(Cp932("終了"));
    Label28 = &Add<ui::Label>("Label28", nullptr, ui::Rect{420, 280, 42, 12});
    Label28->SetVisible(false);
    SBSeal = &Add<ui::SpeedButton>("SBSeal", nullptr, ui::Rect{420, 300, 77, 29});
    SBSeal->SetCaption(Cp932("封印を解く"));
    SBSeal->groupIndex = 1;
    SBSeal->allowAllUp = true;  // up (sealed) at start
    Panel1 = &Add<ui::Panel>("Panel1", nullptr, ui::Rect{420, 332, 77, 17});
    Panel1->SetCaption(std::string("Ver ") + KovaVersion);
    Panel1->bevelOuter = ui::Bevel::Lowered;

    // The order of the tab key.
    int order = 0;
    // Numbers run from 0 for LBCharList to 8 for BBQuit, which differs from the order of creation.
    for (ui::Control* c : std::initializer_list<ui::Control*>{LBCharList, MMFind, LBKeep, TabNote, BBFile, BBSave,
                                                             BBDump, BBFormation, BBQuit})
        c->SetTabOrder(order++);

    MMFind->OnChange.Set([this](ui::Control& sender) { MMFindChange(&sender); });
    MMFind->OnKeyDown.Set([this](ui::Control& sender, int& key, ui::ShiftState shift) { MMFindKeyDown(sender, key, shift); });
    LBCharList->OnClick.Set([this](ui::Control& sender) { LBCharListClick(sender); });
    // One handler serves both lists; the sender tells it which was clicked.
    auto mouseUp = [this](ui::Control& sender, ui::MouseButton button, ui::Point at) { LBCharListMouseUp(sender, button, at); };
    LBCharList->OnMouseUp.Set(mouseUp);
    LBKeep->OnMouseUp.Set(mouseUp);
    LBKeep->OnDblClick.Set([this](ui::Control& sender) { LBKeepDblClick(sender); });
    // Passes the address of the button, so BBFileClick shows the dialog; a dropped file passes
    // null instead.
    BBFile->OnClick.Set([this](ui::Control& sender) { BBFileClick(&sender); });
    BBSave->OnClick.Set([this](ui::Control& sender) { BBSaveClick(sender); });
    SBSeal->OnClick.Set([this](ui::Control& sender) { SBSealClick(sender); });
    BBDump->OnClick.Set([this](ui::Control& sender) { BBDumpClick(sender); });
    BBFormation->OnClick.Set([this](ui::Control& sender) { BBFormationClick(sender); });
    BBQuit->OnClick.Set([this](ui::Control& sender) { BBQuitClick(sender); });
}

void TForm1::BuildMenus() {
    PMItem = &AddMenu("PMItem");
    MItemCopy = &PMItem->AddItem("MItemCopy", Cp932("コピー"));
    MItemPaste = &PMItem->AddItem("MItemPaste", Cp932("貼り付け"));
    MItemDel = &PMItem->AddItem("MItemDel", Cp932("削除"));
    MItemEdit = &PMItem->AddItem("MItemEdit", Cp932("詳細表示"));
    PMChar = &AddMenu("PMChar");
    MKeep = &PMChar->AddItem("MKeep", Cp932("一時保持"));
    MDelete = &PMChar->AddItem("MDelete", Cp932("削除"));
    MExchange = &PMChar->AddItem("MExchange", Cp932("ｷｬﾗ交換"));
    MLoad = &PMChar->AddItem("MLoad", Cp932("ｷｬﾗ読み込み"));
    MSave = &PMChar->AddItem("MSave", Cp932("ｷｬﾗ書き出し"));
    MSort = &PMChar->AddItem("MSort", Cp932("名前順"));
    MSort->OnClick.Set([this](ui::MenuItem&) { MSortClick(); });
    // The menu passes true; WMDropFiles passes false after putting the dropped path in
    // OpenDialog3.
    MLoad->OnClick.Set([this](ui::MenuItem&) { MLoadClick(true); });
    MSave->OnClick.Set([this](ui::MenuItem&) { MSaveClick(); });

    // Each assignment replaces the whole dialog, file name included, so this must run before
    // FormCreate, which puts the command line's path in OpenDialog1.
    OpenDialog1 = {"OpenDialog1", {}, "Lunatic dawn 3 data file(*.lde)|*.lde", "", true, true, false};
    OpenDialog2 = {"OpenDialog2", "lde.exe", "Lunatic dawn 3 exe file(lde.exe)|lde.exe", "", true, true, false};
    OpenDialog3 = {"OpenDialog3", {}, "Lunatic dawn 3 char file(*.chr)|*.chr", "", false, false, false};
    // Asks before it replaces a file, as the platform's save dialogs do.
    SaveDialog1 = {"SaveDialog1", {}, "Lunatic dawn 3 char file(*.chr)|*.chr", "chr", false, false, true};
}

// Needs the controls and menus built, as it uses MSort, OpenDialog1 and SGProp. Only the first
// parameter is used; with none, LoadCharList runs on an empty path.
void TForm1::FormCreate(const std::vector<std::filesystem::path>& parameters) {
    acceptDrops = true;
    // The flag and the check mark on MSort start out in step, both off.
    state_.ListByName = 0;
    MSort->checked = false;
    state_.SaveDataPath.clear();
    if (!parameters.empty()) {
        // The dialog keeps the path as typed, while the state keeps the absolute one.
        OpenDialog1.fileName = parameters.front();
        state_.SaveDataPath = ExpandedPath(parameters.front());
    }
    LoadCharList();
    state_.ItemClipboard.SetItemNumber(-1);  // pasting before any copy puts an empty item
    static const char* const kColumns[] = {"値", "経験", "余地", "素質", "限界", "修正"};
    static const char* const kRows[] = {"筋力", "知性", "敏捷", "魅力"};
    // Row 0 and column 0 hold the headings, so cell 1 takes entry 0: column 1 gets "値" and column
    // 6 "修正".
    for (int c = 1; c <= 6; ++c) SGProp->SetCell(c, 0, Cp932(kColumns[c - 1]));
    for (int r = 1; r <= 4; ++r) SGProp->SetCell(0, r, Cp932(kRows[r - 1]));
}

void TForm1::FormDestroy() { acceptDrops = false; }

void TForm1::BBFileClick(ui::Control* sender) {
    // Asked before a file is chosen, so that refusing here or cancelling the dialog leaves the
    // path and the loaded data as they were.
    if (!ConfirmDiscard()) return;
    if (sender && !desktop().RunOpenDialog(OpenDialog1)) return;
    state_.SaveDataPath = ExpandedPath(OpenDialog1.fileName);
    LoadCharList();
}

// Takes the paths one by one. With several .lde files each is opened in turn, and the last one
// accepted stays.
void TForm1::WMDropFiles(const std::vector<std::filesystem::path>& paths) {
    for (const std::filesystem::path& path : paths) {
        std::string extension = DroppedExtension(path);
        if (extension == ".chr") {
            OpenDialog3.fileName = path;
            // While the window is sealed the character is not loaded, although OpenDialog3 already
            // holds its name.
            if (!Sealed()) MLoadClick(false);
        } else if (extension == ".lde") {
            OpenDialog1.fileName = path;
            BBFileClick(nullptr);
        } else {
            ui::Inform(desktop(), Cp932("このファイルは読めません"), kInformation);
        }
    }
}

// True means the caller may go on: either nothing was changed or the user agreed. It does not
// clear Modified itself.
bool TForm1::ConfirmDiscard() {
    if (!state_.Modified) return true;
    return ui::AskOkCancel(desktop(), Cp932("データが変更されています。破棄しますか？"), kInformation,
                           ui::MessageButton::Cancel);
}

// Sets the flag that ConfirmDiscard and BBQuitClick read. The sender is not looked at, so the
// handler fits any control's change.
void TForm1::EDNickNameChange(ui::Control&) { state_.Modified = true; }

void TForm1::BBQuitClick(ui::Control&) {
    // Quitting asks even when nothing was changed; only the wording differs.
    std::string question = state_.Modified ? Cp932("データが変更されています。終了しますか？") : Cp932("終了しますか？");
    if (ui::AskOkCancel(desktop(), question, kInformation, ui::MessageButton::OK)) Close();
}

void TForm1::FormKeyDown(int& key, ui::ShiftState shift) {
    if (key != ui::key::Tab || !shift.ctrl) return;
    int count = TabNote->PageCount();
    int index = TabNote->pageIndex();
    // Wraps round at both ends: with five pages, forward from 4 gives 0, and back from 0 gives (0
    // + 5 - 1) % 5 = 4. Adding the count keeps the left side from going negative. The notebook
    // must have at least one page.
    TabNote->SetPageIndex(shift.shift ? (index + count - 1) % count : (index + 1) % count);
    // Zero marks the key as used, so the Tab does not also move the focus.
    key = 0;
}

// Gives the window and the application the same title. The path is passed apart from the CP932
// text, not joined to it here.
void TForm1::SetListCaption() {
    SetCaption(Cp932("KOVA - "), state_.SaveDataPath);
    desktop().SetApplicationTitle(Cp932("KOVA - "), state_.SaveDataPath);
}

}  // namespace kova
