// The Desktop for people: QMessageBox, QFileDialog, QMenu, modal loops, the cursor.
// It also makes the view of every form it is told about.
#pragma once

#include <QString>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "qt/form_view.h"
#include "ui/desktop.h"

namespace kova::qt {

// A file dialog's filter, "description|patterns|..." with ";" between patterns, as Qt's
// "description (patterns);;...". A description that already ends with its patterns in
// parentheses, "data file(*.lde)", is shown once, as it stands.
QString QtNameFilters(const std::string& filter);

class QtDesktop : public ui::Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;

    ui::MessageButton ShowMessage(const ui::MessageRequest& request) override;
    bool RunOpenDialog(ui::FileDialog& dialog) override;
    bool RunSaveDialog(ui::FileDialog& dialog) override;
    ui::MenuItem* RunPopupMenu(ui::PopupMenu& menu, ui::Control& over, ui::Point at) override;
    ui::ModalResult RunModal(ui::Form& form) override;
    void FormCreated(ui::Form& form) override;
    void FormDestroyed(ui::Form& form) override;
    void SetCursor(ui::Cursor cursor) override;
    void ProcessMessages() override;
    void SetApplicationTitle(const std::string& text, const std::filesystem::path& path) override;
    // The system locale's short date and long time.
    ui::LocalDateTime Now() override;

    FormView* ViewOf(const ui::Form& form) const;
    // With nobody at the screen (the screenshot run), a message goes to `log` instead of a
    // box and is answered as a closed box is.
    void SetUnattended(std::FILE* log) { unattendedLog_ = log; }
    // `deferHiddenPages`: the view puts off the widgets of the notebook pages not in front
    // until its window has been painted.
    void FormCreated(ui::Form& form, bool deferHiddenPages);

private:
    bool RunFileDialog(ui::FileDialog& dialog, bool save);

    std::map<const ui::Form*, std::unique_ptr<FormView>> views_;
    // The first form made, the main window: every later one is its owned window.
    const ui::Form* owner_ = nullptr;
    bool hourglass_ = false;
    std::FILE* unattendedLog_ = nullptr;
};

}  // namespace kova::qt
