// The controls that show a caption or take a press: labels and panels, buttons, speed
// buttons, check boxes and spin buttons.
#pragma once

#include "qt/control_binding.h"
#include "ui/controls.h"

namespace kova::qt {

// Labels and panels: a caption, nothing to take.
class LabelBinding : public ControlBinding {
public:
    LabelBinding(FormView& v, ui::Control& c, QWidget* parent);
    void SyncKind() override;
};

class ButtonBinding : public ControlBinding {
public:
    ButtonBinding(FormView& v, ui::Button& c, QWidget* parent);
    void SyncKind() override;
};

class SpeedButtonBinding : public ControlBinding {
public:
    SpeedButtonBinding(FormView& v, ui::SpeedButton& c, QWidget* parent);
    void SyncKind() override;

private:
    ui::SpeedButton& button_;
};

class CheckBoxBinding : public ControlBinding {
public:
    CheckBoxBinding(FormView& v, ui::CheckBox& c, QWidget* parent);
    void SyncKind() override;

private:
    ui::CheckBox& check_;
};

// A pair of arrow buttons, one above the other.
class SpinButtonBinding : public ControlBinding {
public:
    SpinButtonBinding(FormView& v, ui::SpinButton& c, QWidget* parent);
};

}  // namespace kova::qt
