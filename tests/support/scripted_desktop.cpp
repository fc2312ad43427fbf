/*
 * Plays the user from a queue of prepared answers. Each question is first added to the record,
 * then Next takes the front answer if it is of the kind that question needs. Without a fitting
 * answer the question is noted as unexpected and gets a refusal, so a test with a wrong script
 * runs on and can fail afterwards.
 */
#include "support/scripted_desktop.h"

#include <algorithm>

namespace kova::ui {

void ScriptedDesktop::AnswerMessage(MessageButton button) { answers_.emplace_back(MessageAnswer{button}); }
void ScriptedDesktop::CloseMessage() { answers_.emplace_back(MessageAnswer{}); }
void ScriptedDesktop::ChooseFile(std::filesystem::path path) {
    answers_.emplace_back(FileAnswer{true, std::move(path)});
}
void ScriptedDesktop::CancelFileDialog() { answers_.emplace_back(FileAnswer{false, {}}); }
void ScriptedDesktop::ChooseMenuItem(std::string name) { answers_.emplace_back(MenuAnswer{true, std::move(name)}); }
void ScriptedDesktop::DismissMenu() { answers_.emplace_back(MenuAnswer{false, {}}); }
// The script runs only when RunModal reaches it, so whatever it captures by reference must live
// until then.
void ScriptedDesktop::RunModalWith(std::function<ModalResult(Form&)> script) {
    answers_.emplace_back(std::move(script));
}

// Only the mark moves; questions() still returns the full record. With five questions recorded and
// three taken before, this returns the last two.
std::vector<Question> ScriptedDesktop::TakeQuestions() {
    std::vector<Question> recent(questions_.begin() + static_cast<std::ptrdiff_t>(taken_), questions_.end());
    taken_ = questions_.size();
    return recent;
}

// An answer of another kind stays at the front, so it still serves a later question of its own
// kind, but until then it blocks the answers behind it.
template <typename T>
bool ScriptedDesktop::Next(T& out, const std::string& what) {
    if (answers_.empty() || !std::holds_alternative<T>(answers_.front())) {
        unexpected_.push_back(what);
        return false;
    }
    out = std::move(std::get<T>(answers_.front()));
    answers_.pop_front();
    return true;
}

MessageButton ScriptedDesktop::ShowMessage(const MessageRequest& request) {
    Question q{Question::Kind::Message, request, {}, {}, {}, {}};
    questions_.push_back(q);
    // The hook runs before the answer is looked up, so it can still queue the one this box will
    // take, and it finds this question already recorded.
    if (whileAsking) whileAsking();
    // Without a usable answer the box is closed, as a person would: a wrong script then never
    // goes on with what the question guards.
    MessageAnswer answer;
    if (!Next(answer, "message box: " + request.text) || !answer.button) return AnswerWhenClosed(request);
    if (std::find(request.buttons.begin(), request.buttons.end(), *answer.button) == request.buttons.end()) {
        // The unfitting answer is already used up here; the next box gets the one after it.
        unexpected_.push_back("answer not among the buttons of: " + request.text);
        return AnswerWhenClosed(request);
    }
    return *answer.button;
}

bool ScriptedDesktop::RunFileDialog(FileDialog& dialog, Question::Kind kind) {
    // The dialog is copied before fileName changes, so the record shows the name it opened with.
    questions_.push_back(Question{kind, {}, dialog, dialog.name, {}, {}});
    FileAnswer answer{false, {}};
    if (!Next(answer, "file dialog " + dialog.name) || !answer.chosen) return false;
    dialog.fileName = answer.path;
    return true;
}

bool ScriptedDesktop::RunOpenDialog(FileDialog& dialog) { return RunFileDialog(dialog, Question::Kind::OpenDialog); }
bool ScriptedDesktop::RunSaveDialog(FileDialog& dialog) { return RunFileDialog(dialog, Question::Kind::SaveDialog); }

MenuItem* ScriptedDesktop::RunPopupMenu(PopupMenu& menu, Control&, Point at) {
    Question q{Question::Kind::PopupMenu, {}, {}, menu.name(), {}, at};
    // States are copied, as the entries may change after the menu closes.
    for (const auto& item : menu.Items())
        q.items.push_back({item->name(), item->enabled, item->checked, item->visible});
    questions_.push_back(q);
    MenuAnswer answer{false, {}};
    if (!Next(answer, "pop-up menu " + menu.name()) || !answer.chosen) return nullptr;
    MenuItem* item = menu.Find(answer.name);
    if (!item) unexpected_.push_back("no entry " + answer.name + " in " + menu.name());
    return item;
}

ModalResult ScriptedDesktop::RunModal(Form& form) {
    questions_.push_back(Question{Question::Kind::Modal, {}, {}, form.name(), {}, {}});
    ModalAnswer script;
    if (!Next(script, "modal form " + form.name())) return ModalResult::Cancel;
    ModalResult result = script(form);
    // A result set on the form itself wins over the script's return value, which counts only while
    // the form has None.
    if (form.modalResult() != ModalResult::None) result = form.modalResult();
    return result;
}

void ScriptedDesktop::SetCursor(Cursor cursor) {
    // Counts each call that asks for the hourglass, even when it is already shown.
    if (cursor == Cursor::HourGlass) ++hourglassCount_;
    cursor_ = cursor;
}

}  // namespace kova::ui
