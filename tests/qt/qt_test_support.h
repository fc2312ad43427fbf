// Helpers for driving real widgets: typing text that has no key of its own, and answering
// the message boxes and pop-up menus that run their own event loops.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace kova::test {

// A QString of a UTF-8 literal, as the tests write the windows' Japanese texts.
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Key presses that carry the text, one character at a time (QTest::keyClicks only knows
// Latin-1).
void TypeText(QWidget* widget, const QString& text);
// The text an input method commits in one piece, as a Japanese IME sends a conversion.
void CommitText(QWidget* widget, const QString& text);

// What a message box showed.
struct ShownMessage {
    bool shown = false;
    QString objectName, text, title, details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
};
// Runs `act`, which opens a modal window or a pop-up, and hands the first widget `find`
// returns to `handle`. Whatever is still open afterwards or after a timeout is closed, so a
// failing test ends instead of waiting in the loop for ever. True when `handle` ran.
bool WhileShown(const std::function<void()>& act, const std::function<QWidget*()>& find,
                const std::function<void(QWidget&)>& handle);

// Runs `act`, which opens a modal message box, and clicks `click` in it (NoButton: presses
// Escape).
ShownMessage AnswerMessageBox(QMessageBox::StandardButton click, const std::function<void()>& act);

struct ShownMenuEntry {
    QString objectName, text;
    bool enabled, checkable, checked, visible;
};
struct ShownMenu {
    bool shown = false;
    QString objectName;
    QPoint position;  // global
    std::vector<ShownMenuEntry> entries;
};
// Runs `act`, which opens a pop-up menu, and clicks the entry with the text `choose`
// (empty: presses Escape).
ShownMenu ChooseFromMenu(const QString& choose, const std::function<void()>& act);

}  // namespace kova::test
