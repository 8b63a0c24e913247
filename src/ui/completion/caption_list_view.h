#pragma once

#include <QAbstractListModel>
#include <QTableView>
#include <string>
#include <vector>

namespace tessix {

// The captions of a completion list; rows beginning with "--" (section titles) are shown greyed.
class CaptionListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setCaptions(std::vector<std::string> captions);
    const std::vector<std::string>& captions() const { return m_captions; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::string> m_captions;
};

// A one-column, read-only list of captions without headers, selecting whole rows; its column is as wide as
// the list's panel less 30 pixels.
class CaptionListView : public QTableView {
    Q_OBJECT
public:
    explicit CaptionListView(const QString& objectName, QWidget* parent = nullptr);

    void setCaptions(std::vector<std::string> captions);
    const std::vector<std::string>& captions() const { return m_model->captions(); }
    // The selected row; -1 when none.
    int selectedRow() const;
    // The selected row's caption; empty when none.
    std::string selectedCaption() const;
    // Selects the row (none for -1) and scrolls it to the middle of the list.
    void selectRow(int row);
    void clearSelection();
    // Up, Down, Page Up, Page Down as the list itself moves on them; the new row is scrolled to the middle.
    void moveSelection(int key);
    // The width of the panel the list stands in: its column is 30 pixels narrower.
    void fitColumnTo(int panelWidth);

private:
    CaptionListModel* m_model;
};

} // namespace tessix
