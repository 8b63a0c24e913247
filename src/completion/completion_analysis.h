#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessix {

class SchemaCache;

// What the editor holds when completion looks at it. Lines end with CR LF, LF or CR; the caret's line and
// column count from 1 and the column counts bytes of the UTF-8 line (it may lie beyond the line's end).
struct EditorText {
    std::string_view text;
    size_t caretLine = 1;
    size_t caretColumn = 1;
    // The editor's selection; empty when nothing is selected.
    std::string_view selection;
    // Examine every line of the text instead of only those around the statement at the caret: slower, with
    // the same results (only linesLeft, linesRight and their levels then hold the whole text).
    bool wholeText = false;
};

// The kind of the statement at the caret's level. NotAnalysed before the first analysis; Unknown ("---")
// when the statement begins with none of the kinds' words.
enum class StatementKind {
    NotAnalysed,
    Unknown,
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    Create,
    Alter,
    Exec,
    Truncate,
    Drop,
    Declare,
    Set,
    Use
};
// "" for NotAnalysed, "---" for Unknown, else the kind's words: "select", "create table", ...
std::string_view statementKindText(StatementKind kind);

// A table the statement defines itself: a common table expression ("with name as (...)") before it or a
// derived table ("(select ...) name") in its FROM clause, with the columns its select list names (a "*" or
// an expression without a name is left out, so the list may be short or empty).
struct StatementTable {
    std::string name;
    std::vector<std::string> columns;
    bool commonTableExpression = false;
    bool operator==(const StatementTable&) const = default;
};

// The analysis of the SQL text around the caret. Texts of the working copies are lower-cased and re-spaced
// (a blank on each side of "(", ")" and ",", one blank at each end, no run of blanks); inside them a space
// in square brackets is "~", the phrases of spacedStatements() may have "#" for blanks ("order#by"),
// "( select" is "( inner_select" and the caret stands as the word "_caret_". debugPanelFields() names the
// control and caption each field is shown under.
struct CompletionAnalysis {
    // The word at the caret: its word characters left of the caret and from the caret on, joined.
    std::string word;
    std::string wordLeft;
    std::string wordRight;
    // The characters before and at the caret as "x - #120", or "#0" when there is none.
    std::string previousChar;
    std::string nextChar;
    bool inString = false;
    bool inComment = false;

    // The caret line split at the caret (a word the caret stands in goes wholly to the right).
    std::string currentLineLeft;
    std::string currentLineRight;
    // The same with the lines examined above and below added (those of the statement at the caret, or all
    // with EditorText::wholeText) and comments removed, and the parenthesis level of each.
    std::string linesLeft;
    std::string linesRight;
    int linesLeftLevel = 0;
    int linesRightLevel = 0;
    // The statement the caret stands in, split at the caret, and the parenthesis level of each part.
    std::string statementLeft;
    std::string statementRight;
    int statementLeftLevel = 0;
    int statementRightLevel = 0;
    // statementLeftLevel: the caret's parenthesis level.
    int caretLevel = 0;
    // statementLeft + statementRight.
    std::string statement;
    // The words of the statement (or of the selection) that name a table or view of the schema cache, in
    // text order, repeats kept.
    std::vector<std::string> referencedTables;

    // The statement with the caret marker, square brackets blanked.
    std::string levelsStatement;
    // The statement at the caret's parenthesis level, its nested sub-queries blanked.
    std::string caretLevelStatement;
    StatementKind kind = StatementKind::NotAnalysed;
    // Clause texts of the caret-level statement, each with a blank at both ends ("!!!!" in front when the
    // clause appeared twice); the one the caret stands in holds "_caret_".
    std::string selectClause;
    std::string fromClause;
    std::string whereClause;
    std::string groupByClause;
    std::string havingClause;
    std::string orderByClause;
    std::string updateClause;
    std::string setClause;
    std::string deleteClause;
    // One entry per table of the FROM clause: "table" or "table -> alias".
    std::vector<std::string> tableAliases;
    // The token before the word at the caret.
    std::string previousToken;
    // Common table expressions and derived tables of the statement.
    std::vector<StatementTable> statementTables;
    // The only message the analysis gives ("could not find select at pos1"); empty when none. The editor
    // shows it in a message box.
    std::string message;

    // Set by the completion list while it is built: the caret-level statement before the word at the caret,
    // and whether the list shows with nothing typed or stays away while a new name is typed.
    std::string leftStatement;
    bool showWithoutWord = false;
    bool hideWhileNaming = false;
};

// Runs the analysis on the editor: the word at the caret, the comment test, the statement around the caret,
// the tables it mentions (looked up in `cache`) and its clauses. With the caret in a string only the word
// fields and inComment are renewed, and a statement (or selection) longer than 5000 characters keeps the
// referenced tables, clauses, kind and aliases of the previous run: the other fields then stay as they were.
void analyseSql(const EditorText& editor, const SchemaCache& cache, CompletionAnalysis& analysis);

// The caret stands in a comment (the "--" or "/* */" test of the whole text above the caret).
bool isEditorInSqlComment(const EditorText& editor);

// An alias entry "table -> alias" split at its arrow; the alias is empty without one.
std::pair<std::string_view, std::string_view> aliasEntryParts(std::string_view entry);
// The table of the first alias entry whose alias is `name` (case ignored); `name` itself when none.
std::string tableFromAlias(const CompletionAnalysis& analysis, std::string_view name);
// The alias of the first alias entry whose table is `table` (case ignored); `table` itself when none.
std::string aliasFromTable(const CompletionAnalysis& analysis, std::string_view table);

// The common table expression or derived table of the statement with this name (case ignored); null when
// none.
const StatementTable* findStatementTable(const CompletionAnalysis& analysis, std::string_view name);

// No statement was recognised at the caret (kind "---", or no analysis yet).
bool noStatement(const CompletionAnalysis& analysis);
// The caret is in the first word of a statement: there is one, the word at the caret is not empty and the
// caret-level statement holds a single word before the caret.
bool isFirstWord(const CompletionAnalysis& analysis);
// The statement is complete enough before the caret's word to end there (so a new statement may start).
bool statementMayEndHere(const CompletionAnalysis& analysis);
// The caret stands in this clause text (one of the clause fields).
bool caretInClause(std::string_view clause);

} // namespace tessix
