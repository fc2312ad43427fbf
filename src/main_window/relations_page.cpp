#include "main_window/relations_page.h"

#include "dialogs/window_messages.h"
#include "formats/char_rules.h"
#include "formats/value_tables.h"
#include "main_window/char_list.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova {
namespace {

std::string FameLine(int city, std::int32_t fame) {
    return FormatText("%-14s (%3d)", {CityTable()[static_cast<std::size_t>(city)], fame});
}

}  // namespace

RelationsPage::RelationsPage(const RelationsPageControls& controls, AppState& state, ui::Desktop& desktop,
                             const CharList& charList)
    : RelationsPageControls(controls), state_(state), desktop_(desktop), charList_(charList) {}

void RelationsPage::RecomputeDerived() { kova::RecomputeDerived(state_.CurrentChar); }

void RelationsPage::FillRelations(int slot) {
    const CharRecord& r = state_.CurrentChar;
    for (ui::ListBox* list : {&LBParty, &LBLike, &LBFame}) {
        list->BeginUpdate();
        list->Clear();
    }
    for (int s = 0; s < SlotCount; ++s) {
        if (r.Like(s) == -1) continue;
        if (std::optional<std::string> entry = charList_.EntryOfSlot(s))
            LBLike.Add(FormatText("%s (%d)", {*entry, r.Like(s)}));
    }
    if (slot >= 0 && slot < SlotCount) {
        std::uint8_t party = r.Party(slot);
        for (int s = 0; s < SlotCount; ++s) {
            if (r.Party(s) == CharRecord::PartyNone || r.Party(s) != party) continue;
            if (std::optional<std::string> entry = charList_.EntryOfSlot(s)) LBParty.Add(*entry);
        }
    }
    for (int city = 0; city < CharRecord::FameCount; ++city) LBFame.Add(FameLine(city, r.Fame(city)));
    for (ui::ListBox* list : {&LBParty, &LBLike, &LBFame}) list->EndUpdate();
}

void RelationsPage::StepRelation(ui::SpinButton& spin, bool down) {
    bool like = &spin == &SPNLike;
    ui::ListBox& list = like ? LBLike : LBFame;
    int selected = list.itemIndex();
    if (selected < 0) {
        ui::Inform(desktop_,
                   Cp932(like ? "好感度リストから一人選んでください" : "知名度リストからひとつ選んでください"),
                   kInformation);
        return;
    }
    CharRecord& r = state_.CurrentChar;
    const CharRecord before = r;
    auto step = [down](std::int32_t value) {
        if (down) return value > 0 ? value - 1 : value;
        return value < 100 ? value + 1 : value;
    };
    if (like) {
        int s = charList_.SlotOfEntry(list.Entry(selected));
        if (s < 0 || s >= SlotCount) return;
        r.SetLike(s, step(r.Like(s)));
        list.SetEntry(selected, FormatText("%s (%d)", {charList_.EntryOfSlot(s).value_or(""), r.Like(s)}));
    } else {
        if (selected >= CharRecord::FameCount) return;
        r.SetFame(selected, step(r.Fame(selected)));
        list.SetEntry(selected, FameLine(selected, r.Fame(selected)));
    }
    state_.Modified = true;
    state_.History.Record(before, r);
}

void RelationsPage::SPNLikeUpClick(ui::Control& sender) { StepRelation(static_cast<ui::SpinButton&>(sender), false); }
void RelationsPage::SPNLikeDownClick(ui::Control& sender) { StepRelation(static_cast<ui::SpinButton&>(sender), true); }

}  // namespace kova
