// What the item and dump dialogs see of the main window: the kind of page the notebook shows
// and the selections they read from. The main window implements it; the dialogs know nothing
// else of it. The character, the catalogue and the seal they reach through the run's state.
#pragma once

#include <string>
#include <vector>

#include "formats/item_record.h"

namespace kova {

class MainWindowLink {
public:
    // What the page in front shows, as far as the dialogs tell pages apart.
    enum class Page {
        Character,   // "能力", "家系", "関係"
        Belongings,  // "持ち物": the held items
        ItemTable,   // "ｱｲﾃﾑ": the catalogue
    };

    virtual Page ShownPage() const = 0;
    // The line selected in the held items on "持ち物" (line k - 1 is held item k), or -1.
    virtual int SelectedHeldLine() const = 0;
    // The record number of the catalogue entry selected on "ｱｲﾃﾑ", or -1.
    virtual int SelectedTableItem() const = 0;

protected:
    ~MainWindowLink() = default;
};

}  // namespace kova
