// The dump (form TForm3, "Dump"): the bytes of the record being edited as a hexadecimal table,
// editable byte by byte, the bytes of the known fields framed in red. On "持ち物" and "ｱｲﾃﾑ" it shows
// the item buffer, on the other pages the whole character record.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dialogs/dialog_target.h"
#include "editing/app_state.h"
#include "ui/form.h"

namespace kova {

class DumpDialog : public ui::Form {
public:
    enum class Mode { Item, Character };

    // `target`: what the main window shows, kept current by it.
    DumpDialog(AppState& state, ui::Desktop& desktop, const DialogTarget& target);

    void FormCreate();
    void FormShow();
    void BBApplyClick();
    void BBOkClick();
    void BBCancelClick();
    // The red frame of a data cell whose byte belongs to a known field of the page's mode.
    ui::CellDecoration SGDumpDrawCell(int col, int row) const;

    // The mode the main window's page stands for now.
    Mode CurrentMode() const;
    bool Filling() const { return filling_; }

    ui::StringGrid* SGDump;
    ui::Button* BBOk;
    ui::Button* BBCancel;
    ui::Button* BBApply;

    static constexpr int DataRows = 382;

private:
    // What the grid was filled from: a read-back goes into that buffer and held item only.
    struct Source {
        DialogTarget::Page page = DialogTarget::Page::Character;
        int heldLine = -1;
        std::vector<std::uint8_t> bytes;  // the buffer as the grid shows it, after each read-back too
    };
    bool ReadBack();
    // The byte a data cell's text stands for: "$" and the text by the number rule, low 8 bits.
    std::uint8_t CellByte(std::size_t offset) const;
    bool MatchesFill();
    std::span<const std::uint8_t> BufferOf(Mode mode) const;

    AppState& state_;
    const DialogTarget& target_;
    Source filled_;
    bool filling_ = false;
    bool complete_ = false;
    int fillGeneration_ = 0;
};

}  // namespace kova
