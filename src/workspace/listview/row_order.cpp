/*
 * Sorts list row numbers by one field's texts. textOrderOf maps a field type to a comparison mode.
 * sortRows turns every row's text into a key for that mode: a collation key, a date value, an
 * integer or a double. sortByKey then sorts the row numbers by those keys with a stable sort, so
 * rows with equal keys keep their input order.
 */
#include "workspace/listview/row_order.h"

#include "util/collation.h"
#include "util/date_time.h"
#include "util/strings.h"
#include "workspace/listview/list_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace tessix {

namespace {

double numberOrderValue(std::string_view text) {
    text = trimView(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be a number, so "12abc" gives 0; NaN also becomes 0, because it
    // compares false against everything and would break the sort's ordering.
    if (error != std::errc() || end != text.data() + text.size() || std::isnan(value))
        return 0;
    return value;
}

// Each row's key is worked out once, so a sort of many rows reads every text a single time.
template <class KeyOf> void sortByKey(std::vector<size_t>& rows, KeyOf keyOf, bool descending) {
    using Key = decltype(keyOf(size_t()));
    std::vector<std::pair<Key, size_t>> keyed;
    keyed.reserve(rows.size());
    for (const size_t row : rows)
        keyed.emplace_back(keyOf(row), row);
    // Descending swaps the comparison's arguments instead of reversing afterwards, so equal keys
    // still keep their input order.
    if (descending)
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return b.first < a.first; });
    else
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].second;
}

} // namespace

TextOrder textOrderOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::DateTime:
        return TextOrder::DateTime;
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Word:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
        return TextOrder::Integer;
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::Bcd:
        return TextOrder::Number;
    default:
        return TextOrder::Caseless;
    }
}

double dateTimeOrderValue(std::string_view text) {
    std::string readable(trimView(text));
    // Index 10 follows the ten characters of "yyyy-mm-dd"; a "T" there becomes the blank the
    // patterns expect.
    if (readable.size() > 10 && readable[10] == 'T')
        readable[10] = ' ';
    // Longest pattern first, so a full text keeps its time and milliseconds while a bare date
    // still matches the last pattern.
    for (const std::string_view pattern : {"yyyy-mm-dd hh:nn:ss.zzz", "yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd"})
        if (const std::optional<DateValue> value = parseDateTime(readable, pattern))
            return *value;
    return 0;
}

void sortRows(std::vector<size_t>& rows, const ListData& data, size_t field, TextOrder order,
              bool descending) {
    const auto textOf = [&data, field](size_t row) -> const std::string& { return data.text(row, field); };
    switch (order) {
    case TextOrder::Caseless:
        return sortByKey(
            rows, [&](size_t row) { return caselessCollationKey(textOf(row)); }, descending);
    case TextOrder::DateTime:
        return sortByKey(
            rows, [&](size_t row) { return dateTimeOrderValue(textOf(row)); }, descending);
    case TextOrder::Integer:
        return sortByKey(
            rows, [&](size_t row) { return parseInt(textOf(row)).value_or(std::int64_t(0)); }, descending);
    case TextOrder::Number:
        return sortByKey(
            rows, [&](size_t row) { return numberOrderValue(textOf(row)); }, descending);
    }
}

} // namespace tessix
