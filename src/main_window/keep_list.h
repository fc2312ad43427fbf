// The keep list below the character list, the exchange of two slots in the file, and the
// character pop-up menu that both lists open with the right button.
#pragma once

#include <functional>

#include "editing/app_state.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace kova {

class CharFiles;
class CharList;

class KeepList {
public:
    KeepList(ui::Form& form, AppState& state, ui::Desktop& desktop, CharList& charList, CharFiles& charFiles);

    // Also the character list's double click.
    void MKeepClick();
    void MDeleteClick();
    void MExchangeClick();
    // The right button on the character list or the keep list.
    void LBCharListMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at);

    bool CanExchange() const;
    // The menu's "一覧表": what the window gave for it.
    void OnShowTable(std::function<void()> handler) { showTable_ = std::move(handler); }
    void MTableClick() {
        if (showTable_) showTable_();
    }

private:
    void BuildMenu(ui::Form& form);

    AppState& state_;
    ui::Desktop& desktop_;
    CharList& charList_;
    CharFiles& charFiles_;
    ui::ListBox& LBKeep;
    // The character menu, which both lists open; what "ｷｬﾗ読み込み", "ｷｬﾗ書き出し", "名前順",
    // "元に戻す" and "やり直し" do belongs to the character files, the character list and the
    // edit session.
    ui::PopupMenu* PMChar = nullptr;
    ui::MenuItem* MKeep = nullptr;
    ui::MenuItem* MDelete = nullptr;
    ui::MenuItem* MExchange = nullptr;
    ui::MenuItem* MLoad = nullptr;
    ui::MenuItem* MSave = nullptr;
    ui::MenuItem* MSort = nullptr;  // its check mark: the list by name
    ui::MenuItem* MUndo = nullptr;
    ui::MenuItem* MRedo = nullptr;
    ui::MenuItem* MTable = nullptr;
    std::function<void()> showTable_;
};

}  // namespace kova
