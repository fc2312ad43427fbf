// The Desktop contract run against QtDesktop: real message boxes, file dialogs and menus,
// answered with the mouse and the keyboard while their own event loops run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "qt/qt_desktop.h"
#include "qt/qt_text.h"
#include "qt_test_support.h"
#include "support/desktop_contract.h"

namespace kova::test {
namespace {

QMessageBox::StandardButton StandardButton(ui::MessageButton button) {
    switch (button) {
        case ui::MessageButton::OK: return QMessageBox::Ok;
        case ui::MessageButton::Cancel: return QMessageBox::Cancel;
        case ui::MessageButton::Yes: return QMessageBox::Yes;
        case ui::MessageButton::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Runs `act`, which opens a modal W, and hands the W to `handle`; true when it was shown.
// Whatever is still open after five seconds is closed, so a failing test ends instead of
// waiting for ever.
template <typename W>
bool WithModal(const std::function<void()>& act, const std::function<void(W&)>& handle) {
    bool handled = false;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* widget = qobject_cast<W*>(modal); widget && !handled) {
            handled = true;
            handle(*widget);
        } else if (modal && clock.elapsed() > 5000) {
            // A message box without an escape button ignores the close box.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    timer.start();
    act();
    timer.stop();
    return handled;
}

class QtDriver : public DesktopDriver {
public:
    ui::Desktop& desktop() override { return desktop_; }

    ui::MessageButton Click(const ui::MessageRequest& request, ui::MessageButton button) override {
        ui::MessageButton answer{};
        ShownMessage shown = AnswerMessageBox(StandardButton(button), [&] { answer = desktop_.ShowMessage(request); });
        EXPECT_TRUE(shown.shown);
        return answer;
    }
    // Escape; the close box is shown to give the same answer below. A box that ignores
    // Escape is shut after a while, so the test fails instead of hanging.
    ui::MessageButton Close(const ui::MessageRequest& request) override {
        ui::MessageButton answer{};
        EXPECT_TRUE(WithModal<QMessageBox>([&] { answer = desktop_.ShowMessage(request); },
                                           [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }));
        return answer;
    }

    bool ChooseFile(ui::FileDialog& dialog, bool save, const std::filesystem::path& path) override {
        return RunFileDialog(dialog, save, [&](QFileDialog& box) {
            // Fills the name field as typing would, then Enter presses Open or Save.
            box.selectFile(qt::PathToQString(path));
            QTest::keyClick(&box, Qt::Key_Return);
        });
    }
    bool CancelFile(ui::FileDialog& dialog, bool save) override {
        return RunFileDialog(dialog, save, [](QFileDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    }

    ui::MenuItem* ChooseEntry(ui::PopupMenu& menu, ui::Control& over, const std::string& name) override {
        ui::MenuItem* item = menu.Find(name);
        return RunMenu(menu, over, item ? qt::FromCp932(item->caption()) : QString::fromStdString(name));
    }
    ui::MenuItem* DismissMenu(ui::PopupMenu& menu, ui::Control& over) override { return RunMenu(menu, over, {}); }

    ::testing::AssertionResult Settled() override {
        if (QWidget* modal = QApplication::activeModalWidget())
            return ::testing::AssertionFailure() << "left open: " << modal->objectName().toStdString();
        if (QWidget* popup = QApplication::activePopupWidget())
            return ::testing::AssertionFailure() << "left open: " << popup->objectName().toStdString();
        return ::testing::AssertionSuccess();
    }

private:
    bool RunFileDialog(ui::FileDialog& dialog, bool save, const std::function<void(QFileDialog&)>& handle) {
        bool chosen = false;
        EXPECT_TRUE(WithModal<QFileDialog>(
            [&] { chosen = save ? desktop_.RunSaveDialog(dialog) : desktop_.RunOpenDialog(dialog); }, handle));
        return chosen;
    }

    ui::MenuItem* RunMenu(ui::PopupMenu& menu, ui::Control& over, const QString& caption) {
        desktop_.FormCreated(over.form());
        over.form().Show();
        ui::MenuItem* chosen = nullptr;
        ShownMenu shown = ChooseFromMenu(caption, [&] { chosen = desktop_.RunPopupMenu(menu, over, {5, 5}); });
        EXPECT_TRUE(shown.shown);
        return chosen;
    }

    qt::QtDesktop desktop_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DesktopContract, QtDriver);

// Beyond the contract's Escape: the box names the button Escape gives, and its close box
// gives that answer too (a QMessageBox without an escape button cannot be closed at all).
TEST(QtDesktopClosed, TheCloseBoxGivesTheAnswerWhenClosed) {
    using ui::MessageButton;
    const std::vector<std::vector<MessageButton>> sets = {
        {MessageButton::OK},
        {MessageButton::OK, MessageButton::Cancel},
        {MessageButton::Yes, MessageButton::No},
        {MessageButton::Yes, MessageButton::No, MessageButton::Cancel},
        {MessageButton::Yes, MessageButton::OK},
    };
    qt::QtDesktop desktop;
    for (const auto& buttons : sets) {
        SCOPED_TRACE(NamesOf(buttons));
        const ui::MessageRequest request{
            "discard?", "Information", ui::MessageIcon::Question, buttons, buttons.front()};
        const MessageButton expected = ui::AnswerWhenClosed(request);
        MessageButton answer{};
        QMessageBox::StandardButton escape = QMessageBox::NoButton;
        EXPECT_TRUE(WithModal<QMessageBox>([&] { answer = desktop.ShowMessage(request); },
                                           [&](QMessageBox& box) {
                                               if (QAbstractButton* b = box.escapeButton())
                                                   escape = box.standardButton(b);
                                               box.close();
                                           }));
        EXPECT_EQ(escape, StandardButton(expected));
        EXPECT_STREQ(NameOf(answer), NameOf(expected));
    }
}

}  // namespace
}  // namespace kova::test
