// List boxes and drop-down lists: the entries decoded only where they changed, the
// selection from code raising no click.
#pragma once

#include <string>
#include <vector>

#include "qt/control_binding.h"
#include "ui/controls.h"

namespace kova::qt {

class ListBoxBinding : public ControlBinding {
public:
    ListBoxBinding(FormView& v, ui::ListBox& c, QWidget* parent);
    // Mouse points are counted in the entries' area.
    QWidget* MouseArea() const override;
    // On the selected entry, else at the list's top left.
    std::optional<QPoint> MenuPoint() const override;
    void SyncKind() override;

private:
    ui::ListBox& list_;
    std::vector<std::string> shown_;
    int shownTop_ = -1;
};

class ComboBoxBinding : public ControlBinding {
public:
    ComboBoxBinding(FormView& v, ui::ComboBox& c, QWidget* parent);
    void SyncKind() override;

private:
    ui::ComboBox& combo_;
    std::vector<std::string> shown_;
};

}  // namespace kova::qt
