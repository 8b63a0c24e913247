// The import window's column mapping ("Column Mappings": the association grid, the pair lists and the
// unassigned columns) and the copy of the source rows into the destination buffer.

#include "client/agent_table.h"
#include "import/column_mapping.h"
#include "import/destination_copy.h"
#include "import/destination_rules.h"
#include "ui/import/import_window.h"
#include "ui/shell/workspace_services.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace tessix {

namespace {

QStringList qtList(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items)
        list << QString::fromStdString(item);
    return list;
}

// The list is cleared first, so the items replace the old ones.
void fillList(QListWidget* list, const std::vector<std::string>& items) {
    list->clear();
    list->addItems(qtList(items));
}

// Gives nullopt when there is no current item or when the current item is no longer selected, so
// link receives an empty side.
std::optional<std::string> selectedItem(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return item->text().toStdString();
}

} // namespace

// Empty until a source has loaded.
std::vector<std::string> ImportWindow::sourceColumns() const {
    return m_sourceOpen ? columnNames(m_source.table()) : std::vector<std::string>();
}

// Empty until the buffer exists and its schema has loaded, so a rejected destination schema also
// empties the mapping's destination side.
std::vector<std::string> ImportWindow::destinationColumns() const {
    return m_destination && !m_destinationSchema.empty() ? columnNames(m_destination->table())
                                                         : std::vector<std::string>();
}

// An error from prepare becomes a notice, and the lists are still redrawn from whatever the
// mapping holds.
void ImportWindow::showMapping() {
    try {
        m_mapping.prepare(sourceColumns(), destinationColumns());
    } catch (const Error& error) {
        m_services.reporter().showNotice(error.what());
    }
    showLists();
}

void ImportWindow::showLists() {
    fillList(m_sourceFields, m_mapping.sourceFields());
    fillList(m_destinationFields, m_mapping.destinationFields());
    fillList(m_unassignedSources, m_mapping.unassignedSources(sourceColumns()));
    fillList(m_unassignedDestinations, m_mapping.unassignedDestinations(destinationColumns()));

    // Each association row holds an int32 number, a source name and a destination name, in that
    // order, which the std::get calls below expect.
    const Table associations = m_mapping.associations(destinationColumns());
    QStringList choices = qtList(sourceColumns());
    // kNoSourceField is the first choice. A name not found among the choices leaves a non-editable
    // combo box on that first item.
    choices.prepend(QString::fromUtf8(kNoSourceField.data(), qsizetype(kNoSourceField.size())));
    // The count goes to zero first so that every old item and combo box is dropped before the rows
    // are rebuilt.
    m_associations->setRowCount(0);
    m_associations->setRowCount(int(associations.rowCount()));
    for (size_t row = 0; row < associations.rowCount(); ++row) {
        const std::vector<Value>& values = associations.rows()[row].values;
        auto* rowId = new QTableWidgetItem(QString::number(std::get<std::int32_t>(values[0])));
        // With only ItemIsEnabled set, the number and destination cells can be neither edited nor
        // selected. Only the source choice can change.
        rowId->setFlags(Qt::ItemIsEnabled);
        m_associations->setItem(int(row), 0, rowId);
        auto* source = new QComboBox;
        source->addItems(choices);
        source->setCurrentText(QString::fromStdString(std::get<std::string>(values[1])));
        m_associations->setCellWidget(int(row), 1, source);
        auto* destination = new QTableWidgetItem(QString::fromStdString(std::get<std::string>(values[2])));
        destination->setFlags(Qt::ItemIsEnabled);
        m_associations->setItem(int(row), 2, destination);
    }
}

void ImportWindow::autoMap() {
    m_mapping.autoMap(sourceColumns(), destinationColumns());
    showLists();
}

void ImportWindow::link() {
    const std::string refusal =
        m_mapping.link(selectedItem(m_unassignedSources), selectedItem(m_unassignedDestinations));
    // A refused link is shown as a notice and leaves the lists as they are.
    if (!refusal.empty()) {
        m_services.reporter().showNotice(refusal);
        return;
    }
    showLists();
}

// The grid is rebuilt from the widgets and numbered from row + 1 again. Each row must still hold
// the combo box that showLists placed in column 1.
void ImportWindow::applyMapping() {
    Table grid;
    grid.open(associationColumns());
    for (int row = 0; row < m_associations->rowCount(); ++row) {
        const auto* source = qobject_cast<QComboBox*>(m_associations->cellWidget(row, 1));
        grid.appendRow({std::int32_t(row + 1), source->currentText().toStdString(),
                        m_associations->item(row, 2)->text().toStdString()});
    }
    m_mapping.apply(grid);
    showLists();
}

// Edits in the grid that were not applied are dropped by redrawing it from the mapping.
void ImportWindow::cancelMapping() {
    showLists();
}

void ImportWindow::copyToDestination() {
    if (m_destinationSchema.empty()) {
        m_services.reporter().showNotice("no destination dataset");
        return;
    }
    // The table name, key and insertPrimaryKey setting go into the buffer's edit script before the
    // copy, so the copy uses the current field values.
    AgentTable& destination = *buffer();
    destination.editScript().setTableName(destinationTableName(destinationText()));
    destination.editScript().setPrimaryKey(trim(m_primaryKey->text().toStdString()));
    destination.editScript().insertPrimaryKey = m_insertPrimaryKey->isChecked();
    const size_t copied = tessix::copyToDestination(m_source.table(), destination, m_mapping,
                                                    m_services.reporter(), progressLine());
    // For example, 95 rows copied out of 100 source rows shows "95 of 100 records copied".
    setProgress(tr("%1 of %2 records copied").arg(copied).arg(m_source.table().rowCount()));
}

} // namespace tessix
