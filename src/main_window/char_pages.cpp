// The notebook and the pages "能力", "家系" and "持ち物": their controls, the fill from
// CurrentChar, the gather back into it, the exit cycle and the write-back into the slot.
#include <cstring>

#include "formats/cp932.h"
#include "formats/format_text.h"
#include "formats/number_text.h"
#include "formats/save_data_file.h"
#include "formats/value_tables.h"
#include "main_window/form1.h"

namespace kova {
namespace {

std::string Decimal(std::int32_t value) { return FormatText("%d", {value}); }

void FillList(ui::ComboBox& list, const std::vector<std::string>& entries) {
    list.BeginUpdate();
    list.Clear();
    for (const std::string& entry : entries) list.Add(entry);
    list.EndUpdate();
}

// Selects the entry that stands for `value`; a value without an entry selects none.
void SelectValue(ui::ComboBox& list, std::int32_t value, int offset) {
    std::int64_t index = static_cast<std::int64_t>(value) + offset;
    list.SetItemIndex(index >= 0 && index < list.Count() ? static_cast<int>(index) : -1);
}

// The chosen entry's value; with no entry shown the stored value stays.
std::int32_t ChosenValue(const ui::ComboBox& list, int offset, std::int32_t stored) {
    return list.itemIndex() < 0 ? stored : list.itemIndex() - offset;
}

}  // namespace

ui::Label& TForm1::AddLabel(ui::Control* page, const char* utf8Caption, int left, int top) {
    std::string caption = Cp932(utf8Caption);
    auto& label = Add<ui::Label>("Label" + std::to_string(Controls().size()), page,
                                 ui::Rect{left, top, 6 * static_cast<int>(caption.size()), 12});
    label.SetCaption(caption);
    return label;
}

void TForm1::BuildPages() {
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

    // Every field of "能力" and "家系" and the equipment lists: a change marks the record
    // modified, leaving one gathers.
    auto changed = [this](ui::Control& sender) { EDNickNameChange(sender); };
    auto left = [this](ui::Control& sender) { SGPropExit(sender); };
    for (const auto& owned : Controls()) {
        ui::Control& c = *owned;
        bool onPage = c.parent() == PageAbility || c.parent() == PageFamily;
        bool equipment = false;
        for (ui::ComboBox* list : EquipLists()) equipment = equipment || &c == list;
        if (!onPage && !equipment) continue;
        if (c.kind() == ui::ControlKind::Label) continue;
        c.OnExit.Set(left);
        if (auto* edit = dynamic_cast<ui::Edit*>(&c)) edit->OnChange.Set(changed);
        if (auto* list = dynamic_cast<ui::ComboBox*>(&c)) list->OnChange.Set(changed);
    }
    SGProp->OnSetEditText.Set([this](ui::Control& sender, int, int, const std::string&) { EDNickNameChange(sender); });
    LBChild->OnClick.Set(changed);
}

void TForm1::BuildAbilityPage() {
    ui::Control* page = PageAbility;
    auto edit = [&](const char* name, ui::Rect r) -> ui::Edit& { return Add<ui::Edit>(name, page, r); };
    EDNickName = &edit("EDNickName", {36, 16, 125, 20});
    EDNickName->maxLength = CharRecord::NickNameSize;
    EDName = &edit("EDName", {36, 40, 125, 20});
    EDName->maxLength = CharRecord::NameSize;
    EDStat = &edit("EDStat", {196, 16, 33, 20});
    EDAge = &edit("EDAge", {196, 40, 33, 20});
    CBSex = &Add<ui::ComboBox>("CBSex", page, ui::Rect{36, 64, 41, 20});
    FillList(*CBSex, SexTable());
    CBSymbol = &Add<ui::ComboBox>("CBSymbol", page, ui::Rect{152, 64, 77, 20});
    FillList(*CBSymbol, SymbolTable());
    CBMark = &Add<ui::ComboBox>("CBMark", page, ui::Rect{36, 88, 77, 20});
    FillList(*CBMark, FeatureTable());
    EDGold = &edit("EDGold", {36, 112, 77, 20});
    EDHealth = &edit("EDHealth", {36, 136, 37, 20});
    EDMagic = &edit("EDMagic", {36, 160, 37, 20});
    EDHealthMax = &edit("EDHealthMax", {76, 136, 37, 20});
    EDMagicMax = &edit("EDMagicMax", {76, 160, 37, 20});
    EDCosmosAtk = &edit("EDCosmosAtk", {168, 88, 29, 20});
    EDCaosAtk = &edit("EDCaosAtk", {168, 112, 29, 20});
    EDGoodAtk = &edit("EDGoodAtk", {168, 136, 29, 20});
    EDEvilAtk = &edit("EDEvilAtk", {168, 160, 29, 20});
    for (ui::Edit* e : {EDCosmosAtk, EDCaosAtk, EDGoodAtk, EDEvilAtk}) e->SetHint("MAX 100");
    EDCosmosDef = &edit("EDCosmosDef", {200, 88, 29, 20});
    EDCaosDef = &edit("EDCaosDef", {200, 112, 29, 20});
    EDGoodDef = &edit("EDGoodDef", {200, 136, 29, 20});
    EDEvilDef = &edit("EDEvilDef", {200, 160, 29, 20});
    for (ui::Edit* e : {EDCosmosDef, EDCaosDef, EDGoodDef, EDEvilDef}) e->SetHint("???");

    SGProp = &Add<ui::StringGrid>("SGProp", page, ui::Rect{12, 184, 217, 95});
    SGProp->defaultColWidth = 30;
    SGProp->defaultRowHeight = 18;
    SGProp->SetSize(7, 5);
    for (int c = 0; c < 7; ++c) SGProp->SetColWidth(c, 30);
    for (int r = 0; r < 5; ++r) SGProp->SetRowHeight(r, 18);
    SGProp->scrollBars = ui::ScrollBars::None;
    SGProp->SetEditable(true);

    EDAttack = &edit("EDAttack", {40, 288, 41, 20});
    EDDeffence = &edit("EDDeffence", {108, 288, 41, 20});
    EDShirk = &edit("EDShirk", {176, 288, 41, 20});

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

void TForm1::BuildFamilyPage() {
    ui::Control* page = PageFamily;
    auto edit = [&](const char* name, ui::Rect r) -> ui::Edit& { return Add<ui::Edit>(name, page, r); };
    auto list = [&](const char* name, ui::Rect r) -> ui::ComboBox& { return Add<ui::ComboBox>(name, page, r); };
    EDBirthMon = &edit("EDBirthMon", {60, 16, 25, 20});
    EDBirthDay = &edit("EDBirthDay", {104, 16, 25, 20});
    EDLife = &edit("EDLife", {176, 16, 33, 20});
    CBCountry = &list("CBCountry", {60, 40, 149, 20});
    FillList(*CBCountry, CountryTable());
    CBCIty = &list("CBCIty", {60, 64, 149, 20});
    FillList(*CBCIty, CityTable());
    CBHome = &list("CBHome", {60, 112, 89, 20});
    std::vector<std::string> homes{Cp932("[家なし]")};
    homes.insert(homes.end(), CityTable().begin(), CityTable().end());
    FillList(*CBHome, homes);
    CBHomeLevel = &list("CBHomeLevel", {152, 112, 57, 20});
    FillList(*CBHomeLevel, HomeGradeTable());
    EDHomeCharCap = &edit("EDHomeCharCap", {60, 136, 53, 20});
    EDHomeItemCap = &edit("EDHomeItemCap", {136, 136, 53, 20});
    CBMate = &list("CBMate", {60, 208, 149, 20});
    EDFather = &edit("EDFather", {60, 160, 105, 20});
    EDFather->maxLength = CharRecord::FatherSize;
    EDFatherCode = &edit("EDFatherCode", {168, 160, 41, 20});
    EDMother = &edit("EDMother", {60, 184, 105, 20});
    EDMother->maxLength = CharRecord::MotherSize;
    EDMotherCode = &edit("EDMotherCode", {168, 184, 41, 20});
    LBChild = &Add<ui::ListBox>("LBChild", page, ui::Rect{60, 232, 149, 61});
    LBChild->Add("???");
    CBStay = &list("CBStay", {60, 88, 149, 20});
    FillList(*CBStay, CityTable());

    AddLabel(page, "誕生日", 16, 20);
    AddLabel(page, "月", 84, 20);
    AddLabel(page, "日", 132, 20);
    AddLabel(page, "寿命", 148, 20);
    AddLabel(page, "出身国", 16, 44);
    AddLabel(page, "出身地", 16, 68);
    AddLabel(page, "滞在地", 16, 92);
    AddLabel(page, "家", 16, 116);
    AddLabel(page, "人", 116, 140);
    AddLabel(page, "個", 192, 140);
    AddLabel(page, "父親", 16, 164);
    AddLabel(page, "母親", 16, 188);
    AddLabel(page, "配偶者", 16, 212);
    AddLabel(page, "子供", 16, 236);
}

void TForm1::BuildBelongingsPage() {
    ui::Control* page = PageBelongings;
    LBHold = &Add<ui::ListBox>("LBHold", page, ui::Rect{12, 4, 209, 201});
    const char* names[] = {"CBWeapon", "CBShield", "CBHelmet", "CBArmour", "CBMisc"};
    const char* captions[] = {"武", "盾", "兜", "鎧", "他"};
    std::array<ui::ComboBox*, 5> lists{};
    for (int i = 0; i < 5; ++i) {
        lists[static_cast<std::size_t>(i)] = &Add<ui::ComboBox>(names[i], page, ui::Rect{76, 208 + 20 * i, 145, 20});
        lists[static_cast<std::size_t>(i)]->dropDownCount = 17;
    }
    CBWeapon = lists[0];
    CBShield = lists[1];
    CBHelmet = lists[2];
    CBArmour = lists[3];
    CBMisc = lists[4];
    AddLabel(page, "装備：", 12, 212);
    for (int i = 0; i < 5; ++i) AddLabel(page, captions[i], 52, 212 + 20 * i);
}

void TForm1::FillPages(int slot) {
    const CharRecord& r = state_.CurrentChar;
    // 1. Fields, the grid and the lists that do not depend on the held items.
    Label28->SetCaption(r.Name());
    EDNickName->SetText(r.NickName());
    EDName->SetText(r.Name());
    EDStat->SetText(FormatText("$%x", {r.Status()}));
    EDAge->SetText(Decimal(r.Age()));
    EDGold->SetText(Decimal(r.Gold()));
    EDHealth->SetText(Decimal(r.Health()));
    EDMagic->SetText(Decimal(r.Magic()));
    EDHealthMax->SetText(Decimal(r.HealthMax()));
    EDMagicMax->SetText(Decimal(r.MagicMax()));
    EDCosmosAtk->SetText(Decimal(r.CosmosAtk()));
    EDCaosAtk->SetText(Decimal(r.CaosAtk()));
    EDGoodAtk->SetText(Decimal(r.GoodAtk()));
    EDEvilAtk->SetText(Decimal(r.EvilAtk()));
    EDCosmosDef->SetText(Decimal(r.CosmosDef()));
    EDCaosDef->SetText(Decimal(r.CaosDef()));
    EDGoodDef->SetText(Decimal(r.GoodDef()));
    EDEvilDef->SetText(Decimal(r.EvilDef()));
    EDAttack->SetText(Decimal(r.Attack()));
    EDDeffence->SetText(Decimal(r.Deffence()));
    EDShirk->SetText(Decimal(static_cast<std::int32_t>(static_cast<std::uint32_t>(r.StatsWord(26)) +
                                                       static_cast<std::uint32_t>(r.StatsWord(46)))));
    SGProp->BeginUpdate();
    for (int c = 1; c <= CharRecord::AbilityColumns; ++c)
        for (int row = 1; row <= CharRecord::AbilityRows; ++row) SGProp->SetCell(c, row, Decimal(r.Ability(c, row)));
    SGProp->EndUpdate();
    EDBirthMon->SetText(Decimal(r.BirthMon()));
    EDBirthDay->SetText(Decimal(r.BirthDay()));
    EDLife->SetText(Decimal(r.Life()));
    EDHomeCharCap->SetText(Decimal(r.HomeCharCap()));
    EDHomeItemCap->SetText(Decimal(r.HomeItemCap()));
    EDFather->SetText(r.Father());
    EDFatherCode->SetText(Decimal(r.FatherCode()));
    EDMother->SetText(r.Mother());
    EDMotherCode->SetText(Decimal(r.MotherCode()));
    SelectValue(*CBCountry, r.Country(), 0);
    SelectValue(*CBCIty, r.City(), 0);
    SelectValue(*CBStay, r.Stay(), 0);
    SelectValue(*CBHome, r.Home(), 1);
    SelectValue(*CBHomeLevel, r.HomeLevel(), 1);
    int mateEntry = r.Mate() == -1 ? 0 : -1;
    for (std::size_t k = 0; k < mateSlots_.size(); ++k)
        if (mateSlots_[k] == r.Mate()) mateEntry = static_cast<int>(k) + 1;
    CBMate->SetItemIndex(mateEntry < CBMate->Count() ? mateEntry : -1);
    SelectValue(*CBSymbol, r.Symbol(), 0);

    // 2-4. The held items, and the equipment lists built from them.
    int heldLine = LBHold->itemIndex();
    LBHold->BeginUpdate();
    LBHold->Clear();
    for (ui::ComboBox* list : EquipLists()) {
        list->BeginUpdate();
        list->Clear();
        list->Add(Cp932("装備しない"));
    }
    for (int k = 1; k <= CharRecord::HeldCount; ++k) {
        ItemRecord item = r.Held(k);
        std::string name = item.IsEmpty() ? Cp932("[なし]") : item.ItemName();
        LBHold->Add(FormatText("%3d: %s(%d)", {k, name, item.ItemNumber()}));
        for (ui::ComboBox* list : EquipLists()) list->Add(name);
    }
    LBHold->SetItemIndex(heldLine);
    LBHold->EndUpdate();

    // 5. The relations page.
    FillRelations(slot);

    // 6. Lists whose entries were just rebuilt, then the rest.
    for (int place = 0; place < CharRecord::EquipCount; ++place) {
        ui::ComboBox* list = EquipLists()[static_cast<std::size_t>(place)];
        SelectValue(*list, r.Equip(place), 1);
        list->EndUpdate();
    }
    SelectValue(*CBMark, r.Mark(), 0);
    SelectValue(*CBSex, r.Sex(), 0);
}

bool TForm1::GatherPages() {
    const CharRecord before = state_.CurrentChar;
    CharRecord& r = state_.CurrentChar;
    r.SetNickName(EDNickName->text());
    r.SetName(EDName->text());
    r.SetStatus(TextToInt(EDStat->text()));
    r.SetAge(TextToInt(EDAge->text()));
    r.SetSex(ChosenValue(*CBSex, 0, r.Sex()));
    r.SetSymbol(ChosenValue(*CBSymbol, 0, r.Symbol()));
    r.SetMark(ChosenValue(*CBMark, 0, r.Mark()));
    r.SetGold(TextToInt(EDGold->text()));
    r.SetHealth(TextToInt(EDHealth->text()));
    r.SetMagic(TextToInt(EDMagic->text()));
    r.SetHealthMax(TextToInt(EDHealthMax->text()));
    r.SetMagicMax(TextToInt(EDMagicMax->text()));
    r.SetCosmosAtk(TextToInt(EDCosmosAtk->text()));
    r.SetCaosAtk(TextToInt(EDCaosAtk->text()));
    r.SetGoodAtk(TextToInt(EDGoodAtk->text()));
    r.SetEvilAtk(TextToInt(EDEvilAtk->text()));
    r.SetCosmosDef(TextToInt(EDCosmosDef->text()));
    r.SetCaosDef(TextToInt(EDCaosDef->text()));
    r.SetGoodDef(TextToInt(EDGoodDef->text()));
    r.SetEvilDef(TextToInt(EDEvilDef->text()));
    for (int c = 1; c <= CharRecord::AbilityColumns; ++c)
        for (int row = 1; row <= CharRecord::AbilityRows; ++row) r.SetAbility(c, row, TextToInt(SGProp->Cell(c, row)));
    r.SetAttack(TextToInt(EDAttack->text()));
    r.SetDeffence(TextToInt(EDDeffence->text()));

    r.SetBirthMon(TextToInt(EDBirthMon->text()));
    r.SetBirthDay(TextToInt(EDBirthDay->text()));
    r.SetLife(TextToInt(EDLife->text()));
    r.SetCountry(ChosenValue(*CBCountry, 0, r.Country()));
    r.SetCity(ChosenValue(*CBCIty, 0, r.City()));
    r.SetHome(ChosenValue(*CBHome, 1, r.Home()));
    r.SetHomeLevel(ChosenValue(*CBHomeLevel, 1, r.HomeLevel()));
    r.SetHomeCharCap(TextToInt(EDHomeCharCap->text()));
    r.SetHomeItemCap(TextToInt(EDHomeItemCap->text()));
    int mateEntry = CBMate->itemIndex();
    if (mateEntry == 0)
        r.SetMate(-1);
    else if (mateEntry > 0 && mateEntry <= static_cast<int>(mateSlots_.size()))
        r.SetMate(mateSlots_[static_cast<std::size_t>(mateEntry - 1)]);
    r.SetFather(EDFather->text());
    r.SetFatherCode(TextToInt(EDFatherCode->text()));
    r.SetMother(EDMother->text());
    r.SetMotherCode(TextToInt(EDMotherCode->text()));
    r.SetStay(ChosenValue(*CBStay, 0, r.Stay()));
    for (int place = 0; place < CharRecord::EquipCount; ++place)
        r.SetEquip(place, ChosenValue(*EquipLists()[static_cast<std::size_t>(place)], 1, r.Equip(place)));
    return r != before;
}

void TForm1::SGPropExit(ui::Control& sender) {
    int slot = SelectedSlot(*LBCharList);
    if (slot < 0) return;
    // The alignment pairs add up to 100: leaving one sets its partner.
    const std::pair<ui::Edit*, ui::Edit*> mirrors[] = {
        {EDCosmosAtk, EDCaosAtk}, {EDCaosAtk, EDCosmosAtk}, {EDGoodAtk, EDEvilAtk}, {EDEvilAtk, EDGoodAtk}};
    for (const auto& [left, partner] : mirrors) {
        if (&sender != left) continue;
        std::optional<std::int32_t> value = StrictTextToInt(left->text());
        if (!value) {
            std::string caption = Cp932("KOVA - ") + Utf8ToCp932(state_.SaveDataPath.string()).value_or("");
            ui::Inform(desktop(), FormatText("'%s' is not a valid integer value", {left->text()}), caption,
                       ui::MessageIcon::Error);
            AbortFocusChange();  // the field keeps the focus until it holds a number
            return;
        }
        partner->SetText(Decimal(static_cast<std::int32_t>(100u - static_cast<std::uint32_t>(*value))));
    }
    if (GatherPages()) {
        RecomputeDerived();
        FillPages(slot);
    }
}

bool TForm1::ListMatchesSaveData() const { return !listSource_.empty() && listSource_ == state_.SaveDataPath; }

void TForm1::ReportNotWritten(FileError error) {
    std::string reason;
    switch (error) {
        case FileError::InUse: reason = "ファイルが他のプログラムで使用中です。"; break;
        case FileError::Missing: reason = "ファイルが見つかりません。"; break;
        case FileError::NoPath: reason = "ファイルが指定されていません。"; break;
        case FileError::NotAFile: reason = "指定されたものはファイルではありません。"; break;
        case FileError::AccessDenied: reason = "ファイルに書き込む権限がありません。"; break;
        case FileError::TooShort: reason = "ファイルが短すぎます。セーブデータではないようです。"; break;
        default: reason = "書き込みに失敗しました。"; break;
    }
    ui::Inform(desktop(), Cp932("データを書き込めませんでした。\r\n" + reason), kInformation);
}

void TForm1::BBSaveClick(ui::Control&) {
    int slot = SelectedSlot(*LBCharList);
    if (slot < 0) return;
    if (!ListMatchesSaveData()) {
        // The list and the record come from another file than the one now named.
        ui::Inform(desktop(),
                   Cp932("キャラクタ一覧が今のファイルから読み込まれていないため、書き込みませんでした。\r\n"
                         "ファイルを開き直してください。"),
                   kInformation);
        return;
    }
    if (slot != state_.CurrentSlot) {
        // A failed load moved the selection but left the record of another slot.
        ui::Inform(desktop(),
                   Cp932("キャラクタ一覧で選んだキャラクタが読み込まれていないため、書き込みませんでした。\r\n"
                         "キャラクタを選び直してください。"),
                   kInformation);
        return;
    }
    if (!ConfirmWrite(Label28->caption())) return;
    FileError error = WriteSlot(state_.SaveDataPath, slot, state_.CurrentChar, [this] { GatherPages(); });
    if (error != FileError::None) {
        ReportNotWritten(error);
        return;
    }
    LoadCharList();
    state_.Modified = false;
}

bool TForm1::ConfirmWrite(const std::string& name) {
    std::string text = Cp932("「") + name + Cp932("」のデータを書き込んでよろしいですか？");
    return ui::AskOkCancel(desktop(), text, kInformation, ui::MessageButton::OK);
}

}  // namespace kova
