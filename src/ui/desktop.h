// What only a window system can do: message boxes, file dialogs, pop-up menus, modal
// loops, the cursor, pending events and the application's title. The Qt backend
// implements it for people; the tests have a scripted one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace kova::ui {

class Control;
class Form;
class MenuItem;
class PopupMenu;
enum class ModalResult;

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButton { OK, Cancel, Yes, No };

struct MessageRequest {
    std::string text;     // CP932
    std::string caption;  // CP932
    MessageIcon icon = MessageIcon::Information;
    std::vector<MessageButton> buttons{MessageButton::OK};
    MessageButton defaultButton = MessageButton::OK;
    // CP932, one line per entry; when not empty the box offers it behind a details button.
    std::string details = {};
};

struct FileDialog {
    std::string name;                // e.g. "OpenDialog1"
    std::filesystem::path fileName;  // kept between runs, as the dialogs do
    std::string filter;              // "description|pattern" pairs, CP932
    std::string defaultExt;          // without the dot
    bool fileMustExist = false;
    bool pathMustExist = false;
    bool overwritePrompt = false;
    std::filesystem::path initialDir;  // where it opens while fileName names no folder
};

// The answer of a message box closed without a button (Escape, the close box): Cancel
// when offered, else No, else the only (or first) button. A refusal wherever the box has
// one, so closing never goes on with what the question guards, and always a button shown.
MessageButton AnswerWhenClosed(const MessageRequest& request);

enum class Cursor { Default, HourGlass };

// The local date and time as the platform writes them by default (CP932): the date in the
// user's short date format, the time in the long time format.
struct LocalDateTime {
    std::string shortDate;
    std::string longTime;
    bool midnight = false;  // hours, minutes and seconds all zero
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual MessageButton ShowMessage(const MessageRequest& request) = 0;
    // True when the user chose a file; it is then in dialog.fileName.
    virtual bool RunOpenDialog(FileDialog& dialog) = 0;
    virtual bool RunSaveDialog(FileDialog& dialog) = 0;
    // Shows the menu at a point of a control; the entry chosen, or nullptr.
    virtual MenuItem* RunPopupMenu(PopupMenu& menu, Control& over, Point at) = 0;
    // Runs a nested loop until the form has a modal result.
    virtual ModalResult RunModal(Form& form) = 0;
    // A form made while the program runs (the dialogs on first use) gets its view.
    virtual void FormCreated(Form& form) = 0;
    // Called by a form as it is destroyed, while its controls still exist.
    virtual void FormDestroyed(Form& form) = 0;
    virtual void SetCursor(Cursor cursor) = 0;
    virtual void ProcessMessages() = 0;
    // The task bar text: a CP932 text and, when given, a path shown behind it.
    virtual void SetApplicationTitle(const std::string& text, const std::filesystem::path& path = {}) = 0;
    // Now, in the user's regional formats.
    virtual LocalDateTime Now() = 0;
};

// Shows an OK message or an OK/Cancel question; true on OK.
void Inform(Desktop& desktop, std::string text, std::string caption, MessageIcon icon = MessageIcon::Information,
            std::string details = {});
bool AskOkCancel(Desktop& desktop, std::string text, std::string caption, MessageButton defaultButton,
                 MessageIcon icon = MessageIcon::Information, std::string details = {});

// Shows the hourglass for the life of the object.
class BusyCursor {
public:
    explicit BusyCursor(Desktop& desktop) : desktop_(desktop) { desktop_.SetCursor(Cursor::HourGlass); }
    ~BusyCursor() { desktop_.SetCursor(Cursor::Default); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Desktop& desktop_;
};

}  // namespace kova::ui
