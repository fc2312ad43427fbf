// Paths and the window's font as the platform meets them: a path with Japanese names reaches
// the model whole from what Qt hands over (arguments, file dialogs, drops) and goes back to Qt
// the same; the Japanese font is found, with a double-byte character two columns wide.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

#include "qt/qt_text.h"
#include "qt_test_support.h"

namespace kova::qt {
namespace {

using test::U;

std::filesystem::path P(const char8_t* utf8) { return std::filesystem::path(utf8); }

TEST(QtPaths, APathWithJapaneseNamesCrossesWhole) {
    struct Case {
        const char* fromQt;       // as Qt gives it: forward slashes on every platform
        const char8_t* expected;  // the operating system's own path
    };
#ifdef _WIN32
    const Case cases[] = {
        {"C:/セーブ データ/demo.lde", u8"C:\\セーブ データ\\demo.lde"},
        {"Z:/tmp/ツール/キャラ 1.chr", u8"Z:\\tmp\\ツール\\キャラ 1.chr"},
        {"//server/共有/a.lde", u8"\\\\server\\共有\\a.lde"},
        {"C:/絵文字😀/a.lde", u8"C:\\絵文字😀\\a.lde"},
    };
#else
    const Case cases[] = {
        {"/tmp/セーブ データ/demo.lde", u8"/tmp/セーブ データ/demo.lde"},
        {"/tmp/ツール/キャラ 1.chr", u8"/tmp/ツール/キャラ 1.chr"},
        {"/tmp/絵文字😀/a.lde", u8"/tmp/絵文字😀/a.lde"},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromQt);
        const std::filesystem::path path = PathFromQString(U(c.fromQt));
        EXPECT_EQ(path.native(), P(c.expected).native());
        // Shown with the platform's separators, and read back to the same path.
        EXPECT_EQ(PathFromQString(PathToQString(path)).native(), path.native());
        EXPECT_EQ(PathToQString(path), QString::fromStdU16String(P(c.expected).u16string()));
    }
}

TEST(QtFont, TheWindowsFontIsJapaneseAndDoubleByteCharactersAreTwoColumnsWide) {
    const QFont font = JapaneseFont("ＭＳ ゴシック", 12);
    EXPECT_EQ(font.pixelSize(), 12);
    const QFontInfo shown(font);
    EXPECT_TRUE(font.families().contains(shown.family())) << "fell back to " << shown.family().toStdString();
    const QFontMetrics metrics(font);
    for (const char* text : {"ア", "漢", "ｱ"}) EXPECT_TRUE(metrics.inFont(U(text).at(0))) << text;
    const int column = metrics.horizontalAdvance(QLatin1Char('A'));
    EXPECT_GT(column, 0);
    EXPECT_EQ(metrics.horizontalAdvance(U("ア")), 2 * column);
    EXPECT_EQ(metrics.horizontalAdvance(U("ｱ")), column);  // half-width kana: one column
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), column);
}

}  // namespace
}  // namespace kova::qt
