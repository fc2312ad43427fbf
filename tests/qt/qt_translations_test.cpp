// Qt's own texts in the user's language: the standard buttons read キャンセル on a Japanese
// desktop, and stay Qt's English where Qt has no translation.
#include "qt/qt_translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kova::qt {
namespace {

QString CancelButtonText() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

TEST(QtTranslations, AJapaneseLocaleTranslatesQtsOwnTextsWhileItIsInstalled) {
    {
        QtTranslations japanese(QLocale(QLocale::Japanese, QLocale::Japan));
        ASSERT_TRUE(japanese.loaded()) << "Qt's translations (qt6-translations-l10n) are missing";
        EXPECT_EQ(CancelButtonText(), QString::fromUtf8("キャンセル"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QString::fromUtf8("開く"));
    }
    EXPECT_EQ(CancelButtonText(), QStringLiteral("Cancel"));
}

TEST(QtTranslations, ALocaleWithoutATranslationKeepsQtsEnglish) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QtTranslations translations(locale);
        EXPECT_FALSE(translations.loaded());
        EXPECT_EQ(CancelButtonText(), QStringLiteral("Cancel"));
    }
}

}  // namespace
}  // namespace kova::qt
