#include "qt/text_bindings.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <optional>
#include <string>

#include "qt/cp932_validator.h"
#include "qt/qt_text.h"

namespace kova::qt {

EditBinding::EditBinding(FormView& v, ui::Edit& c, QWidget* parent) : ControlBinding(v, c), edit_(c) {
    auto* line = new QLineEdit(parent);
    line->setFrame(true);
    validator_ = new Cp932Validator(c.maxLength, line);
    line->setValidator(validator_);
    Attach(line, parent);
    // textChanged also covers a text set through the accessibility interface.
    QObject::connect(line, &QLineEdit::textChanged, line, [this](const QString& text) {
        if (syncing()) return;
        std::optional<std::string> bytes = ToCp932(text);
        if (!bytes) {  // only an accessibility set can get past the validator
            ShowNotStorable(widget_);
            Sync();
            return;
        }
        if (edit_.maxLength > 0 && bytes->size() > edit_.maxLength) {
            Sync();
            return;
        }
        edit_.userType(*bytes);
    });
}

void EditBinding::SyncKind() {
    auto* line = static_cast<QLineEdit*>(widget_);
    validator_->setMaxBytes(edit_.maxLength);
    line->setReadOnly(edit_.readOnly);
    QString text = FromCp932(edit_.text());
    // Typed text round-trips unchanged; only what the model changed is put back, whole
    // even when it is longer than the user may type.
    if (line->text() != text) {
        validator_->setShown(text);
        line->setText(text);
        line->setCursorPosition(0);  // a long text in a narrow field shows its start
    }
}

MemoBinding::MemoBinding(FormView& v, ui::Memo& c, QWidget* parent) : ControlBinding(v, c), memo_(c) {
    auto* text = new QPlainTextEdit(parent);
    text->setLineWrapMode(c.wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    text->setTabChangesFocus(!c.wantTabs);
    Attach(text, parent);
    QObject::connect(text, &QPlainTextEdit::textChanged, text, [this, text] {
        if (syncing()) return;
        QString typed = text->toPlainText();
        typed.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        std::optional<std::string> bytes = ToCp932(typed);
        if (!bytes || (memo_.maxLength > 0 && bytes->size() > memo_.maxLength)) {
            if (!bytes) ShowNotStorable(widget_);
            Sync();
            return;
        }
        memo_.userType(*bytes);
    });
}

void MemoBinding::SyncKind() {
    auto* edit = static_cast<QPlainTextEdit*>(widget_);
    edit->setReadOnly(memo_.readOnly);
    QString text = FromCp932(memo_.text());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (edit->toPlainText() != text) {
        QTextCursor cursor = edit->textCursor();
        int position = cursor.position();
        edit->setPlainText(text);
        cursor = edit->textCursor();
        cursor.setPosition(std::min(position, static_cast<int>(text.size())));
        edit->setTextCursor(cursor);
    }
}

}  // namespace kova::qt
