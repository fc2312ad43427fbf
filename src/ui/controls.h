// The kinds of controls the windows use. Texts are CP932 bytes. Event rules:
// selecting from code raises no click; setting an edit's text from code raises its change
// event when the text differs; replacing an entry keeps the selection; a sorted list
// inserts in plain byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace kova::ui {

class Label : public Control {
public:
    Label(Form& f, std::string name, Control* parent, Rect r)
        : Control(f, ControlKind::Label, std::move(name), parent, r) {}
    bool alignRight = false;
};

enum class Bevel { None, Lowered, Raised };

class Panel : public Control {
public:
    Panel(Form& f, std::string name, Control* parent, Rect r)
        : Control(f, ControlKind::Panel, std::move(name), parent, r) {}
    Bevel bevelOuter = Bevel::Raised;
};

enum class ModalResult { None, OK, Cancel };

// A push button (with or without a glyph). A press first takes the focus.
class Button : public Control {
public:
    Button(Form& f, std::string name, Control* parent, Rect r)
        : Control(f, ControlKind::Button, std::move(name), parent, r) {}
    void userClick();
    Event<Control&> OnClick;
    ModalResult modalResult = ModalResult::None;  // ends a modal form when pressed
    bool cancel = false;                          // Escape presses it
    bool isDefault = false;  // Enter presses it, from any control but another button or a memo that takes Enter
};

// A flat button that takes no focus; in a group it can stay down.
class SpeedButton : public Control {
public:
    SpeedButton(Form& f, std::string name, Control* parent, Rect r);
    int groupIndex = 0;
    bool allowAllUp = false;
    bool down() const { return down_; }
    void SetDown(bool d);  // no click
    // Toggles a grouped button that may be up, then raises the click.
    void userClick();
    Event<Control&> OnClick;

private:
    bool down_ = false;
};

// A one-line edit field; also the base of the memo.
class Edit : public Control {
public:
    Edit(Form& f, std::string name, Control* parent, Rect r) : Edit(f, ControlKind::Edit, std::move(name), parent, r) {}
    const std::string& text() const { return text_; }
    // Raises OnChange when the text differs.
    void SetText(std::string t);
    // Byte limit of what the user can type, 0 = none; the backend never splits a
    // double-byte character to meet it.
    std::size_t maxLength = 0;
    bool readOnly = false;
    void userType(std::string t);  // the whole new text, as typed
    Event<Control&> OnChange;

protected:
    Edit(Form& f, ControlKind kind, std::string name, Control* parent, Rect r)
        : Control(f, kind, std::move(name), parent, r) {}

private:
    std::string text_;
};

class Memo : public Edit {
public:
    Memo(Form& f, std::string name, Control* parent, Rect r) : Edit(f, ControlKind::Memo, std::move(name), parent, r) {}
    bool wantReturns = true;  // off: Enter inserts no line break
    bool wantTabs = false;    // off: Tab moves the focus on instead of typing a tab
    bool wordWrap = true;
    bool SingleLine() const { return !wantReturns && !wordWrap; }
};

// The entries of a list box or drop-down list.
class EntryList : public Control {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& Entry(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::string>& Entries() const { return entries_; }
    // Appends, or inserts in byte order while sorted; returns the position.
    int Add(std::string entry);
    void Insert(int index, std::string entry);
    void Delete(int index);
    void Clear();
    // Keeps the selection.
    void SetEntry(int index, std::string entry);
    int IndexOf(const std::string& entry) const;
    bool sorted() const { return sorted_; }
    // Switching sorting on sorts the entries present.
    void SetSorted(bool s);

    int itemIndex() const { return itemIndex_; }
    // From code: no click. -1 selects nothing.
    void SetItemIndex(int index);

protected:
    using Control::Control;
    bool SelectFromUser(int index);  // false when out of range
    virtual void EntriesCleared() {}

private:
    std::vector<std::string> entries_;
    int itemIndex_ = -1;
    bool sorted_ = false;
};

class ListBox : public EntryList {
public:
    ListBox(Form& f, std::string name, Control* parent, Rect r)
        : EntryList(f, ControlKind::ListBox, std::move(name), parent, r) {}
    int itemHeight = 12;
    int topIndex() const { return topIndex_; }
    void SetTopIndex(int index);
    // The user selects an entry (mouse or keys): then OnClick.
    void userSelect(int index);
    Event<Control&> OnClick;
    // The list of a drop-down: the arrow keys only move its mark (userMark), and a click on an
    // entry, the marked one too, is userSelect.
    bool pickList = false;
    void userMark(int index);

protected:
    void EntriesCleared() override { topIndex_ = 0; }

private:
    int topIndex_ = 0;
};

// A drop-down list that only offers its entries.
class ComboBox : public EntryList {
public:
    ComboBox(Form& f, std::string name, Control* parent, Rect r)
        : EntryList(f, ControlKind::ComboBox, std::move(name), parent, r) {}
    int dropDownCount = 8;
    void userChoose(int index);  // then OnChange
    Event<Control&> OnChange;
};

class CheckBox : public Control {
public:
    CheckBox(Form& f, std::string name, Control* parent, Rect r)
        : Control(f, ControlKind::CheckBox, std::move(name), parent, r) {}
    bool checked() const { return checked_; }
    void SetChecked(bool c);  // no click
    void userClick();         // takes the focus, toggles, then OnClick
    Event<Control&> OnClick;
    bool captionLeft = false;  // the caption stands at the left of the box

private:
    bool checked_ = false;
};

// A pair of arrow buttons, one above the other; it takes the focus, and the arrow keys step it.
class SpinButton : public Control {
public:
    SpinButton(Form& f, std::string name, Control* parent, Rect r);
    void userUp() {
        if (Showing()) OnUpClick.Raise(*this);
    }
    void userDown() {
        if (Showing()) OnDownClick.Raise(*this);
    }
    Event<Control&> OnUpClick, OnDownClick;
};

enum class GridOption : std::uint32_t {
    FixedVertLine = 1u << 0,
    FixedHorzLine = 1u << 1,
    VertLine = 1u << 2,
    HorzLine = 1u << 3,
    RangeSelect = 1u << 4,
    Editing = 1u << 5,
    AlwaysShowEditor = 1u << 6,
    ThumbTracking = 1u << 7,
    Tabs = 1u << 8,
    RowSelect = 1u << 9,  // the whole row of the selected cell is marked
};

struct CellColor {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const CellColor&, const CellColor&) = default;
};

// How a cell is decorated beyond its text (the dump's frames).
struct CellDecoration {
    std::optional<CellColor> frame;
    std::optional<CellColor> background = std::nullopt;
};

struct GridCoord {
    int col = -1, row = -1;
    friend bool operator==(const GridCoord&, const GridCoord&) = default;
};

enum class ScrollBars { None, Horizontal, Vertical, Both };

class StringGrid : public Control {
public:
    StringGrid(Form& f, std::string name, Control* parent, Rect r);

    int colCount() const { return colCount_; }
    int rowCount() const { return rowCount_; }
    void SetSize(int cols, int rows);
    int fixedCols = 1, fixedRows = 1;
    int defaultColWidth = 64, defaultRowHeight = 24;
    ScrollBars scrollBars = ScrollBars::Both;
    bool border = true;
    // A font of its own (UTF-8 family, pixels); empty: the form's.
    std::string fontName;
    int fontPixelSize = 0;

    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);
    // The cell's rectangle in the grid's coordinates, counted from the top row and the left
    // column shown; empty for a cell scrolled out above or to the left.
    Rect CellRect(int col, int row) const;
    // The cell at a point of the grid's coordinates, or {-1, -1} beyond the last cells.
    GridCoord MouseToCell(Point at) const;

    bool HasOption(GridOption o) const { return (options_ & static_cast<std::uint32_t>(o)) != 0; }
    void SetOption(GridOption o, bool on);
    // Read-only and editable together, as the windows switch them.
    void SetEditable(bool editable);
    bool Editable() const { return HasOption(GridOption::Editing) && HasOption(GridOption::AlwaysShowEditor); }

    int col() const { return col_; }
    int row() const { return row_; }
    void SetSelection(int col, int row);  // from code: no event
    int topRow() const { return topRow_; }
    void SetTopRow(int row);
    // The first column shown right of the fixed ones.
    int leftCol() const { return fixedCols + scrolledCols_; }
    void SetLeftCol(int col);
    // The view paints every cell again (a decoration that changed).
    void Invalidate() { Changed(); }

    // The user selects a cell; OnSelectCell may refuse.
    bool userSelectCell(int col, int row);
    // The user edits a cell in place (editable grids, cells outside the fixed ones).
    void userEditCell(int col, int row, std::string text);
    void userScrollTo(int topRow);
    void userScrollLeftTo(int leftCol) { SetLeftCol(leftCol); }
    // The user clicks a fixed cell (a heading): OnFixedCellClick.
    void userClickFixedCell(int col, int row);

    Event<Control&, int, int, bool&> OnSelectCell;  // col, row, may select
    Event<Control&, int, int, const std::string&> OnSetEditText;
    Event<Control&> OnTopLeftChanged;
    Event<Control&, int, int> OnFixedCellClick;  // col, row
    // Asked by the view for every cell it paints.
    std::function<CellDecoration(int col, int row)> DecorateCell;
    // The most bytes the user may type into a cell (0: as many as CP932 holds), asked when
    // the cell's editor opens; typing stops there, as an edit field's maxLength does.
    std::function<std::size_t(int col, int row)> CellMaxLength;

private:
    std::size_t Index(int col, int row) const;
    int colCount_ = 5, rowCount_ = 5;
    std::vector<std::string> cells_;
    std::vector<int> colWidths_, rowHeights_;
    std::uint32_t options_;
    int col_ = 1, row_ = 1, topRow_ = 1;
    int scrolledCols_ = 0;  // columns scrolled out to the left
};

class TabPage : public Control {
public:
    TabPage(Form& f, std::string name, Control* notebook, std::string caption);
};

// The tabbed notebook; its pages are the parents of their controls.
class TabNotebook : public Control {
public:
    TabNotebook(Form& f, std::string name, Control* parent, Rect r)
        : Control(f, ControlKind::TabNotebook, std::move(name), parent, r) {}
    TabPage& AddPage(std::string name, std::string caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabPage& Page(int index) const { return *pages_.at(static_cast<std::size_t>(index)); }
    int pageIndex() const { return pageIndex_; }
    void SetPageIndex(int index);  // raises OnChange when it changes
    void userSelectPage(int index) {
        if (Showing()) SetPageIndex(index);
    }
    Event<Control&> OnChange;

private:
    std::vector<TabPage*> pages_;  // owned by the form
    int pageIndex_ = 0;
};

}  // namespace kova::ui
