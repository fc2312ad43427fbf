#include "qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kova::qt {

QtTranslations::QtTranslations(const QLocale& locale) {
    // "qtbase_ja.qm" and so on, where Qt keeps them; a Windows deployment puts them beside Qt.
    loaded_ = translator_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
}

QtTranslations::~QtTranslations() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
}

}  // namespace kova::qt
