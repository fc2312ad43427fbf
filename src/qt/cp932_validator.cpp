#include "qt/cp932_validator.h"

#include <QPoint>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>

#include "qt/qt_text.h"

namespace kova::qt {

void ShowNotStorable(QWidget* field) {
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())),
                       QStringLiteral("この文字は使えません（Shift-JIS にない文字です）"), field);
}

QValidator::State Cp932Validator::validate(QString& input, int& pos) const {
    std::optional<std::string> bytes = ToCp932(input);
    if (!bytes) {
        if (auto* widget = qobject_cast<QWidget*>(parent())) ShowNotStorable(widget);
        return Invalid;
    }
    if (maxBytes_ > 0 && bytes->size() > maxBytes_) KeepWithinLimit(input, pos, bytes->size());
    shown_ = input;
    return Acceptable;
}

// Only what the change inserted is cut, at a character border: the text already in the
// field stays, as typing into a full field is refused rather than pushing its end out.
void Cp932Validator::KeepWithinLimit(QString& input, int& pos, std::size_t bytes) const {
    const qsizetype common = std::min(shown_.size(), input.size());
    qsizetype start = 0;
    while (start < common && shown_[start] == input[start]) ++start;
    qsizetype end = 0;
    while (end < common - start && shown_[shown_.size() - 1 - end] == input[input.size() - 1 - end]) ++end;
    const QString inserted = input.mid(start, input.size() - start - end);
    const std::size_t around = bytes - ToCp932(inserted).value_or(std::string()).size();
    const QString fits = around < maxBytes_ ? Cp932Truncated(inserted, maxBytes_ - around) : QString();
    input = input.left(start) + fits + input.right(end);
    pos = static_cast<int>(start + fits.size());
}

}  // namespace kova::qt
