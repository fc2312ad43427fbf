// The pages "能力", "家系" and the equipment lists of "持ち物": each control bound to its
// field of the record, the fill from CurrentChar, the gather back into it, and the exit cycle
// (leaving a field gathers, recomputes and refills; an alignment value sets its partner).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/app_state.h"
#include "formats/char_field_table.h"
#include "formats/save_data_file.h"
#include "ui/controls.h"
#include "ui/desktop.h"

namespace kova {

class CharList;
class RelationsPage;
class HeldItems;

struct CharPagesControls {
    ui::Label& Label28;  // the name of the character shown, for the write-back's question
    // "能力"
    ui::Edit& EDNickName;
    ui::Edit& EDName;
    ui::Edit& EDStat;
    ui::Edit& EDAge;
    ui::ComboBox& CBSex;
    ui::ComboBox& CBSymbol;
    ui::ComboBox& CBMark;
    ui::Edit& EDGold;
    ui::Edit& EDHealth;
    ui::Edit& EDMagic;
    ui::Edit& EDHealthMax;
    ui::Edit& EDMagicMax;
    ui::Edit& EDCosmosAtk;
    ui::Edit& EDCaosAtk;
    ui::Edit& EDGoodAtk;
    ui::Edit& EDEvilAtk;
    ui::Edit& EDCosmosDef;
    ui::Edit& EDCaosDef;
    ui::Edit& EDGoodDef;
    ui::Edit& EDEvilDef;
    ui::StringGrid& SGProp;
    ui::Edit& EDAttack;
    ui::Edit& EDDeffence;
    ui::Edit& EDShirk;
    // "家系"
    ui::Edit& EDBirthMon;
    ui::Edit& EDBirthDay;
    ui::Edit& EDLife;
    ui::ComboBox& CBCountry;
    ui::ComboBox& CBCIty;
    ui::ComboBox& CBHome;
    ui::ComboBox& CBHomeLevel;
    ui::Edit& EDHomeCharCap;
    ui::Edit& EDHomeItemCap;
    ui::ComboBox& CBMate;
    ui::Edit& EDFather;
    ui::Edit& EDFatherCode;
    ui::Edit& EDMother;
    ui::Edit& EDMotherCode;
    ui::ComboBox& CBStay;
    // "持ち物": weapon, shield, helmet, armour, other
    ui::ComboBox& CBWeapon;
    ui::ComboBox& CBShield;
    ui::ComboBox& CBHelmet;
    ui::ComboBox& CBArmour;
    ui::ComboBox& CBMisc;
};

class CharPages : private CharPagesControls {
public:
    CharPages(const CharPagesControls& controls, AppState& state, ui::Desktop& desktop, CharList& charList,
              HeldItems& heldItems, RelationsPage& relations);

    // Every page control's change: the record is modified.
    void EDNickNameChange(ui::Control& sender);
    // Leaving a page control; false when the field must keep the focus (not a number).
    bool SGPropExit(ui::Control& sender);

    // The pages, the held items and the relations from CurrentChar, as the character of `slot`.
    void FillPages(int slot);
    // The pages into CurrentChar: true when that changed the record.
    bool GatherPages();
    // The mate list: "[配偶者なし]" and the occupied slots' names, in slot order.
    void ListMates(const std::vector<SlotName>& occupied);
    // The slot behind each mate-list entry after "[配偶者なし]", in slot order.
    const std::vector<int>& MateSlots() const { return mateSlots_; }
    // Held item k's entry in the equipment lists, keeping their selections.
    void ReplaceEquipEntry(int k, const std::string& name);
    // The headings of the ability grid.
    void LabelAbilityGrid();
    // The name of the character the pages show.
    const std::string& ShownName() const;

private:
    // A page control and the record field it shows; `index` is the element of an array field.
    struct FieldControl {
        ui::Control* control;
        const CharField* field;
        int index = 0;
    };
    void BindPageFields();
    void FillEquipLists();
    void FillField(const FieldControl& bound);
    void GatherField(const FieldControl& bound);
    const FieldControl* FieldControlOf(const ui::Control& control) const;
    ui::Control* ControlOfField(const CharField& field) const;
    std::array<ui::ComboBox*, 5> EquipLists() { return {&CBWeapon, &CBShield, &CBHelmet, &CBArmour, &CBMisc}; }

    AppState& state_;
    ui::Desktop& desktop_;
    CharList& charList_;
    HeldItems& heldItems_;
    RelationsPage& relations_;
    std::vector<int> mateSlots_;
    std::vector<FieldControl> fieldControls_;  // in the order of the fill
};

}  // namespace kova
