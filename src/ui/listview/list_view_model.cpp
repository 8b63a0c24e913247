/*
 * Serves a DataList to Qt views as a flat table. rowCount and columnCount give the list's item and
 * column counts for the root only, and data answers display text, alignment and the key role cell
 * by cell from m_list. Text of date and date-time fields goes through localDateTimeText, which
 * rewrites the stored text in the user's locale. The header shows each column's caption, and the
 * sorted column also gets the mark from sortMark.
 */
#include "ui/listview/list_view_model.h"

#include "ui/listview/list_view_pictures.h"
#include "util/date_time.h"

#include <QDateTime>
#include <QLocale>

namespace tessix {

namespace {

bool isDateTimeKind(FieldKind kind) {
    return kind == FieldKind::Date || kind == FieldKind::DateTime;
}

// The user's short date, and the time with seconds when the value has one.
QString localDateTimeText(const std::string& text) {
    const std::optional<DateValue> value = parseDateTime(text, "yyyy-mm-dd hh:nn:ss.zzz");
    // Text that does not parse in this stored layout is shown as it is.
    if (!value)
        return QString::fromStdString(text);
    const DateTimeParts parts = decodeDateTime(*value);
    const QLocale locale;
    QString shown = locale.toString(QDate(parts.year, parts.month, parts.day), QLocale::ShortFormat);
    const QTime time(parts.hour, parts.minute, parts.second, parts.millisecond);
    // Only exactly 00:00:00.000 counts as no time, so a date-only value shows just the date.
    if (time == QTime(0, 0))
        return shown;
    // The long format's time-zone name says nothing about a value from a database.
    const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove('t').trimmed();
    return shown + ' ' + locale.toString(time, timeFormat);
}

} // namespace

int ListViewModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_list.itemCount());
}

int ListViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_list.columns().size());
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const size_t item = size_t(index.row());
    const size_t column = size_t(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const std::string& text = m_list.cellText(item, column);
        const int field = m_list.fieldOfColumn(column);
        // fieldOfColumn returns a negative number for a column without a field, and such a column
        // shows its text as it is.
        if (field >= 0 && !text.empty() && isDateTimeKind(m_list.data().fields()[size_t(field)].kind))
            return localDateTimeText(text);
        return QString::fromStdString(text);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((m_list.columns()[column].drawnRight() ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    case kKeyRole:
        if (!m_list.hasKey())
            return {};
        // rowOfItem maps the visible item to its row in the data before the key is read.
        return qlonglong(m_list.data().keyValue(m_list.rowOfItem(item)));
    default:
        return {};
    }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(m_list.columns()[size_t(section)].caption);
    if (role == Qt::DecorationRole && section == m_list.sortedColumn())
        return sortMark(m_list.sortedDescending());
    return {};
}

} // namespace tessix
