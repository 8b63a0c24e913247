/*
 * Shows a DataList held by a ListViewModel in a table view. Every change to the list goes through
 * changeList, which raises m_changing while the model rebuilds, so the header's resize and move
 * signals from that rebuild are ignored, and then restores widths and horizontal scroll. Hovering
 * the header moves a filter button to the hovered section's right edge. A timer hides the button
 * once the pointer leaves the header strip. A dragged header section is put back in the header,
 * and the move is applied to the list instead. The columns are read in setColumnsFolder and
 * written back by the destructor.
 */
#include "ui/listview/data_list_view.h"

#include "table/table.h"
#include "ui/listview/customize_columns_dialog.h"
#include "ui/listview/list_view_model.h"
#include "ui/listview/list_view_pictures.h"
#include "util/error.h"
#include "util/reporter.h"
#include "workspace/listview/column_chooser.h"

#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

namespace tessix {

namespace {

constexpr QSize kFilterButtonSize(15, 13);
constexpr int kFilterButtonRightGap = 3;
// While the filter button is shown, the pointer is checked at this interval.
constexpr int kPointerCheckMs = 400;

// Menu captions take "&" as an accelerator mark; a value shows its own.
QString menuCaption(const std::string& value) {
    // Doubling each "&" shows it literally, so "A&B" appears as "A&B" instead of underlining B.
    return QString::fromStdString(value).replace('&', "&&");
}

} // namespace

DataListView::DataListView(Reporter& reporter, QWidget* parent)
    : QTableView(parent), m_reporter(reporter), m_model(new ListViewModel(this)),
      m_filterMenu(new QMenu(this)), m_columnsMenu(new QMenu(this)) {
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setStyleSheet("QTableView { gridline-color: rgb(200, 208, 212); }");
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::HighlightedText, QColor(254, 254, 254));
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor(170, 170, 170));
    setPalette(colours);
    verticalHeader()->hide();
    // Fixed row heights keep a list of many rows as quick to show as a short one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse tracking delivers move events without a pressed button, and the event filter places
    // the filter button from them.
    header->viewport()->setMouseTracking(true);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this, &DataListView::columnClicked);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& pos) { showColumnsMenu(header->mapToGlobal(pos)); });
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { columnResized(column, width); });
    connect(header, &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        // The header is still finishing the drag; the columns are rebuilt once it is done.
        if (!m_changing)
            QMetaObject::invokeMethod(
                this, [this, oldVisual, newVisual] { columnDragged(oldVisual, newVisual); },
                Qt::QueuedConnection);
    });

    m_filterButton = new QToolButton(header->viewport());
    m_filterButton->setObjectName("filterButton");
    m_filterButton->setFixedSize(kFilterButtonSize);
    m_filterButton->setIconSize(kFilterButtonSize);
    m_filterButton->setIcon(filterButtonIcon());
    m_filterButton->setAutoRaise(true);
    m_filterButton->setCursor(Qt::ArrowCursor);
    m_filterButton->hide();
    // The column is read when the button is clicked, so it is the last one hovered.
    connect(m_filterButton, &QToolButton::clicked, this, [this] { showFilterMenu(m_hoverColumn); });

    m_filterMenu->setObjectName("pmFilter");
    m_columnsMenu->setObjectName("pmColumns");
    m_pointerCheck.setInterval(kPointerCheckMs);
    connect(&m_pointerCheck, &QTimer::timeout, this, &DataListView::checkPointer);
}

DataListView::~DataListView() {
    // Only a view given a columns folder writes its columns back.
    if (m_columnsFile.empty())
        return;
    try {
        writeColumnsFile(m_columnsFile, list().columns());
    } catch (const Error&) {
        // The window is going away with the program; there is nobody left to tell.
    }
}

const DataList& DataListView::list() const {
    return m_model->list();
}

void DataListView::setColumnsFolder(const std::filesystem::path& folder) {
    // The file name comes from objectName, so the name must be set before this call. Views with
    // the same name share one file.
    m_columnsFile = folder / columnsFileName(objectName().toStdString());
    try {
        // An empty optional means there is no file, and the current columns stay.
        if (std::optional<std::vector<ListColumn>> columns = readColumnsFile(m_columnsFile))
            changeList([&](DataList& list) { list.setColumns(std::move(*columns)); });
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
}

template <class Change> void DataListView::changeList(Change&& change) {
    const int scroll = horizontalScrollBar()->value();
    // m_changing is raised around the model change and the width pass, so columnResized and the
    // sectionMoved handler ignore the signals they cause.
    m_changing = true;
    m_model->change(std::forward<Change>(change));
    applyColumnWidths();
    m_changing = false;
    horizontalScrollBar()->setValue(scroll);
}

void DataListView::applyColumnWidths() {
    QHeaderView* header = horizontalHeader();
    const std::vector<ListColumn>& columns = list().columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        // The negative widths ask for a width that fits the column's caption.
        const int width = columns[i].width < 0 ? header->sectionSizeHint(int(i)) : columns[i].width;
        header->resizeSection(int(i), width);
    }
}

void DataListView::clearData() {
    changeList([](DataList& list) { list.clearData(); });
}

void DataListView::loadDataIntoMemory(const Table& table, const std::string& keyField) {
    bool found = true;
    // `found` stays true unless the lambda runs and reports a missing key. The error is shown
    // after the view has been rebuilt.
    changeList([&](DataList& list) { found = list.loadDataIntoMemory(table, keyField); });
    if (!found)
        m_reporter.showError(missingKeyMessage(keyField));
}

void DataListView::initColumns() {
    changeList([](DataList& list) { list.initColumns(); });
}

void DataListView::fillListView() {
    changeList([](DataList& list) { list.fillListView(); });
}

void DataListView::reload(const Table& table, const std::string& keyField) {
    clearData();
    // A closed table leaves the list empty after clearData.
    if (!table.isOpen())
        return;
    loadDataIntoMemory(table, keyField);
    initColumns();
    fillListView();
}

void DataListView::columnClicked(int column) {
    if (column < 0 || size_t(column) >= list().columns().size())
        return;
    // The list is told the column's caption, not its index.
    const std::string caption = list().columns()[size_t(column)].caption;
    changeList([&caption](DataList& list) { list.columnClicked(caption); });
    emit sortChanged();
}

void DataListView::setDescendingColumns(const std::string& names) {
    changeList([&names](DataList& list) { list.setDescendingColumns(names); });
}

void DataListView::showFilterMenu(int column) {
    if (column < 0 || size_t(column) >= list().columns().size())
        return;
    m_filterMenu->clear();
    for (const std::string& value : list().filterValues(size_t(column))) {
        const QString shown = QString::fromStdString(value);
        // Each action captures its column and value text. "Clear filter" refills all rows through
        // fillListView.
        m_filterMenu->addAction(menuCaption(value), this,
                                [this, column, shown] { applyFilter(column, shown); });
    }
    m_filterMenu->addSeparator();
    m_filterMenu->addAction(tr("Clear filter"), this, &DataListView::fillListView);
    m_filterMenu->popup(m_filterButton->mapToGlobal(QPoint(0, m_filterButton->height())));
}

void DataListView::applyFilter(int column, const QString& value) {
    changeList([&](DataList& list) { list.filterBy(size_t(column), value.toStdString()); });
}

void DataListView::showColumnsMenu(const QPoint& globalPos) {
    m_columnsMenu->clear();
    // Lists every field of the data, not only the shown columns. An action is checked when its
    // field is a shown column.
    for (const ListField& field : list().data().fields()) {
        QAction* item = m_columnsMenu->addAction(menuCaption(field.name));
        item->setCheckable(true);
        item->setChecked(list().showsColumn(field.name));
        connect(item, &QAction::triggered, this, [this, name = field.name] {
            changeList([&name](DataList& list) { list.toggleColumn(name); });
        });
    }
    m_columnsMenu->addSeparator();
    m_columnsMenu->addAction(tr("Reset columns"), this, &DataListView::initColumns);
    m_columnsMenu->addAction(tr("Customize columns"), this, &DataListView::customizeColumns);
    m_columnsMenu->popup(globalPos);
}

void DataListView::customizeColumns() {
    std::vector<std::string> fields;
    for (const ListField& field : list().data().fields())
        fields.push_back(field.name);
    // The dialog works on a copy of the columns. Only an accepted dialog changes the list.
    CustomizeColumnsDialog dialog(ColumnChooser(list().columns(), fields), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    changeList([&dialog](DataList& list) { list.setColumns(dialog.chooser().columns()); });
}

bool DataListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseMove) {
        // logicalIndexAt gives -1 away from any section, and placeFilterButton then hides the
        // button.
        const int column =
            horizontalHeader()->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The button is moved only when the hovered column changes or the button is hidden, not on
        // every mouse move.
        if (column != m_hoverColumn || m_filterButton->isHidden())
            placeFilterButton(column);
    }
    return QTableView::eventFilter(watched, event);
}

void DataListView::leaveEvent(QEvent* event) {
    m_filterButton->hide();
    QTableView::leaveEvent(event);
}

void DataListView::placeFilterButton(int column) {
    m_hoverColumn = column;
    if (column < 0) {
        m_filterButton->hide();
        return;
    }
    const QHeaderView* header = horizontalHeader();
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
    // For example, a section at x 100 that is 80 wide ends at 180, so the 15-pixel button sits at
    // x 162, one pixel below the top.
    m_filterButton->move(right - m_filterButton->width() - kFilterButtonRightGap, 1);
    m_filterButton->show();
    m_filterButton->raise();
    m_pointerCheck.start();
}

void DataListView::checkPointer() {
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    // The pointer counts as over the header while it is inside the view's width and between the
    // top and the header's height.
    const bool overHeader = pointer.x() >= 0 && pointer.x() < width() && pointer.y() >= 0 &&
                            pointer.y() <= horizontalHeader()->height();
    if (overHeader)
        return;
    m_filterButton->hide();
    m_pointerCheck.stop();
}

void DataListView::columnDragged(int oldVisual, int newVisual) {
    // The list's columns take the new order; the header shows them in their own order again.
    {
        const QSignalBlocker quiet(horizontalHeader());
        // Signals are blocked while the section moves back, so the sectionMoved handler does not
        // queue a second drag.
        horizontalHeader()->moveSection(newVisual, oldVisual);
    }
    changeList([=](DataList& list) { list.moveColumn(size_t(oldVisual), size_t(newVisual)); });
    m_filterButton->hide();
}

void DataListView::columnResized(int column, int width) {
    // Resizes from changeList and out-of-range columns are ignored. Otherwise the width is stored
    // in the model, so the next applyColumnWidths keeps it.
    if (m_changing || column < 0 || size_t(column) >= list().columns().size())
        return;
    m_model->setColumnWidth(column, width);
    // A visible button follows the right edge of the hovered section as it is resized.
    if (m_filterButton->isVisible() && m_hoverColumn >= 0)
        placeFilterButton(m_hoverColumn);
}

} // namespace tessix
