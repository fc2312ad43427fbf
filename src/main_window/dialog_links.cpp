// The main window's links to what it hands on: the item dialog, the character import and
// the dump dialog.
#include "main_window/form1.h"

namespace kova {

void TForm1::LBHoldClick(ui::Control&) {
    // Refreshes the item dialog with the item clicked, once the dialog exists.
}

void TForm1::MItemEditClick(ui::Control*) {
    // Shows the selected held or catalogue item in the item dialog, once the dialog exists.
}

void TForm1::RefreshItemDialog() {
    // Refreshes the item dialog when it is visible.
}

void TForm1::MLoadClick(ui::Control*) {
    // The character import decides here, once it exists, whether to import the file named
    // by OpenDialog3; until then a dropped ".chr" changes only that file name.
}

void TForm1::RefreshDumpDialog() {
    // Refreshes the dump dialog when it is visible; it is created on first use.
}

}  // namespace kova
