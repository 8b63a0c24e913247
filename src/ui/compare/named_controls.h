#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessix {

// A button, a label and a memo that carry the name the settings stores and the tests find them by.
inline QPushButton* namedButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

inline QLabel* namedLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    return label;
}

// A read-only memo that keeps its lines unwrapped (state texts, replies).
inline QPlainTextEdit* readOnlyMemo(const QString& objectName, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(objectName);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

} // namespace tessix
