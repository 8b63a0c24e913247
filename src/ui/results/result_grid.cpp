/*
 * Builds the DB View widget: a column tool bar and the edit bar side by side above a QTableView
 * over a ResultTableModel. Tool-bar actions, current-cell changes and F2 inside a cell editor
 * become this widget's signals; saving or arranging columns happens elsewhere. showTable swaps the
 * model's source and applies widths with view updates switched off. defaultWidths measures each
 * caption and the first rows, and columnWidths and setColumnWidths read and write the view's
 * widths by column position.
 */
#include "ui/results/result_grid.h"

#include "ui/results/grid_edit_bar.h"
#include "ui/results/result_table_model.h"
#include "ui/widgets/icons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace tessix {

namespace {

// Only the first 50 rows are measured, so sizing a large result costs no more than sizing a small
// one.
constexpr size_t kRowsMeasured = 50;
// Added to the widest text so it does not touch the cell borders.
constexpr int kCellPadding = 16;
constexpr int kMinimumWidth = 40;

// The cell editor's delegate: F2 while a cell is being edited asks for the larger box.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(std::function<void()> onF2, QObject* parent)
        : QStyledItemDelegate(parent), m_onF2(std::move(onF2)) {}

protected:
    // Installed on the open cell editor: F2 with no modifiers is consumed and asks for the field
    // panel, and every other key, including Shift+F2, goes to the default handling.
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            m_onF2();
            return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    std::function<void()> m_onF2;
};

} // namespace

ResultGrid::ResultGrid(QWidget* parent) : QWidget(parent) {
    auto* tools = new QToolBar(this);
    tools->setObjectName("ToolBarGridColumns");
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    tools
        ->addAction(themeIcon("document-save", QStyle::SP_DialogSaveButton), tr("save columns"), this,
                    &ResultGrid::saveColumnsClicked)
        ->setObjectName("bSaveColumns");
    tools
        ->addAction(themeIcon("edit-undo", QStyle::SP_BrowserReload), tr("restore columns"), this,
                    &ResultGrid::restoreColumnsClicked)
        ->setObjectName("bRestoreColumns");
    tools
        ->addAction(themeIcon("view-grid", QStyle::SP_FileDialogDetailedView), tr("arrange columns"), this,
                    &ResultGrid::arrangeColumnsClicked)
        ->setObjectName("bArrangeColumns");

    m_model = new ResultTableModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName("cxGridMain");
    m_view->setModel(m_model);
    // A key over a cell, or the platform's edit key, opens the cell editor; F2 there then reaches
    // CellDelegate.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setItemDelegate(new CellDelegate([this] { emit fieldPanelRequested(); }, m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setHighlightSections(false);
    // Fixed row heights keep a large result as quick to show as a small one.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels of room.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);

    auto* copy = new QAction(tr("Copy"), m_view);
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut keeps Ctrl+C bound to the grid only while it has focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_view->addAction(copy);
    connect(copy, &QAction::triggered, this, [this] {
        // The selection need not be a rectangle; the model fills gaps with empty fields.
        QApplication::clipboard()->setText(
            m_model->tabSeparatedText(m_view->selectionModel()->selectedIndexes()));
    });

    m_editBar = new GridEditBar(this);
    auto* bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(0);
    bars->addWidget(tools);
    // Stretch factor 1 gives all spare width to the edit bar; the column tool bar keeps its
    // natural size.
    bars->addWidget(m_editBar, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bars);
    layout->addWidget(m_view, 1);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    emit cellChosen(current.row(), current.column());
            });
}

void ResultGrid::showTable(ClientTable* source, const std::vector<int>& widths) {
    // With updates off, the view draws once, with the new source and its final widths together.
    m_view->setUpdatesEnabled(false);
    m_model->setSource(source);
    setColumnWidths(widths);
    m_view->setUpdatesEnabled(true);
}

// A row with several selected cells appears once: sort, then unique; cells in rows 3, 1, 3 give 1,
// 3.
std::vector<int> ResultGrid::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<int> ResultGrid::defaultWidths(const Table& table) const {
    const QFontMetrics cells = m_view->fontMetrics();
    const QFontMetrics header = m_view->horizontalHeader()->fontMetrics();
    std::vector<int> widths;
    // For a result of 1000 rows, each column measures its caption and rows 0 to 49 only.
    const size_t rows = std::min(table.rowCount(), kRowsMeasured);
    for (size_t column = 0; column < table.columnCount(); ++column) {
        int width = header.horizontalAdvance(QString::fromStdString(table.columns()[column].name));
        for (size_t row = 0; row < rows; ++row)
            width = std::max(width,
                             cells.horizontalAdvance(ResultTableModel::cellText(table.value(row, column))));
        // A caption 20 pixels wide with cells up to 10 gives 36; an empty caption and no rows give
        // max(40, 16) = 40.
        widths.push_back(std::max(kMinimumWidth, width + kCellPadding));
    }
    return widths;
}

std::vector<std::string> ResultGrid::columnCaptions() const {
    std::vector<std::string> captions;
    for (int column = 0; column < m_model->columnCount(); ++column)
        captions.push_back(
            m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    return captions;
}

std::vector<int> ResultGrid::columnWidths() const {
    std::vector<int> widths;
    for (int column = 0; column < m_model->columnCount(); ++column)
        widths.push_back(m_view->columnWidth(column));
    return widths;
}

void ResultGrid::setColumnWidths(const std::vector<int>& widths) {
    // Widths past the last column are ignored, and columns past the list's end keep their current
    // widths.
    for (size_t column = 0; column < widths.size() && int(column) < m_model->columnCount(); ++column)
        m_view->setColumnWidth(int(column), widths[column]);
}

int ResultGrid::gridWidth() const {
    return m_view->width();
}

} // namespace tessix
