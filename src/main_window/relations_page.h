// The page "関係": the party, the likes and the fame of the character being edited, with the
// spin buttons that step a like or a fame value, and the jump from a party or like entry to
// that character.
#pragma once

#include "editing/app_state.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/form.h"

namespace kova {

class CharList;

class RelationsPage {
public:
    RelationsPage(ui::Form& form, ui::TabPage& page, AppState& state, ui::Desktop& desktop, CharList& charList);

    // Both spin buttons, the likes' and the fame's.
    void SPNLikeUpClick(ui::Control& sender);
    void SPNLikeDownClick(ui::Control& sender);

private:
    // The relations of the record as the character the list selects (else the one loaded):
    // its party is that slot's.
    void FillRelations(bool keepSelections);
    void StepRelation(ui::SpinButton& spin, bool down);
    // The entry of the like (of slot `place`) or fame (of city `place`) a step changed.
    void ShowStepped(int place, bool fame);

    AppState& state_;
    ui::Desktop& desktop_;
    CharList& charList_;
    ui::ListBox& LBParty;
    ui::ListBox& LBLike;
    ui::SpinButton& SPNLike;
    ui::ListBox& LBFame;
    ui::SpinButton& SPNFame;
};

}  // namespace kova
