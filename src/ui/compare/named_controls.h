#pragma once

#include <QLabel>
#include <QPushButton>

namespace tessix {

// A button and a label that carry the name the settings stores and the tests find them by.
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

} // namespace tessix
