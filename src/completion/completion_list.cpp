/*
 * Builds the completion list for the caret and chooses its selected row. A single-use builder
 * first resolves the typed prefix against the statement's own tables and the schema cache, then
 * derives the left statement and writes it into the analysis. It then adds statement starters and,
 * when a statement is present, rows chosen by the statement kind and by the clause that holds the
 * caret. Sections of names go through ListSections straight into the list's captions. Keywords
 * that the typed word begins are collected separately and placed, reversed, above everything else.
 * isHeaderCaption and rowOffersName classify rows by the "--" header lines.
 */
#include "completion/completion_list.h"

#include "completion/completion_analysis.h"
#include "completion/list_sections.h"
#include "completion/name_match.h"
#include "completion/sql_working_copy.h"
#include "completion/word_lists.h"
#include "project/schema_cache.h"
#include "project/schema_names.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

bool anyOf(std::string_view value, std::initializer_list<std::string_view> choices) {
    return std::ranges::find(choices, value) != choices.end();
}

// Keeps the text up to the "_caret_" marker; without a marker, find gives npos and substr keeps
// the whole text.
std::string_view beforeCaret(std::string_view text) {
    return text.substr(0, text.find("_caret_"));
}

// The caret-level statement before the word at the caret, padded with a blank at both ends when not empty.
std::string leftStatementOf(const CompletionAnalysis& analysis) {
    std::string text = trim(beforeCaret(analysis.caretLevelStatement));
    // Brackets are stripped from both the text and the word, so a word typed as "[tab" still
    // matches the "tab" at the end of the text.
    std::erase_if(text, [](char c) { return c == '[' || c == ']'; });
    std::string word = trim(analysis.word);
    std::erase_if(word, [](char c) { return c == '[' || c == ']'; });
    // A caret inside a word leaves the whole word after the marker; only a text that ends in the word
    // (as a word of its own) loses it.
    const size_t end = text.size() - std::min(text.size(), word.size());
    // Example: text "select a from tab" with word "tab" gives end 14; text[13] is a blank, so the
    // result is " select a from ". With text "select a from mytab", the "y" before "tab" is a word
    // character, so the text stays whole.
    if (!word.empty() && text.size() >= word.size() &&
        equalsIgnoreCase(std::string_view(text).substr(end), word) &&
        (end == 0 || !isSqlWordChar(text[end - 1])))
        text = trim(std::string_view(text).substr(0, end));
    // The padding lets later checks such as contains(left, " having ") match whole words at either
    // end of the statement.
    return text.empty() ? text : " " + text + " ";
}

// Counts only non-empty pieces, so "create  view x", with two blanks, still counts 3 words.
size_t wordCount(std::string_view text) {
    return size_t(std::ranges::count_if(splitView(text, " "), [](std::string_view w) { return !w.empty(); }));
}

// What the typed prefix names: a table the statement defines, a cached table or view, or nothing.
struct Prefix {
    // The normalised name; empty when nothing was typed or the name was not found.
    std::string name;
    // Set only when the name is a table the statement defines; null when the name is a cached
    // table or view.
    const StatementTable* statementTable = nullptr;
};

// The prefix is tried through the alias table first, then among the statement's tables, then in
// the cache. A miss writes the alert and returns an empty Prefix, so callers treat the prefix as
// absent.
Prefix resolvePrefix(const CompletionAnalysis& analysis, const SchemaCache& cache, std::string_view typed,
                     std::string& alert) {
    if (typed.empty())
        return {};
    Prefix prefix{trim(normaliseObjectName(tableFromAlias(analysis, typed))), nullptr};
    // A derived table's alias entry holds no table name, so its alias is looked up as typed.
    prefix.statementTable = findStatementTable(analysis, prefix.name);
    if (!prefix.statementTable)
        prefix.statementTable = findStatementTable(analysis, normaliseObjectName(typed));
    if (prefix.statementTable) {
        // Takes the statement table's own spelling of the name, even when it was reached through
        // an alias.
        prefix.name = prefix.statementTable->name;
        return prefix;
    }
    // A negative index from the cache means neither a table nor a view of that name is cached.
    if (cache.findTableOrView(prefix.name) >= 0)
        return prefix;
    alert = "table not found: " + prefix.name;
    return {};
}

// The row to select: the one the typed word names, else the previous selection while it still holds the
// word, else the first row that begins with it or holds it, else the first row.
int selectedRowOf(const std::vector<std::string>& captions, std::string_view typed,
                  std::string_view previouslySelected) {
    // -1 is returned only for an empty list; build always puts a header first, so its lists never
    // reach this case.
    if (captions.empty())
        return -1;
    // Header rows are never chosen; the helper returns -1 when no other row fits.
    const auto firstRow = [&](auto fits) {
        for (size_t row = 0; row < captions.size(); ++row)
            if (!isHeaderCaption(captions[row]) && fits(std::string_view(captions[row])))
                return int(row);
        return -1;
    };
    // With nothing typed, row 0 is chosen, which in lists from build is always a header.
    if (typed.empty())
        return 0;
    if (const int named = firstRow([&](std::string_view c) { return equalsIgnoreCase(c, typed); });
        named >= 0)
        return named;
    // Example: if "OrderLines" was selected and "line" is typed, it stays selected even when
    // another row begins with "line", unless some row equals "line" exactly.
    if (!isHeaderCaption(previouslySelected) && containsIgnoreCase(previouslySelected, typed))
        if (const int previous = firstRow([&](std::string_view c) { return c == previouslySelected; });
            previous >= 0)
            return previous;
    if (const int starts = firstRow([&](std::string_view c) { return typedStarts(typed, c); }); starts >= 0)
        return starts;
    const int holds = firstRow([&](std::string_view c) { return containsIgnoreCase(c, typed); });
    // When no row fits, the list falls back to row 0.
    return holds >= 0 ? holds : 0;
}

// Holds the state of one build: the typed word from typedWordOf, a matcher on that word, and
// ListSections, which appends sections into m_list.captions.
class CompletionListBuilder {
public:
    // The initialisers depend on the field order below: m_typed precedes m_matcher, and m_list
    // precedes m_sections. Reordering the fields would hand these members ones that are not yet
    // built.
    CompletionListBuilder(CompletionAnalysis& analysis, const SchemaCache& cache)
        : m_analysis(analysis), m_cache(cache), m_typed(typedWordOf(analysis.word)), m_matcher(m_typed.word),
          m_sections(m_matcher, m_list.captions) {}

    CompletionList build(std::string_view previouslySelected) {
        // Both flags are cleared first because the add steps only ever set them to true.
        m_analysis.showWithoutWord = false;
        m_analysis.hideWhileNaming = false;
        // The prefix is resolved before anything is added, because addGeneral reads m_prefix.
        m_prefix = resolvePrefix(m_analysis, m_cache, m_typed.prefix, m_list.alert);
        // The left statement is set before the add steps, which read it from the analysis.
        m_analysis.leftStatement = leftStatementOf(m_analysis);
        addStatementStarters();
        // Without a statement, only the starters are offered.
        if (!noStatement(m_analysis))
            addByKind();
        // m_top is reversed so the last keyword put comes first. For example, in a where clause
        // with "i" typed, "is not null", "is null" and "in" are put in that order and are listed
        // as "in", "is null", "is not null".
        std::vector<std::string> captions(std::make_move_iterator(m_top.rbegin()),
                                          std::make_move_iterator(m_top.rend()));
        captions.insert(captions.end(), std::make_move_iterator(m_list.captions.begin()),
                        std::make_move_iterator(m_list.captions.end()));
        // A leading "--" header is ensured, so the top keywords sit under a header and row 0 is
        // never a name.
        if (captions.empty() || !isHeaderCaption(captions.front()))
            captions.insert(captions.begin(), "--");
        m_list.captions = std::move(captions);
        m_list.selectedRow = selectedRowOf(m_list.captions, m_typed.word, previouslySelected);
        // Moves the list out, so build is meant to run once per builder.
        return std::move(m_list);
    }

private:
    // The typed word begins the keyword: it then goes to the top of the list, above what is there.
    void putTopIfStarts(std::string_view keyword, std::string_view startWord = {}) {
        // When startWord is given, the typed word is tested against it instead of the keyword; for
        // example, "inner join" is offered as soon as the typed word begins "inner".
        if (typedStarts(m_typed.word, startWord.empty() ? keyword : startWord))
            m_top.emplace_back(keyword);
    }

    void addStatementStarters() {
        // Starters are offered at the start of a statement, or where the current statement may
        // end.
        const bool atStart = noStatement(m_analysis) || isFirstWord(m_analysis);
        if (!atStart && !statementMayEndHere(m_analysis))
            return;
        // At the start with nothing typed, every starter is listed; otherwise only the starters
        // the typed word begins are listed.
        for (std::string_view starter : beginStatements())
            if (typedStarts(m_typed.word, starter) || (atStart && m_typed.word.empty()))
                m_list.captions.emplace_back(starter);
        // "go" is also offered mid-statement when nothing is typed, provided the statement may end
        // here.
        if (m_typed.word.empty() || typedStarts(m_typed.word, "go"))
            m_list.captions.emplace_back("go");
    }

    void addDataTypes() {
        // The data types are shown even before any character is typed: a title row, then every
        // type.
        m_analysis.showWithoutWord = true;
        m_list.captions.emplace_back(kDataTypesTitle);
        for (std::string_view type : dataTypes())
            m_list.captions.emplace_back(type);
    }

    void addByKind() {
        switch (m_analysis.kind) {
        case StatementKind::Declare:
            // A word holding "@" is a variable being named, so the list is hidden rather than
            // filled.
            if (contains(m_analysis.word, "@"))
                m_analysis.hideWhileNaming = true;
            else
                addDataTypes();
            return;
        case StatementKind::Create:
            addCreate();
            return;
        case StatementKind::CreateTable:
            addCreateTable();
            return;
        case StatementKind::Exec:
            m_sections.procedures(m_cache);
            return;
        case StatementKind::Insert:
            addInsert();
            return;
        case StatementKind::Truncate:
            m_sections.tables(m_cache, {});
            return;
        // Select, update, delete and all remaining kinds go through the clause-driven path.
        default:
            addGeneral();
        }
    }

    void addCreate() {
        const std::string left = trim(m_analysis.leftStatement);
        constexpr std::string_view kObjects[] = {"table", "view", "proc", "trigger"};
        // Straight after "create" with nothing typed, all four object words go to the top and the
        // list shows without a word.
        if (left == "create" && m_typed.word.empty()) {
            m_top.insert(m_top.end(), std::begin(kObjects), std::end(kObjects));
            m_analysis.showWithoutWord = true;
        }
        for (std::string_view object : kObjects)
            putTopIfStarts(object);
        // Only view, proc and trigger go on to the checks below; table has its own kind.
        if (!contains(left, "create view") && !contains(left, "create proc") &&
            !contains(left, "create trigger"))
            return;
        // Example: " create view " has 2 words, so the name is being typed and the list hides; "
        // create view v " has 3 words, so "as" is offered.
        const size_t words = wordCount(left);
        if (words == 3)
            putTopIfStarts("as");
        else if (words == 2)
            m_analysis.hideWhileNaming = true;
    }

    void addCreateTable() {
        const std::string_view left = m_analysis.leftStatement;
        const size_t open = left.find('(');
        const bool close = contains(left, ")");
        // Without "(" or ")", the table name is still being typed, so the list hides.
        if (open == std::string_view::npos && !close) {
            m_analysis.hideWhileNaming = true;
            return;
        }
        // Once any ")" appears, or if there is no "(", nothing more is offered.
        if (open == std::string_view::npos || close)
            return;
        std::string definition(left.substr(open));
        std::erase_if(definition, [](char c) { return c == '(' || c == ')'; });
        // Keeps only the text after the last comma, that is, the current column definition;
        // without a comma nothing is erased.
        definition.erase(0, definition.rfind(',') == std::string::npos ? 0 : definition.rfind(',') + 1);
        // Example: " create table t (id int, name " leaves " name ", which is 1 word, so the data
        // types follow; an empty piece means a column is being named, so the list hides.
        const size_t words = wordCount(trim(markSpacedStatements(markBrackets(definition))));
        if (words == 0)
            m_analysis.hideWhileNaming = true;
        else if (words == 1)
            addDataTypes();
    }

    void addInsert() {
        // The check uses the caret-level statement. Until "insert into" appears there, only "into"
        // is offered.
        if (!contains(m_analysis.caretLevelStatement, "insert into")) {
            m_list.captions.emplace_back("into");
            m_analysis.showWithoutWord = true;
            return;
        }
        const std::string_view left = m_analysis.leftStatement;
        const size_t open = left.find('(');
        const bool close = contains(left, ")");
        // Without a parenthesis, the caret is at the table name, so tables are offered.
        if (open == std::string_view::npos && !close) {
            m_sections.tables(m_cache, {});
            return;
        }
        if (open == std::string_view::npos || close)
            return;
        m_analysis.showWithoutWord = true;
        // The target is the text before "(" with "insert into" removed. For example, " insert into
        // dbo.Orders (" leaves " dbo.Orders ", which is then normalised.
        const std::string target = normaliseObjectName(replaceAll(left.substr(0, open), "insert into", ""));
        m_sections.tableColumns(kFieldsTitle, target, m_cache, /*once=*/true);
    }

    void addGeneral() {
        const CompletionAnalysis& a = m_analysis;
        const StatementKind kind = a.kind;
        // By default, select and delete offer no tables, update and delete offer no columns, and
        // functions follow columns.
        bool tables = kind != StatementKind::Select && kind != StatementKind::Delete;
        bool columns = kind != StatementKind::Update && kind != StatementKind::Delete;
        bool functions = columns;
        const bool inSet = caretInClause(a.setClause);
        const bool inFrom = caretInClause(a.fromClause);
        const bool inWhere = caretInClause(a.whereClause);
        // In an update's set clause, columns are offered. Functions are offered only once the
        // current assignment, meaning the text after the last comma (or the whole text when there
        // is none), holds "=". For example, "a = 1, b = " gives functions, and "a = 1, b" does
        // not.
        if (kind == StatementKind::Update && inSet) {
            tables = false;
            columns = true;
            const std::string set = trim(replaceAll(replaceAll(a.setClause, " set ", ""), "_caret_", ""));
            functions = contains(std::string_view(set).substr(set.rfind(',') + 1), "=");
        }
        // In the from clause tables are offered, and "on" is offered after a join that has no "on"
        // of its own, or when "on" itself is typed.
        if (inFrom) {
            tables = true;
            columns = false;
            functions = false;
            const std::string_view from = beforeCaret(a.fromClause);
            const size_t join = from.rfind(" join ");
            const size_t on = from.rfind(" on ");
            const bool joinWithoutOn =
                join != std::string_view::npos && (on == std::string_view::npos || on < join);
            if (joinWithoutOn || m_typed.word == "on")
                m_list.captions.emplace_back("on");
            // After a join's "on", as in "from a join b on ", the condition needs columns, so
            // columns are offered instead of tables.
            if (join != std::string_view::npos && !joinWithoutOn) {
                tables = false;
                columns = true;
            }
        }
        if (inWhere) {
            tables = false;
            columns = true;
            functions = true;
            for (std::string_view keyword : {"is not null", "is null", "not in", "in"})
                putTopIfStarts(keyword);
        }

        // Columns of a typed prefix come from the statement's own table when there is one;
        // otherwise they come from the cache by name.
        if (columns && m_prefix.statementTable)
            m_sections.statementTableColumns(kTableFieldsTitle, *m_prefix.statementTable);
        else if (columns && !m_prefix.name.empty())
            m_sections.tableColumns(kTableFieldsTitle, m_prefix.name, m_cache, /*once=*/false);
        // Without a prefix, tables are listed, together with the statement's own tables while in
        // the from clause; aliases and referenced columns follow when columns are wanted.
        if (tables && m_prefix.name.empty())
            m_sections.tables(m_cache, inFrom ? a.statementTables : std::vector<StatementTable>{});
        if (columns && m_prefix.name.empty()) {
            m_sections.aliases(a.tableAliases);
            m_sections.referencedColumns(a, m_cache);
        }
        if (functions)
            m_sections.functions();
        // Keywords are always considered, whatever sections came before.
        addKeywords();
    }

    void addKeywords() {
        const CompletionAnalysis& a = m_analysis;
        const StatementKind kind = a.kind;
        const bool inFrom = caretInClause(a.fromClause);
        const bool inSet = caretInClause(a.setClause);
        if (kind == StatementKind::Update)
            putTopIfStarts("set");
        if (caretInClause(a.whereClause) || caretInClause(a.havingClause)) {
            putTopIfStarts("and");
            putTopIfStarts("or");
        }
        if (anyOf(statementKindText(kind), {"select", "delete", "update"}))
            putTopIfStarts("from");
        if (inFrom) {
            putTopIfStarts("inner join", "inner");
            putTopIfStarts("join");
            putTopIfStarts("left join", "left");
            putTopIfStarts("right join", "right");
        }
        if (caretInClause(a.selectClause) || inFrom || inSet)
            putTopIfStarts("where");
        if (inSet)
            putTopIfStarts("where");
        if (kind == StatementKind::Select) {
            const std::string_view level = a.caretLevelStatement;
            const std::string_view left = a.leftStatement;
            // "group by" is offered only while neither group by appears at the caret level nor
            // having or order by before the caret. The next two checks apply the same rule to
            // having and order by.
            if (!contains(level, " group#by ") && !contains(left, " having ") &&
                !contains(left, " order#by "))
                putTopIfStarts("group by", "group#by");
            if (!contains(level, " having ") && !contains(left, " order#by "))
                putTopIfStarts("having");
            if (!contains(level, " order#by "))
                putTopIfStarts("order by", "order#by");
            if (caretInClause(a.orderByClause)) {
                putTopIfStarts("asc");
                putTopIfStarts("desc");
            }
        }
        // The token just before the word completes a two-word keyword, for example "order" then
        // "by".
        if (anyOf(a.previousToken, {"order", "group"}))
            putTopIfStarts("by");
        if (anyOf(a.previousToken, {"inner", "left", "right"}))
            putTopIfStarts("join");
        if (anyOf(a.previousToken, {"delete", "update"}))
            putTopIfStarts("from");
    }

    // The analysis is non-const because build writes leftStatement and the two flags into it.
    CompletionAnalysis& m_analysis;
    const SchemaCache& m_cache;
    const TypedWord m_typed;
    const NameMatcher m_matcher;
    CompletionList m_list;
    // Rows put at the top of the list, the last one put first.
    std::vector<std::string> m_top;
    // Appends its sections into m_list.captions, which is given to it at construction.
    ListSections m_sections;
    Prefix m_prefix;
};

} // namespace

bool isHeaderCaption(std::string_view caption) {
    return caption.starts_with("--");
}

// Walks up to the nearest header and checks it against the name-section titles. The result is
// false for out-of-range rows, header rows and rows that have no header above them.
bool rowOffersName(const std::vector<std::string>& captions, int row) {
    static constexpr std::string_view kNameSections[] = {kMatchingTablesTitle,   kTableFieldsTitle,
                                                         kFieldsTitle,           kAliasesTitle,
                                                         kReferencedFieldsTitle, kProceduresTitle};
    if (row < 0 || size_t(row) >= captions.size() || isHeaderCaption(captions[size_t(row)]))
        return false;
    for (int above = row - 1; above >= 0; --above)
        if (isHeaderCaption(captions[size_t(above)]))
            return std::ranges::find(kNameSections, captions[size_t(above)]) != std::end(kNameSections);
    return false;
}

CompletionList buildCompletionList(CompletionAnalysis& analysis, const SchemaCache& cache,
                                   std::string_view previouslySelected) {
    // A fresh builder serves each call, since build moves its list out.
    return CompletionListBuilder(analysis, cache).build(previouslySelected);
}

} // namespace tessix
