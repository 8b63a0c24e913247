/*
 * Builds the titled sections of the completion list: each public method writes its title row,
 * passes its candidates to offer, which ranks each with the shared NameMatcher and files the
 * caption in one of three rank groups, and ends with close, which moves the groups into the rows
 * best rank first. A title row is written even when nothing fits. Since the groups persist between
 * calls, close must run before the next title, and referencedColumns closes once after several
 * sources, so its rows are ordered by rank across all of them.
 */
#include "completion/list_sections.h"

#include "completion/completion_analysis.h"
#include "completion/name_match.h"
#include "completion/word_lists.h"
#include "project/schema_cache.h"
#include "util/strings.h"

#include <algorithm>
#include <unordered_set>

namespace tessix {

namespace {

bool isTableOrView(const DatabaseObject& object) {
    return object.objectType == "T" || object.objectType == "V";
}

std::string dotted(std::string_view table, std::string_view column) {
    std::string caption;
    caption.reserve(table.size() + 1 + column.size());
    caption.append(table).append(".").append(column);
    return caption;
}

} // namespace

// Rank values index m_groups directly (Starts 0, Holds 1, Abbreviates 2) and None never reaches
// the index; the caption is only built for a fitting candidate.
template <class MakeCaption> void ListSections::offer(std::string_view matchText, MakeCaption makeCaption) {
    const MatchRank rank = m_matcher.rank(matchText);
    if (rank != MatchRank::None)
        m_groups[size_t(rank)].push_back(makeCaption());
}

void ListSections::close() {
    for (std::vector<std::string>& group : m_groups) {
        m_rows.insert(m_rows.end(), std::make_move_iterator(group.begin()),
                      std::make_move_iterator(group.end()));
        // Moved-from strings are cleared so the next section starts with empty groups.
        group.clear();
    }
}

void ListSections::tables(const SchemaCache& cache, const std::vector<StatementTable>& defined) {
    m_rows.emplace_back(kMatchingTablesTitle);
    // Common table expressions are offered first, so each rank group lists them before the cache's
    // objects.
    for (const StatementTable& table : defined)
        if (table.commonTableExpression)
            offer(table.name, [&] { return table.name; });
    for (const DatabaseObject& object : cache.objects())
        if (isTableOrView(object))
            offer(object.objectName, [&] { return object.objectName; });
    close();
}

void ListSections::procedures(const SchemaCache& cache) {
    m_rows.emplace_back(kProceduresTitle);
    for (const DatabaseObject& object : cache.objects())
        if (object.objectType == "SP")
            offer(object.objectName, [&] { return object.objectName; });
    close();
}

void ListSections::addColumns(std::string_view table, const std::vector<std::string>& columnTexts,
                              bool once) {
    // With `once`, a repeated column text is offered only at its first place; the views point into
    // columnTexts, which lives through the loop.
    std::unordered_set<std::string_view> seen;
    for (const std::string& text : columnTexts)
        if (!once || seen.insert(text).second)
            offer(text, [&] { return dotted(table, text); });
}

void ListSections::tableColumns(std::string_view title, std::string_view table, const SchemaCache& cache,
                                bool once) {
    m_rows.emplace_back(title);
    // The caption shows the cache's canonical table name, while the fields are looked up by the
    // name as given.
    addColumns(cache.getCanonicalObjectName(table), cache.getTableFieldList(table), once);
    close();
}

void ListSections::addStatementColumns(const StatementTable& table) {
    for (const std::string& column : table.columns)
        offer(column, [&] { return dotted(table.name, column); });
}

void ListSections::statementTableColumns(std::string_view title, const StatementTable& table) {
    m_rows.emplace_back(title);
    addStatementColumns(table);
    close();
}

void ListSections::aliases(const std::vector<std::string>& aliasEntries) {
    m_rows.emplace_back(kAliasesTitle);
    for (std::string_view entry : aliasEntries)
        if (const std::string_view alias = aliasEntryParts(entry).second; !alias.empty())
            offer(alias, [&] { return std::string(alias); });
    close();
}

void ListSections::referencedColumns(const CompletionAnalysis& analysis, const SchemaCache& cache) {
    m_rows.emplace_back(kReferencedFieldsTitle);
    for (const std::string& table : analysis.referencedTables)
        addColumns(cache.getCanonicalObjectName(table), cache.getTableFieldList(table), false);
    std::vector<const StatementTable*> named;
    for (std::string_view entry : analysis.tableAliases) {
        const auto [table, alias] = aliasEntryParts(entry);
        // Looked up by table name, else by alias; `named` keeps a statement table that several
        // entries resolve to from being offered twice.
        const StatementTable* defined = findStatementTable(analysis, table);
        if (!defined && !alias.empty())
            defined = findStatementTable(analysis, alias);
        if (defined && std::ranges::find(named, defined) == named.end()) {
            named.push_back(defined);
            addStatementColumns(*defined);
        }
    }
    close();
}

void ListSections::functions() {
    m_rows.emplace_back(kFunctionsTitle);
    // Blank lines and lines holding "//" are skipped; the whole line is both matched and shown.
    for (std::string_view line : sqlFunctions())
        if (!trimView(line).empty() && !contains(line, "//"))
            offer(line, [&] { return std::string(line); });
    close();
}

} // namespace tessix
