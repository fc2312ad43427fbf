#include "ui/desktop.h"

namespace kova::ui {

void Inform(Desktop& desktop, std::string text, std::string caption, MessageIcon icon) {
    desktop.ShowMessage({std::move(text), std::move(caption), icon, {MessageButton::OK}, MessageButton::OK});
}

bool AskOkCancel(Desktop& desktop, std::string text, std::string caption, MessageButton defaultButton,
                 MessageIcon icon) {
    MessageRequest request{std::move(text), std::move(caption), icon,
                           {MessageButton::OK, MessageButton::Cancel}, defaultButton};
    return desktop.ShowMessage(request) == MessageButton::OK;
}

}  // namespace kova::ui
