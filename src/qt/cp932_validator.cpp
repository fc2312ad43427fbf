#include "qt/cp932_validator.h"

#include <QGuiApplication>
#include <QPoint>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "qt/qt_text.h"

namespace kova::qt {

namespace {

// How long a tool tip of this length stays up.
constexpr int kTipTime = 10000;

void ShowTip(QWidget* field) {
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())),
                       QStringLiteral("この文字は使えません（Shift-JIS にない文字です）"), field);
}

}  // namespace

void ShowNotStorable(QWidget* field) {
    ShowTip(field);
    // A paste from the field's own menu is refused while the window system still gives the
    // focus to the menu: the focus then comes back to the window (or, offscreen, goes), and
    // any change of focus hides a tool tip. So the tip is shown again once that has happened.
    QWindow* window = field->window()->windowHandle();
    if (window == nullptr || QGuiApplication::focusWindow() == window) return;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, field, [field, once] {
        QObject::disconnect(*once);
        QTimer::singleShot(0, field, [field] { ShowTip(field); });  // after the change's own events
    });
    // A change long after is the person's own doing, not the menu's.
    QTimer::singleShot(kTipTime, field, [once] { QObject::disconnect(*once); });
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
