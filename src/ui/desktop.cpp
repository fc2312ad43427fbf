/*
 * Builds message requests, hands them to the Desktop and reduces a question's answer to true or
 * false; it also picks the answer that stands for closing a box without pressing a button.
 */
#include "ui/desktop.h"

#include <algorithm>

namespace kova::ui {

MessageButton AnswerWhenClosed(const MessageRequest& request) {
    const auto& buttons = request.buttons;
    // The order matters: Yes/No/Cancel gives Cancel, Yes/No gives No, and a lone OK falls through
    // to the first button.
    for (MessageButton refusal : {MessageButton::Cancel, MessageButton::No})
        if (std::find(buttons.begin(), buttons.end(), refusal) != buttons.end()) return refusal;
    // A box without buttons still shows OK.
    return buttons.empty() ? MessageButton::OK : buttons.front();
}

void Inform(Desktop& desktop, std::string text, std::string caption, MessageIcon icon, std::string details) {
    desktop.ShowMessage(
        {std::move(text), std::move(caption), icon, {MessageButton::OK}, MessageButton::OK, std::move(details)});
}

bool AskOkCancel(Desktop& desktop, std::string text, std::string caption, MessageButton defaultButton, MessageIcon icon,
                 std::string details) {
    // Only OK yields true, whichever button is the default.
    MessageRequest request{std::move(text), std::move(caption), icon, {MessageButton::OK, MessageButton::Cancel},
                           defaultButton,   std::move(details)};
    return desktop.ShowMessage(request) == MessageButton::OK;
}

}  // namespace kova::ui
