// The one place that knows which binding stands for which kind of control.
#pragma once

#include <QWidget>

#include <memory>

#include "qt/control_binding.h"
#include "ui/control.h"

namespace kova::qt {

// The binding and widget for `control`. `parent` is the widget its widget goes into; for a
// notebook's page it is the page widget the notebook made, which the page takes as its own.
std::unique_ptr<ControlBinding> MakeBinding(FormView& view, ui::Control& control, QWidget* parent);

}  // namespace kova::qt
