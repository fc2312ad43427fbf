/*
 * Stateless translations from Qt's input values to the control model's; a value without a
 * counterpart gets a default or is dropped.
 */
#include "qt/key_mapping.h"

#include <QKeyEvent>

namespace kova::qt {

int VirtualKey(const QKeyEvent& event) {
    int key = event.key();
    switch (key) {
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; both become Tab, and the direction is left to the shift
        // flag from ShiftOf.
        case Qt::Key_Backtab: return ui::key::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return ui::key::Return;
        case Qt::Key_Escape: return ui::key::Escape;
        case Qt::Key_Backspace: return ui::key::Back;
        case Qt::Key_Delete: return ui::key::Delete;
        case Qt::Key_F4: return ui::key::F4;
        case Qt::Key_Space: return ui::key::Space;
        case Qt::Key_Left: return ui::key::Left;
        case Qt::Key_Right: return ui::key::Right;
        case Qt::Key_Up: return ui::key::Up;
        case Qt::Key_Down: return ui::key::Down;
        default: break;
    }
    // Qt numbers these keys by their ASCII capitals and digits, so the A key gives 65 with or
    // without Shift.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    return 0;  // keys the windows never look at
}

ui::ShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
    return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::AltModifier)};
}

ui::MouseButton ButtonOf(Qt::MouseButton button) {
    if (button == Qt::RightButton) return ui::MouseButton::Right;
    if (button == Qt::MiddleButton) return ui::MouseButton::Middle;
    // NoButton, which Qt reports for a mouse move, also comes out as Left.
    return ui::MouseButton::Left;
}

}  // namespace kova::qt
