// The main window's controls with their names, places and fixed texts, in the
// order the window creates them (a label's name counts the controls before it).
#include "formats/item_table_file.h"
#include "kova_version.h"
#include "main_window/main_window.h"
#include "main_window/page_words.h"
#include "text/cp932.h"

namespace kova {

// Makes TabNote and the other controls that stand outside its pages, so it has to run before
// BuildPages, which adds pages to TabNote. A control added or removed here changes the number in
// the name of every label that AddLabel later names by count.
void MainWindow::BuildShell() {
    Label1 = &Add<ui::Label>("Label1", nullptr, ui::Rect{8, 12, 60, 12});
    Label1->SetCaption(Cp932("キャラクタ"));
    MMFind = &Add<ui::Memo>("MMFind", nullptr, ui::Rect{100, 6, 61, 20});
    // A memo used as a one-line box: it is 20 pixels high, takes no returns and does not wrap.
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
    // Starts hidden and without a caption, so its text has to be set before it is shown.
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
    // Not the order of creation: LBCharList gets 0 and MMFind 1, although MMFind is made first,
    // and BBQuit ends the round with 8. SBSeal, the labels and Panel1 are given no place here.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             LBCharList, MMFind, LBKeep, TabNote, BBFile, BBSave, BBDump, BBFormation, BBQuit})
        c->SetTabOrder(order++);
}

ui::Label& MainWindow::AddLabel(ui::Control* page, const char* utf8Caption, int left, int top, const char* name) {
    // The width comes from the CP932 bytes, 6 pixels each, so a full-width character gets 12
    // pixels and a half-width kana 6. "称号" has 4 bytes and is 24 pixels wide; measured in UTF-8 it
    // would have 6 bytes and come out at 36.
    std::string caption = Cp932(utf8Caption);
    // The name is worked out before Add runs, so the count leaves out the new label: with 20
    // controls in the window it becomes "Label20". A label given a name skips the count but still
    // raises it for the labels after it.
    auto& label = Add<ui::Label>(name ? std::string(name) : "Label" + std::to_string(Controls().size()), page,
                                 ui::Rect{left, top, 6 * static_cast<int>(caption.size()), 12});
    label.SetCaption(caption);
    return label;
}

// All five pages are added before the first is filled, since each builder uses its page pointer as
// the parent. The AddPage calls fix the page indexes, 0 for "能力" up to 4 for "ｱｲﾃﾑ". The builder
// calls fix the label numbers, so swapping two of them renames labels.
void MainWindow::BuildPages() {
    PageAbility = &TabNote->AddPage("PageAbility", Cp932("能力"));
    PageFamily = &TabNote->AddPage("PageFamily", Cp932("家系"));
    PageBelongings = &TabNote->AddPage("PageBelongings", Cp932("持ち物"));
    PageRelations = &TabNote->AddPage("PageRelations", Cp932("関係"));
    PageItems = &TabNote->AddPage("PageItems", Cp932("ｱｲﾃﾑ"));
    TabNote->SetPageIndex(2);  // "持ち物" in front when the window first shows
    BuildAbilityPage();
    BuildFamilyPage();
    BuildBelongingsPage();
    BuildRelationsPage();
    BuildItemsPage();
}

void MainWindow::BuildAbilityPage() {
    ui::Control* page = PageAbility;
    auto edit = [&](const char* name, ui::Rect r) -> ui::Edit& { return Add<ui::Edit>(name, page, r); };
    EDNickName = &edit("EDNickName", {36, 16, 125, 20});
    EDName = &edit("EDName", {36, 40, 125, 20});
    EDStat = &edit("EDStat", {196, 16, 33, 20});
    EDAge = &edit("EDAge", {196, 40, 33, 20});
    CBSex = &Add<ui::ComboBox>("CBSex", page, ui::Rect{36, 64, 41, 20});
    CBSymbol = &Add<ui::ComboBox>("CBSymbol", page, ui::Rect{152, 64, 77, 20});
    CBMark = &Add<ui::ComboBox>("CBMark", page, ui::Rect{36, 88, 77, 20});
    EDGold = &edit("EDGold", {36, 112, 77, 20});
    EDHealth = &edit("EDHealth", {36, 136, 37, 20});
    EDMagic = &edit("EDMagic", {36, 160, 37, 20});
    // The two Max fields share the rows of EDHealth and EDMagic: those end at 36 + 37 = 73, these
    // start at 76.
    EDHealthMax = &edit("EDHealthMax", {76, 136, 37, 20});
    EDMagicMax = &edit("EDMagicMax", {76, 160, 37, 20});
    EDCosmosAtk = &edit("EDCosmosAtk", {168, 88, 29, 20});
    EDCaosAtk = &edit("EDCaosAtk", {168, 112, 29, 20});
    EDGoodAtk = &edit("EDGoodAtk", {168, 136, 29, 20});
    EDEvilAtk = &edit("EDEvilAtk", {168, 160, 29, 20});
    // The hint is only text; no limit is set on the fields here.
    for (ui::Edit* e : {EDCosmosAtk, EDCaosAtk, EDGoodAtk, EDEvilAtk}) e->SetHint("MAX 100");
    EDCosmosDef = &edit("EDCosmosDef", {200, 88, 29, 20});
    EDCaosDef = &edit("EDCaosDef", {200, 112, 29, 20});
    EDGoodDef = &edit("EDGoodDef", {200, 136, 29, 20});
    EDEvilDef = &edit("EDEvilDef", {200, 160, 29, 20});
    for (ui::Edit* e : {EDCosmosDef, EDCaosDef, EDGoodDef, EDEvilDef})
        e->SetHint("???");  // the hint the right-hand alignment fields have always had

    SGProp = &Add<ui::StringGrid>("SGProp", page, ui::Rect{12, 184, 217, 95});
    SGProp->defaultColWidth = 30;
    SGProp->defaultRowHeight = 18;
    // One heading column and six of values, one heading row and four abilities, to match
    // kAbilityColumns and kAbilityRows. The cells take 7 x 30 = 210 by 5 x 18 = 90 pixels, which
    // fits the 217 by 95 grid and lets it do without scroll bars.
    SGProp->SetSize(7, 5);
    for (int c = 0; c < 7; ++c) SGProp->SetColWidth(c, 30);
    for (int r = 0; r < 5; ++r) SGProp->SetRowHeight(r, 18);
    SGProp->scrollBars = ui::ScrollBars::None;
    SGProp->SetEditable(true);

    EDAttack = &edit("EDAttack", {40, 288, 41, 20});
    EDDeffence = &edit("EDDeffence", {108, 288, 41, 20});
    EDShirk = &edit("EDShirk", {176, 288, 41, 20});

    // Labels come after the page's fields, so a field added above shifts the number of each label
    // here and of the counted labels on later pages. Each label sits 4 pixels below the top of its
    // field, which centres 12-pixel text on a 20-pixel box: field at 16, label at 20.
    AddLabel(page, "称号", 8, 20);
    AddLabel(page, "名前", 8, 44);
    AddLabel(page, "状態", 168, 20);
    AddLabel(page, "年齢", 168, 44);
    AddLabel(page, "性別", 8, 68);
    AddLabel(page, "シンボル", 100, 68);
    AddLabel(page, "特徴", 8, 92);
    AddLabel(page, "お金", 8, 116);
    AddLabel(page, "体力", 8, 140);
    AddLabel(page, "魔力", 8, 164);
    AddLabel(page, "秩", 152, 92);
    AddLabel(page, "混", 152, 116);
    AddLabel(page, "善", 152, 140);
    AddLabel(page, "悪", 152, 164);
    AddLabel(page, "攻", 24, 292);
    AddLabel(page, "防", 92, 292);
    AddLabel(page, "回", 160, 292);
}

// The order here is not the order on screen: CBMate is made before the parents' fields that stand
// above it, and CBStay, shown below CBCIty, is made last. Sorting the calls by position would
// change the order of the window's controls.
void MainWindow::BuildFamilyPage() {
    ui::Control* page = PageFamily;
    auto edit = [&](const char* name, ui::Rect r) -> ui::Edit& { return Add<ui::Edit>(name, page, r); };
    auto list = [&](const char* name, ui::Rect r) -> ui::ComboBox& { return Add<ui::ComboBox>(name, page, r); };
    EDBirthMon = &edit("EDBirthMon", {60, 16, 25, 20});
    EDBirthDay = &edit("EDBirthDay", {104, 16, 25, 20});
    EDLife = &edit("EDLife", {176, 16, 33, 20});
    CBCountry = &list("CBCountry", {60, 40, 149, 20});
    CBCIty = &list("CBCIty", {60, 64, 149, 20});
    CBHome = &list("CBHome", {60, 112, 89, 20});
    CBHomeLevel = &list("CBHomeLevel", {152, 112, 57, 20});
    EDHomeCharCap = &edit("EDHomeCharCap", {60, 136, 53, 20});
    EDHomeItemCap = &edit("EDHomeItemCap", {136, 136, 53, 20});
    CBMate = &list("CBMate", {60, 208, 149, 20});
    // A name and its code share a row: the name ends at 60 + 105 = 165, and the code runs from 168
    // to 209, which is also the right edge of the 149-pixel lists.
    EDFather = &edit("EDFather", {60, 160, 105, 20});
    EDFatherCode = &edit("EDFatherCode", {168, 160, 41, 20});
    EDMother = &edit("EDMother", {60, 184, 105, 20});
    EDMotherCode = &edit("EDMotherCode", {168, 184, 41, 20});
    LBChild = &Add<ui::ListBox>("LBChild", page, ui::Rect{60, 232, 149, 61});
    LBChild->Add("???");  // its one fixed entry, not a placeholder to fill: no field lists the children
    CBStay = &list("CBStay", {60, 88, 149, 20});

    AddLabel(page, "誕生日", 16, 20);
    AddLabel(page, "月", 84, 20);
    AddLabel(page, "日", 132, 20);
    AddLabel(page, "寿命", 148, 20);
    AddLabel(page, "出身国", 16, 44);
    AddLabel(page, "出身地", 16, 68);
    AddLabel(page, "滞在地", 16, 92);
    AddLabel(page, "家", 16, 116);
    // This and the next label are units behind their fields, not headings: the fields end at 113
    // and 189, the units start 3 pixels later, at 116 and 192.
    AddLabel(page, "人", 116, 140);
    AddLabel(page, "個", 192, 140);
    AddLabel(page, "父親", 16, 164);
    AddLabel(page, "母親", 16, 188);
    AddLabel(page, "配偶者", 16, 212);
    AddLabel(page, "子供", 16, 236);
}

void MainWindow::BuildBelongingsPage() {
    ui::Control* page = PageBelongings;
    LBHold = &Add<ui::ListBox>("LBHold", page, ui::Rect{12, 4, 209, 201});
    // The order must match both kEquipPlaces and the assignments below: index 0 is CBWeapon,
    // labelled "武", and index 4 is CBMisc, labelled "他".
    const char* names[] = {"CBWeapon", "CBShield", "CBHelmet", "CBArmour", "CBMisc"};
    std::array<ui::ComboBox*, 5> lists{};
    for (int i = 0; i < 5; ++i) {
        // Each list stands 20 pixels below the one before: the first at 208, just under LBHold,
        // which ends at 205, and the fifth at 208 + 20 x 4 = 288, with its label at 292.
        lists[static_cast<std::size_t>(i)] = &Add<ui::ComboBox>(names[i], page, ui::Rect{76, 208 + 20 * i, 145, 20});
        lists[static_cast<std::size_t>(i)]->dropDownCount = 17;
    }
    // The members are separate pointers, so the loop fills a local array and the results are
    // handed over here by index.
    CBWeapon = lists[0];
    CBShield = lists[1];
    CBHelmet = lists[2];
    CBArmour = lists[3];
    CBMisc = lists[4];
    AddLabel(page, "装備：", 12, 212);
    for (int i = 0; i < 5; ++i) AddLabel(page, kEquipPlaces[static_cast<std::size_t>(i)], 52, 212 + 20 * i);
}

// The like and fame lists are 197 pixels wide against the party's 225, which leaves room for a
// spin button at 208. Each spin button starts level with the list it belongs to, at 132 and 232; a
// list that is moved must take its button along.
void MainWindow::BuildRelationsPage() {
    ui::Control* page = PageRelations;
    LBParty = &Add<ui::ListBox>("LBParty", page, ui::Rect{4, 24, 225, 85});
    LBLike = &Add<ui::ListBox>("LBLike", page, ui::Rect{4, 132, 197, 77});
    SPNLike = &Add<ui::SpinButton>("SPNLike", page, ui::Rect{208, 132, 20, 37});
    LBFame = &Add<ui::ListBox>("LBFame", page, ui::Rect{4, 232, 197, 77});
    SPNFame = &Add<ui::SpinButton>("SPNFame", page, ui::Rect{208, 232, 20, 37});
    AddLabel(page, "パーティー？：", 4, 8);
    AddLabel(page, "好感度？：", 4, 116);
    AddLabel(page, "知名度：", 4, 216);
}

void MainWindow::BuildItemsPage() {
    ui::Control* page = PageItems;
    LBItemList = &Add<ui::ListBox>("LBItemList", page, ui::Rect{16, 56, 205, 249});
    // At 12 pixels a row, 20 whole rows take 240 of the list's 249 pixels.
    LBItemList->itemHeight = 12;
    BBItemFile = &Add<ui::Button>("BBItemFile", page, ui::Rect{14, 4, 95, 25});
    BBItemFile->SetCaption(Cp932("LDE.EXE 指定"));
    EAddr = &Add<ui::Edit>("EAddr", page, ui::Rect{164, 32, 57, 20});
    EAddr->SetText(DefaultItemTableOffset);
    BBNext = &Add<ui::Button>("BBNext", page, ui::Rect{146, 4, 77, 25});
    BBNext->SetCaption(Cp932("次検索"));
    // Lies over the right part of LBItemList, which spans 16 to 221 across and 56 to 305 down. It
    // therefore starts hidden and out of the tab order; while shown, it covers rows of that list.
    LBEffect = &Add<ui::ListBox>("LBEffect", page, ui::Rect{108, 168, 121, 97});
    LBEffect->SetVisible(false);
    LBEffect->SetTabStop(false);
    LBEffect->SetSorted(true);
    MMItemFind = &Add<ui::Memo>("MMItemFind", page, ui::Rect{16, 32, 61, 20});
    MMItemFind->wantReturns = false;
    MMItemFind->wordWrap = false;
    MMItemFind->SetHint("Find String");
    // Named outright, because the window has far more than nine controls by now and the count
    // would give another number. The caption's 13 bytes make it 78 pixels wide, so it ends at 162,
    // just before EAddr at 164.
    Label9 = &AddLabel(page, "ｱｲﾃﾑﾃｰﾌﾞﾙ位置", 84, 36, "Label9");
}

// Makes the menus and their items but sets no click handlers; an item added here does nothing
// until one is attached.
void MainWindow::BuildMenus() {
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
    MUndo = &PMChar->AddItem("MUndo", Cp932("元に戻す"));
    MRedo = &PMChar->AddItem("MRedo", Cp932("やり直し"));

    // The values go in by position, so their order must follow ui::FileDialog. Each assignment
    // replaces the whole dialog, including a file name it already holds, so this has to run before
    // a path is stored in one.
    OpenDialog1 = {"OpenDialog1", {}, "Lunatic dawn 3 data file(*.lde)|*.lde", "", true, true, false, {}};
    // Starts with lde.exe as its file name; the other three dialogs start with none.
    OpenDialog2 = {"OpenDialog2", "lde.exe", "Lunatic dawn 3 exe file(lde.exe)|lde.exe", "", true, true, false, {}};
    OpenDialog3 = {"OpenDialog3", {}, "Lunatic dawn 3 char file(*.chr)|*.chr", "", false, false, false, {}};
    // Asks before it replaces a file, as the platform's save dialogs do.
    SaveDialog1 = {"SaveDialog1", {}, "Lunatic dawn 3 char file(*.chr)|*.chr", "chr", false, false, true, {}};
}

}  // namespace kova
