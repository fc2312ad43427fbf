// The Desktop contract run against the scripted desktop: each answer is scripted just
// before the question is asked.
#include <gtest/gtest.h>

#include "support/desktop_contract.h"
#include "support/scripted_desktop.h"

namespace kova::test {
namespace {

// Adapts the scripted desktop to the driver that the shared contract tests use. Each action queues
// its answer first and then asks, because the question returns at once and takes what is already
// queued.
class ScriptedDriver : public DesktopDriver {
public:
    ui::Desktop& desktop() override { return desktop_; }
    ui::MessageButton Click(const ui::MessageRequest& request, ui::MessageButton button) override {
        desktop_.AnswerMessage(button);
        return desktop_.ShowMessage(request);
    }
    // Closing is scripted apart from any button, so the contract can check which button a closed
    // message counts as.
    ui::MessageButton Close(const ui::MessageRequest& request) override {
        desktop_.CloseMessage();
        return desktop_.ShowMessage(request);
    }
    // Returns what the dialog run returns; the chosen path reaches the caller through the dialog
    // object.
    bool ChooseFile(ui::FileDialog& dialog, bool save, const std::filesystem::path& path) override {
        desktop_.ChooseFile(path);
        return Run(dialog, save);
    }
    bool CancelFile(ui::FileDialog& dialog, bool save) override {
        desktop_.CancelFileDialog();
        return Run(dialog, save);
    }
    ui::MenuItem* ChooseEntry(ui::PopupMenu& menu, ui::Control& over, const std::string& name) override {
        desktop_.ChooseMenuItem(name);
        // The driver's interface passes no position, so a fixed point is used.
        return desktop_.RunPopupMenu(menu, over, {5, 5});
    }
    ui::MenuItem* DismissMenu(ui::PopupMenu& menu, ui::Control& over) override {
        desktop_.DismissMenu();
        return desktop_.RunPopupMenu(menu, over, {5, 5});
    }
    ::testing::AssertionResult Settled() override {
        // Checks both directions: a question that had no answer, then an answer that no question
        // used. Only the first unexpected question is shown.
        if (!desktop_.unexpected().empty())
            return ::testing::AssertionFailure() << "unexpected: " << desktop_.unexpected().front();
        if (!desktop_.AllAnswered())
            return ::testing::AssertionFailure() << desktop_.PendingAnswers() << " answers left";
        return ::testing::AssertionSuccess();
    }

private:
    bool Run(ui::FileDialog& dialog, bool save) {
        return save ? desktop_.RunSaveDialog(dialog) : desktop_.RunOpenDialog(dialog);
    }

    ui::ScriptedDesktop desktop_;
};

// Runs every test of the typed suite with this driver.
INSTANTIATE_TYPED_TEST_SUITE_P(Scripted, DesktopContract, ScriptedDriver);

}  // namespace
}  // namespace kova::test
