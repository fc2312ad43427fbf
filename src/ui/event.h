// One handler per event, as the windows wire them; raising an unset event does nothing.
#pragma once

#include <functional>
#include <utility>

namespace kova::ui {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    void Set(Handler handler) { handler_ = std::move(handler); }
    void Clear() { handler_ = nullptr; }
    void Raise(Args... args) const {
        if (handler_) handler_(std::forward<Args>(args)...);
    }

private:
    Handler handler_;
};

enum class MouseButton { Left, Right, Middle };

// Modifier keys held with a key or a click.
struct ShiftState {
    bool shift = false, ctrl = false, alt = false;
};

// Virtual key codes of the platform the game runs on.
namespace key {
inline constexpr int Back = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Left = 37, Up = 38, Right = 39, Down = 40,
                     Delete = 46, F4 = 115;
}

}  // namespace kova::ui
