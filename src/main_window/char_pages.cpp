// The notebook and the character pages "能力", "家系", "持ち物" and "関係".
#include "formats/cp932.h"
#include "main_window/form1.h"

namespace kova {

void TForm1::BuildPages() {
    PageAbility = &TabNote->AddPage("PageAbility", Cp932("能力"));
    PageFamily = &TabNote->AddPage("PageFamily", Cp932("家系"));
    PageBelongings = &TabNote->AddPage("PageBelongings", Cp932("持ち物"));
    PageRelations = &TabNote->AddPage("PageRelations", Cp932("関係"));
    PageItems = &TabNote->AddPage("PageItems", Cp932("ｱｲﾃﾑ"));
    TabNote->SetPageIndex(2);  // "持ち物" in front when the window first shows

    SGProp = &Add<ui::StringGrid>("SGProp", PageAbility, ui::Rect{12, 184, 217, 95});
    SGProp->defaultColWidth = 30;
    SGProp->defaultRowHeight = 18;
    SGProp->SetSize(7, 5);
    for (int c = 0; c < 7; ++c) SGProp->SetColWidth(c, 30);
    for (int r = 0; r < 5; ++r) SGProp->SetRowHeight(r, 18);
    SGProp->scrollBars = ui::ScrollBars::None;
    SGProp->SetEditable(true);

    CBMate = &Add<ui::ComboBox>("CBMate", PageFamily, ui::Rect{60, 208, 149, 20});
}

void TForm1::FillPages(int) {
    // The pages' own fields arrive with the character pages; the list reload and every
    // load already come through here.
}

}  // namespace kova
