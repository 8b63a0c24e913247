/*
 * A list model holds the captions as std::string and feeds a headerless, single-column, read-only
 * table view. The model reports rows only at top level, shows each caption as display text, and
 * greys the captions that isHeaderCaption accepts. The view translates its selection to row
 * indices and captions. It moves the selection for arrow and page keys by clamping the target row
 * into range and passing it to selectRow, which centres that row.
 */
#include "ui/completion/caption_list_view.h"

#include "completion/completion_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

namespace tessix {

namespace {

constexpr int kColumnMargin = 30;

} // namespace

// A full model reset replaces every row at once, so any selection in the view is dropped.
void CaptionListModel::setCaptions(std::vector<std::string> captions) {
    beginResetModel();
    m_captions = std::move(captions);
    endResetModel();
}

int CaptionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_captions.size());
}

// Out-of-range rows, and roles other than display and a header's foreground, return an empty
// QVariant so the view uses its defaults.
QVariant CaptionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_captions.size()))
        return {};
    const std::string& caption = m_captions[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(caption);
    if (role == Qt::ForegroundRole && isHeaderCaption(caption))
        return QPalette().color(QPalette::Disabled, QPalette::Text);
    return {};
}

CaptionListView::CaptionListView(const QString& objectName, QWidget* parent)
    : QTableView(parent), m_model(new CaptionListModel(this)) {
    setObjectName(objectName);
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Rows of one height: a list of 20,000 captions is laid out without measuring each.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed row height is the font height plus 2 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CaptionListView::setCaptions(std::vector<std::string> captions) {
    m_model->setCaptions(std::move(captions));
}

// Single selection means there is at most one selected row; the first one is taken.
int CaptionListView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::string CaptionListView::selectedCaption() const {
    const int row = selectedRow();
    return row < 0 ? std::string() : m_model->captions()[size_t(row)];
}

// Any out-of-range row, including -1, clears the selection instead of selecting.
void CaptionListView::selectRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, PositionAtCenter);
}

void CaptionListView::clearSelection() {
    selectionModel()->clear();
}

// The page is the number of fully visible rows less one, never below 1: a 200-pixel viewport with
// 18-pixel rows gives 200/18 = 11 and a page of 10. With no selection, both Up and Down land on
// row 0 and Page Down lands on row `page`. The empty-list return keeps clamp's upper bound from
// going negative.
void CaptionListView::moveSelection(int key) {
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    const int current = selectedRow();
    int row = current;
    switch (key) {
    case Qt::Key_Up:
        row = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        row = current + 1;
        break;
    case Qt::Key_PageUp:
        row = current - page;
        break;
    case Qt::Key_PageDown:
        row = current < 0 ? page : current + page;
        break;
    default:
        return;
    }
    selectRow(std::clamp(row, 0, rows - 1));
}

// The width is clamped at 0 when the panel is narrower than the margin.
void CaptionListView::fitColumnTo(int panelWidth) {
    setColumnWidth(0, std::max(0, panelWidth - kColumnMargin));
}

} // namespace tessix
