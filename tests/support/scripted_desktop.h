// A Desktop for tests: it answers in the order the test gave and records every question.
// A question that no answer was given for is recorded as unexpected (and answered as a box
// closed without a button, or with nothing), so a test can fail on it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/desktop.h"
#include "ui/form.h"

namespace kova::ui {

struct MenuItemState {
    std::string name;
    bool enabled, checked, visible;
};

struct Question {
    enum class Kind { Message, OpenDialog, SaveDialog, PopupMenu, Modal };
    Kind kind;
    MessageRequest message;            // Message
    FileDialog dialog;                 // Open/SaveDialog, as it was when shown
    std::string name;                  // the menu's or form's name
    std::vector<MenuItemState> items;  // PopupMenu: the entries' states when it opened
    Point at;                          // PopupMenu
};

class ScriptedDesktop : public Desktop {
public:
    // Answers, used in order.
    void AnswerMessage(MessageButton button);
    // The next message box is closed without a button: it gives AnswerWhenClosed.
    void CloseMessage();
    void ChooseFile(std::filesystem::path path);  // for the next open or save dialog
    void CancelFileDialog();
    void ChooseMenuItem(std::string name);
    void DismissMenu();
    void RunModalWith(std::function<ModalResult(Form&)> script);

    const std::vector<Question>& questions() const { return questions_; }
    const std::vector<std::string>& unexpected() const { return unexpected_; }
    bool AllAnswered() const { return answers_.empty(); }
    std::size_t PendingAnswers() const { return answers_.size(); }
    // The questions asked since the last call.
    std::vector<Question> TakeQuestions();

    const std::string& title() const { return title_; }
    const std::filesystem::path& titlePath() const { return titlePath_; }
    Cursor cursor() const { return cursor_; }
    int hourglassCount() const { return hourglassCount_; }
    int processMessagesCount() const { return processMessagesCount_; }
    const std::vector<Form*>& createdForms() const { return created_; }

    MessageButton ShowMessage(const MessageRequest& request) override;
    bool RunOpenDialog(FileDialog& dialog) override;
    bool RunSaveDialog(FileDialog& dialog) override;
    MenuItem* RunPopupMenu(PopupMenu& menu, Control& over, Point at) override;
    ModalResult RunModal(Form& form) override;
    void FormCreated(Form& form) override { created_.push_back(&form); }
    void FormDestroyed(Form& form) override { std::erase(created_, &form); }
    void SetCursor(Cursor cursor) override;
    void ProcessMessages() override {
        ++processMessagesCount_;
        if (duringProcessMessages) duringProcessMessages();
    }
    // What the user does while a long fill hands control to the loop (once per call).
    std::function<void()> duringProcessMessages;
    // What happens elsewhere while a message box waits for its answer (once per box).
    std::function<void()> whileAsking;
    // The moment Now() reports; a fixed one unless a test sets another.
    LocalDateTime now{"2026/12/16", "12:34:56", false};
    LocalDateTime Now() override { return now; }
    void SetApplicationTitle(const std::string& text, const std::filesystem::path& path) override {
        title_ = text;
        titlePath_ = path;
    }

private:
    struct MessageAnswer {
        std::optional<MessageButton> button;  // none: closed
    };
    struct FileAnswer {
        bool chosen;
        std::filesystem::path path;
    };
    struct MenuAnswer {
        bool chosen;
        std::string name;
    };
    using ModalAnswer = std::function<ModalResult(Form&)>;
    using Answer = std::variant<MessageAnswer, FileAnswer, MenuAnswer, ModalAnswer>;

    template <typename T>
    bool Next(T& out, const std::string& what);
    bool RunFileDialog(FileDialog& dialog, Question::Kind kind);

    std::deque<Answer> answers_;
    std::vector<Question> questions_;
    std::size_t taken_ = 0;
    std::vector<std::string> unexpected_;
    std::string title_;
    std::filesystem::path titlePath_;
    Cursor cursor_ = Cursor::Default;
    int hourglassCount_ = 0;
    int processMessagesCount_ = 0;
    std::vector<Form*> created_;
};

}  // namespace kova::ui
