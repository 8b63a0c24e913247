/*
 * Splits the caret's statement into clauses for completion. analyseClauses lower-cases the source
 * and narrows it to the caret's parenthesis level with caretLevelText. It collects derived tables
 * from that text, then blanks sub-queries with blankSubqueries. The kind is read from the blanked
 * text before clause marks split it, and the pieces are sorted into clause fields.
 * tableAliasEntries finally reads the alias entries from the FROM clause.
 */
#include "completion/clause_analysis.h"

#include "completion/sql_working_copy.h"
#include "completion/statement_tables.h"
#include "util/strings.h"

#include <array>
#include <utility>

namespace tessix {

namespace {

constexpr std::string_view kCaret = "_caret_";
constexpr size_t npos = std::string_view::npos;

// Checked in order with a prefix test on re-spaced text (leading blank), so " create table " must
// come before " create ".
constexpr std::array<std::pair<std::string_view, StatementKind>, 13> kKinds = {{
    {" select ", StatementKind::Select},
    {" insert ", StatementKind::Insert},
    {" update ", StatementKind::Update},
    {" delete ", StatementKind::Delete},
    {" create table ", StatementKind::CreateTable},
    {" create ", StatementKind::Create},
    {" alter ", StatementKind::Alter},
    {" exec ", StatementKind::Exec},
    {" truncate ", StatementKind::Truncate},
    {" drop ", StatementKind::Drop},
    {" declare ", StatementKind::Declare},
    {" set ", StatementKind::Set},
    {" use ", StatementKind::Use},
}};

constexpr std::array<std::string_view, 6> kClauseWords = {" from ",   " where ",    " group#by ",
                                                          " having ", " order#by ", " set "};

// The text collected from the caret outwards while the parenthesis depth stays at `wanted` or deeper.
std::string_view groupAround(std::string_view text, size_t caret, int caretDepth, int wanted) {
    // Walking left, ")" goes one level deeper and "(" one level up. The walk stops at the "(" that
    // would take the depth below `wanted`, so that parenthesis is left out; the walk to the right
    // mirrors this.
    size_t begin = caret;
    for (int depth = caretDepth; begin > 0; --begin) {
        depth += (text[begin - 1] == ')') - (text[begin - 1] == '(');
        if (depth < wanted)
            break;
    }
    size_t end = caret;
    for (int depth = caretDepth; end < text.size(); ++end) {
        depth += (text[end] == '(') - (text[end] == ')');
        if (depth < wanted)
            break;
    }
    return text.substr(begin, end - begin);
}

} // namespace

std::string caretLevelText(std::string_view text, int caretLevel) {
    const size_t caret = text.find(kCaret);
    if (caretLevel == 0 || caret == npos)
        return std::string(text);
    int depth = 0;
    // Counting stops once the depth goes negative; a negative depth means the loop below never
    // runs, and the whole text is returned.
    for (size_t i = 0; i < caret && depth >= 0; ++i)
        depth += (text[i] == '(') - (text[i] == ')');
    // Example: "select * from ( inner_select a from t where _caret_ )" has the caret at depth 1.
    // The group at level 1 holds "select", so the result is "select a from t where _caret_".
    for (int wanted = depth; wanted >= 0; --wanted) {
        const std::string_view group = groupAround(text, caret, depth, wanted);
        if (!contains(group, "select"))
            continue;
        std::string narrowed = trim(group);
        // contains also matched "inner_select"; at level 0 the text usually has no "inner_" left
        // and is returned whole.
        const size_t inner = narrowed.find("inner_");
        if (inner == npos)
            return std::string(text);
        return narrowed.erase(inner, 6);
    }
    return std::string(text);
}

std::string blankSubqueries(std::string_view text) {
    std::string blanked(text);
    const size_t caret = blanked.find(kCaret);
    for (size_t open = 0; open < blanked.size(); ++open) {
        if (blanked[open] != '(')
            continue;
        size_t close = open + 1;
        // An unmatched "(" runs to the end of the text, and that whole tail is tested and possibly
        // blanked.
        for (int depth = 1; close < blanked.size(); ++close) {
            depth += (blanked[close] == '(') - (blanked[close] == ')');
            if (depth == 0)
                break;
        }
        const std::string_view content = std::string_view(blanked).substr(open + 1, close - open - 1);
        if (contains(content, " inner_select ") || contains(content, " select ") ||
            contains(content, " from ") || contains(content, " where "))
            std::fill(blanked.begin() + long(open) + 1, blanked.begin() + long(open + 1 + content.size()),
                      ' ');
        // Groups nested in one already handled are skipped. An outer group holding a nested "
        // select " is itself blanked, because the test covers its whole content.
        open = close;
    }
    // Blanking keeps the length, so the marker is written back at its old offset; normaliseSql
    // then folds the blanks.
    if (caret != npos && blanked.find(kCaret) == npos)
        blanked.replace(caret, kCaret.size(), kCaret);
    return normaliseSql(blanked);
}

StatementKind statementKindOf(std::string_view statement) {
    for (const auto& [words, kind] : kKinds)
        if (startsWith(statement, words))
            return kind;
    return StatementKind::Unknown;
}

std::vector<std::string> tableAliasEntries(std::string_view fromClause) {
    std::string text = normaliseSql(replaceAll(fromClause, kCaret, ""));
    // After normalising, a blanked sub-query reads " ( ) " and stands as "#embedded#". Joins
    // become commas, so "a join b o on ..." yields "a" and "b -> o".
    text = replaceAll(replaceAll(text, " from ", " "), " as ", " ");
    text = replaceAll(text, " ( ) ", " #embedded# ");
    for (std::string_view join : {" inner join ", " outer join ", " left join ", " right join ", " join "})
        text = replaceAll(text, join, " , ");
    // Only the text before the first " on " is kept (find gives npos, and so the full size, when
    // there is none). A table joined after it is not listed.
    text.resize(std::min(text.size(), text.find(" on ")));
    std::vector<std::string> entries;
    // An empty piece (no FROM clause, or a list still being typed) names no table.
    for (std::string_view piece : splitView(text, ","))
        if (const std::string_view table = trimView(piece); !table.empty())
            entries.push_back(replaceAll(table, " ", " -> "));
    return entries;
}

void analyseClauses(std::string_view source, CompletionAnalysis& analysis) {
    std::string levels = replaceAll(replaceAll(toLowerAscii(source), "[", " "), "]", " ");
    analysis.levelsStatement = normaliseSql(markOrderAndGroupBy(levels));

    const std::string narrowed = normaliseSql(caretLevelText(analysis.levelsStatement, analysis.caretLevel));
    // Derived tables are read from the narrowed text before blankSubqueries erases their select
    // lists.
    for (StatementTable& table : derivedTables(narrowed))
        analysis.statementTables.push_back(std::move(table));
    analysis.caretLevelStatement = blankSubqueries(narrowed);

    std::string marked = analysis.caretLevelStatement;
    // Each clause word gets " ^^^" in front, so splitting at "^^^" gives one piece per clause.
    for (std::string_view word : kClauseWords)
        marked = replaceAll(marked, word, " ^^^" + std::string(word));

    // The last word of statementLeft is dropped first, so the word before it is taken.
    analysis.previousToken = trim(lastWord(withoutLastWord(trimView(analysis.statementLeft))));
    // The kind is read before the clause marks go in: the " ^^^" they put before " set " would hide a
    // statement that begins with "set".
    analysis.kind = statementKindOf(normaliseSql(replaceAll(analysis.caretLevelStatement, " _caret_ ", " ")));

    std::string* clauses[] = {&analysis.selectClause,  &analysis.fromClause,   &analysis.whereClause,
                              &analysis.groupByClause, &analysis.havingClause, &analysis.orderByClause,
                              &analysis.updateClause,  &analysis.setClause,    &analysis.deleteClause};
    // Clause fields are cleared on every run, so kinds that are not split leave them empty.
    for (std::string* clause : clauses)
        clause->clear();
    const StatementKind kind = analysis.kind;
    if (kind == StatementKind::Select || kind == StatementKind::Update || kind == StatementKind::Delete) {
        const bool select = kind == StatementKind::Select;
        const std::pair<std::string_view, std::string*> targets[] = {
            {" select ", select ? &analysis.selectClause : nullptr},
            {" update ", kind == StatementKind::Update ? &analysis.updateClause : nullptr},
            {" delete ", kind == StatementKind::Delete ? &analysis.deleteClause : nullptr},
            {" set ", kind == StatementKind::Update ? &analysis.setClause : nullptr},
            {" from ", &analysis.fromClause},
            {" where ", &analysis.whereClause},
            {" group#by ", select ? &analysis.groupByClause : nullptr},
            {" having ", select ? &analysis.havingClause : nullptr},
            {" order#by ", select ? &analysis.orderByClause : nullptr},
        };
        // A piece goes to the first target whose word it contains; entries with a null target
        // belong to other kinds and are passed over.
        for (std::string_view piece : splitView(marked, "^^^")) {
            const std::string padded = " " + trim(piece) + " ";
            for (const auto& [word, clause] : targets) {
                if (clause == nullptr || !contains(padded, word))
                    continue;
                *clause = clause->empty() ? padded : "!!!!" + padded;
                break;
            }
        }
    }
    analysis.tableAliases = tableAliasEntries(analysis.fromClause);
}

} // namespace tessix
