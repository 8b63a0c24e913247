/*
 * Runs the completion analysis of the SQL around the caret. analyseSql tests for a comment, reads
 * the caret word and stops inside a string. It then takes the statement from scanStatement and
 * finds the referenced tables in the schema cache. Last, analyseClauses fills clauses, kind and
 * aliases, skipping both steps for over-long text. The remaining helpers answer questions about a
 * finished analysis: alias lookups, statement tables, and whether the caret is at a statement's
 * start or end.
 */
#include "completion/completion_analysis.h"

#include "completion/block_comments.h"
#include "completion/caret_word.h"
#include "completion/clause_analysis.h"
#include "completion/editor_lines.h"
#include "completion/sql_working_copy.h"
#include "completion/statement_scan.h"
#include "project/schema_cache.h"
#include "util/strings.h"

#include <algorithm>
#include <array>

namespace tessix {

namespace {

// Longer statements (or selections) keep the referenced tables and clauses of the previous run, so that
// typing stays quick.
constexpr size_t kLongestStatement = 5000;

void findReferencedTables(std::string_view source, const SchemaCache& cache, CompletionAnalysis& analysis) {
    std::string words(source);
    // Dots, commas and brackets become blanks, so "dbo.[orders]" yields "dbo" and "orders" as
    // separate words to look up.
    std::replace_if(
        words.begin(), words.end(),
        [](char c) { return c == '\r' || c == '\n' || c == '.' || c == ',' || c == '[' || c == ']'; }, ' ');
    analysis.referencedTables.clear();
    for (std::string_view word : splitView(words, " "))
        if (!word.empty() && cache.findTableOrView(word) >= 0)
            analysis.referencedTables.emplace_back(word);
}

} // namespace

std::string_view statementKindText(StatementKind kind) {
    constexpr std::array<std::string_view, 15> texts = {
        "",      "---",  "select",   "insert", "update",  "delete", "create table", "create",
        "alter", "exec", "truncate", "drop",   "declare", "set",    "use"};
    // The array is indexed by the enumerator's value, so its 15 texts must follow the enum's
    // order.
    return texts[size_t(kind)];
}

bool isEditorInSqlComment(const EditorText& editor) {
    EditorLines lines(editor.text, std::max<size_t>(editor.caretLine, 1) - 1);
    return isCaretInComment(lines.textBeforeAbove(0), lines.line(), std::max<size_t>(editor.caretColumn, 1));
}

void analyseSql(const EditorText& editor, const SchemaCache& cache, CompletionAnalysis& analysis) {
    const size_t column = std::max<size_t>(editor.caretColumn, 1);
    const EditorLines lines(editor.text, std::max<size_t>(editor.caretLine, 1) - 1);
    // inComment is set before the string test, so it is renewed even when the caret is in a
    // literal.
    analysis.inComment = isCaretInComment(lines.textBeforeAbove(0), lines.line(), column);
    if (!analyseCaretWord(lines.line(), column, analysis))
        return;

    StatementScan scan = scanStatement(editor, analysis.wordLeft, analysis.wordRight);
    // The scan's word replaces the one analyseCaretWord found.
    analysis.word = std::move(scan.word);
    analysis.message = std::move(scan.message);
    analysis.currentLineLeft = std::move(scan.currentLineLeft);
    analysis.currentLineRight = std::move(scan.currentLineRight);
    analysis.linesLeft = std::move(scan.linesLeft);
    analysis.linesRight = std::move(scan.linesRight);
    analysis.linesLeftLevel = parenLevel(analysis.linesLeft);
    analysis.linesRightLevel = parenLevel(analysis.linesRight);
    analysis.statementLeft = std::move(scan.statementLeft);
    analysis.statementRight = std::move(scan.statementRight);
    analysis.statementLeftLevel = parenLevel(analysis.statementLeft);
    analysis.statementRightLevel = parenLevel(analysis.statementRight);

    analysis.statement = normaliseSql(analysis.statementLeft + analysis.statementRight);
    analysis.caretLevel = analysis.statementLeftLevel;
    const std::string_view tableSource = editor.selection.empty() ? analysis.statement : editor.selection;
    if (tableSource.size() <= kLongestStatement)
        findReferencedTables(tableSource, cache, analysis);

    const std::string clauseSource = editor.selection.empty()
                                         ? analysis.statementLeft + " _caret_ " + analysis.statementRight
                                         : replaceAll(replaceAll(editor.selection, "\r", " "), "\n", " ");
    if (clauseSource.size() > kLongestStatement)
        return;
    // Set only when the clauses run, so a skipped run keeps the previous statementTables;
    // analyseClauses then appends the derived tables.
    analysis.statementTables = std::move(scan.commonTables);
    analyseClauses(clauseSource, analysis);
}

std::pair<std::string_view, std::string_view> aliasEntryParts(std::string_view entry) {
    const size_t arrow = entry.find(" -> ");
    if (arrow == std::string_view::npos)
        return {entry, {}};
    // The arrow " -> " is 4 bytes.
    return {entry.substr(0, arrow), entry.substr(arrow + 4)};
}

std::string tableFromAlias(const CompletionAnalysis& analysis, std::string_view name) {
    for (std::string_view entry : analysis.tableAliases)
        if (const auto [table, alias] = aliasEntryParts(entry); equalsIgnoreCase(alias, name))
            return std::string(table);
    return std::string(name);
}

std::string aliasFromTable(const CompletionAnalysis& analysis, std::string_view table) {
    for (std::string_view entry : analysis.tableAliases)
        if (const auto [name, alias] = aliasEntryParts(entry); equalsIgnoreCase(name, table))
            return std::string(alias);
    return std::string(table);
}

const StatementTable* findStatementTable(const CompletionAnalysis& analysis, std::string_view name) {
    for (const StatementTable& table : analysis.statementTables)
        if (equalsIgnoreCase(table.name, name))
            return &table;
    return nullptr;
}

bool noStatement(const CompletionAnalysis& analysis) {
    return analysis.kind == StatementKind::Unknown || analysis.kind == StatementKind::NotAnalysed;
}

bool isFirstWord(const CompletionAnalysis& analysis) {
    if (noStatement(analysis) || analysis.word.empty())
        return false;
    const std::string_view level = analysis.caretLevelStatement;
    // With no "_caret_" the whole caret-level statement is tested.
    return trimView(level.substr(0, level.find("_caret_"))).find(' ') == std::string_view::npos;
}

bool statementMayEndHere(const CompletionAnalysis& analysis) {
    const std::string_view level = analysis.caretLevelStatement;
    std::string text = trim(level.substr(0, level.find("_caret_")));
    std::erase_if(text, [](char c) { return c == '[' || c == ']'; });
    if (const std::string word = toLowerAscii(trimView(analysis.word)); !word.empty())
        text = trim(std::string_view(text).substr(0, toLowerAscii(text).rfind(word)));
    if (endsWith(text, ","))
        return false;
    const auto wordCount = [](std::string_view words) {
        // Re-spaced text makes "(" and ")" count as words: "insert into t ( a )" has 6, is
        // bracketed and may end.
        return std::ranges::count_if(splitView(words, " "), [](std::string_view w) { return !w.empty(); });
    };
    const bool bracketed = contains(text, "(") && contains(text, ")");
    const auto words = wordCount(text);
    switch (analysis.kind) {
    case StatementKind::Declare:
    case StatementKind::Truncate:
        return words > 2;
    case StatementKind::Insert:
    case StatementKind::CreateTable:
        return words >= 3 && bracketed;
    case StatementKind::Update:
    case StatementKind::Create:
        return words > 3;
    case StatementKind::Select: {
        std::string rest = " " + text + " ";
        // Each search runs on the text already cut, so rest begins at the last listed clause
        // present. Example: "select a from" leaves " from ", one word, so it may not end; "select
        // a from t" leaves two, so it may.
        for (std::string_view clause : {" from ", " where ", " join ", " group#by ", " order#by "})
            if (const size_t at = rest.find(clause); at != std::string::npos)
                rest.erase(0, at);
        return wordCount(rest) > 1;
    }
    default:
        return words > 1;
    }
}

bool caretInClause(std::string_view clause) {
    return contains(clause, "_caret_");
}

} // namespace tessix
