#include "dialogs/dump_dialog.h"

#include <algorithm>
#include <utility>

#include "dialogs/dialog_buttons.h"
#include "dialogs/window_messages.h"
#include "formats/char_field_table.h"
#include "formats/item_field_table.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"

namespace kova {
namespace {

constexpr int kBytesPerRow = 16;

using Page = DialogTarget::Page;

bool ItemPage(Page page) { return page == Page::Belongings || page == Page::ItemTable; }

std::size_t OffsetOf(int col, int row) { return static_cast<std::size_t>(kBytesPerRow * (row - 1) + (col - 1)); }

std::pair<int, int> CellOf(std::size_t offset) {
    return {static_cast<int>(offset % kBytesPerRow) + 1, static_cast<int>(offset / kBytesPerRow) + 1};
}

}  // namespace

DumpDialog::DumpDialog(AppState& state, ui::Desktop& desktop, const DialogTarget& target)
    : ui::Form("TForm3", desktop), state_(state), target_(target) {
    SetCaption("Dump");
    borderStyle = ui::BorderStyle::Dialog;
    clientWidth = 361;
    clientHeight = 287;

    SGDump = &Add<ui::StringGrid>("SGDump", nullptr, ui::Rect{4, 4, 350, 240});
    SGDump->border = false;
    SGDump->defaultColWidth = 18;
    SGDump->defaultRowHeight = 14;
    SGDump->SetSize(1 + kBytesPerRow, 1 + DataRows);
    // Every column and row takes the defaults, also those the grid had before its resize.
    for (int c = 0; c <= kBytesPerRow; ++c) SGDump->SetColWidth(c, SGDump->defaultColWidth);
    for (int r = 0; r <= DataRows; ++r) SGDump->SetRowHeight(r, SGDump->defaultRowHeight);
    SGDump->fontName = "Terminal";
    SGDump->fontPixelSize = 13;
    SGDump->scrollBars = ui::ScrollBars::Vertical;
    for (ui::GridOption o : {ui::GridOption::VertLine, ui::GridOption::HorzLine}) SGDump->SetOption(o, false);
    for (ui::GridOption o :
         {ui::GridOption::FixedVertLine, ui::GridOption::FixedHorzLine, ui::GridOption::ThumbTracking})
        SGDump->SetOption(o, true);
    SGDump->SetEditable(true);
    SGDump->DecorateCell = [this](int col, int row) { return SGDumpDrawCell(col, row); };
    AddDialogButtons(*this, 112, 256);
    OnShow.Set([this](ui::Form&) { FormShow(); });
    FormCreate();
}

void DumpDialog::FormCreate() { SGDump->SetColWidth(0, SGDump->ColWidth(0) + 12); }

DumpDialog::Mode DumpDialog::CurrentMode() const { return ItemPage(target_.page) ? Mode::Item : Mode::Character; }

std::span<const std::uint8_t> DumpDialog::BufferOf(Mode mode) const {
    if (mode == Mode::Item) return state_.CurrentItem.bytes();
    return state_.Session.Record().bytes();
}

void DumpDialog::FormShow() {
    ui::BusyCursor busy(desktop());
    const int generation = ++fillGeneration_;
    filling_ = true;
    complete_ = false;
    const Page page = target_.page;
    const Mode mode = CurrentMode();
    const std::span<const std::uint8_t> shown = BufferOf(mode);
    filled_ = {page, page == Page::Belongings ? target_.heldLine : -1, {shown.begin(), shown.end()}};
    SGDump->SetEditable(page != Page::ItemTable && !state_.Catalogue.Sealed());
    SGDump->BeginUpdate();
    for (int c = 1; c <= kBytesPerRow; ++c) SGDump->SetCell(c, 0, FormatText("+%0.01x", {c - 1}));
    SGDump->EndUpdate();
    for (int r = 1; r <= DataRows; ++r) {
        desktop().ProcessMessages();
        // A fill started meanwhile (another character loaded) has done the whole job.
        if (generation != fillGeneration_) return;
        const std::span<const std::uint8_t> bytes = BufferOf(mode);
        SGDump->BeginUpdate();
        SGDump->SetCell(0, r, FormatText("%0.04x", {kBytesPerRow * (r - 1)}));
        for (int c = 1; c <= kBytesPerRow; ++c) {
            std::size_t at = OffsetOf(c, r);
            SGDump->SetCell(c, r,
                            at < bytes.size() ? FormatText("%0.02x", {static_cast<std::int32_t>(bytes[at])}) : "");
        }
        SGDump->EndUpdate();
    }
    filling_ = false;
    complete_ = true;
}

bool DumpDialog::MatchesFill() {
    const Page page = target_.page;
    if (!complete_) return false;
    if (ItemPage(page) != ItemPage(filled_.page)) return false;
    if (page == Page::Belongings) {
        const int line = target_.heldLine;
        if (filled_.page != Page::Belongings || line != filled_.heldLine) return false;
        // The held item must still be the one shown: another character may have been loaded.
        if (line >= 0) {
            const ItemRecord held = state_.Session.Record().Held(line + 1);
            if (!std::equal(held.bytes().begin(), held.bytes().end(), filled_.bytes.begin(), filled_.bytes.end()))
                return false;
        }
    }
    // The buffer must still hold what the grid was filled from (a search or an import may
    // have put another record there without a new fill).
    const std::span<const std::uint8_t> now = BufferOf(CurrentMode());
    return std::equal(now.begin(), now.end(), filled_.bytes.begin(), filled_.bytes.end());
}

bool DumpDialog::ReadBack() {
    if (filling_) return false;  // never from the grid of an unfinished fill
    if (target_.page == Page::ItemTable) return true;
    if (!MatchesFill()) {
        ui::Inform(desktop(),
                   Cp932("ダンプを表示した後にページ、持ち物の選択かデータが変わったため、書き込みませんでした。\r\n"
                         "ダンプを開き直してください。"),
                   kInformation);
        return false;
    }
    ui::BusyCursor busy(desktop());
    const Mode mode = CurrentMode();
    const int heldLine = filled_.heldLine;  // the fill's, as it still matches
    // Only the cells the user changed go in, so that a value typed into a page field and not
    // yet left, which goes in first as its own step, stays.
    std::vector<ByteRange> changed;
    const std::size_t heldOffset = mode == Mode::Item && heldLine >= 0 ? CharRecord::HeldItemOffset(heldLine + 1) : 0;
    std::span<std::uint8_t> buffer =
        mode == Mode::Item ? std::span<std::uint8_t>(state_.CurrentItem.span()) : std::span<std::uint8_t>{};
    for (std::size_t at = 0; at < filled_.bytes.size(); ++at) {
        const std::uint8_t shown = CellByte(at);
        if (shown == filled_.bytes[at]) continue;
        if (mode == Mode::Item) buffer[at] = shown;
        if (mode == Mode::Character || heldLine >= 0) changed.push_back({heldOffset + at, {shown}});
    }
    state_.Session.ApplyDump(changed);
    // From now on the grid stands for the buffer as it is: a cell whose byte the typing's step
    // changed shows the new one, and the next read-back compares against these bytes.
    const std::span<const std::uint8_t> bytes = BufferOf(mode);
    SGDump->BeginUpdate();
    for (std::size_t at = 0; at < bytes.size(); ++at)
        if (CellByte(at) != bytes[at]) {
            auto [col, row] = CellOf(at);
            SGDump->SetCell(col, row, FormatText("%0.02x", {static_cast<std::int32_t>(bytes[at])}));
        }
    SGDump->EndUpdate();
    filled_.bytes.assign(bytes.begin(), bytes.end());
    return true;
}

std::uint8_t DumpDialog::CellByte(std::size_t offset) const {
    auto [col, row] = CellOf(offset);
    return static_cast<std::uint8_t>(TextToInt("$" + SGDump->Cell(col, row)) & 0xFF);
}

void DumpDialog::BBApplyClick() { ReadBack(); }

void DumpDialog::BBOkClick() {
    if (filling_) return;
    if (ReadBack()) Hide();
}

void DumpDialog::BBCancelClick() {
    if (filling_) return;
    Hide();
}

ui::CellDecoration DumpDialog::SGDumpDrawCell(int col, int row) const {
    if (col < 1 || row < 1) return {};
    const std::vector<bool>& known = CurrentMode() == Mode::Item ? KnownItemBytes() : KnownCharBytes();
    std::size_t at = OffsetOf(col, row);
    if (at >= known.size() || !known[at]) return {};
    return ui::CellDecoration{ui::CellColor{255, 0, 0}};
}

}  // namespace kova
