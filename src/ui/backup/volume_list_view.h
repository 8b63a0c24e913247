#pragma once

#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <vector>

namespace tessix {

// A list of volumes in two columns: the name, and the size in bytes right-aligned with "," between the
// thousands.
class VolumeListView : public QTreeWidget {
    Q_OBJECT
public:
    struct Row {
        std::string name;
        std::int64_t size = 0;
    };

    VolumeListView(const QString& objectName, QWidget* parent);

    void setRows(const std::vector<Row>& rows);
    // The list indices of the selected rows, in list order.
    std::vector<size_t> selectedRows() const;
    // The first selected row; -1 for none.
    int currentRow() const;
};

} // namespace tessix
