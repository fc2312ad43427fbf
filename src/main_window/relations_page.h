// The derived values of CurrentChar (the game's arithmetic is in formats/char_rules) and the
// page "関係": the party, the likes and the fame, with the spin buttons that step them.
#pragma once

#include "dialogs/app_state.h"
#include "ui/controls.h"
#include "ui/desktop.h"

namespace kova {

class CharList;

struct RelationsPageControls {
    ui::ListBox& LBParty;
    ui::ListBox& LBLike;
    ui::SpinButton& SPNLike;
    ui::ListBox& LBFame;
    ui::SpinButton& SPNFame;
};

class RelationsPage : private RelationsPageControls {
public:
    RelationsPage(const RelationsPageControls& controls, AppState& state, ui::Desktop& desktop,
                  const CharList& charList);

    // Both spin buttons, the likes' and the fame's.
    void SPNLikeUpClick(ui::Control& sender);
    void SPNLikeDownClick(ui::Control& sender);

    void RecomputeDerived();
    // The relations of CurrentChar as the character of `slot`: its party is that slot's.
    void FillRelations(int slot);

private:
    void StepRelation(ui::SpinButton& spin, bool down);

    AppState& state_;
    ui::Desktop& desktop_;
    const CharList& charList_;
};

}  // namespace kova
