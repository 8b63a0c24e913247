/*
 * Builds the column popup from the statement's tables. Defined tables and tables found in the
 * schema cache go into one list, sorted by name and deduplicated. Each table then expands to its
 * columns, from the statement's own definition or from the cache's field list. The two further
 * functions filter that list and take the column back out of an entry.
 */
#include "completion/column_list.h"

#include "completion/completion_analysis.h"
#include "project/schema_cache.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

// Name views point into the analysis, and `defined` into its statementTables; both are only used
// while the analysis is alive in columnPopupEntries.
struct PopupTable {
    std::string_view name;
    const StatementTable* defined = nullptr;
};

bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Bytes are compared unsigned after lower-casing, so letters sort the same whatever their
        // case.
        return static_cast<unsigned char>(lowerAscii(x)) < static_cast<unsigned char>(lowerAscii(y));
    });
}

} // namespace

std::vector<std::string> columnPopupEntries(const CompletionAnalysis& analysis, const SchemaCache& cache) {
    std::vector<PopupTable> tables;
    for (const StatementTable& table : analysis.statementTables)
        tables.push_back({table.name, &table});
    for (const std::string& table : analysis.referencedTables)
        tables.push_back({table, nullptr});
    // The statement's own tables come first, so a name they share with a cached table keeps theirs.
    std::ranges::stable_sort(tables, lessIgnoringCase, &PopupTable::name);
    const auto sameName = [](const PopupTable& a, const PopupTable& b) {
        return equalsIgnoreCase(a.name, b.name);
    };
    // unique keeps the first of each run of names equal when case is ignored, which is the defined
    // table when there is one. Repeats in referencedTables collapse too.
    tables.erase(std::unique(tables.begin(), tables.end(), sameName), tables.end());

    std::vector<std::string> entries;
    for (const PopupTable& table : tables) {
        if (table.defined) {
            for (const std::string& column : table.defined->columns)
                entries.push_back(std::string(table.name) + "." + column);
            continue;
        }
        // The table as the server spells it: the statement's copy is lower-cased.
        const std::string prefix = cache.getCanonicalObjectName(table.name) + ".";
        for (const std::string& line : cache.getTableFieldList(table.name))
            entries.push_back(prefix + line);
    }
    return entries;
}

std::vector<std::string> filterColumnEntries(const std::vector<std::string>& entries,
                                             std::string_view filter) {
    std::vector<std::string> kept;
    std::ranges::copy_if(entries, std::back_inserter(kept),
                         [&](const std::string& entry) { return containsIgnoreCase(entry, filter); });
    return kept;
}

std::string columnOfEntry(std::string_view entry) {
    const size_t dot = entry.find('.');
    const std::string_view column = dot == std::string_view::npos ? entry : entry.substr(dot + 1);
    // Example: "orders.Id: int" gives "Id"; an entry without "." is read whole.
    return trim(column.substr(0, column.find(':')));
}

} // namespace tessix
