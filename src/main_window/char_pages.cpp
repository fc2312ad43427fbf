// The notebook and the pages "能力", "家系" and "持ち物": their controls, each bound to its
// field of the record, the fill from CurrentChar, the gather back into it and the exit cycle.
#include "formats/char_rules.h"
#include "formats/cp932.h"
#include "formats/format_text.h"
#include "formats/number_text.h"
#include "formats/path_text.h"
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

ui::Label& TForm1::AddLabel(ui::Control* page, const char* utf8Caption, int left, int top, const char* name) {
    std::string caption = Cp932(utf8Caption);
    auto& label = Add<ui::Label>(name ? std::string(name) : "Label" + std::to_string(Controls().size()), page,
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
    BuildItemsPage();

    BindPageFields();
    WirePages();
}

void TForm1::BindPageFields() {
    namespace f = char_field;
    // In the order of the pages' tables, which is the order of the fill.
    fieldControls_ = {
        {EDNickName, &f::NickName},   {EDName, &f::Name},           {EDStat, &f::Status},
        {EDAge, &f::Age},             {CBSex, &f::Sex},             {CBSymbol, &f::Symbol},
        {CBMark, &f::Mark},           {EDGold, &f::Gold},           {EDHealth, &f::Health},
        {EDMagic, &f::Magic},         {EDHealthMax, &f::HealthMax}, {EDMagicMax, &f::MagicMax},
        {EDCosmosAtk, &f::CosmosAtk}, {EDCaosAtk, &f::CaosAtk},     {EDGoodAtk, &f::GoodAtk},
        {EDEvilAtk, &f::EvilAtk},     {EDCosmosDef, &f::CosmosDef}, {EDCaosDef, &f::CaosDef},
        {EDGoodDef, &f::GoodDef},     {EDEvilDef, &f::EvilDef},     {SGProp, &f::Ability},
        {EDAttack, &f::Attack},       {EDDeffence, &f::Deffence},

        {EDBirthMon, &f::BirthMon},   {EDBirthDay, &f::BirthDay},   {EDLife, &f::Life},
        {CBCountry, &f::Country},     {CBCIty, &f::City},           {CBHome, &f::Home},
        {CBHomeLevel, &f::HomeLevel}, {EDHomeCharCap, &f::HomeCharCap}, {EDHomeItemCap, &f::HomeItemCap},
        {CBMate, &f::Mate},           {EDFather, &f::Father},       {EDFatherCode, &f::FatherCode},
        {EDMother, &f::Mother},       {EDMotherCode, &f::MotherCode}, {CBStay, &f::Stay},
    };
    for (int place = 0; place < CharRecord::EquipCount; ++place)
        fieldControls_.push_back({EquipLists()[static_cast<std::size_t>(place)], &f::Equip, place});

    // A text field takes no more bytes than its field holds; a list of fixed names shows them.
    for (const FieldControl& bound : fieldControls_) {
        if (auto* edit = dynamic_cast<ui::Edit*>(bound.control); edit && bound.field->kind == CharFieldKind::Text)
            edit->maxLength = bound.field->size;
        if (auto* list = dynamic_cast<ui::ComboBox*>(bound.control))
            if (const NameTable* entries = FixedEntries(bound.field->list)) FillList(*list, *entries);
    }
}

void TForm1::WirePages() {
    // Every control of "能力" and "家系" and the equipment lists: a change marks the record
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
    EDName = &edit("EDName", {36, 40, 125, 20});
    EDStat = &edit("EDStat", {196, 16, 33, 20});
    EDAge = &edit("EDAge", {196, 40, 33, 20});
    CBSex = &Add<ui::ComboBox>("CBSex", page, ui::Rect{36, 64, 41, 20});
    CBSymbol = &Add<ui::ComboBox>("CBSymbol", page, ui::Rect{152, 64, 77, 20});
    CBMark = &Add<ui::ComboBox>("CBMark", page, ui::Rect{36, 88, 77, 20});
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
    CBCIty = &list("CBCIty", {60, 64, 149, 20});
    CBHome = &list("CBHome", {60, 112, 89, 20});
    CBHomeLevel = &list("CBHomeLevel", {152, 112, 57, 20});
    EDHomeCharCap = &edit("EDHomeCharCap", {60, 136, 53, 20});
    EDHomeItemCap = &edit("EDHomeItemCap", {136, 136, 53, 20});
    CBMate = &list("CBMate", {60, 208, 149, 20});
    EDFather = &edit("EDFather", {60, 160, 105, 20});
    EDFatherCode = &edit("EDFatherCode", {168, 160, 41, 20});
    EDMother = &edit("EDMother", {60, 184, 105, 20});
    EDMotherCode = &edit("EDMotherCode", {168, 184, 41, 20});
    LBChild = &Add<ui::ListBox>("LBChild", page, ui::Rect{60, 232, 149, 61});
    LBChild->Add("???");
    CBStay = &list("CBStay", {60, 88, 149, 20});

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
    Label28->SetCaption(r.Name());
    // The held items first: the equipment lists are built from them, and a list's selection
    // must refer to its new entries.
    FillHeldList();
    for (const FieldControl& bound : fieldControls_) FillField(bound);
    EDShirk->SetText(Decimal(Evasion(r)));
    FillRelations(slot);
}

void TForm1::FillHeldList() {
    const CharRecord& r = state_.CurrentChar;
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
        LBHold->Add(HeldLine(k, name, item.ItemNumber()));
        for (ui::ComboBox* list : EquipLists()) list->Add(name);
    }
    LBHold->SetItemIndex(heldLine);
    LBHold->EndUpdate();
    for (ui::ComboBox* list : EquipLists()) list->EndUpdate();
}

void TForm1::FillField(const FieldControl& bound) {
    const CharRecord& r = state_.CurrentChar;
    const CharField& field = *bound.field;
    if (auto* edit = dynamic_cast<ui::Edit*>(bound.control)) {
        if (field.kind == CharFieldKind::Text)
            edit->SetText(field.Text(r));
        else
            edit->SetText(field.hex ? FormatText("$%x", {field.Number(r)}) : Decimal(field.Number(r, bound.index)));
    } else if (auto* list = dynamic_cast<ui::ComboBox*>(bound.control)) {
        std::int32_t value = field.Number(r, bound.index);
        if (field.list == ValueList::OccupiedSlots) {
            int entry = value == -1 ? 0 : -1;
            for (std::size_t k = 0; k < mateSlots_.size(); ++k)
                if (mateSlots_[k] == value) entry = static_cast<int>(k) + 1;
            list->SetItemIndex(entry < list->Count() ? entry : -1);
        } else {
            SelectValue(*list, value, field.listOffset);
        }
    } else if (auto* grid = dynamic_cast<ui::StringGrid*>(bound.control)) {
        // Column c, row r of the grid is element (c - 1) x rows + (r - 1) of the field.
        const int rows = field.count / field.columns;
        grid->BeginUpdate();
        for (int c = 1; c <= field.columns; ++c)
            for (int row = 1; row <= rows; ++row)
                grid->SetCell(c, row, Decimal(field.Number(r, (c - 1) * rows + row - 1)));
        grid->EndUpdate();
    }
}

void TForm1::GatherField(const FieldControl& bound) {
    CharRecord& r = state_.CurrentChar;
    const CharField& field = *bound.field;
    if (auto* edit = dynamic_cast<ui::Edit*>(bound.control)) {
        if (field.kind == CharFieldKind::Text)
            field.SetText(r, edit->text());
        else
            field.SetNumber(r, TextToInt(edit->text()), bound.index);
    } else if (auto* list = dynamic_cast<ui::ComboBox*>(bound.control)) {
        int entry = list->itemIndex();
        if (field.list == ValueList::OccupiedSlots) {
            if (entry == 0)
                field.SetNumber(r, -1);
            else if (entry > 0 && entry <= static_cast<int>(mateSlots_.size()))
                field.SetNumber(r, mateSlots_[static_cast<std::size_t>(entry - 1)]);
        } else {
            field.SetNumber(r, ChosenValue(*list, field.listOffset, field.Number(r, bound.index)), bound.index);
        }
    } else if (auto* grid = dynamic_cast<ui::StringGrid*>(bound.control)) {
        const int rows = field.count / field.columns;
        for (int c = 1; c <= field.columns; ++c)
            for (int row = 1; row <= rows; ++row)
                field.SetNumber(r, TextToInt(grid->Cell(c, row)), (c - 1) * rows + row - 1);
    }
}

bool TForm1::GatherPages() {
    const CharRecord before = state_.CurrentChar;
    for (const FieldControl& bound : fieldControls_) GatherField(bound);
    return state_.CurrentChar != before;
}

const TForm1::FieldControl* TForm1::FieldControlOf(const ui::Control& control) const {
    for (const FieldControl& bound : fieldControls_)
        if (bound.control == &control) return &bound;
    return nullptr;
}

ui::Control* TForm1::ControlOfField(const CharField& field) const {
    for (const FieldControl& bound : fieldControls_)
        if (bound.field == &field) return bound.control;
    return nullptr;
}

void TForm1::SGPropExit(ui::Control& sender) {
    int slot = SelectedSlot(*LBCharList);
    if (slot < 0) return;
    // The alignment pairs add up to 100: leaving one sets its partner.
    const FieldControl* bound = FieldControlOf(sender);
    const CharField* partnerField = bound ? AlignmentPartner(*bound->field) : nullptr;
    if (partnerField) {
        auto& left = static_cast<ui::Edit&>(sender);
        std::optional<std::int32_t> value = StrictTextToInt(left.text());
        if (!value) {
            std::string caption = Cp932("KOVA - ") + PathToCp932(state_.SaveDataPath).value_or("");
            ui::Inform(desktop(), FormatText("'%s' is not a valid integer value", {left.text()}), caption,
                       ui::MessageIcon::Error);
            AbortFocusChange();  // the field keeps the focus until it holds a number
            return;
        }
        static_cast<ui::Edit*>(ControlOfField(*partnerField))->SetText(Decimal(AlignmentPartnerValue(*value)));
    }
    if (GatherPages()) {
        RecomputeDerived();
        FillPages(slot);
    }
}

}  // namespace kova
