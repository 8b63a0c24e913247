/*
 * Keeps the import's column mapping as two parallel name lists and moves it between three forms.
 * Pairs are made by name matching in autoMap or one at a time in link. The unassigned lists show
 * what the window still offers. associations builds a three-column grid from the lists, and apply
 * reads that grid back into them. prepare fills empty lists by name and rejects lists of unequal
 * length.
 */
#include "import/column_mapping.h"

#include "util/error.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

// Width of the grid's source and destination text columns.
constexpr int kAssociationTextWidth = 100;

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Keeps the order of columns, and keeps a column listed twice twice.
std::vector<std::string> unlisted(const std::vector<std::string>& columns,
                                  const std::vector<std::string>& used) {
    std::vector<std::string> names;
    for (const std::string& column : columns)
        if (!listed(used, column))
            names.push_back(column);
    return names;
}

// A cell that holds no string, such as a null, reads as an empty string.
std::string textOf(const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

} // namespace

std::vector<Column> associationColumns() {
    return {{"rowid", FieldKind::Integer},
            {"source", FieldKind::WideString, kAssociationTextWidth},
            {"destination", FieldKind::WideString, kAssociationTextWidth}};
}

void ColumnMapping::clear() {
    m_sourceFields.clear();
    m_destinationFields.clear();
}

void ColumnMapping::setLists(std::vector<std::string> sourceFields,
                             std::vector<std::string> destinationFields) {
    m_sourceFields = std::move(sourceFields);
    m_destinationFields = std::move(destinationFields);
}

// Each destination takes the first source that matches it in source order. One source can pair
// with several destinations that differ only in letter case: sources {"id"} and destinations
// {"ID","Id"} give id→ID and id→Id.
void ColumnMapping::autoMap(const std::vector<std::string>& sourceColumns,
                            const std::vector<std::string>& destinationColumns) {
    clear();
    for (const std::string& destination : destinationColumns) {
        const auto source =
            std::find_if(sourceColumns.begin(), sourceColumns.end(),
                         [&](const std::string& name) { return equalsIgnoreCase(name, destination); });
        if (source == sourceColumns.end())
            continue;
        m_sourceFields.push_back(*source);
        m_destinationFields.push_back(destination);
    }
}

// There is no check that either column is already paired, so repeated links add duplicate pairs.
std::string ColumnMapping::link(const std::optional<std::string>& source,
                                const std::optional<std::string>& destination) {
    if (!source)
        return "Select a source item.";
    if (!destination)
        return "Select a destination item.";
    m_sourceFields.push_back(*source);
    m_destinationFields.push_back(*destination);
    return {};
}

std::vector<std::string>
ColumnMapping::unassignedSources(const std::vector<std::string>& sourceColumns) const {
    return unlisted(sourceColumns, m_sourceFields);
}

std::vector<std::string>
ColumnMapping::unassignedDestinations(const std::vector<std::string>& destinationColumns) const {
    return unlisted(destinationColumns, m_destinationFields);
}

void ColumnMapping::checkLengths() const {
    if (m_sourceFields.size() != m_destinationFields.size())
        throw Error("Number of source fields <> number of destination fields");
}

void ColumnMapping::prepare(const std::vector<std::string>& sourceColumns,
                            const std::vector<std::string>& destinationColumns) {
    // Only lists that are both empty are auto-mapped. Lists the user or a saved task set are kept,
    // even when they name columns the source lacks.
    if (empty())
        autoMap(sourceColumns, destinationColumns);
    checkLengths();
}

Table ColumnMapping::associations(const std::vector<std::string>& destinationColumns) const {
    Table table;
    table.open(associationColumns());
    std::int32_t rowId = 0;
    for (const std::string& destination : destinationColumns) {
        const auto pair = std::find(m_destinationFields.begin(), m_destinationFields.end(), destination);
        const bool paired = pair != m_destinationFields.end() &&
                            size_t(pair - m_destinationFields.begin()) < m_sourceFields.size();
        std::string source =
            paired ? m_sourceFields[size_t(pair - m_destinationFields.begin())] : std::string(kNoSourceField);
        table.appendRow({Value(++rowId), Value(std::move(source)), Value(destination)});
    }
    return table;
}

void ColumnMapping::apply(const Table& associations) {
    clear();
    for (const Row& row : associations.rows()) {
        const std::string source = textOf(row.values[1]);
        if (source == kNoSourceField)
            continue;
        m_sourceFields.push_back(source);
        m_destinationFields.push_back(textOf(row.values[2]));
    }
}

std::vector<std::string> columnNames(const Table& table) {
    std::vector<std::string> names;
    for (const Column& column : table.columns())
        names.push_back(column.name);
    return names;
}

} // namespace tessix
