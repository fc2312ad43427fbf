/*
 * Shows the formation table of the open save in a two-column grid and writes it straight to the
 * file, past the edit session and its undo history. A successful fill remembers the path and the
 * table it read. Apply needs both: the path tells whether the grid belongs to the save now open,
 * and the table lets the write detect values changed on disk since then.
 */
#include "dialogs/formation_dialog.h"

#include <algorithm>

#include "dialogs/dialog_buttons.h"
#include "dialogs/window_messages.h"
#include "formats/char_diff.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"

namespace kova {

FormationDialog::FormationDialog(AppState& state, ui::Desktop& desktop) : ui::Form("TForm5", desktop), state_(state) {
    SetCaption("Formation");
    borderStyle = ui::BorderStyle::Dialog;
    clientWidth = 281;
    clientHeight = 233;
    SGForm = &Add<ui::StringGrid>("SGForm", nullptr, ui::Rect{9, 7, 267, 187});
    SGForm->border = false;
    SGForm->fixedCols = 1;
    // Without a header row, grid row r is entry r of the table, which the fill, the apply and the
    // change details rely on.
    SGForm->fixedRows = 0;
    SGForm->SetSize(2, FormationCount);
    SGForm->SetColWidth(0, 100);
    SGForm->SetColWidth(1, 165);
    for (int r = 0; r < FormationCount; ++r) SGForm->SetRowHeight(r, 16);
    SGForm->scrollBars = ui::ScrollBars::None;
    for (ui::GridOption o : {ui::GridOption::FixedVertLine, ui::GridOption::FixedHorzLine, ui::GridOption::VertLine,
                             ui::GridOption::HorzLine, ui::GridOption::RangeSelect, ui::GridOption::ThumbTracking})
        SGForm->SetOption(o, true);
    SGForm->SetEditable(true);
    SGForm->SetSelection(1, 0);
    SGForm->SetTopRow(0);
    LBFormCaption = &Add<ui::ListBox>("LBFormCaption", nullptr, ui::Rect{9, 7, 100, 100});
    LBFormCaption->SetVisible(false);
    LBFormCaption->SetTabStop(false);
    // The list box stays hidden and only stores the row labels. FormShow asks for one entry per
    // row, so there must be as many labels as FormationCount, in table order.
    for (const std::string& label : Cp932Table({"マイキャラ？", "前列 左", "前列 中", "前列 右", "中列 左", "中列 中",
                                                "中列 右", "後列 左", "後列 中", "後列 右", "マイキャラ？"}))
        LBFormCaption->Add(label);
    AddDialogButtons(*this, 32, 204);
    OnShow.Set([this](ui::Form&) { FormShow(); });
    FormCreate();
}

void FormationDialog::FormShow() {
    FormationTable table{};
    // A file that cannot be read, or is too short for the table, fills nothing.
    if (state_.Document.ReadFormation(table) != FileError::None) return;
    // Reached only after a successful read. After a failed one the earlier path stays, so an apply
    // is refused if another save has been opened since.
    filledFrom_ = state_.Document.Path();
    asRead_ = table;
    SGForm->BeginUpdate();
    for (int i = 0; i < FormationCount; ++i) {
        SGForm->SetCell(0, i, LBFormCaption->Entry(i));
        SGForm->SetCell(1, i, FormatText("%d", {table[static_cast<std::size_t>(i)]}));
    }
    SGForm->EndUpdate();
}

bool FormationDialog::BBApplyClick() {
    if (!state_.Document.IsOpen()) return true;  // no save open: nothing to write, nothing to tell
    if (filledFrom_ != state_.Document.Path()) {
        // Values never read, or read from another file, would overwrite this file's table.
        ui::Inform(desktop(),
                   Cp932("フォーメーションがこのファイルから読み込まれていないため、書き込みませんでした。\r\n"
                         "フォーメーションを開き直してください。"),
                   kInformation);
        return false;
    }
    FormationTable table{};
    for (int i = 0; i < FormationCount; ++i) table[static_cast<std::size_t>(i)] = TextToInt(SGForm->Cell(1, i));
    FormationTable onDisk{};
    // asRead_ is what the file is expected to hold. When it holds something else, onDisk receives
    // those values for the question to the user.
    FileError error = state_.Document.WriteFormation(table, &asRead_, &onDisk);
    if (error == FileError::ChangedOnDisk) {
        if (!ConfirmOverwrite(onDisk)) return false;
        // The expected table is now the one the user agreed to overwrite. If the file changes yet
        // again during the question, this attempt fails as well and is reported below instead of
        // asked about a second time.
        error = state_.Document.WriteFormation(table, &onDisk, nullptr);
    }
    if (error != FileError::None) {
        ReportNotWritten(desktop(), error);
        return false;
    }
    // The next apply compares the file with what was just written; otherwise this dialog's own
    // write would look like another program's.
    asRead_ = table;
    return true;
}

bool FormationDialog::ConfirmOverwrite(const FormationTable& onDisk) const {
    return ui::AskOkCancel(
        desktop(),
        Cp932("フォーメーションは読み込んだ後に他のプログラムによって書き換えられています。\r\n"
              "書き換えられた値をこの画面の値で上書きしますか？"),
        kInformation, ui::MessageButton::Cancel, ui::MessageIcon::Warning, ChangeDetails(asRead_, onDisk));
}

// A label that two rows carry gets its row.
std::string FormationDialog::ChangeDetails(const FormationTable& from, const FormationTable& to) const {
    const std::vector<std::string> labels = LBFormCaption->Entries();
    std::string details;
    for (int row : DiffFormation(from, to)) {
        const std::string& label = labels[static_cast<std::size_t>(row)];
        std::string line = label;
        // Rows 0 and 10 share a label, so a change from 3 to 4 in row 0 reads "マイキャラ？ (0): 3 → 4",
        // while row 1 reads "前列 左: 3 → 4".
        if (std::count(labels.begin(), labels.end(), label) > 1) line += FormatText(" (%d)", {row});
        line += ": " + FormatText("%d", {from[static_cast<std::size_t>(row)]}) + Cp932(" → ") +
                FormatText("%d", {to[static_cast<std::size_t>(row)]});
        details += (details.empty() ? "" : "\r\n") + line;
    }
    return details;
}

void FormationDialog::BBOkClick() {
    if (BBApplyClick()) Hide();
}

void FormationDialog::BBCancelClick() { Hide(); }

}  // namespace kova
