#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class NameMatcher;
class SchemaCache;
struct CompletionAnalysis;
struct StatementTable;

// The titles of the list's sections (the first six head names of tables, views, procedures, aliases and
// columns).
inline constexpr std::string_view kMatchingTablesTitle = "--matching tables";
inline constexpr std::string_view kTableFieldsTitle = "--table fields";
inline constexpr std::string_view kFieldsTitle = "--fields";
inline constexpr std::string_view kAliasesTitle = "--matching table aliases";
inline constexpr std::string_view kReferencedFieldsTitle = "--matching fields from ref tables";
inline constexpr std::string_view kProceduresTitle = "--procs";
inline constexpr std::string_view kFunctionsTitle = "--funcs";
inline constexpr std::string_view kDataTypesTitle = "--data types";

// Appends the titled sections of the completion list to `rows`. Within a section the rows that fit the
// typed word come in three groups (beginning with it, holding it, abbreviated by it), each in list order.
class ListSections {
public:
    ListSections(const NameMatcher& matcher, std::vector<std::string>& rows)
        : m_matcher(matcher), m_rows(rows) {}

    // "--matching tables": the tables and views of the cache, after the common table expressions given.
    void tables(const SchemaCache& cache, const std::vector<StatementTable>& defined);
    // "--procs": the stored procedures of the cache.
    void procedures(const SchemaCache& cache);
    // The cached columns of one table as "table.column: type", each caption once when `once` is set.
    void tableColumns(std::string_view title, std::string_view table, const SchemaCache& cache, bool once);
    // The columns of a table the statement defines, as "name.column".
    void statementTableColumns(std::string_view title, const StatementTable& table);
    // "--matching table aliases": the aliases of the FROM clause.
    void aliases(const std::vector<std::string>& aliasEntries);
    // "--matching fields from ref tables": the columns of every referenced table (repeats kept), then those
    // of the statement's own tables its FROM clause names.
    void referencedColumns(const CompletionAnalysis& analysis, const SchemaCache& cache);
    // "--funcs": the function lines.
    void functions();

private:
    // Ranks `matchText`; a fitting candidate's caption (made only then) joins its group.
    template <class MakeCaption> void offer(std::string_view matchText, MakeCaption makeCaption);
    void addColumns(std::string_view table, const std::vector<std::string>& columnTexts, bool once);
    void addStatementColumns(const StatementTable& table);
    // Appends the groups to the rows and empties them.
    void close();

    const NameMatcher& m_matcher;
    std::vector<std::string>& m_rows;
    std::array<std::vector<std::string>, 3> m_groups;
};

} // namespace tessix
