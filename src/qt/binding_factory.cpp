/*
 * Picks the binding class by the control's kind and builds it over the view, the control and the
 * parent widget, leaving the caller as the binding's sole owner.
 */
#include "qt/binding_factory.h"

#include "qt/button_bindings.h"
#include "qt/grid_binding.h"
#include "qt/list_bindings.h"
#include "qt/notebook_binding.h"
#include "qt/text_bindings.h"

namespace kova::qt {

std::unique_ptr<ControlBinding> MakeBinding(FormView& view, ui::Control& c, QWidget* parent) {
    // The casts below are unchecked, so kind() must agree with the object's real class. The switch
    // has no default, which lets a compiler that checks enum switches point out a new kind without
    // a case.
    switch (c.kind()) {
        // Both kinds go in as a plain ui::Control; LabelBinding asks for the kind again before it
        // reads what only one of them has.
        case ui::ControlKind::Label:
        case ui::ControlKind::Panel: return std::make_unique<LabelBinding>(view, c, parent);
        case ui::ControlKind::Button: return std::make_unique<ButtonBinding>(view, static_cast<ui::Button&>(c), parent);
        case ui::ControlKind::SpeedButton:
            return std::make_unique<SpeedButtonBinding>(view, static_cast<ui::SpeedButton&>(c), parent);
        case ui::ControlKind::Edit: return std::make_unique<EditBinding>(view, static_cast<ui::Edit&>(c), parent);
        case ui::ControlKind::Memo: {
            auto& memo = static_cast<ui::Memo&>(c);
            // Asked once, while the binding is built: nothing here exchanges the widget if the
            // memo's answer changes later.
            if (memo.SingleLine()) return std::make_unique<EditBinding>(view, memo, parent);  // no breaks, no wrap
            return std::make_unique<MemoBinding>(view, memo, parent);
        }
        case ui::ControlKind::ListBox:
            return std::make_unique<ListBoxBinding>(view, static_cast<ui::ListBox&>(c), parent);
        case ui::ControlKind::ComboBox:
            return std::make_unique<ComboBoxBinding>(view, static_cast<ui::ComboBox&>(c), parent);
        case ui::ControlKind::CheckBox:
            return std::make_unique<CheckBoxBinding>(view, static_cast<ui::CheckBox&>(c), parent);
        case ui::ControlKind::SpinButton:
            return std::make_unique<SpinButtonBinding>(view, static_cast<ui::SpinButton&>(c), parent);
        case ui::ControlKind::StringGrid:
            return std::make_unique<GridBinding>(view, static_cast<ui::StringGrid&>(c), parent);
        case ui::ControlKind::TabNotebook:
            return std::make_unique<NotebookBinding>(view, static_cast<ui::TabNotebook&>(c), parent);
        case ui::ControlKind::TabPage: return std::make_unique<PageBinding>(view, c, parent);
    }
    return nullptr;  // not reached: every kind has its binding
}

}  // namespace kova::qt
