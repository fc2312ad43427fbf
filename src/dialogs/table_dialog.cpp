/*
 * Shows the occupied slots of the open save in a grid and keeps that grid in step with the
 * document and the edit session. The rows, their order, the columns and the search belong to
 * table_; each handler changes table_ and then has ShowRows copy it into the grid. Since a row
 * number means another character after sorting or searching, the selection is carried across such
 * changes as a slot number. Refill is the one place that reads the save, and markedSlot_ remembers
 * which slot is drawn as the one being edited.
 */
#include "dialogs/table_dialog.h"

#include <algorithm>
#include <filesystem>

#include "dialogs/window_messages.h"
#include "storage/whole_file.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/path_text.h"

namespace kova {
namespace {

constexpr int kRowHeight = 16;
// The half-width character of the window's 12-pixel font is 6 pixels wide.
constexpr int kByteWidth = 6;
constexpr ui::CellColor kEditedRow{255, 244, 200};

}  // namespace

TableDialog::TableDialog(AppState& state, ui::Desktop& desktop, std::function<void(int slot)> goToSlot)
    : ui::Form("TForm6", desktop), state_(state), goToSlot_(std::move(goToSlot)) {
    SetCaption(Cp932("一覧表"));
    borderStyle = ui::BorderStyle::Sizeable;
    borderIcons = {true, true, true};
    clientWidth = 640;
    clientHeight = 420;
    minClientWidth = 320;
    minClientHeight = 160;
    Label1 = &Add<ui::Label>("Label1", nullptr, ui::Rect{8, 12, 24, 12});
    Label1->SetCaption(Cp932("検索"));
    EDTableFind = &Add<ui::Edit>("EDTableFind", nullptr, ui::Rect{40, 8, 161, 20});
    EDTableFind->SetHint("Find String");
    SGTable = &Add<ui::StringGrid>("SGTable", nullptr, ui::Rect{8, 36, 624, 376});
    SGTable->anchors = {true, true, true, true};
    SGTable->fixedCols = 0;
    SGTable->fixedRows = 1;
    SGTable->SetEditable(false);
    SGTable->SetOption(ui::GridOption::RowSelect, true);
    SGTable->SetOption(ui::GridOption::ThumbTracking, true);
    // Grid row 0 is the heading, so grid row r stands for table row r - 1. The range check comes
    // first because the grid can ask for a row that table_ no longer has, between a change of
    // table_ and the next ShowRows.
    SGTable->DecorateCell = [this](int, int row) {
        ui::CellDecoration decoration;
        if (row >= 1 && row <= table_.RowCount() && table_.SlotOfRow(row - 1) == markedSlot_)
            decoration.background = kEditedRow;
        return decoration;
    };
    BBTableCsv = &Add<ui::Button>("BBTableCsv", nullptr, ui::Rect{555, 6, 77, 25});
    BBTableCsv->SetCaption(Cp932("CSV 保存"));
    BBTableCsv->anchors = {false, true, true, false};
    LabelCount = &Add<ui::Label>("LabelCount", nullptr, ui::Rect{212, 12, 160, 12});
    BuildColumnMenu();

    SGTable->OnFixedCellClick.Set([this](ui::Control&, int col, int row) { SGTableFixedCellClick(col, row); });
    SGTable->OnDblClick.Set([this](ui::Control&) { SGTableDblClick(); });
    SGTable->OnKeyDown.Set([this](ui::Control&, int& key, ui::ShiftState) { SGTableKeyDown(key); });
    SGTable->OnMouseUp.Set([this](ui::Control&, ui::MouseButton button, ui::Point at) { SGTableMouseUp(button, at); });
    EDTableFind->OnChange.Set([this](ui::Control&) { EDTableFindChange(); });
    EDTableFind->OnKeyDown.Set([this](ui::Control&, int& key, ui::ShiftState) {
        if (key != ui::key::Return) return;
        GoToSelected();  // the first character found, or the one selected
        key = 0;
    });
    BBTableCsv->OnClick.Set([this](ui::Control&) { BBTableCsvClick(); });
    OnShow.Set([this](ui::Form&) { FormShow(); });
    // Back from the game or another program: what it wrote shows.
    OnActivate.Set([this](ui::Form&) {
        // A hidden window skips the read here and in the two document subscriptions below;
        // FormShow refills it when it is shown again, so nothing is missed.
        if (visible()) Refill(false);
    });
    // A write-back, an exchange, the formation, another save: the file's values.
    state_.Document.Subscribe([this] {
        if (visible()) Refill(false);
    });
    state_.Document.SubscribeWrites([this] {
        if (visible()) Refill(false);
    });
    // The kind of notice does not matter: whichever it is, the edited slot is asked for again and
    // compared with the marked one.
    state_.Session.Subscribe([this](EditSession::Notice) { FollowEditedSlot(); });
    // Gives the grid its size and headings before any save has been read; -1 asks for no
    // particular slot.
    ShowRows(-1);
}

void TableDialog::BuildColumnMenu() {
    PMTableColumns = &AddMenu("PMTableColumns");
    // The item's name is built from the field's name, and SGTableMouseUp finds the item again by
    // the same name, so the two must be changed together. The handler keeps the field pointer as
    // long as the menu lives, so the field descriptions must last at least that long.
    for (const CharField* field : TableFieldChoices()) {
        ui::MenuItem& item = PMTableColumns->AddItem("MTableCol" + std::string(field->name), Cp932(field->words));
        item.OnClick.Set([this, field](ui::MenuItem&) {
            table_.ToggleField(*field);
            ShowRows(SelectedSlot());
        });
    }
    PMTableColumns->AddItem("MTableColDefault", Cp932("既定の列に戻す")).OnClick.Set([this](ui::MenuItem&) {
        table_.SetFields(DefaultTableFields());
        ShowRows(SelectedSlot());
    });
}

void TableDialog::FormShow() { Refill(true); }

void TableDialog::Refill(bool tell) {
    // Taken before the records are replaced, because afterwards the selected grid row may stand
    // for another slot.
    const int selected = SelectedSlot();
    if (state_.Document.IsOpen()) {
        std::vector<SlotRecord> records;
        if (FileError error = state_.Document.ReadOccupiedRecords(records); error != FileError::None) {
            // Only the read on showing the window tells of a failure; those on activation or after
            // a write stay silent, or a message could come up at each return to the window.
            if (tell) ReportNotOpened(desktop(), error);
        } else if (records != table_.Records()) {
            table_.SetRecords(std::move(records));
        }
    } else if (!table_.Records().empty()) {
        // No save is open any more, so its rows must not stay behind.
        table_.SetRecords({});
    }
    SetCaption(Cp932(state_.Document.IsOpen() ? "一覧表 - " : "一覧表"), state_.Document.Path());
    ShowRows(selected);
    // The edited slot depends on the document as well as on the session, so a newly opened save
    // can change the mark without any notice from the session.
    FollowEditedSlot();
}

int TableDialog::SelectedSlot() const {
    // Turns the grid row into a table row: grid row 1 gives 0, and the heading gives -1, which the
    // range check answers with -1, as it does for an empty table.
    const int row = SGTable->row() - SGTable->fixedRows;
    return row >= 0 && row < table_.RowCount() ? table_.SlotOfRow(row) : -1;
}

void TableDialog::ShowRows(int selectSlot) {
    const int rows = table_.RowCount(), cols = table_.ColumnCount();
    SGTable->BeginUpdate();
    SGTable->SetSize(cols, rows + 1);
    for (int r = 0; r <= rows; ++r) SGTable->SetRowHeight(r, kRowHeight);  // the first rows were made taller
    for (int c = 0; c < cols; ++c) {
        // Widths are counted in bytes of text, the heading included, not in characters.
        std::size_t widest = table_.Heading(c).size();
        SGTable->SetCell(c, 0, table_.Heading(c));
        for (int r = 0; r < rows; ++r) {
            const std::string& text = table_.Cell(r, c).text;
            widest = std::max(widest, text.size());
            SGTable->SetCell(c, r + 1, text);
        }
        // Six pixels a byte plus 8 of margin, kept within 32 and 240: 10 bytes give 68, 2 bytes
        // give 20 and are raised to 32, 50 bytes give 308 and are cut to 240.
        SGTable->SetColWidth(c, std::clamp(static_cast<int>(widest) * kByteWidth + 8, 32, 240));
    }
    const int row = table_.RowOfSlot(selectSlot);
    // A slot in table row 4 selects grid row 5, a slot that is not shown (-1) selects grid row 1,
    // and a table without rows leaves only the heading, row 0. The column is limited because the
    // menu may have taken columns away.
    SGTable->SetSelection(std::min(SGTable->col(), cols - 1), rows == 0 ? 0 : (row < 0 ? 0 : row) + 1);
    SGTable->EndUpdate();
    LabelCount->SetCaption(FormatText(Cp932("%d / %d 人").c_str(), {rows, static_cast<int>(table_.Records().size())}));
}

void TableDialog::FollowEditedSlot() {
    const int edited = state_.EditedSlot();
    if (edited == markedSlot_) return;
    markedSlot_ = edited;
    // The colour is worked out while drawing, so a redraw is enough and the cells need not be
    // filled again.
    SGTable->Invalidate();
}

void TableDialog::SGTableFixedCellClick(int col, int row) {
    if (row != 0) return;
    // Read before ClickHeading reorders the rows, so that the same character stays selected.
    const int selected = SelectedSlot();
    table_.ClickHeading(col);
    ShowRows(selected);
}

void TableDialog::SGTableDblClick() { GoToSelected(); }

void TableDialog::SGTableKeyDown(int& key) {
    if (key != ui::key::Return) return;
    GoToSelected();
    key = 0;
}

void TableDialog::GoToSelected() {
    const int slot = SelectedSlot();
    // There is no slot with an empty table, and the call given to the constructor may be empty;
    // invoking an empty std::function would throw.
    if (slot >= 0 && goToSlot_) goToSlot_(slot);
}

void TableDialog::SGTableMouseUp(ui::MouseButton button, ui::Point at) {
    if (button != ui::MouseButton::Right) return;
    const ui::GridCoord cell = SGTable->MouseToCell(at);
    if (cell.row < 0 || cell.row >= SGTable->fixedRows) return;  // the heading's menu, on the heading
    // The ticks are brought up to date only here, just before the menu opens, so the handlers that
    // change the columns need not touch them.
    for (const CharField* field : TableFieldChoices())
        PMTableColumns->Find("MTableCol" + std::string(field->name))->checked = table_.Shows(*field);
    PMTableColumns->Popup(*SGTable, at);
}

void TableDialog::EDTableFindChange() {
    const int selected = SelectedSlot();
    table_.SetFind(EDTableFind->text());
    ShowRows(selected);
}

void TableDialog::BBTableCsvClick() {
    // A name is proposed only while none is held; later uses start from the one chosen before,
    // even if another save has been opened since.
    if (SaveDialogCsv.fileName.empty() && state_.Document.IsOpen()) {
        // Made absolute first, since a bare file name has no parent folder to offer.
        const std::filesystem::path save = std::filesystem::absolute(state_.Document.Path());
        SaveDialogCsv.initialDir = save.parent_path();
        // The extension is dropped: a save "a.dat" proposes "a_一覧表.csv" in its own folder.
        SaveDialogCsv.fileName = save.parent_path() / PathFromUtf8(PathToUtf8(save.stem()) + "_一覧表.csv");
    }
    if (!desktop().RunSaveDialog(SaveDialogCsv)) return;
    const std::filesystem::path target = SaveDialogCsv.fileName;
    // Must come before the write, which would replace the open save with text.
    if (RefuseTheOpenSave(desktop(), target, state_.Document.Path())) return;
    const std::string csv = table_.Csv();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(csv.data());
    if (FileError error = WriteWholeFile(target, {bytes, csv.size()}); error != FileError::None) {
        ReportNotWritten(desktop(), error);
        return;
    }
    ui::Inform(desktop(), Cp932("一覧表を保存しました"), kInformation);
}

}  // namespace kova
