/*
 * Shows volume rows in a flat two-column tree widget and reports the selection back as list
 * indices. setRows replaces every item at once, and currentRow is derived from selectedRows, so
 * both depend only on the items' list order.
 */
#include "ui/backup/volume_list_view.h"

#include "util/strings.h"

#include <QHeaderView>

namespace tessix {

VolumeListView::VolumeListView(const QString& objectName, QWidget* parent) : QTreeWidget(parent) {
    setObjectName(objectName);
    setColumnCount(2);
    setHeaderLabels({tr("Name"), tr("Size")});
    headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
}

void VolumeListView::setRows(const std::vector<Row>& rows) {
    // Clearing first makes each call a full replacement, and an empty vector leaves the list
    // empty.
    clear();
    QList<QTreeWidgetItem*> items;
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem(
            {QString::fromStdString(row.name), QString::fromStdString(groupThousands(row.size))});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    addTopLevelItems(items);
}

std::vector<size_t> VolumeListView::selectedRows() const {
    std::vector<size_t> rows;
    for (int index = 0; index < topLevelItemCount(); ++index)
        if (topLevelItem(index)->isSelected())
            rows.push_back(size_t(index));
    return rows;
}

int VolumeListView::currentRow() const {
    const std::vector<size_t> rows = selectedRows();
    // selectedRows is in list order, so the first entry is the lowest selected index: with rows 3
    // and 1 selected this gives 1.
    return rows.empty() ? -1 : int(rows.front());
}

} // namespace tessix
