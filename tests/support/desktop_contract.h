// What every Desktop does alike, written once and run against each desktop: a test
// executable defines a driver for its desktop and instantiates the suite with it,
//   INSTANTIATE_TYPED_TEST_SUITE_P(Scripted, DesktopContract, ScriptedDriver);
// Include this header from one file per executable only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/cp932.h"
#include "ui/form.h"

namespace kova::test {

// The person in front of one desktop: each call shows a question on it and answers it the
// way the name says, then returns what the desktop returned.
class DesktopDriver {
public:
    virtual ~DesktopDriver() = default;
    virtual ui::Desktop& desktop() = 0;
    virtual ui::MessageButton Click(const ui::MessageRequest& request, ui::MessageButton button) = 0;
    // Closes the box without a button.
    virtual ui::MessageButton Close(const ui::MessageRequest& request) = 0;
    virtual bool ChooseFile(ui::FileDialog& dialog, bool save, const std::filesystem::path& path) = 0;
    virtual bool CancelFile(ui::FileDialog& dialog, bool save) = 0;
    virtual ui::MenuItem* ChooseEntry(ui::PopupMenu& menu, ui::Control& over, const std::string& name) = 0;
    virtual ui::MenuItem* DismissMenu(ui::PopupMenu& menu, ui::Control& over) = 0;
    // Nothing is left open or unanswered.
    virtual ::testing::AssertionResult Settled() = 0;
};

template <typename Driver>
class DesktopContract : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(driver.Settled()); }

    static ui::MessageRequest Question(std::vector<ui::MessageButton> buttons, ui::MessageButton defaultButton) {
        return {Cp932("データが変更されています。破棄しますか？"), "Information", ui::MessageIcon::Question,
                std::move(buttons), defaultButton};
    }

    Driver driver;
};

TYPED_TEST_SUITE_P(DesktopContract);

using ui::MessageButton;

// Failures name the buttons rather than print their bytes.
inline const char* NameOf(MessageButton button) {
    switch (button) {
        case MessageButton::OK: return "OK";
        case MessageButton::Cancel: return "Cancel";
        case MessageButton::Yes: return "Yes";
        case MessageButton::No: return "No";
    }
    return "?";
}

inline std::string NamesOf(const std::vector<MessageButton>& buttons) {
    std::string names;
    for (MessageButton b : buttons) names += std::string(names.empty() ? "" : "/") + NameOf(b);
    return names;
}

TYPED_TEST_P(DesktopContract, TheButtonClickedIsTheAnswer) {
    const std::vector<std::vector<MessageButton>> sets = {
        {MessageButton::OK},
        {MessageButton::OK, MessageButton::Cancel},
        {MessageButton::Yes, MessageButton::No},
        {MessageButton::Yes, MessageButton::No, MessageButton::Cancel},
    };
    for (const auto& buttons : sets) {
        for (MessageButton click : buttons) {
            // The default is another button where there is one, so that it cannot stand in.
            MessageButton defaultButton = click == buttons.front() ? buttons.back() : buttons.front();
            SCOPED_TRACE(NamesOf(buttons) + ", click " + NameOf(click));
            EXPECT_STREQ(NameOf(this->driver.Click(this->Question(buttons, defaultButton), click)), NameOf(click));
        }
    }
}

TYPED_TEST_P(DesktopContract, AQuestionClosedWithoutAnAnswerIsRefusedWithAButtonItOffered) {
    struct Case {
        std::vector<MessageButton> buttons;
        MessageButton defaultButton;
        MessageButton answer;
    };
    const Case cases[] = {
        {{MessageButton::OK}, MessageButton::OK, MessageButton::OK},
        {{MessageButton::OK, MessageButton::Cancel}, MessageButton::OK, MessageButton::Cancel},
        {{MessageButton::Cancel, MessageButton::OK}, MessageButton::OK, MessageButton::Cancel},
        {{MessageButton::Yes, MessageButton::No}, MessageButton::Yes, MessageButton::No},
        {{MessageButton::No, MessageButton::Yes}, MessageButton::Yes, MessageButton::No},
        {{MessageButton::Yes, MessageButton::No, MessageButton::Cancel}, MessageButton::No, MessageButton::Cancel},
        // Nothing to refuse with: the first button, never one the box did not show.
        {{MessageButton::Yes, MessageButton::OK}, MessageButton::OK, MessageButton::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NamesOf(c.buttons));
        const ui::MessageRequest request = this->Question(c.buttons, c.defaultButton);
        EXPECT_STREQ(NameOf(ui::AnswerWhenClosed(request)), NameOf(c.answer));
        EXPECT_STREQ(NameOf(this->driver.Close(request)), NameOf(c.answer));
    }
}

TYPED_TEST_P(DesktopContract, AFileChosenIsKeptAndACancelledDialogKeepsTheNameItHad) {
    TempDir dir;
    const std::filesystem::path existing = dir / "a.lde";
    WriteAll(existing, {1, 2, 3});
    ui::FileDialog open{"OpenDialog1", {}, "Lunatic dawn 3 data file(*.lde)|*.lde", "", true, true, false, {}};
    EXPECT_TRUE(this->driver.ChooseFile(open, false, existing));
    EXPECT_EQ(open.fileName, existing);
    EXPECT_FALSE(this->driver.CancelFile(open, false));
    EXPECT_EQ(open.fileName, existing);

    const std::filesystem::path fresh = dir / "b.chr";
    ui::FileDialog save{"SaveDialog1", existing, "Lunatic dawn 3 char file(*.chr)|*.chr", "chr", false, false,
                        false,         {}};
    EXPECT_TRUE(this->driver.ChooseFile(save, true, fresh));
    EXPECT_EQ(save.fileName, fresh);
    EXPECT_FALSE(this->driver.CancelFile(save, true));
    EXPECT_EQ(save.fileName, fresh);
}

TYPED_TEST_P(DesktopContract, TheEntryChosenIsReturnedAndADismissedMenuGivesNothing) {
    ui::Form form{"F", this->driver.desktop()};
    ui::ListBox& list = form.Add<ui::ListBox>("LB", nullptr, ui::Rect{0, 0, 200, 120});
    ui::PopupMenu& menu = form.AddMenu("PM");
    menu.AddItem("MA", Cp932("名前順"));
    ui::MenuItem& second = menu.AddItem("MB", Cp932("番号順"));
    menu.AddItem("MC", "Export");
    EXPECT_EQ(this->driver.ChooseEntry(menu, list, "MB"), &second);
    EXPECT_EQ(this->driver.DismissMenu(menu, list), nullptr);
}

REGISTER_TYPED_TEST_SUITE_P(
    DesktopContract, TheButtonClickedIsTheAnswer, AQuestionClosedWithoutAnAnswerIsRefusedWithAButtonItOffered,
    AFileChosenIsKeptAndACancelledDialogKeepsTheNameItHad, TheEntryChosenIsReturnedAndADismissedMenuGivesNothing);

}  // namespace kova::test
