#include "main_window/char_pages.h"

#include "formats/char_rules.h"
#include "main_window/char_list.h"
#include "main_window/held_items.h"
#include "main_window/page_words.h"
#include "main_window/relations_page.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"
#include "text/path_text.h"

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

CharPages::CharPages(const CharPagesControls& controls, AppState& state, ui::Desktop& desktop, CharList& charList,
                     HeldItems& heldItems, RelationsPage& relations)
    : CharPagesControls(controls),
      state_(state),
      desktop_(desktop),
      charList_(charList),
      heldItems_(heldItems),
      relations_(relations) {
    BindPageFields();
}

void CharPages::BindPageFields() {
    namespace f = char_field;
    // In the order of the pages' tables, which is the order of the fill.
    fieldControls_ = {
        {&EDNickName, &f::NickName},
        {&EDName, &f::Name},
        {&EDStat, &f::Status},
        {&EDAge, &f::Age},
        {&CBSex, &f::Sex},
        {&CBSymbol, &f::Symbol},
        {&CBMark, &f::Mark},
        {&EDGold, &f::Gold},
        {&EDHealth, &f::Health},
        {&EDMagic, &f::Magic},
        {&EDHealthMax, &f::HealthMax},
        {&EDMagicMax, &f::MagicMax},
        {&EDCosmosAtk, &f::CosmosAtk},
        {&EDCaosAtk, &f::CaosAtk},
        {&EDGoodAtk, &f::GoodAtk},
        {&EDEvilAtk, &f::EvilAtk},
        {&EDCosmosDef, &f::CosmosDef},
        {&EDCaosDef, &f::CaosDef},
        {&EDGoodDef, &f::GoodDef},
        {&EDEvilDef, &f::EvilDef},
        {&SGProp, &f::Ability},
        {&EDAttack, &f::Attack},
        {&EDDeffence, &f::Deffence},

        {&EDBirthMon, &f::BirthMon},
        {&EDBirthDay, &f::BirthDay},
        {&EDLife, &f::Life},
        {&CBCountry, &f::Country},
        {&CBCIty, &f::City},
        {&CBHome, &f::Home},
        {&CBHomeLevel, &f::HomeLevel},
        {&EDHomeCharCap, &f::HomeCharCap},
        {&EDHomeItemCap, &f::HomeItemCap},
        {&CBMate, &f::Mate},
        {&EDFather, &f::Father},
        {&EDFatherCode, &f::FatherCode},
        {&EDMother, &f::Mother},
        {&EDMotherCode, &f::MotherCode},
        {&CBStay, &f::Stay},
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

void CharPages::LabelAbilityGrid() {
    for (int c = 1; c <= 6; ++c) SGProp.SetCell(c, 0, Cp932(kAbilityColumns[static_cast<std::size_t>(c - 1)]));
    for (int r = 1; r <= 4; ++r) SGProp.SetCell(0, r, Cp932(kAbilityRows[static_cast<std::size_t>(r - 1)]));
}

const std::string& CharPages::ShownName() const { return Label28.caption(); }

void CharPages::ListMates(const std::vector<SlotName>& occupied) {
    CBMate.BeginUpdate();
    CBMate.Clear();
    CBMate.Add(Cp932(kNoMate));
    mateSlots_.clear();
    for (const SlotName& entry : occupied) {
        CBMate.Add(entry.name);
        mateSlots_.push_back(entry.slot);
    }
    CBMate.EndUpdate();
}

void CharPages::FillPages(int slot) {
    const CharRecord& r = state_.CurrentChar;
    Label28.SetCaption(r.Name());
    // The held items first: the equipment lists are built from them, and a list's selection
    // must refer to its new entries.
    heldItems_.FillHeldList();
    FillEquipLists();
    for (const FieldControl& bound : fieldControls_) FillField(bound);
    EDShirk.SetText(Decimal(Evasion(r)));
    relations_.FillRelations(slot);
}

void CharPages::FillEquipLists() {
    const CharRecord& r = state_.CurrentChar;
    for (ui::ComboBox* list : EquipLists()) {
        list->BeginUpdate();
        list->Clear();
        list->Add(Cp932(kNotEquipped));
    }
    for (int k = 1; k <= CharRecord::HeldCount; ++k) {
        const std::string name = ShownItemName(r.Held(k));
        for (ui::ComboBox* list : EquipLists()) list->Add(name);
    }
    for (ui::ComboBox* list : EquipLists()) list->EndUpdate();
}

void CharPages::ReplaceEquipEntry(int k, const std::string& name) {
    for (ui::ComboBox* list : EquipLists())
        if (k < list->Count()) list->SetEntry(k, name);
}

void CharPages::FillField(const FieldControl& bound) {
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

void CharPages::GatherField(const FieldControl& bound) {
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

bool CharPages::GatherPages() {
    const CharRecord before = state_.CurrentChar;
    for (const FieldControl& bound : fieldControls_) GatherField(bound);
    return state_.CurrentChar != before;
}

const CharPages::FieldControl* CharPages::FieldControlOf(const ui::Control& control) const {
    for (const FieldControl& bound : fieldControls_)
        if (bound.control == &control) return &bound;
    return nullptr;
}

ui::Control* CharPages::ControlOfField(const CharField& field) const {
    for (const FieldControl& bound : fieldControls_)
        if (bound.field == &field) return bound.control;
    return nullptr;
}

void CharPages::EDNickNameChange(ui::Control&) { state_.Modified = true; }

bool CharPages::SGPropExit(ui::Control& sender) {
    int slot = charList_.SelectedSlot();
    if (slot < 0) return true;
    // The alignment pairs add up to 100: leaving one sets its partner.
    const FieldControl* bound = FieldControlOf(sender);
    const CharField* partnerField = bound ? AlignmentPartner(*bound->field) : nullptr;
    if (partnerField) {
        auto& left = static_cast<ui::Edit&>(sender);
        std::optional<std::int32_t> value = StrictTextToInt(left.text());
        if (!value) {
            std::string caption = Cp932("KOVA - ") + PathToCp932(state_.SaveDataPath).value_or("");
            ui::Inform(desktop_, FormatText("'%s' is not a valid integer value", {left.text()}), caption,
                       ui::MessageIcon::Error);
            return false;  // the field keeps the focus until it holds a number
        }
        static_cast<ui::Edit*>(ControlOfField(*partnerField))->SetText(Decimal(AlignmentPartnerValue(*value)));
    }
    const CharRecord before = state_.CurrentChar;
    if (GatherPages()) {
        relations_.RecomputeDerived();
        FillPages(slot);
        state_.History.Record(before, state_.CurrentChar);
    }
    return true;
}

}  // namespace kova
