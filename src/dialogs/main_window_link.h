// What the item and dump dialogs see of the main window, and what they ask of it: the page the
// notebook shows, the selections they read from, and the refill after they change the record.
// The main window implements it; the dialogs know nothing else of it.
#pragma once

#include <string>
#include <vector>

#include "formats/item_record.h"

namespace kova {

class MainWindowLink {
public:
    // The notebook's pages the dialogs tell apart.
    static constexpr int BelongingsPageIndex = 2;  // "持ち物"
    static constexpr int ItemTablePageIndex = 4;   // "ｱｲﾃﾑ"

    virtual int ShownPage() const = 0;
    // The line selected in the held items on "持ち物" (line k - 1 is held item k), or -1.
    virtual int SelectedHeldLine() const = 0;
    // The record number of the catalogue entry selected on "ｱｲﾃﾑ", or -1.
    virtual int SelectedTableItem() const = 0;
    // Record `number` of the catalogue; false (buffer unchanged) when it cannot be read.
    virtual bool ReadTableItem(int number, ItemRecord& buffer) const = 0;
    // The catalogue's effect names, for the item dialog's choice list.
    virtual const std::vector<std::string>& EffectEntries() const = 0;
    // Whether what changes items is still locked.
    virtual bool Sealed() const = 0;
    // The slot selected in the character list, or -1.
    virtual int SelectedSlot() const = 0;

    // The pages into CurrentChar: true when that changed the record.
    virtual bool GatherPages() = 0;
    virtual void RecomputeDerived() = 0;
    // The pages refilled from CurrentChar, as the character of `slot`.
    virtual void FillPages(int slot) = 0;
    // The item dialog's grid refilled from CurrentItem when it is visible.
    virtual void RefreshItemGrid() = 0;

protected:
    ~MainWindowLink() = default;
};

}  // namespace kova
