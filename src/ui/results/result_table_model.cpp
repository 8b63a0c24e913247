#include "ui/results/result_table_model.h"

#include "table/value_text.h"
#include "util/date_time.h"

#include <cmath>

namespace tessix {

namespace {

bool isNumberKind(FieldKind kind) {
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Word:
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::Bcd:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
        return true;
    default:
        return false;
    }
}

QString dateTimeText(DateValue days) {
    const DateTimeParts parts = decodeDateTime(days);
    if (parts.hour == 0 && parts.minute == 0 && parts.second == 0 && parts.millisecond == 0)
        return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd"));
    if (parts.millisecond != 0)
        return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd hh:nn:ss.zzz"));
    return QString::fromStdString(formatDateTime(days, "yyyy-mm-dd hh:nn:ss"));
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
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cellText(m_table->value(row, column));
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

} // namespace tessix
