/*
 * A combo box whose popup request runs a stored handler instead of a drop-down list, and which
 * ignores typed keys.
 */
#include "ui/compare/project_box.h"

#include <QKeyEvent>

namespace tessix {

ProjectBox::ProjectBox(const QString& objectName, QWidget* parent) : QComboBox(parent) {
    setObjectName(objectName);
    setMinimumWidth(200);
}

void ProjectBox::showText(const QString& text) {
    clear();
    addItem(text);
}

void ProjectBox::showPopup() {
    if (m_open)
        m_open();
}

void ProjectBox::keyPressEvent(QKeyEvent* event) {
    // Ignoring the key keeps typing from changing the item.
    event->ignore();
}

} // namespace tessix
