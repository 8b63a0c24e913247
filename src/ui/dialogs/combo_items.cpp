/*
 * Refills a combo box's list from strings, saving its current text first and setting it back after
 * the clear.
 */
#include "ui/dialogs/combo_items.h"

#include <QComboBox>

namespace tessix {

void setComboItems(QComboBox* box, const std::vector<std::string>& items) {
    const QString text = box->currentText();
    box->clear();
    for (const std::string& item : items)
        box->addItem(QString::fromStdString(item));
    box->setCurrentText(text);
}

} // namespace tessix
