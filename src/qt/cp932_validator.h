// What a field may hold: CP932 characters only, within its byte limit.
#pragma once

#include <QString>
#include <QValidator>

#include <cstddef>

class QWidget;

namespace kova::qt {

// Tells the person, next to the field, that a character they entered cannot be stored.
void ShowNotStorable(QWidget* field);

// Keeps typed text within the field's byte limit and refuses what CP932 cannot hold.
class Cp932Validator : public QValidator {
public:
    // maxBytes 0: no limit. The parent is the field the refusal is shown at.
    Cp932Validator(std::size_t maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
    void setMaxBytes(std::size_t maxBytes) { maxBytes_ = maxBytes; }
    // The text the field holds before the next change (the model's, when it sets one).
    void setShown(const QString& text) { shown_ = text; }
    State validate(QString& input, int& pos) const override;

private:
    void KeepWithinLimit(QString& input, int& pos, std::size_t bytes) const;

    std::size_t maxBytes_;
    mutable QString shown_;
};

}  // namespace kova::qt
