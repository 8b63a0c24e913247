/*
 * Tests analyseSql, which reads an editor text and the schema cache into a CompletionAnalysis
 * record. The record holds the statement kind, the statement text left and right of the caret, and
 * each clause with the caret written as _caret_. It also holds the tables and aliases the
 * statement names, the word around the caret with the characters beside it, and whether the caret
 * is in a string or comment. Some tests reuse one record to show which fields a run that stops
 * early leaves from the run before. Normalised texts are lower case and padded with blanks, phrase
 * words are joined by "#" and blanks in brackets become "~".
 */
#include "caret_text.h"
#include "completion/sql_working_copy.h"

#include <gtest/gtest.h>

namespace tessix {

namespace {

const SchemaCache& schema() {
    static const SchemaCache cache = smallSchema();
    return cache;
}

CompletionAnalysis at(std::string_view written) {
    return analyse(written, schema());
}

std::vector<std::string> list(std::initializer_list<const char*> entries) {
    return {entries.begin(), entries.end()};
}

} // namespace

// Aliases are listed as "table -> alias"; tableFromAlias and aliasFromTable ignore case and give
// the name back unchanged when nothing matches.
TEST(CompletionAnalysis, WhereClauseAfterJoinsWithAliases) {
    const CompletionAnalysis a =
        at("select a from orders o inner join customers c on o.id = c.orders_id where |");
    EXPECT_EQ(a.kind, StatementKind::Select);
    EXPECT_TRUE(caretInClause(a.whereClause));
    EXPECT_FALSE(caretInClause(a.fromClause));
    EXPECT_EQ(a.selectClause, " select a ");
    EXPECT_EQ(a.tableAliases, list({"orders -> o", "customers -> c"}));
    EXPECT_EQ(a.referencedTables, list({"orders", "customers"}));
    EXPECT_EQ(tableFromAlias(a, "C"), "customers");
    EXPECT_EQ(tableFromAlias(a, "x"), "x");
    EXPECT_EQ(aliasFromTable(a, "Orders"), "o");
    EXPECT_EQ(aliasFromTable(a, "order lines"), "order lines");
}

// Only the table list before the first on is read, so c z after the second join is not listed.
TEST(CompletionAnalysis, AliasesStopAtTheFirstOn) {
    const CompletionAnalysis a =
        at("select * from a x join b y on x.id = y.id join c z on y.id = z.id where |");
    EXPECT_EQ(a.tableAliases, list({"a -> x", "b -> y"}));
}

// A table without alias is listed alone and a derived table as #embedded#. An insert column list
// yields no entry, the update takes its alias from the from part, and a dangling comma adds
// nothing.
TEST(CompletionAnalysis, AliasEntries) {
    struct Case {
        const char* text;
        std::vector<std::string> aliases;
    };
    const Case cases[] = {
        {"select o.| from orders as o", {"orders -> o"}},
        {"select o.| from orders o, customers", {"orders -> o", "customers"}},
        {"select | from orders left join customers as c on 1 = 1", {"orders", "customers -> c"}},
        {"select | from (select id from orders) d", {"#embedded# -> d"}},
        {"delete from orders where |", {"orders"}},
        {"update orders set | from orders o", {"orders -> o"}},
        {"insert into orders (|", {}},
        {"select | from orders, ", {"orders"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.text).tableAliases, c.aliases) << c.text;
}

// The word is lower-cased and reaches across the caret, with wordLeft ending and wordRight
// starting there. previousChar and nextChar give the character with its code, or #0 at the start
// or end of the line.
TEST(CompletionAnalysis, WordAtTheCaret) {
    struct Case {
        const char* text;
        const char* word;
        const char* left;
        const char* right;
        const char* previous;
        const char* next;
    };
    const Case cases[] = {
        {"select Cust|omer_ID from t", "customer_id", "cust", "omer_id", "t - #116", "o - #111"},
        {"select [my table].co|", "[my~table].co", "[my~table].co", "", "o - #111", "#0"},
        {"|select", "select", "", "select", "#0", "s - #115"},
        {"select a from t order b|", "b", "b", "", "b - #98", "#0"},
        {"select a from t order by|", "order#by", "order#by", "", "y - #121", "#0"},
        {"select a where x is not null|", "is#not#null", "is#not#null", "", "l - #108", "#0"},
        {"select @v|ar, t.x", "@var", "@v", "ar", "v - #118", "a - #97"},
        {"select a |", "", "", "", "  - #32", "#0"},
    };
    for (const Case& c : cases) {
        const CompletionAnalysis a = at(c.text);
        EXPECT_EQ(a.word, c.word) << c.text;
        EXPECT_EQ(a.wordLeft, c.left) << c.text;
        EXPECT_EQ(a.wordRight, c.right) << c.text;
        EXPECT_EQ(a.previousChar, c.previous) << c.text;
        EXPECT_EQ(a.nextChar, c.next) << c.text;
        EXPECT_FALSE(a.inString) << c.text;
    }
}

// Once the caret is known to be in a string the run stops, leaving the word empty; a doubled quote
// does not end the string.
TEST(CompletionAnalysis, CaretInAStringTakesNoWordAndStopsThere) {
    CompletionAnalysis a = at("select a from orders where |");
    const CaretText inString("select 'it''s a |test' from customers");
    analyseSql(inString.editor(), schema(), a);
    EXPECT_TRUE(a.inString);
    EXPECT_EQ(a.word, "");
    // The rest of the record still describes the earlier run.
    EXPECT_EQ(a.referencedTables, list({"orders"}));
    EXPECT_TRUE(caretInClause(a.whereClause));

    for (const char* text : {"select 'a|", "select 'it''|s", "x = '' + 'b|'"})
        EXPECT_TRUE(at(text).inString) << text;
    for (const char* text : {"select 'a' |", "select '' |", "select 'it''s' |", "select a|"})
        EXPECT_FALSE(at(text).inString) << text;
}

TEST(CompletionAnalysis, AnEmptyLineIsNeverInAString) {
    CompletionAnalysis a;
    // The first run leaves inString true in the record, so the second run shows it is cleared for
    // an empty caret line while the whole statement is still read.
    analyseSql(CaretText("select 'ab|").editor(), schema(), a);
    ASSERT_TRUE(a.inString);
    analyseSql(CaretText("select * from orders where\n|").editor(), schema(), a);
    EXPECT_FALSE(a.inString);
    EXPECT_TRUE(caretInClause(a.whereClause));
    EXPECT_EQ(a.referencedTables, list({"orders"}));
}

TEST(CompletionAnalysis, CommentTest) {
    struct Case {
        const char* text;
        bool inComment;
    };
    const Case cases[] = {
        {"select a -- note |", true},     {"select a --|", true},          {"select a -|-", true},
        {"select a |--", false},          {"/* start\nselect |", true},    {"/* a */\nselect |", false},
        {"x */ y /* z\n|", true},         {"/* a */ b /* c */ d|", false}, {"*/ stray\nselect |", false},
        {"/* open\n\n\nselect a|", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(at(c.text).inComment, c.inComment) << c.text;
        EXPECT_EQ(isEditorInSqlComment(CaretText(c.text).editor()), c.inComment) << c.text;
    }
}

TEST(CompletionAnalysis, CommentsAreLeftOutOfTheStatement) {
    // Line and block comments are cut out, so the tables named inside them are not referenced.
    const CompletionAnalysis a = at("select a -- orders\n/* customers */ from t /* x\n y */ where |");
    EXPECT_EQ(a.statementLeft, " select a from t where ");
    EXPECT_EQ(a.referencedTables, list({"t"}));
    // A stray "*/" before a later "/*" neither stalls the analysis nor keeps the comment after it.
    const CompletionAnalysis stray = at("select a */ from orders /* where b */ where |");
    EXPECT_EQ(stray.statementLeft, " select a */ from orders where ");
    EXPECT_TRUE(caretInClause(stray.whereClause));
    // The caret in an open comment: the text up to its end belongs to the comment.
    const CompletionAnalysis open = at("select a from t /* note | still */ where x = 1");
    EXPECT_EQ(open.statementRight, " where x = 1 ");
}

TEST(CompletionAnalysis, TheStatementAroundTheCaret) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
    };
    // The statement starts at the last statement keyword before the caret, such as select, update
    // or go, and ends before the next one. union splits two selects, and a select in brackets is
    // renamed inner_select. When the caret splits a keyword, as in sel|ect, the keyword goes to
    // the right part.
    const Case cases[] = {
        {"select a from t\nselect b| from u\ngo", " select b ", " from u "},
        {"update t set a = 1 sel|ect b from c", " ", " select b from c "},
        {"update t set a = 1 |select b from c", " ", " select b from c "},
        {"update t set a = 1 select| b from c", " select ", " b from c "},
        {"select a from t union select b from |u", " select b from ", " u "},
        {"select a from t| union select b from u", " select a from t ", " "},
        {"select a from |t union select b from u", " select a from ", " t "},
        {"go\n|", " go ", " "},
        {"use db\nselect * from orders where |\ndelete from t", " select * from orders where ", " "},
        {"no statement |here", " ", " here "},
        {"select a from t where x in (sel|ect b from u)", " select a from t where x in ( ",
         " inner_select b from u ) "},
    };
    for (const Case& c : cases) {
        const CompletionAnalysis a = at(c.text);
        EXPECT_EQ(a.statementLeft, c.left) << c.text;
        EXPECT_EQ(a.statementRight, c.right) << c.text;
        // statement is the normalised join of the two parts.
        EXPECT_EQ(a.statement, normaliseSql(std::string(c.left) + c.right)) << c.text;
    }
}

TEST(CompletionAnalysis, TheClauseTheCaretStandsIn) {
    struct Case {
        const char* text;
        StatementKind kind;
        // The member pointer picks which clause field the case checks.
        std::string CompletionAnalysis::*clause;
        const char* clauseText;
    };
    using A = CompletionAnalysis;
    const Case cases[] = {
        {"select a, | from t", StatementKind::Select, &A::selectClause, " select a , _caret_ "},
        {"select a from |", StatementKind::Select, &A::fromClause, " from _caret_ "},
        {"select a from t where x = | and y = 2", StatementKind::Select, &A::whereClause,
         " where x = _caret_ and y = 2 "},
        {"select a from t group by |", StatementKind::Select, &A::groupByClause, " group#by _caret_ "},
        {"select a from t group by a having |", StatementKind::Select, &A::havingClause, " having _caret_ "},
        {"select a from t order by a, |", StatementKind::Select, &A::orderByClause, " order#by a , _caret_ "},
        {"SELECT A FROM T ORDER BY |", StatementKind::Select, &A::orderByClause, " order#by _caret_ "},
        {"update t set a = |", StatementKind::Update, &A::setClause, " set a = _caret_ "},
        {"update | set a = 1", StatementKind::Update, &A::updateClause, " update _caret_ "},
        {"update t set a = 1 where |", StatementKind::Update, &A::whereClause, " where _caret_ "},
        {"delete from | where a = 1", StatementKind::Delete, &A::fromClause, " from _caret_ "},
        {"delete from t where |", StatementKind::Delete, &A::whereClause, " where _caret_ "},
    };
    for (const Case& c : cases) {
        const CompletionAnalysis a = at(c.text);
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.*c.clause, c.clauseText) << c.text;
        int withCaret = 0;
        for (const std::string* clause :
             {&a.selectClause, &a.fromClause, &a.whereClause, &a.groupByClause, &a.havingClause,
              &a.orderByClause, &a.updateClause, &a.setClause, &a.deleteClause})
            withCaret += caretInClause(*clause);
        // Exactly one clause must hold the caret.
        EXPECT_EQ(withCaret, 1) << c.text;
    }
}

TEST(CompletionAnalysis, StatementKinds) {
    struct Case {
        const char* text;
        StatementKind kind;
    };
    // The kind comes from the first word, or from create table for CreateTable. A word the caret
    // splits still counts when it is whole, as in se|t. A partial word, an empty text or a leading
    // with gives Unknown, which noStatement reports, as it does for a default record.
    const Case cases[] = {
        {"select |", StatementKind::Select},
        {"insert into orders (|", StatementKind::Insert},
        {"update |", StatementKind::Update},
        {"delete from |", StatementKind::Delete},
        {"create table x (|", StatementKind::CreateTable},
        {"create view |", StatementKind::Create},
        {"alter table |", StatementKind::Alter},
        {"exec sp_|", StatementKind::Exec},
        {"truncate table |", StatementKind::Truncate},
        {"drop table |", StatementKind::Drop},
        {"declare @a |", StatementKind::Declare},
        {"se|t @a = 1", StatementKind::Set},
        {"use |", StatementKind::Use},
        {"sel|", StatementKind::Unknown},
        {"|", StatementKind::Unknown},
        {"with x as (select a from t) |", StatementKind::Unknown},
    };
    for (const Case& c : cases) {
        const CompletionAnalysis a = at(c.text);
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(noStatement(a), c.kind == StatementKind::Unknown) << c.text;
    }
    EXPECT_TRUE(noStatement(CompletionAnalysis{}));
    EXPECT_EQ(statementKindText(StatementKind::Unknown), "---");
    EXPECT_EQ(statementKindText(StatementKind::CreateTable), "create table");
}

TEST(CompletionAnalysis, TheCaretLevelStatementOfASubQuery) {
    // caretLevel counts the brackets open at the caret, and the clause fields follow the
    // caret-level statement, so the outer where and order by come out empty.
    const CompletionAnalysis a = at("select x from t where id in (select | from u) order by x");
    EXPECT_EQ(a.caretLevel, 1);
    EXPECT_EQ(a.caretLevelStatement, " select _caret_ from u ");
    EXPECT_EQ(a.selectClause, " select _caret_ ");
    EXPECT_EQ(a.fromClause, " from u ");
    EXPECT_EQ(a.whereClause, "");
    EXPECT_EQ(a.orderByClause, "");

    // Outside the sub-query its text is blanked, so its clauses are not the statement's.
    const CompletionAnalysis outer = at("select x from t where id in (select y from u where z = 1) and |");
    EXPECT_EQ(outer.caretLevelStatement, " select x from t where id in ( ) and _caret_ ");
    EXPECT_EQ(outer.whereClause, " where id in ( ) and _caret_ ");
    EXPECT_EQ(outer.fromClause, " from t ");

    // Inside brackets that hold no select the statement around them counts.
    const CompletionAnalysis call = at("select count(|) from orders");
    EXPECT_EQ(call.caretLevel, 1);
    EXPECT_EQ(call.caretLevelStatement, " select count ( _caret_ ) from orders ");
    EXPECT_TRUE(caretInClause(call.selectClause));

    // Two levels down, within brackets of the inner select.
    const CompletionAnalysis deep = at("select a from t where b in (select c from u where d = max(|))");
    EXPECT_EQ(deep.caretLevel, 2);
    EXPECT_EQ(deep.caretLevelStatement, " select c from u where d = max ( _caret_ ) ");
}

TEST(CompletionAnalysis, BracketedNamesAndTheSelection) {
    // Blanks in the bracketed name turn into "~" in the tables, the aliases and what
    // tableFromAlias returns.
    const CompletionAnalysis a = at("select * from [order lines] ol where ol.|");
    EXPECT_EQ(a.referencedTables, list({"order~lines"}));
    EXPECT_EQ(a.tableAliases, list({"order~lines -> ol"}));
    EXPECT_EQ(tableFromAlias(a, "OL"), "order~lines");

    // A selection replaces the statement as the source of tables and clauses (it has no caret).
    CaretText caret("select a from orders where |");
    EditorText editor = caret.editor();
    const std::string selection = "SELECT x\r\nFROM customers c";
    // The selection's CRLF and upper case are normalised as a statement would be.
    editor.selection = selection;
    CompletionAnalysis selected;
    analyseSql(editor, schema(), selected);
    EXPECT_EQ(selected.referencedTables, list({"customers"}));
    EXPECT_EQ(selected.fromClause, " from customers c ");
    EXPECT_EQ(selected.tableAliases, list({"customers -> c"}));
    EXPECT_FALSE(caretInClause(selected.whereClause));
}

TEST(CompletionAnalysis, ALongStatementKeepsTheTablesAndClausesOfTheRunBefore) {
    CompletionAnalysis a = at("select a from orders where |");
    std::string longText = "select x from customers where ";
    // The loop grows the statement past 5000 characters. Then statement is replaced, but the
    // tables and clauses keep the earlier run's values and the word is empty.
    while (longText.size() <= 5000)
        longText += "x = 1 and ";
    longText += "|";
    analyseSql(CaretText(longText).editor(), schema(), a);
    EXPECT_GT(a.statement.size(), 5000u);
    EXPECT_EQ(a.referencedTables, list({"orders"}));
    EXPECT_EQ(a.fromClause, " from orders ");
    EXPECT_EQ(a.word, "");
}

TEST(CompletionAnalysis, SelectOpeningASubQuery) {
    // The caret inside the select that opens a sub-query gives the word inner_select and puts
    // _caret_ before that select in the caret-level statement.
    const CompletionAnalysis a = at("select a from t where b in (sel|ect c from u)");
    EXPECT_EQ(a.word, "inner_select");
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(a.caretLevelStatement, " _caret_ select c from u ");

    // A comment end after the word swallows it from the right-hand text.
    const CompletionAnalysis lost = at("select a from t where b in (sel|ect c */ from u)");
    EXPECT_EQ(lost.word, "inner_select");
    // The message reports that the select after the caret was not found.
    EXPECT_EQ(lost.message, "could not find select at pos1");
}

TEST(CompletionAnalysis, PreviousToken) {
    struct Case {
        const char* text;
        const char* token;
    };
    // The token before the word at the caret is returned, a comma included, or empty when nothing
    // precedes the word.
    const Case cases[] = {
        {"select * from t order b|", "order"},
        {"select * from t inner j|", "inner"},
        {"delete f|", "delete"},
        {"select a, b|", ","},
        {"sel|", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.text).previousToken, c.token) << c.text;
}

TEST(CompletionAnalysis, FirstWordAndWhereAStatementMayEnd) {
    struct Case {
        const char* text;
        bool firstWord;
        bool mayEnd;
    };
    // isFirstWord holds only when a complete kind keyword is the whole text so far.
    // statementMayEndHere holds after a finished part such as a table, a condition, an order by
    // column, a value list, a declared type, a database name or as. It does not hold where more
    // must follow, such as after where, a comma, set or a view name.
    const Case cases[] = {
        {"selec|", false, false},
        {"select|", true, false},
        {"select a|", false, false},
        {"select a from t |", false, true},
        {"select a from t where |", false, false},
        {"select a from t where x = 1 |", false, true},
        {"select a, |", false, false},
        {"select a from t order by |", false, false},
        {"select a from t order by a |", false, true},
        {"update t set |", false, false},
        {"update t set a = 1 |", false, true},
        {"insert into t |", false, false},
        {"insert into t (a) |", false, true},
        {"declare @a |", false, false},
        {"declare @a int |", false, true},
        {"use |", false, false},
        {"use db |", false, true},
        {"truncate table t |", false, true},
        {"create table x (a int) |", false, true},
        {"create view v |", false, false},
        {"create view v as |", false, true},
        {"exec sp_report |", false, true},
    };
    for (const Case& c : cases) {
        const CompletionAnalysis a = at(c.text);
        EXPECT_EQ(isFirstWord(a), c.firstWord) << c.text;
        EXPECT_EQ(statementMayEndHere(a), c.mayEnd) << c.text;
    }
}

TEST(CompletionAnalysis, AnEmptySchemaCacheReferencesNothing) {
    // With no cached tables nothing counts as referenced, yet the alias is still recorded and the
    // kind still found.
    const CompletionAnalysis a = analyse("select * from orders o where o.|", SchemaCache());
    EXPECT_TRUE(a.referencedTables.empty());
    EXPECT_EQ(a.tableAliases, list({"orders -> o"}));
    EXPECT_EQ(a.kind, StatementKind::Select);
}

} // namespace tessix
