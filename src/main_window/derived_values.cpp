// The derived values of CurrentChar (the game's arithmetic is in formats/char_rules) and the
// page "関係": party, likes and fame, with the spin buttons that step them.
#include "formats/char_rules.h"
#include "formats/cp932.h"
#include "formats/format_text.h"
#include "formats/value_tables.h"
#include "main_window/form1.h"

namespace kova {
namespace {

// The city indexes the table unchecked, so callers keep it from 0 to FameCount - 1. The fill and
// the step share this format, so a stepped line looks like a filled one.
std::string FameLine(int city, std::int32_t fame) {
    return FormatText("%-14s (%3d)", {CityTable()[static_cast<std::size_t>(city)], fame});
}

}  // namespace

// Both spin buttons get the same two handlers; StepRelation tells them apart by address. LBFame
// gets no double-click jump because its lines stand for cities, not characters.
void TForm1::BuildRelationsPage() {
    ui::Control* page = PageRelations;
    LBParty = &Add<ui::ListBox>("LBParty", page, ui::Rect{4, 24, 225, 85});
    LBLike = &Add<ui::ListBox>("LBLike", page, ui::Rect{4, 132, 197, 77});
    SPNLike = &Add<ui::SpinButton>("SPNLike", page, ui::Rect{208, 132, 20, 37});
    LBFame = &Add<ui::ListBox>("LBFame", page, ui::Rect{4, 232, 197, 77});
    SPNFame = &Add<ui::SpinButton>("SPNFame", page, ui::Rect{208, 232, 20, 37});
    AddLabel(page, "パーティー？：", 4, 8);
    AddLabel(page, "好感度？：", 4, 116);
    AddLabel(page, "知名度：", 4, 216);

    auto jump = [this](ui::Control& sender) { LBKeepDblClick(sender); };
    LBParty->OnDblClick.Set(jump);
    LBLike->OnDblClick.Set(jump);
    for (ui::SpinButton* spin : {SPNLike, SPNFame}) {
        spin->OnUpClick.Set([this](ui::Control& sender) { SPNLikeUpClick(sender); });
        spin->OnDownClick.Set([this](ui::Control& sender) { SPNLikeDownClick(sender); });
    }
}

// The qualifier is needed: inside the class the plain name finds this member, which takes no
// argument, and hides the free function.
void TForm1::RecomputeDerived() { kova::RecomputeDerived(state_.CurrentChar); }

// `slot` is the place of the character shown and matters to the party list only. Outside 0 to
// SlotCount - 1 that list stays empty, while likes and fame are still filled.
void TForm1::FillRelations(int slot) {
    const CharRecord& r = state_.CurrentChar;
    for (ui::ListBox* list : {LBParty, LBLike, LBFame}) {
        list->BeginUpdate();
        list->Clear();
    }
    for (int s = 0; s < SlotCount; ++s) {
        // A like of -1 gets no line, so a line's index is not its slot; StepRelation has to find
        // the slot from the entry's text.
        if (r.Like(s) == -1) continue;
        if (std::optional<std::string> entry = EntryOfSlot(s)) LBLike->Add(FormatText("%s (%d)", {*entry, r.Like(s)}));
    }
    if (slot >= 0 && slot < SlotCount) {
        std::uint8_t party = r.Party(slot);
        for (int s = 0; s < SlotCount; ++s) {
            // Without the PartyNone test, a character in no party would be listed with everyone
            // else in none. The slot itself passes both tests when it has a party.
            if (r.Party(s) == CharRecord::PartyNone || r.Party(s) != party) continue;
            if (std::optional<std::string> entry = EntryOfSlot(s)) LBParty->Add(*entry);
        }
    }
    // Every city gets a line, in order, so the line index is the city index that StepRelation
    // uses.
    for (int city = 0; city < CharRecord::FameCount; ++city) LBFame->Add(FameLine(city, r.Fame(city)));
    for (ui::ListBox* list : {LBParty, LBLike, LBFame}) list->EndUpdate();
}

void TForm1::StepRelation(ui::SpinButton& spin, bool down) {
    bool like = &spin == SPNLike;
    ui::ListBox& list = like ? *LBLike : *LBFame;
    int selected = list.itemIndex();
    if (selected < 0) {
        ui::Inform(desktop(), Cp932(like ? "好感度リストから一人選んでください" : "知名度リストからひとつ選んでください"),
                   kInformation);
        return;
    }
    CharRecord& r = state_.CurrentChar;
    // Steps stop at 0 and 100, so stepping down cannot turn a like of 0 into -1, the mark of an
    // unlisted slot. A value already outside moves only towards the range: 120 stays on up and
    // becomes 119 on down.
    auto step = [down](std::int32_t value) {
        if (down) return value > 0 ? value - 1 : value;
        return value < 100 ? value + 1 : value;
    };
    if (like) {
        int s = SlotOfEntry(list.Entry(selected));
        if (s < 0 || s >= SlotCount) return;
        r.SetLike(s, step(r.Like(s)));
        list.SetEntry(selected, FormatText("%s (%d)", {EntryOfSlot(s).value_or(""), r.Like(s)}));
    } else {
        if (selected >= CharRecord::FameCount) return;
        r.SetFame(selected, step(r.Fame(selected)));
        list.SetEntry(selected, FameLine(selected, r.Fame(selected)));
    }
    // The early returns above leave the flag as it was.
    state_.Modified = true;
}

void TForm1::SPNLikeUpClick(ui::Control& sender) { StepRelation(static_cast<ui::SpinButton&>(sender), false); }
void TForm1::SPNLikeDownClick(ui::Control& sender) { StepRelation(static_cast<ui::SpinButton&>(sender), true); }

}  // namespace kova
