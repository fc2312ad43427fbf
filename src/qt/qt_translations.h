// Qt's own translations (the standard buttons, the file dialogs, the context menus of the
// fields) for the user's language; the windows' own texts are Japanese whatever it is.
#pragma once

#include <QLocale>
#include <QObject>
#include <QTranslator>

namespace kova::qt {

// Installs Qt's translation for `locale` into the application while it lives; a locale Qt has
// no translation for (or a system without them) leaves Qt's English.
class QtTranslations {
public:
    explicit QtTranslations(const QLocale& locale = QLocale::system());
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    bool loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

}  // namespace kova::qt
