/*
 * Shows a ClientTable's table to Qt views and sends every cell edit, row append and row delete
 * through that table's editor, so each change lands in its change log. A null source makes the
 * model empty, with no rows, columns or headers. Display text comes from cellText, and each cell's
 * background tint is read from the change log on every paint, so changesSettled only has to ask
 * the views to repaint. Editor steps that throw are cancelled and reported through editRefused
 * rather than passed on.
 */
#include "ui/results/result_table_model.h"

#include "table/cell_conversion.h"
#include "table/client_table.h"
#include "table/value_text.h"
#include "ui/widgets/palette_colours.h"
#include "util/date_time.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tessix {

namespace {

// A value with no time part shows as a date only; milliseconds show only when non-zero, so 10:30
// shows as "hh:nn:ss".
QString dateTimeText(DateValue days) {
    const DateTimeParts parts = decodeDateTime(days);
    if (parts.hour == 0 && parts.minute == 0 && parts.second == 0 && parts.millisecond == 0)
        return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd"));
    if (parts.millisecond != 0)
        return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd hh:nn:ss.zzz"));
    return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd hh:nn:ss"));
}

// Changed cells and new rows, light enough for the text to stay readable.
const QColor kChangedCell(255, 226, 153);
const QColor kInsertedRow(204, 238, 204);

// Fields holding a tab, line break or quote are quoted with inner quotes doubled: a"b becomes
// "a""b"; all others are returned unchanged.
QString tabSeparatedField(const QString& text) {
    if (!text.contains('\t') && !text.contains('\n') && !text.contains('\r') && !text.contains('"'))
        return text;
    return '"' + QString(text).replace('"', "\"\"") + '"';
}

} // namespace

void ResultTableModel::setSource(ClientTable* source) {
    // A reset makes views drop their row counts, selection and current cell before reading the new
    // source.
    beginResetModel();
    m_source = source;
    endResetModel();
}

const Table* ResultTableModel::table() const {
    return m_source ? &m_source->table() : nullptr;
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() || !m_source ? 0 : int(m_source->table().rowCount());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_source ? 0 : int(m_source->table().columnCount());
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
    if (!m_source || !index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool ResultTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // Views pass text only, so NULL can come only from setCell with nullopt.
    return setCell(index.row(), index.column(), value.toString());
}

bool ResultTableModel::setCell(int row, int column, const std::optional<QString>& text) {
    // Out-of-range cells are refused without touching the editor.
    if (!m_source || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    TableEditor& editor = m_source->editor();
    try {
        // nullopt gives an empty Value, shown as NULL; typedCellValue throws on text the column
        // type cannot take, which lands in the catch.
        const Value value =
            text ? typedCellValue(text->toStdString(), m_source->table().columns()[size_t(column)]) : Value{};
        // The editor needs this order: move to the row, start editing, set the field, then post to
        // commit.
        editor.setCurrentRow(size_t(row));
        editor.edit();
        editor.setField(size_t(column), value);
        editor.post();
    } catch (const std::exception& error) {
        editor.cancel();
        emit editRefused(QString::fromStdString(error.what()));
        return false;
    }
    // Every column of the row is reported changed, not only the edited cell.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

int ResultTableModel::appendRow() {
    if (!m_source || !m_source->table().isOpen())
        return -1;
    TableEditor& editor = m_source->editor();
    const int row = rowCount();
    // Qt needs the insertion announced before the row exists.
    beginInsertRows({}, row, row);
    try {
        editor.append();
        editor.post();
    } catch (const std::exception& error) {
        editor.cancel();
        // Each beginInsertRows must be paired with endInsertRows, even when the append failed.
        endInsertRows();
        // Nothing was appended after all: the views count again.
        beginResetModel();
        endResetModel();
        emit editRefused(QString::fromStdString(error.what()));
        return -1;
    }
    endInsertRows();
    return row;
}

void ResultTableModel::deleteRows(std::vector<int> rows) {
    if (!m_source)
        return;
    // Descending order means deleting one row never shifts one still to delete: rows 2 and 5 go as
    // 5, then 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    TableEditor& editor = m_source->editor();
    // Any edit still open is dropped before rows go.
    editor.cancel();
    for (int row : rows) {
        // rowCount is read again after each delete, so a stale or negative index is skipped.
        if (row < 0 || row >= rowCount())
            continue;
        editor.setCurrentRow(size_t(row));
        beginRemoveRows({}, row, row);
        editor.deleteCurrent();
        endRemoveRows();
    }
}

void ResultTableModel::changesSettled() {
    // An empty table emits nothing, as index(-1, ...) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// Needs a non-null source; data checks that before calling.
QVariant ResultTableModel::changeMarker(size_t row, size_t column) const {
    const Table& table = m_source->table();
    const std::optional<ChangeLog::RowChange> change =
        m_source->editor().changeLog().rowChange(table.rows()[row].id);
    if (!change)
        return {};
    // An inserted row is tinted whole; a changed row tints only the cells that differ from their
    // original values, and untouched rows get no tint.
    if (change->kind == ChangeLog::Kind::Inserted)
        return tintedBackground(kInsertedRow);
    if (change->original && (*change->original)[column] != table.value(row, column))
        return tintedBackground(kChangedCell);
    return {};
}

QString ResultTableModel::cellText(const Value& value) {
    // An empty Value gives empty text; data turns that into "NULL" for display but keeps it empty
    // for editing.
    return std::visit(
        [](const auto& cell) -> QString {
            using Cell = std::decay_t<decltype(cell)>;
            if constexpr (std::is_same_v<Cell, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<Cell, bool>)
                return cell ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<Cell, DateTimeCell>)
                return dateTimeText(cell.days);
            else if constexpr (std::is_same_v<Cell, std::string>)
                return QString::fromStdString(cell);
            else
                return QString::fromStdString(numberText(Value(cell)));
        },
        value);
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (!m_source || !index.isValid())
        return {};
    const size_t row = size_t(index.row());
    const size_t column = size_t(index.column());
    const Table& table = m_source->table();
    const Value& value = table.value(row, column);
    const bool null = std::holds_alternative<std::monostate>(value);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return null ? QStringLiteral("NULL") : cellText(value);
    if (role == Qt::EditRole)
        return cellText(value);
    if (role == Qt::BackgroundRole)
        return changeMarker(row, column);
    if (role == Qt::ForegroundRole && null)
        return legibleText(Qt::gray);
    if (role == Qt::FontRole && null) {
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    // Only number columns are right-aligned; all others use the view's default.
    if (role == Qt::TextAlignmentRole && isNumberKind(table.columns()[column].kind))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_source)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromStdString(m_source->table().columns()[size_t(section)].name);
}

QString ResultTableModel::tabSeparatedText(const QModelIndexList& cells) const {
    if (!m_source || cells.isEmpty())
        return {};
    // The copied block is the smallest rectangle around every selected cell.
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex& cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    const int width = right - left + 1;
    // Gaps in a ragged selection stay empty: cells (0,0) and (1,2) give 2 rows of 3 fields.
    std::vector<QStringList> rows(size_t(bottom - top + 1), QStringList(width, QString()));
    for (const QModelIndex& cell : cells)
        rows[size_t(cell.row() - top)][cell.column() - left] =
            tabSeparatedField(cellText(m_source->table().value(size_t(cell.row()), size_t(cell.column()))));
    QString text;
    for (const QStringList& row : rows)
        text += row.join('\t') + '\n';
    return text;
}

} // namespace tessix
