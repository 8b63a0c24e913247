/*
 * Holds a ColumnChooser by value, so every change happens on the dialog's own copy. Each button
 * and double click calls one chooser operation, then refresh rebuilds both lists from the chooser
 * and picks their current rows. The caller reads chooser() after the dialog is accepted; after a
 * cancel, the copy is simply dropped.
 */
#include "ui/listview/customize_columns_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tessix {

namespace {

QPushButton* newButton(const QString& caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

// The row is clamped into the list, so -1 with three names selects row 0 and 5 selects row 2. An
// empty list is left with no current row.
void fill(QListWidget* list, const std::vector<std::string>& names, int row) {
    list->clear();
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
    if (list->count() > 0)
        list->setCurrentRow(std::clamp(row, 0, list->count() - 1));
}

} // namespace

CustomizeColumnsDialog::CustomizeColumnsDialog(ColumnChooser chooser, QWidget* parent)
    : QDialog(parent), m_chooser(std::move(chooser)) {
    setObjectName("CustomizeColumnsDialog");
    setWindowTitle(tr("Customize Columns"));
    m_shown = new QListWidget(this);
    m_shown->setObjectName("lbShownColumns");
    m_available = new QListWidget(this);
    m_available->setObjectName("lbAvailableColumns");

    QPushButton* add = newButton(tr("add >>"), "bAddColumn", this);
    QPushButton* remove = newButton(tr("<< remove"), "bRemoveColumn", this);
    QPushButton* up = newButton(tr("move up"), "bMoveColumnUp", this);
    QPushButton* down = newButton(tr("move down"), "bMoveColumnDown", this);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* button : {add, remove, up, down})
        middle->addWidget(button);
    middle->addStretch();

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_shown, 1);
    lists->addLayout(middle);
    lists->addWidget(m_available, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &CustomizeColumnsDialog::add);
    connect(remove, &QPushButton::clicked, this, &CustomizeColumnsDialog::remove);
    connect(up, &QPushButton::clicked, this, [this] { move(true); });
    connect(down, &QPushButton::clicked, this, [this] { move(false); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, &CustomizeColumnsDialog::add);
    connect(m_shown, &QListWidget::itemDoubleClicked, this, &CustomizeColumnsDialog::remove);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Both lists start with their first row current.
    refresh(0, 0);
}

void CustomizeColumnsDialog::add() {
    const int row = m_available->currentRow();
    if (row < 0)
        return;
    // The shown list selects the index where the chooser placed the column. The available list
    // keeps the same row number, which now points at the following field, or at the last one after
    // clamping.
    const size_t added = m_chooser.add(size_t(row));
    refresh(int(added), row);
}

void CustomizeColumnsDialog::remove() {
    const int row = m_shown->currentRow();
    if (row < 0)
        return;
    m_chooser.remove(size_t(row));
    // The shown list keeps the same row number, clamped. The available list selects its last
    // entry.
    refresh(row, int(m_chooser.available().size()) - 1);
}

void CustomizeColumnsDialog::move(bool up) {
    const int row = m_shown->currentRow();
    if (row < 0)
        return;
    // When the chooser's move returns false, neither list is rebuilt and the selection stays.
    if (up ? m_chooser.moveUp(size_t(row)) : m_chooser.moveDown(size_t(row)))
        refresh(up ? row - 1 : row + 1, m_available->currentRow());
}

void CustomizeColumnsDialog::refresh(int shownRow, int availableRow) {
    fill(m_shown, m_chooser.shown(), shownRow);
    fill(m_available, m_chooser.available(), availableRow);
}

} // namespace tessix
