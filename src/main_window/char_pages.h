// The pages "能力" and "家系": it builds their controls, binds each to its field of the
// record and fills them from the character being edited at each of its notices. What a field
// holds goes to the edit session as typing; leaving the field commits it, an alignment value
// setting its partner first.
#pragma once

#include <string>
#include <vector>

#include "editing/app_state.h"
#include "main_window/field_controls.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/form.h"

namespace kova {

class CharPages {
public:
    CharPages(ui::Form& form, ui::TabPage& abilityPage, ui::TabPage& familyPage, AppState& state, ui::Desktop& desktop);

    // The slot behind each mate-list entry after "[配偶者なし]", in slot order.
    const std::vector<int>& MateSlots() const { return mateSlots_; }

private:
    void BuildAbilityPage(ui::Form& form, ui::TabPage& page);
    void BuildFamilyPage(ui::Form& form, ui::TabPage& page);
    void WireFields(ui::Form& form);
    // The mate list: "[配偶者なし]" and the occupied slots' names, in slot order.
    void ListMates(const std::vector<SlotName>& occupied);
    void FillPages();
    void LabelAbilityGrid();
    // Leaving a page control; false when the field must keep the focus (not a number).
    bool SGPropExit(ui::Control& sender);
    // What the control holds, as leaving it would store it.
    FieldBytes ValueToStore(const FieldControl& bound) const;
    const FieldControl* FieldControlOf(const ui::Control& control) const;
    ui::Control* ControlOfField(const CharField& field) const;

    AppState& state_;
    ui::Desktop& desktop_;
    ui::Label& Label28;  // the name of the character shown
    ui::StringGrid* SGProp = nullptr;
    ui::Edit* EDShirk = nullptr;  // computed, never gathered
    ui::ComboBox* CBMate = nullptr;
    ui::ListBox* LBChild = nullptr;
    std::vector<int> mateSlots_;
    std::vector<FieldControl> fieldControls_;  // in the order of the fill
    bool settingPartner_ = false;
};

}  // namespace kova
