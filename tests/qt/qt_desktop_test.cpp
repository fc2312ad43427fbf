// QtDesktop's message boxes: a real QMessageBox shows the decoded text and caption, the icon
// and the buttons asked for, starts on the default button, and hands back the one clicked.
// And the file dialogs' filters as Qt's name filters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "qt/qt_desktop.h"
#include "qt/qt_text.h"
#include "qt_test_support.h"
#include "support/temp_dir.h"
#include "text/cp932.h"

namespace kova::qt {
namespace {

using ui::MessageButton;
using ui::MessageIcon;

// Runs QtDesktop's dialogs for real and compares what Qt shows with what was asked for.
// ShowMessage and RunOpenDialog return only when their dialog closes, so the calls are wrapped in
// helpers that read the open dialog and then close it. A MessageCase pairs one request with the
// button to click, the look expected and the answer expected. The other tests cover details, the
// unattended mode that logs instead of showing, and QtNameFilters, which is plain text conversion
// and needs no dialog.
struct MessageCase {
    const char* text;  // UTF-8 here, CP932 in the request
    const char* caption;
    MessageIcon icon;
    std::vector<MessageButton> buttons;
    MessageButton defaultButton;
    QMessageBox::StandardButton click;  // NoButton: Escape
    QMessageBox::Icon shownIcon;
    QMessageBox::StandardButtons shownButtons;
    QMessageBox::StandardButton shownDefault;
    MessageButton answer;
};

// The cases separate things that could be mixed up: the default button and the one clicked differ
// in the second and third, and the fourth closes the box by Escape, which has to come back as
// Cancel and not as the default OK.
TEST(QtDesktopMessage, ShowsTheDecodedQuestionAndReturnsTheButtonClicked) {
    const char* const discard = "データが変更されています。破棄しますか？";
    const MessageCase cases[] = {
        {"このファイルは読めません",
         "Information",
         MessageIcon::Information,
         {MessageButton::OK},
         MessageButton::OK,
         QMessageBox::Ok,
         QMessageBox::Information,
         QMessageBox::Ok,
         QMessageBox::Ok,
         MessageButton::OK},
        {discard,
         "確認",
         MessageIcon::Warning,
         {MessageButton::OK, MessageButton::Cancel},
         MessageButton::Cancel,
         QMessageBox::Ok,
         QMessageBox::Warning,
         QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel,
         MessageButton::OK},
        {discard,
         "Information",
         MessageIcon::Question,
         {MessageButton::OK, MessageButton::Cancel},
         MessageButton::OK,
         QMessageBox::Cancel,
         QMessageBox::Question,
         QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Ok,
         MessageButton::Cancel},
        {discard,
         "Information",
         MessageIcon::Error,
         {MessageButton::OK, MessageButton::Cancel},
         MessageButton::OK,
         QMessageBox::NoButton,
         QMessageBox::Critical,
         QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Ok,
         MessageButton::Cancel},
        {"上書きしますか？",
         "",
         MessageIcon::None,
         {MessageButton::Yes, MessageButton::No},
         MessageButton::No,
         QMessageBox::No,
         QMessageBox::NoIcon,
         QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No,
         MessageButton::No},
    };
    QtDesktop desktop;
    for (const MessageCase& c : cases) {
        // Several cases share a caption, so the clicked button is added to tell them apart in a
        // failure.
        SCOPED_TRACE(std::string(c.caption) + " / " + std::to_string(static_cast<int>(c.click)));
        const ui::MessageRequest request{Cp932(c.text), Cp932(c.caption), c.icon, c.buttons, c.defaultButton};
        MessageButton answer{};
        // The answer is stored from inside the call, because ShowMessage is still waiting while
        // the box is being read and clicked.
        test::ShownMessage shown = test::AnswerMessageBox(c.click, [&] { answer = desktop.ShowMessage(request); });
        ASSERT_TRUE(shown.shown);
        EXPECT_EQ(shown.text, QString::fromUtf8(c.text));
        EXPECT_EQ(shown.title, QString::fromUtf8(c.caption));
        EXPECT_EQ(shown.icon, c.shownIcon);
        EXPECT_EQ(shown.buttons, c.shownButtons);
        EXPECT_EQ(shown.defaultButton, c.shownDefault);
        EXPECT_EQ(answer, c.answer);
    }
}

// Details go behind Qt's details button, one entry a line; the box still answers as asked.
TEST(QtDesktopMessage, DetailsAreShownBehindTheDetailsButtonOnlyWhenGiven) {
    QtDesktop desktop;
    // The second round passes empty details, for which the box must report none.
    for (const char* details : {"お金: 300 → 5000\r\n名前: アリス → ミナ", ""}) {
        SCOPED_TRACE(details);
        const ui::MessageRequest request{
            Cp932("「アリス」のデータを書き込んでよろしいですか？"),
            Cp932("Information"),
            MessageIcon::Information,
            {MessageButton::OK, MessageButton::Cancel},
            MessageButton::OK,
            Cp932(details)};
        MessageButton answer{};
        test::ShownMessage shown =
            test::AnswerMessageBox(QMessageBox::Cancel, [&] { answer = desktop.ShowMessage(request); });
        ASSERT_TRUE(shown.shown);
        // Line ends in the request are CR LF, while the box holds a bare LF. An empty text passes
        // through the replacement unchanged.
        EXPECT_EQ(shown.details, QString::fromUtf8(details).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        // Qt's details button is not one of the standard buttons, so this set is the same in both
        // rounds.
        EXPECT_EQ(shown.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(answer, MessageButton::Cancel);
    }
}

// The screenshot run has nobody to click: a message at the open is logged and answered as a
// closed box, instead of waiting for ever.
TEST(QtDesktopMessage, UnattendedMessagesAreLoggedAndAnsweredAsClosed) {
    QtDesktop desktop;
    // A temporary file without a name, which the C library removes when it is closed.
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    desktop.SetUnattended(log);
    const ui::MessageRequest question{
        Cp932("上書きしますか？\r\n二行目"),
        "Information",
        MessageIcon::Warning,
        {MessageButton::OK, MessageButton::Cancel},
        MessageButton::OK};
    // With a Cancel button on offer, a closed box means Cancel, even though OK is the default
    // here. The note below has only OK, so that is its answer.
    EXPECT_EQ(desktop.ShowMessage(question), MessageButton::Cancel);
    const ui::MessageRequest note{
        Cp932("復元しました"), "Information", MessageIcon::Information, {MessageButton::OK}, MessageButton::OK};
    EXPECT_EQ(desktop.ShowMessage(note), MessageButton::OK);
    const QWidgetList shown = QApplication::topLevelWidgets();
    // Looks through the remaining top-level windows, so a message box left open without waiting
    // would be found too.
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](QWidget* w) { return qobject_cast<QMessageBox*>(w); }));

    // Switching a stream from writing to reading needs a repositioning in between, and the text
    // has to be read from its start.
    std::rewind(log);
    char text[512] = {};
    std::size_t length = std::fread(text, 1, sizeof text - 1, log);
    std::fclose(log);
    // Each message takes one line of caption and text, so the line break inside the question has
    // become a single space.
    EXPECT_EQ(std::string(text, length),
              "kova: Information: 上書きしますか？ 二行目\nkova: Information: 復元しました\n");
}

// A request's filter is a chain of description|patterns pairs; Qt wants "description (patterns)"
// joined by ";;". The patterns are added only if the description does not end with the same ones
// in the same order: "Data(*.lde)" names one of two and gets the full list, and "(*.b;*.a)" does
// not count for "*.a;*.b". An empty filter stays empty.
TEST(QtDesktopFilter, NamesEachFilterOnceWithItsPatternsWhereQtReadsThem) {
    const struct {
        const char* filter;  // UTF-8 here, CP932 in the dialog
        const char* shown;
    } cases[] = {
        {"Lunatic dawn 3 data file(*.lde)|*.lde", "Lunatic dawn 3 data file(*.lde)"},
        {"Lunatic dawn 3 exe file(lde.exe)|lde.exe", "Lunatic dawn 3 exe file(lde.exe)"},
        {"Data file|*.lde", "Data file (*.lde)"},
        // Qt separates patterns by spaces, also inside a description that names them.
        {"Both|*.a;*.b", "Both (*.a *.b)"},
        {"Both (*.a;*.b)|*.a;*.b", "Both (*.a *.b)"},
        {"Both (*.a *.b)|*.a;*.b", "Both (*.a *.b)"},
        // Parentheses that do not hold the patterns are part of the description.
        {"Old (before 1.2)|*.lde", "Old (before 1.2) (*.lde)"},
        {"Data(*.lde)|*.lde;*.bak", "Data(*.lde) (*.lde *.bak)"},
        {"Both (*.b;*.a)|*.a;*.b", "Both (*.b;*.a) (*.a *.b)"},
        {"データ(*.lde)|*.lde|すべて|*.*", "データ(*.lde);;すべて (*.*)"},
        {"Lunatic dawn 3 char file(*.chr)|*.chr|Data file|*.lde|Both(*.a;*.b)|*.a;*.b",
         "Lunatic dawn 3 char file(*.chr);;Data file (*.lde);;Both(*.a *.b)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(QtNameFilters(Cp932(c.filter)).toStdString(), c.shown);
    }
}

// A bare name ("lde.exe") is proposed in the folder the dialog is told to start in; a path
// chosen before names its own folder. Qt's own dialog: a native one has no widgets to read.
TEST(QtDesktopFileDialog, StartsInTheFolderGivenUntilAFileNamesItsOwn) {
    test::TempDir dir;
    // Two real folders, so that the one shown tells which source won: the initial folder or the
    // path in the file name.
    const std::filesystem::path saves = dir.path() / "saves", game = dir.path() / "game";
    std::filesystem::create_directories(saves);
    std::filesystem::create_directories(game);
    // A bare name or an empty one leaves the choice to initialDir. In the second case the file
    // name carries the folder game, which has to win over saves.
    const struct {
        std::filesystem::path fileName, initialDir, shownFolder;
        const char* proposed;
    } cases[] = {
        {"lde.exe", saves, saves, "lde.exe"},
        {game / "lde.exe", saves, game, "lde.exe"},
        {"", saves, saves, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName.string());
        ui::FileDialog dialog{"OpenDialog2", c.fileName, "exe|lde.exe", "", true, true, false, c.initialDir};
        QString shown, proposed;
        QtDesktop desktop;
        // The result tells whether the dialog appeared and was read; without it the two strings
        // would still be empty.
        const bool chosen =
            test::WhileShown([&] { desktop.RunOpenDialog(dialog); }, [] { return QApplication::activeModalWidget(); },
                             [&](QWidget& widget) {
                                 auto* box = qobject_cast<QFileDialog*>(&widget);
                                 ASSERT_NE(box, nullptr);
                                 // Folder and name are copied out while the dialog is open, since
                                 // it can no longer be asked once the call has returned.
                                 shown = box->directory().absolutePath();
                                 const QStringList selected = box->selectedFiles();
                                 proposed = selected.isEmpty() ? QString() : QFileInfo(selected.front()).fileName();
                                 // Rejecting ends the modal dialog, and with it RunOpenDialog, as
                                 // a cancel by the user would.
                                 box->reject();
                             });
        ASSERT_TRUE(chosen);
        // Both sides go through QDir::absolutePath, so they are compared in the same form with
        // Qt's separators.
        EXPECT_EQ(shown, QDir(PathToQString(c.shownFolder)).absolutePath());
        // With no name given only the folder is checked, not what Qt reports as selected.
        if (*c.proposed) {
            EXPECT_EQ(proposed, QString::fromLatin1(c.proposed));
        }
        EXPECT_EQ(dialog.fileName, c.fileName) << "a dialog cancelled keeps its name";
    }
}

}  // namespace
}  // namespace kova::qt
