/*
 * Carries out state changes of the concrete controls and the user actions that lead to them.
 * Setters store the new state and tell the view through Changed; some, such as Edit::SetText and
 * SetPageIndex, then raise an event even when called from code. User actions on a control that is
 * not showing are dropped, except scrolling a grid. Lists shift the selected index as entries come
 * and go, and the grid holds its cells in one vector, row after row, addressed through Index.
 */
#include "ui/controls.h"

#include <algorithm>
#include <stdexcept>

#include "ui/form.h"

namespace kova::ui {

void Button::userClick() {
    if (!Showing()) return;
    if (!userFocus()) return;  // an exit handler kept the focus: the press is dropped
    OnClick.Raise(*this);
    // Read after the handlers have run, so a modalResult set in OnClick still reaches the form.
    if (modalResult != ModalResult::None) form().SetModalResult(modalResult);
}

SpeedButton::SpeedButton(Form& f, std::string name, Control* parent, Rect r)
    : Control(f, ControlKind::SpeedButton, std::move(name), parent, r) {}

void SpeedButton::SetDown(bool d) {
    if (down_ == d) return;
    down_ = d;
    Changed();
}

// Takes no focus, unlike Button. With a nonzero groupIndex a press sets a raised button down, and
// raises a down one only under allowAllUp; OnClick follows even when the state stays the same.
void SpeedButton::userClick() {
    if (!Showing()) return;
    if (groupIndex != 0) {
        if (!down_)
            SetDown(true);
        else if (allowAllUp)
            SetDown(false);
    }
    OnClick.Raise(*this);
}

// OnChange fires for code and user alike. A handler that writes the same text back stops at the
// comparison, so it does not recurse.
void Edit::SetText(std::string t) {
    if (text_ == t) return;
    text_ = std::move(t);
    Changed();
    OnChange.Raise(*this);
}

void Edit::userType(std::string t) {
    if (readOnly || !Showing()) return;
    SetText(std::move(t));
}

// Returns the position the entry got. In a sorted list it goes behind its equals: adding "b" to a,
// b, c gives index 2.
int EntryList::Add(std::string entry) {
    if (!sorted_) {
        entries_.push_back(std::move(entry));
        Changed();
        return Count() - 1;
    }
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry);  // byte order
    int index = static_cast<int>(at - entries_.begin());
    Insert(index, std::move(entry));
    return index;
}

// An index equal to Count() appends. A selection at or behind the position moves up by one to stay
// on its entry; with no selection itemIndex_ is -1, below any valid position, and stays so.
void EntryList::Insert(int index, std::string entry) {
    if (index < 0 || index > Count()) throw std::out_of_range("list insert position out of range");
    entries_.insert(entries_.begin() + index, std::move(entry));
    if (itemIndex_ >= index) ++itemIndex_;
    Changed();
}

void EntryList::Delete(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range("list entry out of range");
    entries_.erase(entries_.begin() + index);
    if (itemIndex_ == index)
        itemIndex_ = -1;
    else if (itemIndex_ > index)
        --itemIndex_;
    Changed();
}

void EntryList::Clear() {
    if (entries_.empty() && itemIndex_ == -1) return;
    entries_.clear();
    itemIndex_ = -1;
    EntriesCleared();
    Changed();
}

void EntryList::SetEntry(int index, std::string entry) {
    entries_.at(static_cast<std::size_t>(index)) = std::move(entry);
    Changed();
}

int EntryList::IndexOf(const std::string& entry) const {
    auto at = std::find(entries_.begin(), entries_.end(), entry);
    return at == entries_.end() ? -1 : static_cast<int>(at - entries_.begin());
}

// The selection follows its text through the sort; among equal entries the first ends up selected.
// Turning sorting off keeps the present order and tells the view nothing.
void EntryList::SetSorted(bool s) {
    if (sorted_ == s) return;
    sorted_ = s;
    if (sorted_) {
        std::string selected = itemIndex_ >= 0 ? entries_[static_cast<std::size_t>(itemIndex_)] : std::string();
        bool hadSelection = itemIndex_ >= 0;
        std::stable_sort(entries_.begin(), entries_.end());
        itemIndex_ = hadSelection ? IndexOf(selected) : -1;
        Changed();
    }
}

void EntryList::SetItemIndex(int index) {
    if (index < -1 || index >= Count()) index = -1;
    if (itemIndex_ == index) return;
    itemIndex_ = index;
    Changed();
}

// True even when the entry was already selected, so choosing it again raises the caller's event
// again.
bool EntryList::SelectFromUser(int index) {
    if (!Showing() || index < 0 || index >= Count()) return false;
    SetItemIndex(index);
    return true;
}

void ListBox::SetTopIndex(int index) {
    index = std::clamp(index, 0, std::max(0, Count() - 1));
    if (topIndex_ == index) return;
    topIndex_ = index;
    Changed();
}

void ListBox::userSelect(int index) {
    if (SelectFromUser(index)) OnClick.Raise(*this);
}

void ListBox::userMark(int index) { SelectFromUser(index); }

void ComboBox::userChoose(int index) {
    if (SelectFromUser(index)) OnChange.Raise(*this);
}

void CheckBox::SetChecked(bool c) {
    if (checked_ == c) return;
    checked_ = c;
    Changed();
}

void CheckBox::userClick() {
    if (!Showing() || !userFocus()) return;
    SetChecked(!checked_);
    OnClick.Raise(*this);
}

SpinButton::SpinButton(Form& f, std::string name, Control* parent, Rect r)
    : Control(f, ControlKind::SpinButton, std::move(name), parent, r) {}

StringGrid::StringGrid(Form& f, std::string name, Control* parent, Rect r)
    : Control(f, ControlKind::StringGrid, std::move(name), parent, r),
      options_(static_cast<std::uint32_t>(GridOption::FixedVertLine) |
               static_cast<std::uint32_t>(GridOption::FixedHorzLine) |
               static_cast<std::uint32_t>(GridOption::VertLine) | static_cast<std::uint32_t>(GridOption::HorzLine) |
               static_cast<std::uint32_t>(GridOption::RangeSelect)) {
    SetSize(colCount_, rowCount_);
}

// Cells, widths and heights that fit both sizes survive; new cells are empty and new widths and
// heights take the defaults. A changed column count moves cells within the vector: cell (1, 2) is
// element 7 with 3 columns and element 9 with 4.
void StringGrid::SetSize(int cols, int rows) {
    if (cols < 1 || rows < 1) throw std::out_of_range("a grid has at least one row and column");
    std::vector<std::string> cells(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    // Must run before colCount_ changes, because Index finds the old cells by the old count.
    for (int c = 0; c < std::min(cols, colCount_); ++c)
        for (int r = 0; r < std::min(rows, rowCount_); ++r)
            if (!cells_.empty()) cells[static_cast<std::size_t>(r) * cols + c] = std::move(cells_[Index(c, r)]);
    cells_ = std::move(cells);
    colCount_ = cols;
    rowCount_ = rows;
    colWidths_.resize(static_cast<std::size_t>(cols), defaultColWidth);
    rowHeights_.resize(static_cast<std::size_t>(rows), defaultRowHeight);
    col_ = std::min(col_, cols - 1);
    row_ = std::min(row_, rows - 1);
    // The lower bound is capped at the last row since std::clamp needs ordered bounds: with 1 row
    // and 1 fixed row both are 0.
    topRow_ = std::clamp(topRow_, std::min(fixedRows, rows - 1), rows - 1);
    scrolledCols_ = std::clamp(scrolledCols_, 0, std::max(0, cols - 1 - fixedCols));
    Changed();
}

std::size_t StringGrid::Index(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) throw std::out_of_range("grid cell out of range");
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) + static_cast<std::size_t>(col);
}

const std::string& StringGrid::Cell(int col, int row) const { return cells_[Index(col, row)]; }

void StringGrid::SetCell(int col, int row, std::string text) {
    std::string& cell = cells_[Index(col, row)];
    if (cell == text) return;
    cell = std::move(text);
    Changed();
}

int StringGrid::ColWidth(int col) const { return colWidths_.at(static_cast<std::size_t>(col)); }

void StringGrid::SetColWidth(int col, int width) {
    colWidths_.at(static_cast<std::size_t>(col)) = width;
    Changed();
}

int StringGrid::RowHeight(int row) const { return rowHeights_.at(static_cast<std::size_t>(row)); }

void StringGrid::SetRowHeight(int row, int height) {
    rowHeights_.at(static_cast<std::size_t>(row)) = height;
    Changed();
}

// A cell scrolled off to the left or above gives an empty Rect. One beyond the right or bottom
// edge still gets its place, as the control's own size plays no part. With one fixed column,
// leftCol() 3 and widths of 50, column 4 starts at 51 + 51 = 102.
Rect StringGrid::CellRect(int col, int row) const {
    Index(col, row);
    const int line = 1;  // grid line width
    int x = 0;
    // Fixed columns stay; the rest scroll with the left column.
    for (int c = 0; c < fixedCols && c < col; ++c) x += ColWidth(c) + line;
    if (col >= fixedCols) {
        if (col < leftCol()) return Rect{};
        for (int c = leftCol(); c < col; ++c) x += ColWidth(c) + line;
    }
    int y = 0;
    // Fixed rows stay; the rest scroll with the top row.
    for (int r = 0; r < fixedRows && r < row; ++r) y += RowHeight(r) + line;
    if (row >= fixedRows) {
        if (row < topRow_) return Rect{};
        for (int r = topRow_; r < row; ++r) y += RowHeight(r) + line;
    }
    return Rect{x, y, ColWidth(col), RowHeight(row)};
}

// The reverse of CellRect: find adds up the fixed tracks and those from the first scrolled one on,
// until the edge passes the offset. The line after a cell belongs to it: with widths of 50, x = 50
// is still column 0 and x = 51 the next one shown.
GridCoord StringGrid::MouseToCell(Point at) const {
    const int line = 1;
    auto find = [line](int offset, int fixed, int first, int count, auto size) {
        int edge = 0;
        for (int i = 0; i < count; ++i) {
            if (i >= fixed && i < first) continue;
            edge += size(i) + line;
            if (offset < edge) return i;
        }
        return -1;
    };
    if (at.x < 0 || at.y < 0) return {};
    const int col = find(at.x, fixedCols, leftCol(), colCount_, [this](int c) { return ColWidth(c); });
    const int row = find(at.y, fixedRows, topRow_, rowCount_, [this](int r) { return RowHeight(r); });
    if (col < 0 || row < 0) return {};
    return {col, row};
}

void StringGrid::SetOption(GridOption o, bool on) {
    std::uint32_t bit = static_cast<std::uint32_t>(o);
    std::uint32_t next = on ? (options_ | bit) : (options_ & ~bit);
    if (next == options_) return;
    options_ = next;
    Changed();
}

// Both options change within one update, so the view hears of them once at most.
void StringGrid::SetEditable(bool editable) {
    BeginUpdate();
    SetOption(GridOption::Editing, editable);
    SetOption(GridOption::AlwaysShowEditor, editable);
    EndUpdate();
}

void StringGrid::SetSelection(int col, int row) {
    // Called only for its range check, which throws; fixed cells pass here, though userSelectCell
    // refuses them.
    Index(col, row);
    if (col_ == col && row_ == row) return;
    col_ = col;
    row_ = row;
    Changed();
}

void StringGrid::SetTopRow(int row) {
    row = std::clamp(row, std::min(fixedRows, rowCount_ - 1), rowCount_ - 1);
    if (topRow_ == row) return;
    topRow_ = row;
    Changed();
    OnTopLeftChanged.Raise(*this);
}

// Scrolling is stored as the number of columns passed beyond the fixed ones: with 6 columns and 1
// fixed, col 9 gives 4 and col 0 gives 0.
void StringGrid::SetLeftCol(int col) {
    const int scrolled = std::clamp(col - fixedCols, 0, std::max(0, colCount_ - 1 - fixedCols));
    if (scrolledCols_ == scrolled) return;
    scrolledCols_ = scrolled;
    Changed();
    OnTopLeftChanged.Raise(*this);
}

void StringGrid::userClickFixedCell(int col, int row) {
    if (!Showing() || col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
    if (col >= fixedCols && row >= fixedRows) return;
    OnFixedCellClick.Raise(*this, col, row);
}

bool StringGrid::userSelectCell(int col, int row) {
    if (!Showing() || col < fixedCols || row < fixedRows || col >= colCount_ || row >= rowCount_) return false;
    bool canSelect = true;
    // Handlers are asked before anything changes; one that clears canSelect leaves the old
    // selection in place.
    OnSelectCell.Raise(*this, col, row, canSelect);
    if (!canSelect) return false;
    SetSelection(col, row);
    return true;
}

void StringGrid::userEditCell(int col, int row, std::string text) {
    if (!Showing() || !HasOption(GridOption::Editing)) return;
    if (col < fixedCols || row < fixedRows || col >= colCount_ || row >= rowCount_) return;
    SetCell(col, row, text);
    // Raised even when the text is the same as before.
    OnSetEditText.Raise(*this, col, row, Cell(col, row));
}

void StringGrid::userScrollTo(int top) { SetTopRow(top); }

TabPage::TabPage(Form& f, std::string name, Control* notebook, std::string caption)
    : Control(f, ControlKind::TabPage, std::move(name), notebook,
              notebook ? Rect{0, 0, notebook->bounds().width, notebook->bounds().height} : Rect{}) {
    SetCaption(std::move(caption));
}

TabPage& TabNotebook::AddPage(std::string name, std::string caption) {
    TabPage& page = form().Add<TabPage>(std::move(name), this, std::move(caption));
    // pages_ holds plain pointers, so a page must live as long as the notebook uses it.
    pages_.push_back(&page);
    Changed();
    return page;
}

// An index out of range is ignored, not clamped, so -1 cannot take the current page away.
void TabNotebook::SetPageIndex(int index) {
    if (index < 0 || index >= PageCount() || index == pageIndex_) return;
    pageIndex_ = index;
    Changed();
    OnChange.Raise(*this);
}

}  // namespace kova::ui
