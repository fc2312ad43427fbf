// Edit fields and memos: what the user types reaches the model as CP932 bytes within the
// field's byte limit; what CP932 cannot hold is refused, saying so.
#pragma once

#include "qt/control_binding.h"
#include "ui/controls.h"

namespace kova::qt {

class Cp932Validator;

// A one-line field: an edit, or a memo that keeps to one line.
class EditBinding : public ControlBinding {
public:
    EditBinding(FormView& v, ui::Edit& c, QWidget* parent);
    void SyncKind() override;

private:
    ui::Edit& edit_;
    Cp932Validator* validator_;
};

class MemoBinding : public ControlBinding {
public:
    MemoBinding(FormView& v, ui::Memo& c, QWidget* parent);
    void SyncKind() override;

private:
    ui::Memo& memo_;
};

}  // namespace kova::qt
