// The tabbed notebook and its pages: the notebook makes one widget per page, and the
// controls on a page go into that page's widget.
#pragma once

#include "qt/control_binding.h"
#include "ui/controls.h"

namespace kova::qt {

class NotebookBinding : public ControlBinding {
public:
    NotebookBinding(FormView& v, ui::TabNotebook& c, QWidget* parent);
    QWidget* ContainerFor(const ui::Control& page) const override;
    // The tab bar: the pages' controls lie inside the notebook's widget, not inside the bar.
    QWidget* FocusArea() const override;
    void SyncKind() override;

private:
    ui::TabNotebook& notebook_;
};

// Takes the widget the notebook made for the page.
class PageBinding : public ControlBinding {
public:
    PageBinding(FormView& v, ui::Control& c, QWidget* pageWidget) : ControlBinding(v, c) {
        Attach(pageWidget, nullptr);
    }
};

}  // namespace kova::qt
