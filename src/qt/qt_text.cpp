#include "qt/qt_text.h"

#include <QDir>
#include <QFile>

#include "text/cp932.h"

namespace kova::qt {

QString FromCp932(const std::string& bytes) { return QString::fromStdString(Cp932ToUtf8(bytes)); }

std::optional<std::string> ToCp932(const QString& text) {
    QString typed = text;
    typed.replace(QChar(0xFFFD), QChar('?'));
    return Utf8ToCp932(typed.toStdString());
}

QString Cp932Truncated(const QString& text, std::size_t maxBytes) {
    std::size_t bytes = 0;
    int end = 0;
    while (end < text.size()) {
        int length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        std::optional<std::string> encoded = ToCp932(text.mid(end, length));
        std::size_t size = encoded ? encoded->size() : 2;
        if (bytes + size > maxBytes) break;
        bytes += size;
        end += length;
    }
    return text.left(end);
}

QString PathToQString(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

std::filesystem::path PathFromQString(const QString& text) {
#ifdef _WIN32
    // Qt's file dialogs and Explorer's drops give "C:/..."; captions and messages show the
    // path as Explorer does.
    return std::filesystem::path(QDir::toNativeSeparators(text).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

QFont JapaneseFont(const std::string& family, int pixelSize) {
    QFont font;
    // The family asked for by its Japanese and its English name; where Windows lacks it (a
    // Windows without the Japanese supplemental fonts), another fixed-pitch Japanese font.
    font.setFamilies({QString::fromStdString(family), QStringLiteral("MS Gothic"), QStringLiteral("BIZ UDGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")});
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace kova::qt
