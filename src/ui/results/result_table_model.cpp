#include "ui/results/result_table_model.h"

#include "table/value_text.h"
#include "util/date_time.h"

#include <QColor>
#include <QFont>
#include <cmath>

namespace tessix {

namespace {

QString dateTimeText(DateValue days) {
    const DateTimeParts parts = decodeDateTime(days);
    if (parts.hour == 0 && parts.minute == 0 && parts.second == 0 && parts.millisecond == 0)
        return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd"));
    if (parts.millisecond != 0)
        return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd hh:nn:ss.zzz"));
    return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd hh:nn:ss"));
}

QString tabSeparatedField(const QString& text) {
    if (!text.contains('\t') && !text.contains('\n') && !text.contains('\r') && !text.contains('"'))
        return text;
    return '"' + QString(text).replace('"', "\"\"") + '"';
}

} // namespace

void ResultTableModel::setTable(std::shared_ptr<const Table> table) {
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_table ? 0 : int(m_table->rowCount());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_table ? 0 : int(m_table->columnCount());
}

QString ResultTableModel::cellText(const Value& value) {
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
    if (!m_table || !index.isValid())
        return {};
    const size_t row = size_t(index.row());
    const size_t column = size_t(index.column());
    const Value& value = m_table->value(row, column);
    const bool null = std::holds_alternative<std::monostate>(value);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return null ? QStringLiteral("NULL") : cellText(value);
    if (role == Qt::ForegroundRole && null)
        return QColor(Qt::gray);
    if (role == Qt::FontRole && null) {
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    if (role == Qt::TextAlignmentRole && isNumberKind(m_table->columns()[column].kind))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_table)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= int(m_table->columnCount()))
        return {};
    return QString::fromStdString(m_table->columns()[size_t(section)].name);
}

QString ResultTableModel::tabSeparatedText(const QModelIndexList& cells) const {
    if (!m_table || cells.isEmpty())
        return {};
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex& cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    const int width = right - left + 1;
    std::vector<QStringList> rows(size_t(bottom - top + 1), QStringList(width, QString()));
    for (const QModelIndex& cell : cells)
        rows[size_t(cell.row() - top)][cell.column() - left] =
            tabSeparatedField(cellText(m_table->value(size_t(cell.row()), size_t(cell.column()))));
    QString text;
    for (const QStringList& row : rows)
        text += row.join('\t') + '\n';
    return text;
}

} // namespace tessix
