// bare-window OUT.png: the yardstick for kova's start-up. A plain Qt Widgets window of the
// main window's client size and font, with one list of 256 entries of the list's kind of
// text, drawn offscreen into a PNG; then it exits. Nothing of KOVA but the font.
#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "qt/qt_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare-window OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");  // as kova --screenshot does
    QApplication app(argc, argv);
    app.setFont(kova::qt::JapaneseFont("ＭＳ ゴシック", 12));

    QWidget window;
    window.setFixedSize(504, 357);
    auto* list = new QListWidget(&window);
    list->setGeometry(8, 28, 153, 253);
    // Entries as kova lists a full save: " 042: " and a short Japanese name.
    const QStringList stems =
        QString::fromUtf8("アキ イサ ウタ エマ オト カナ キリ クロ ケン コウ サエ シノ スズ セナ ソラ タキ")
            .split(QLatin1Char(' '));
    const QStringList endings =
        QString::fromUtf8("丸 助 郎 子 美 姫 介 蔵 乃 代 江 衛 吉 平 音 香").split(QLatin1Char(' '));
    for (int slot = 0; slot < 256; ++slot)
        list->addItem(
            QStringLiteral(" %1: ").arg(slot, 3, 10, QLatin1Char('0')) + stems[slot % 16] + endings[slot / 16]);
    list->setCurrentRow(0);
    window.show();

    QApplication::processEvents();
    bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    if (!saved) std::fprintf(stderr, "bare-window: cannot write %s\n", argv[1]);
    return saved ? 0 : 1;
}
