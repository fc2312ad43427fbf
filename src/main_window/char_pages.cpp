/*
 * Builds the ability and family pages and keeps their controls in step with the session's record.
 * fieldControls_ pairs each bound control with its CharField, and preparing, wiring, filling and
 * storing all work from that list. Typing reaches the session through FieldTyped and leaving a
 * control through LeaveField, both with bytes from ValueToStore; the session's notices come back
 * to FillPages. The pages must be built before WireFields runs, because its handlers hold
 * references to the list's entries.
 */
#include "main_window/char_pages.h"

#include "formats/char_rules.h"
#include "main_window/page_label.h"
#include "main_window/page_words.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"
#include "text/path_text.h"

namespace kova {
CharPages::CharPages(ui::Form& form, ui::TabPage& abilityPage, ui::TabPage& familyPage, AppState& state,
                     ui::Desktop& desktop)
    : state_(state), desktop_(desktop), Label28(form.Add<ui::Label>("Label28", nullptr, ui::Rect{420, 280, 42, 12})) {
    // Never shown by this code, yet FillPages keeps the character's name in it.
    Label28.SetVisible(false);
    BuildAbilityPage(form, abilityPage);
    BuildFamilyPage(form, familyPage);
    for (const FieldControl& bound : fieldControls_) PrepareFieldControl(bound);
    LabelAbilityGrid();
    WireFields(form);
    // The mates come from the save's list and the pages from the session's record. A fill hands
    // mateSlots_ to FillField, so the list has to be current before a record is loaded; CharList
    // keeps that order by opening the document first.
    state_.Document.Subscribe([this] { ListMates(state_.Document.Occupied()); });
    state_.Session.Subscribe([this](EditSession::Notice) { FillPages(); });
}

void CharPages::BuildAbilityPage(ui::Form& form, ui::TabPage& page) {
    namespace f = char_field;
    // Creates an edit control and binds it. The address of `bound` is stored, so the field must
    // outlive the pages, and ControlOfField later finds it by that address.
    auto field = [&](const char* name, ui::Rect r, const CharField& bound) -> ui::Edit& {
        auto& edit = form.Add<ui::Edit>(name, &page, r);
        fieldControls_.push_back({&edit, &bound});
        return edit;
    };
    auto list = [&](const char* name, ui::Rect r, const CharField& bound) {
        fieldControls_.push_back({&form.Add<ui::ComboBox>(name, &page, r), &bound});
    };
    // In the order of the tab key, which is the order of the fill.
    field("EDNickName", {36, 16, 125, 20}, f::NickName);
    field("EDName", {36, 40, 125, 20}, f::Name);
    field("EDStat", {196, 16, 33, 20}, f::Status);
    field("EDAge", {196, 40, 33, 20}, f::Age);
    list("CBSex", {36, 64, 41, 20}, f::Sex);
    list("CBSymbol", {152, 64, 77, 20}, f::Symbol);
    list("CBMark", {36, 88, 77, 20}, f::Mark);
    field("EDGold", {36, 112, 77, 20}, f::Gold);
    field("EDHealth", {36, 136, 37, 20}, f::Health);
    field("EDMagic", {36, 160, 37, 20}, f::Magic);
    field("EDHealthMax", {76, 136, 37, 20}, f::HealthMax);
    field("EDMagicMax", {76, 160, 37, 20}, f::MagicMax);
    field("EDCosmosAtk", {168, 88, 29, 20}, f::CosmosAtk).SetHint("MAX 100");
    field("EDCaosAtk", {168, 112, 29, 20}, f::CaosAtk).SetHint("MAX 100");
    field("EDGoodAtk", {168, 136, 29, 20}, f::GoodAtk).SetHint("MAX 100");
    field("EDEvilAtk", {168, 160, 29, 20}, f::EvilAtk).SetHint("MAX 100");
    // The hint the right-hand alignment fields have always had.
    field("EDCosmosDef", {200, 88, 29, 20}, f::CosmosDef).SetHint("???");
    field("EDCaosDef", {200, 112, 29, 20}, f::CaosDef).SetHint("???");
    field("EDGoodDef", {200, 136, 29, 20}, f::GoodDef).SetHint("???");
    field("EDEvilDef", {200, 160, 29, 20}, f::EvilDef).SetHint("???");

    // Seven columns of 30 make 210 and five rows of 18 make 90, which leaves 7 and 5 pixels of the
    // 217 x 95 area, so the grid does without scroll bars. Row 0 and column 0 are for headings;
    // the values fill the remaining 6 x 4 cells.
    SGProp = &form.Add<ui::StringGrid>("SGProp", &page, ui::Rect{12, 184, 217, 95});
    SGProp->defaultColWidth = 30;
    SGProp->defaultRowHeight = 18;
    SGProp->SetSize(7, 5);
    for (int c = 0; c < 7; ++c) SGProp->SetColWidth(c, 30);
    for (int r = 0; r < 5; ++r) SGProp->SetRowHeight(r, 18);
    SGProp->scrollBars = ui::ScrollBars::None;
    SGProp->SetEditable(true);
    // The whole grid is bound as one field, so changing a single cell stores the ability values
    // together.
    fieldControls_.push_back({SGProp, &f::Ability});

    field("EDAttack", {40, 288, 41, 20}, f::Attack);
    field("EDDeffence", {108, 288, 41, 20}, f::Deffence);
    // Not bound to a field: evasion is worked out from the record, so FillPages and WireFields
    // treat this control separately.
    EDShirk = &form.Add<ui::Edit>("EDShirk", &page, ui::Rect{176, 288, 41, 20});

    AddLabel(form, &page, "称号", 8, 20);
    AddLabel(form, &page, "名前", 8, 44);
    AddLabel(form, &page, "状態", 168, 20);
    AddLabel(form, &page, "年齢", 168, 44);
    AddLabel(form, &page, "性別", 8, 68);
    AddLabel(form, &page, "シンボル", 100, 68);
    AddLabel(form, &page, "特徴", 8, 92);
    AddLabel(form, &page, "お金", 8, 116);
    AddLabel(form, &page, "体力", 8, 140);
    AddLabel(form, &page, "魔力", 8, 164);
    AddLabel(form, &page, "秩", 152, 92);
    AddLabel(form, &page, "混", 152, 116);
    AddLabel(form, &page, "善", 152, 140);
    AddLabel(form, &page, "悪", 152, 164);
    AddLabel(form, &page, "攻", 24, 292);
    AddLabel(form, &page, "防", 92, 292);
    AddLabel(form, &page, "回", 160, 292);
}

void CharPages::BuildFamilyPage(ui::Form& form, ui::TabPage& page) {
    namespace f = char_field;
    auto field = [&](const char* name, ui::Rect r, const CharField& bound) {
        fieldControls_.push_back({&form.Add<ui::Edit>(name, &page, r), &bound});
    };
    auto list = [&](const char* name, ui::Rect r, const CharField& bound) -> ui::ComboBox& {
        auto& combo = form.Add<ui::ComboBox>(name, &page, r);
        fieldControls_.push_back({&combo, &bound});
        return combo;
    };
    field("EDBirthMon", {60, 16, 25, 20}, f::BirthMon);
    field("EDBirthDay", {104, 16, 25, 20}, f::BirthDay);
    field("EDLife", {176, 16, 33, 20}, f::Life);
    list("CBCountry", {60, 40, 149, 20}, f::Country);
    // Spelled so, like EDDeffence: the names tests and the accessibility tree use.
    list("CBCIty", {60, 64, 149, 20}, f::City);
    list("CBHome", {60, 112, 89, 20}, f::Home);
    list("CBHomeLevel", {152, 112, 57, 20}, f::HomeLevel);
    field("EDHomeCharCap", {60, 136, 53, 20}, f::HomeCharCap);
    field("EDHomeItemCap", {136, 136, 53, 20}, f::HomeItemCap);
    // Kept as a member because ListMates refills its choices whenever the document gives notice.
    CBMate = &list("CBMate", {60, 208, 149, 20}, f::Mate);
    field("EDFather", {60, 160, 105, 20}, f::Father);
    field("EDFatherCode", {168, 160, 41, 20}, f::FatherCode);
    field("EDMother", {60, 184, 105, 20}, f::Mother);
    field("EDMotherCode", {168, 184, 41, 20}, f::MotherCode);
    LBChild = &form.Add<ui::ListBox>("LBChild", &page, ui::Rect{60, 232, 149, 61});
    LBChild->Add("???");  // its one fixed entry, not a placeholder to fill: no field lists the children
    list("CBStay", {60, 88, 149, 20}, f::Stay);

    AddLabel(form, &page, "誕生日", 16, 20);
    AddLabel(form, &page, "月", 84, 20);
    AddLabel(form, &page, "日", 132, 20);
    AddLabel(form, &page, "寿命", 148, 20);
    AddLabel(form, &page, "出身国", 16, 44);
    AddLabel(form, &page, "出身地", 16, 68);
    AddLabel(form, &page, "滞在地", 16, 92);
    AddLabel(form, &page, "家", 16, 116);
    AddLabel(form, &page, "人", 116, 140);
    AddLabel(form, &page, "個", 192, 140);
    AddLabel(form, &page, "父親", 16, 164);
    AddLabel(form, &page, "母親", 16, 188);
    AddLabel(form, &page, "配偶者", 16, 212);
    AddLabel(form, &page, "子供", 16, 236);
}

// Each typed handler refers to its own entry of fieldControls_, so no entry may be added, moved or
// removed after this has run.
void CharPages::WireFields(ui::Form& form) {
    // Every control of the two pages: what it holds is typing until it is left, which commits it.
    auto left = [this, &form](ui::Control& sender) {
        // A false answer means the text could not be taken, and the focus then stays on the
        // control being left.
        if (!SGPropExit(sender)) form.AbortFocusChange();
    };
    for (const FieldControl& bound : fieldControls_) {
        bound.control->OnExit.Set(left);
        auto typed = [this, &bound](ui::Control&) {
            // SGPropExit writes the partner's text itself, which would otherwise arrive here as
            // typing in the partner field.
            if (!settingPartner_) state_.Session.FieldTyped(ValueToStore(bound));
        };
        // The grid is neither an edit nor a combo box, so both casts give null for it and its
        // typing is wired through OnSetEditText below.
        if (auto* edit = dynamic_cast<ui::Edit*>(bound.control)) edit->OnChange.Set(typed);
        if (auto* list = dynamic_cast<ui::ComboBox*>(bound.control)) list->OnChange.Set(typed);
        bound.control->undoByForm = true;
    }
    SGProp->OnSetEditText.Set([this](ui::Control&, int, int, const std::string&) {
        // The lookup cannot come back null, because BuildAbilityPage has put the grid into
        // fieldControls_.
        state_.Session.FieldTyped(ValueToStore(*FieldControlOf(*SGProp)));
    });
    // Evasion and the child list show nothing they could store, yet a change there has always
    // counted as an edit.
    auto counted = [this](ui::Control&) { state_.Session.EditWithoutChange(); };
    EDShirk->OnExit.Set(left);
    EDShirk->undoByForm = true;
    LBChild->OnExit.Set(left);
    EDShirk->OnChange.Set(counted);
    LBChild->OnClick.Set(counted);
}

// Gives the byte ranges a control's content would store, without changing the session's record. An
// alignment field holding a number yields a second range for its partner: 30 typed on one side
// brings 70 for the other. Text that is no number leaves the partner's range out, so half-typed
// input does not disturb it.
FieldBytes CharPages::ValueToStore(const FieldControl& bound) const {
    const CharRecord& record = state_.Session.Record();
    FieldBytes value = ValueOf(bound, record, mateSlots_);
    // An alignment value that is a number sets its partner, as leaving the field does.
    if (const CharField* partner = AlignmentPartner(*bound.field)) {
        if (std::optional<std::int32_t> number = StrictTextToInt(static_cast<ui::Edit&>(*bound.control).text())) {
            // SetNumber writes the partner's value in the record's own form into a copy, and
            // exactly `size` bytes from `offset` are then cut out of that copy.
            CharRecord scratch = record;
            partner->SetNumber(scratch, AlignmentPartnerValue(*number));
            const auto begin = scratch.bytes().begin() + static_cast<std::ptrdiff_t>(partner->offset);
            value.push_back({partner->offset, {begin, begin + static_cast<std::ptrdiff_t>(partner->size)}});
        }
    }
    return value;
}

// The headings start at cell 1 while their arrays start at 0, hence the c - 1 and r - 1. The
// corner cell stays unset.
void CharPages::LabelAbilityGrid() {
    for (int c = 1; c <= 6; ++c) SGProp->SetCell(c, 0, Cp932(kAbilityColumns[static_cast<std::size_t>(c - 1)]));
    for (int r = 1; r <= 4; ++r) SGProp->SetCell(0, r, Cp932(kAbilityRows[static_cast<std::size_t>(r - 1)]));
}

// The first choice is "no mate", so choice n stands for mateSlots_[n - 1]: the third name shown,
// choice 3, is the slot at index 2. Names alone could not tell two characters with the same name
// apart, so both lists are rebuilt together and in the same order.
void CharPages::ListMates(const std::vector<SlotName>& occupied) {
    CBMate->BeginUpdate();
    CBMate->Clear();
    CBMate->Add(Cp932(kNoMate));
    mateSlots_.clear();
    for (const SlotName& entry : occupied) {
        CBMate->Add(entry.name);
        mateSlots_.push_back(entry.slot);
    }
    CBMate->EndUpdate();
}

// Runs on every notice of the session, whatever its kind, and refills all bound controls from the
// record in the order they were built.
void CharPages::FillPages() {
    const CharRecord& r = state_.Session.Record();
    Label28.SetCaption(r.Name());
    for (const FieldControl& bound : fieldControls_) FillField(bound, r, mateSlots_);
    EDShirk->SetText(FormatText("%d", {Evasion(r)}));
}

// Null for a control without a field, such as EDShirk or LBChild. The pointer leads into
// fieldControls_ itself.
const FieldControl* CharPages::FieldControlOf(const ui::Control& control) const {
    for (const FieldControl& bound : fieldControls_)
        if (bound.control == &control) return &bound;
    return nullptr;
}

// Fields are compared by address, so the caller must pass the very object that was bound; an equal
// copy would not be found.
ui::Control* CharPages::ControlOfField(const CharField& field) const {
    for (const FieldControl& bound : fieldControls_)
        if (bound.field == &field) return bound.control;
    return nullptr;
}

// Commits the control being left, for every control of both pages and not just the grid. It
// returns false only when an alignment field holds no number; nothing is stored then and the
// partner keeps its text. With no slot being edited, or for a control without a field, there is
// nothing to commit and the focus may move on.
bool CharPages::SGPropExit(ui::Control& sender) {
    if (state_.EditedSlot() < 0) return true;
    // The alignment pairs add up to 100: leaving one sets its partner.
    const FieldControl* bound = FieldControlOf(sender);
    const CharField* partnerField = bound ? AlignmentPartner(*bound->field) : nullptr;
    if (partnerField) {
        // The cast relies on BuildAbilityPage making the alignment fields as edit controls; a
        // partner shown in another kind of control would break it here and in ValueToStore.
        auto& left = static_cast<ui::Edit&>(sender);
        std::optional<std::int32_t> value = StrictTextToInt(left.text());
        if (!value) {
            // A path that cannot be turned into CP932 leaves just the program's name in the
            // caption, and the message still appears.
            std::string caption = Cp932("KOVA - ") + PathToCp932(state_.Document.Path()).value_or("");
            ui::Inform(desktop_, FormatText("'%s' is not a valid integer value", {left.text()}), caption,
                       ui::MessageIcon::Error);
            return false;  // the field keeps the focus until it holds a number
        }
        // The partner is no typing of its own: it goes in with the field left.
        settingPartner_ = true;
        static_cast<ui::Edit*>(ControlOfField(*partnerField))
            ->SetText(FormatText("%d", {AlignmentPartnerValue(*value)}));
        // Cleared right after the text is set, or later typing in any bound edit or combo box
        // would be ignored.
        settingPartner_ = false;
    }
    // For an alignment field the value carries both halves of the pair, so they reach the session
    // in one call and not one after the other.
    if (bound) state_.Session.LeaveField(ValueToStore(*bound));
    return true;
}

}  // namespace kova
