/*
 * Drives widgets that block in an event loop of their own, by working from a timer that keeps
 * firing inside that loop. WhileShown starts the timer, runs the blocking action and handles the
 * first widget its finder returns. AnswerMessageBox and ChooseFromMenu build on it: each records
 * what the window shows before it sends the click or key that ends the loop. TypeText and
 * CommitText need no loop and send their events straight to the widget.
 */
#include "qt_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kova::test {

bool WhileShown(const std::function<void()>& act, const std::function<QWidget*()>& find,
                const std::function<void(QWidget&)>& handle) {
    bool handled = false;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (handled) return;
        if (QWidget* widget = find()) {
            // One window is handled per call. Later ticks return at once, so a second window
            // opened by `act` gets neither `handle` nor the timeout from this timer.
            handled = true;
            // The pointer turns null if the input sent by `handle` deletes the widget. A widget
            // still visible is closed, since `act` cannot return before its loop ends.
            QPointer<QWidget> guard(widget);
            handle(*widget);
            if (guard && guard->isVisible()) guard->close();
            return;
        }
        // The clock started before `act`, so the five seconds cover everything it does before the
        // widget appears. `handled` stays false here.
        if (clock.elapsed() > 5000) {
            timer.stop();
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        }
    });
    timer.start();
    act();
    timer.stop();
    return handled;
}

void TypeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is two UTF-16 units and must go out in one event:
        // "a😀" sends unit 0, then units 1 and 2 together. A high surrogate at the very end goes
        // alone.
        qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

void CommitText(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

ShownMessage AnswerMessageBox(QMessageBox::StandardButton click, const std::function<void()>& act) {
    ShownMessage shown;
    WhileShown(
        act, [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
        [&](QWidget& widget) {
            // The finder's qobject_cast has already checked the type.
            auto& box = static_cast<QMessageBox&>(widget);
            shown.shown = true;
            shown.objectName = box.objectName();
            shown.text = box.text();
            shown.title = box.windowTitle();
            shown.details = box.detailedText();
            shown.icon = box.icon();
            shown.buttons = box.standardButtons();
            if (auto* b = box.defaultButton()) shown.defaultButton = box.standardButton(b);
            if (auto* b = box.escapeButton()) shown.escapeButton = box.standardButton(b);
            // The answer comes last, after all the fields are read from the open box.
            if (click == QMessageBox::NoButton) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else if (QAbstractButton* button = box.button(click)) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                ADD_FAILURE() << "the message box has no button " << click;
            }
        });
    return shown;
}

ShownMenu ChooseFromMenu(const QString& choose, const std::function<void()>& act) {
    ShownMenu shown;
    WhileShown(
        act, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [&](QWidget& widget) {
            auto& menu = static_cast<QMenu&>(widget);
            shown.shown = true;
            shown.objectName = menu.objectName();
            shown.position = menu.pos();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                shown.entries.push_back({action->objectName(), action->text(), action->isEnabled(),
                                         action->isCheckable(), action->isChecked(), action->isVisible()});
                // If several entries share the text, the last one is clicked.
                if (!choose.isEmpty() && action->text() == choose) chosen = action;
            }
            if (choose.isEmpty()) {
                QTest::keyClick(&menu, Qt::Key_Escape);
            } else if (chosen) {
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(chosen).center());
            } else {
                ADD_FAILURE() << "the menu has no entry " << choose.toStdString();
            }
        });
    return shown;
}

}  // namespace kova::test
