// What the item and dump dialogs are opened on: the kind of page in front of the main window,
// the held line and the catalogue record selected there. The main window keeps it current as
// its page and selections change and hands it to the dialogs, which only read it.
#pragma once

namespace kova {

struct DialogTarget {
    // The page in front, as far as the dialogs tell pages apart.
    enum class Page {
        Character,   // "能力", "家系", "関係"
        Belongings,  // "持ち物": the held items
        ItemTable,   // "ｱｲﾃﾑ": the catalogue
    };
    Page page = Page::Belongings;  // in front when the window first shows
    // The line selected in the held items on "持ち物" (line k - 1 is held item k), or -1.
    int heldLine = -1;
    // The record number of the catalogue entry selected on "ｱｲﾃﾑ", or -1.
    int tableItem = -1;
};

}  // namespace kova
