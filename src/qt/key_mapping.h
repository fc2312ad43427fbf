// The user's keys, modifiers and mouse buttons as the control model counts them.
#pragma once

#include <Qt>

#include "ui/event.h"

class QKeyEvent;

namespace kova::qt {

// The platform's virtual key code; 0 for keys the windows never look at.
int VirtualKey(const QKeyEvent& event);
ui::ShiftState ShiftOf(Qt::KeyboardModifiers modifiers);
ui::MouseButton ButtonOf(Qt::MouseButton button);

}  // namespace kova::qt
