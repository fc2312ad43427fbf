// kova [save.lde]: the editor. kova --screenshot FILE [--page N] [save.lde] draws the main
// window (with notebook page N in front) offscreen into a PNG and exits.
#include <QApplication>
#include <QIcon>
#include <QThreadPool>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editing/app_state.h"
#include "kova_version.h"
#include "main_window/main_window.h"
#include "qt/qt_desktop.h"
#include "qt/qt_text.h"
#include "qt/qt_translations.h"

int main(int argc, char** argv) {
    // The screenshot is taken offscreen, also where there is a display.
    const char* screenshot = nullptr;
    if (argc >= 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        screenshot = argv[2];
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Qt's raster engine (6.4, which the program is built with) hands each fill taller than
    // about a hundred rows to the global thread pool and waits for the pieces. This window's fills are a few hundred
    // rows at most: a thread per core, started for the first paint, costs more than it saves.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    const std::string title = std::string("KOVA ") + kova::KovaVersion;
    app.setApplicationName(QString::fromStdString(title));
    // The installed desktop entry and icon, by the name they are installed under: the desktop
    // shows that icon on the running window and groups the window under the entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kova::KovaApplicationId));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kova::KovaApplicationId)));
    app.setFont(kova::qt::JapaneseFont("ＭＳ ゴシック", 12));
    const kova::qt::QtTranslations translations;  // キャンセル, ファイルを開く … on a Japanese desktop

    // Qt's arguments, not argv: on Windows they come from the wide command line, so a path
    // outside the ANSI code page arrives whole.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    int page = -1;
    QString screenshotFile;
    if (screenshot) {
        screenshotFile = arguments.value(1);
        arguments = arguments.mid(2);
        if (arguments.size() >= 2 && arguments.front() == QLatin1String("--page")) {
            page = arguments.at(1).toInt();
            arguments = arguments.mid(2);
        }
    }
    std::vector<std::filesystem::path> parameters;
    for (const QString& argument : arguments) parameters.push_back(kova::qt::PathFromQString(argument));

    kova::AppState state;
    kova::qt::QtDesktop desktop;
    if (screenshot) desktop.SetUnattended(stderr);  // a message at the open must not wait for a click
    kova::MainWindow mainWindow(state, desktop, parameters);
    // The pages behind the one in front are made right after the window first shows.
    desktop.FormCreated(mainWindow, true);
    // Once the window has closed: Qt's quit first closes the windows still shown, and a shown
    // main window would ask its close question a second time.
    mainWindow.OnClose.Set([](kova::ui::Form&) {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    mainWindow.Show();

    if (screenshot) {
        if (page >= 0) mainWindow.ShowPage(page);
        kova::qt::FormView* view = desktop.ViewOf(mainWindow);
        QApplication::processEvents();
        bool saved = view->grab().save(screenshotFile, "PNG");
        if (!saved) std::fprintf(stderr, "kova: cannot write %s\n", screenshotFile.toUtf8().constData());
        return saved ? 0 : 1;
    }
    return QApplication::exec();
}
