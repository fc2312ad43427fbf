/*
 * Shows three lists drawn from the edited record and lets two spin buttons step a like or a fame
 * value. A press goes through StepRelation to the edit session, not to the lists; the session's
 * notice then comes back to the subscriber, which rewrites the stepped line or refills all three
 * lists. Lines that name characters are made and read back through the character list, so this
 * page depends on its entries being current.
 */
#include "main_window/relations_page.h"

#include "dialogs/window_messages.h"
#include "formats/value_tables.h"
#include "main_window/char_list.h"
#include "main_window/page_label.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova {
namespace {

// Pads the city name to 14 places and the fame to 3, so the brackets line up. `city` must be a
// valid index of CityTable(), as it is not checked here.
std::string FameLine(int city, std::int32_t fame) {
    return FormatText("%-14s (%3d)", {CityTable()[static_cast<std::size_t>(city)], fame});
}

}  // namespace

// Members are initialised in the order the header declares them, and that order is the order in
// which the controls are created. The labels are counted after them.
RelationsPage::RelationsPage(ui::Form& form, ui::TabPage& page, AppState& state, ui::Desktop& desktop,
                             CharList& charList)
    : state_(state),
      desktop_(desktop),
      charList_(charList),
      LBParty(form.Add<ui::ListBox>("LBParty", &page, ui::Rect{4, 24, 225, 85})),
      LBLike(form.Add<ui::ListBox>("LBLike", &page, ui::Rect{4, 132, 197, 77})),
      SPNLike(form.Add<ui::SpinButton>("SPNLike", &page, ui::Rect{208, 132, 20, 37})),
      LBFame(form.Add<ui::ListBox>("LBFame", &page, ui::Rect{4, 232, 197, 77})),
      SPNFame(form.Add<ui::SpinButton>("SPNFame", &page, ui::Rect{208, 232, 20, 37})) {
    AddLabel(form, &page, "パーティー？：", 4, 8);
    AddLabel(form, &page, "好感度？：", 4, 116);
    AddLabel(form, &page, "知名度：", 4, 216);
    // Both buttons share the two handlers; StepRelation tells them apart by address.
    for (ui::SpinButton* spin : {&SPNLike, &SPNFame}) {
        spin->OnUpClick.Set([this](ui::Control& sender) { SPNLikeUpClick(sender); });
        spin->OnDownClick.Set([this](ui::Control& sender) { SPNLikeDownClick(sender); });
    }
    // The fame list is left out, since its lines are cities and not characters to jump to.
    for (ui::ListBox* list : {&LBParty, &LBLike})
        list->OnDblClick.Set([this](ui::Control& sender) { charList_.JumpToEntry(static_cast<ui::ListBox&>(sender)); });
    // Edits marked pastThePages leave the lists alone. Restored refills them and keeps the
    // selections, while the other notices apart from Edited refill and clear them.
    state_.Session.Subscribe([this](EditSession::Notice notice) {
        const EditSession::EditDetail& edit = state_.Session.LastEdit();
        if (notice != EditSession::Notice::Edited)
            FillRelations(notice == EditSession::Notice::Restored);
        else if (edit.edit == EditSession::Edit::RelationStepped)
            ShowStepped(edit.place, edit.fame);
        else if (!edit.pastThePages)
            FillRelations(true);
    });
}

void RelationsPage::FillRelations(bool keepSelections) {
    const CharRecord& r = state_.Session.Record();
    const int slot = state_.Session.Slot();
    // Read before the lists are cleared, in the same order as the loop at the end takes them:
    // party, like, fame.
    const int selected[] = {keepSelections ? LBParty.itemIndex() : -1, keepSelections ? LBLike.itemIndex() : -1,
                            keepSelections ? LBFame.itemIndex() : -1};
    for (ui::ListBox* list : {&LBParty, &LBLike, &LBFame}) {
        list->BeginUpdate();
        list->Clear();
    }
    for (int s = 0; s < SlotCount; ++s) {
        // -1 means no entry; a like of 0 is still listed. Slots the character list has no entry
        // for are left out too.
        if (r.Like(s) == -1) continue;
        if (std::optional<std::string> entry = charList_.EntryOfSlot(s))
            LBLike.Add(FormatText("%s (%d)", {*entry, r.Like(s)}));
    }
    // Without a valid slot the party list stays empty. Otherwise it includes the character itself,
    // unless its own value is PartyNone, which matches nobody.
    if (slot >= 0 && slot < SlotCount) {
        std::uint8_t party = r.Party(slot);
        for (int s = 0; s < SlotCount; ++s) {
            if (r.Party(s) == CharRecord::PartyNone || r.Party(s) != party) continue;
            if (std::optional<std::string> entry = charList_.EntryOfSlot(s)) LBParty.Add(*entry);
        }
    }
    for (int city = 0; city < CharRecord::FameCount; ++city) LBFame.Add(FameLine(city, r.Fame(city)));
    // After an edit or an undone step the entry stepped stays selected, ready for the next
    // press; another character's lists start without a selection.
    int k = 0;
    for (ui::ListBox* list : {&LBParty, &LBLike, &LBFame}) {
        const int index = selected[k++];
        // A row past the end becomes no selection: row 5 in a list that now has 5 entries gives
        // -1.
        list->SetItemIndex(index < list->Count() ? index : -1);
        list->EndUpdate();
    }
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
    // Fame lines are added city by city, so the row is the city number. LBFame must stay unsorted
    // for this to hold.
    if (!like) {
        if (selected < CharRecord::FameCount) state_.Session.StepFame(selected, down);
        return;
    }
    // The like list skips slots, so a row is not a slot: if slot 0 has no like, row 0 belongs to a
    // later one. The slot is found from the line's text, bracketed value included.
    int s = charList_.SlotOfEntry(list.Entry(selected));
    if (s >= 0 && s < SlotCount)
        state_.Session.StepLike(s, down);
    else
        state_.Session.EditWithoutChange();  // a press counts as an edit, as it always has
}

void RelationsPage::ShowStepped(int place, bool fame) {
    // A step shows its own entry: the lists keep their places.
    const CharRecord& r = state_.Session.Record();
    if (fame) {
        if (place < LBFame.Count()) LBFame.SetEntry(place, FameLine(place, r.Fame(place)));
        return;
    }
    // Looks for the line by slot, for the same reason; if none matches, nothing is changed.
    for (int i = 0; i < LBLike.Count(); ++i)
        if (charList_.SlotOfEntry(LBLike.Entry(i)) == place)
            LBLike.SetEntry(i, FormatText("%s (%d)", {charList_.EntryOfSlot(place).value_or(""), r.Like(place)}));
}

void RelationsPage::SPNLikeUpClick(ui::Control& sender) { StepRelation(static_cast<ui::SpinButton&>(sender), false); }
void RelationsPage::SPNLikeDownClick(ui::Control& sender) { StepRelation(static_cast<ui::SpinButton&>(sender), true); }

}  // namespace kova
