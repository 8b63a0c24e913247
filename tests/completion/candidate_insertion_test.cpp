/*
 * Tests how an accepted completion caption becomes editor text. candidateText reduces a caption to
 * the text to insert, and replaceWordAtCaret puts that text in place of the word around the caret,
 * guided by the statement's analysis. The column popup helpers list, filter and split the column
 * entries of the tables a statement mentions. Every analysis here runs against one smallSchema
 * cache, built on first use.
 */
#include "caret_text.h"
#include "completion/candidate_insertion.h"
#include "completion/column_list.h"

#include <gtest/gtest.h>

namespace tessix {

namespace {

const SchemaCache& schema() {
    static const SchemaCache cache = smallSchema();
    return cache;
}

// Accepts `caption` at the caret of a one-line editor text and returns the line with "|" at the new caret.
std::string accept(std::string_view written, std::string_view caption) {
    const CaretText caret(written);
    const CompletionAnalysis analysis = analyse(written, schema());
    const EditedLine edited = replaceWordAtCaret(caret.text, caret.column, candidateText(caption), analysis);
    // caretColumn is one-based, so one less is the count of characters before the caret: "...where
    // o.Id" is 33 characters with the caret at column 34, and the bar goes after the 33rd.
    return edited.line.substr(0, edited.caretColumn - 1) + "|" + edited.line.substr(edited.caretColumn - 1);
}

} // namespace

// Captions lose a ": type" suffix and a trailing dot, have outer blanks trimmed and "[space]"
// turned into a blank. Table names holding a blank are bracketed unless already bracketed, and
// captions starting with "--" give nothing.
TEST(CandidateText, FromCaption) {
    struct Case {
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"orders.Id: int", "orders.Id"},
        {"my table.Id: int", "[my table].Id"},
        {"[my table].Id", "[my table].Id"},
        {"dbo.my table.", "dbo.[my table]"},
        {"count(", "count("},
        {"insert into", "insert into"},
        {"Order By", "Order By"},
        {"is not null", "is not null"},
        {"  select  ", "select"},
        {"a[space]b", "a b"},
        {"--funcs", ""},
        {"--", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(candidateText(c.caption), c.text) << c.caption;
}

// The table part follows the statement. An alias typed before the dot is kept, and a single table
// needs no prefix. With several tables the alias, or else the table name, is written, and a table
// absent from the statement keeps its own bracketed name. Only the word around the caret is
// replaced, so s|ub becomes substring and " = 1" stays.
TEST(ReplaceWordAtCaret, SpellsTheTablePartAsTheStatementDoes) {
    struct Case {
        const char* written;
        const char* caption;
        const char* result;
    };
    const Case cases[] = {
        {"select a from orders o where o.|", "orders.Id: int", "select a from orders o where o.Id|"},
        {"select a from orders o where o.cu|", "orders.customer_id: int",
         "select a from orders o where o.customer_id|"},
        {"select a from orders where cu|", "orders.customer_id: int",
         "select a from orders where customer_id|"},
        {"select a from orders o where |", "orders.Id: int", "select a from orders o where Id|"},
        {"select a from orders, customers where |", "orders.Id: int",
         "select a from orders, customers where orders.Id|"},
        {"select a from orders o, customers c where |", "orders.Id: int",
         "select a from orders o, customers c where o.Id|"},
        {"select a from orders o, orders o2 where o2.|", "orders.Id: int",
         "select a from orders o, orders o2 where o2.Id|"},
        {"select a from [my table] where |", "my table.Id: int", "select a from [my table] where Id|"},
        {"select a from t, u where |", "my table.Id: int", "select a from t, u where [my table].Id|"},
        {"select co|", "count(", "select count(|"},
        {"ins|", "insert into", "insert into|"},
        {"select a from orders where s|ub = 1", "substring", "select a from orders where substring| = 1"},
        {"select a from orders order by a|", "asc", "select a from orders order by asc|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accept(c.written, c.caption), c.result) << c.written;
}

// A caret past the end pads with blanks: column 10 on the six-letter "select" adds three blanks,
// puts x at column 10 and the caret at 11.
TEST(ReplaceWordAtCaret, CaretBeyondTheLineEnd) {
    CompletionAnalysis analysis;
    const EditedLine edited = replaceWordAtCaret("select", 10, "x", analysis);
    EXPECT_EQ(edited.line, "select   x");
    EXPECT_EQ(edited.caretColumn, 11u);

    const EditedLine start = replaceWordAtCaret("", 1, "go", analysis);
    EXPECT_EQ(start.line, "go");
    EXPECT_EQ(start.caretColumn, 3u);
    const EditedLine zero = replaceWordAtCaret("ab cd", 0, "x", analysis);
    // The word from the caret on is replaced as well.
    EXPECT_EQ(zero.line, "x cd");
}

TEST(ReplaceWordAtCaret, KeepsLiteralMarkerCharacters) {
    CompletionAnalysis analysis;
    // Blanks inside brackets and phrase blanks are only marked in a working copy; the line keeps its own.
    const EditedLine edited = replaceWordAtCaret("select [a b], x~y#z order by ab", 31, "abc", analysis);
    EXPECT_EQ(edited.line, "select [a b], x~y#z order by abc");
}

// Each mentioned table is listed once, even though orders is joined twice. Tables are spelled as
// cached and sorted by table, so customers comes first. The filter keeps entries holding its text
// anywhere without regard to case, and an empty filter keeps all.
TEST(ColumnPopup, EntriesOfTheMentionedTables) {
    const CompletionAnalysis analysis =
        analyse("select | from orders o join Customers c on 1 = 1 join orders x on 1 = 1", schema());
    const std::vector<std::string> entries = columnPopupEntries(analysis, schema());
    EXPECT_EQ(entries, (std::vector<std::string>{"customers.Id: int", "customers.orders_id: int",
                                                 "orders.Id: int", "orders.customer_id: int"}));
    EXPECT_EQ(
        filterColumnEntries(entries, "ORDER"),
        (std::vector<std::string>{"customers.orders_id: int", "orders.Id: int", "orders.customer_id: int"}));
    EXPECT_EQ(filterColumnEntries(entries, ""), entries);
    EXPECT_TRUE(filterColumnEntries(entries, "zz").empty());
}

TEST(ColumnPopup, StatementTablesAndNoCachedTable) {
    const CompletionAnalysis cte = analyse("with r as (select a, b from t) select | from r", schema());
    // The cached table t has no columns; the expression's own columns come without a type.
    EXPECT_EQ(columnPopupEntries(cte, schema()), (std::vector<std::string>{"r.a", "r.b"}));
    // A table missing from the cache gives no entries, and so does an empty cache.
    const CompletionAnalysis none = analyse("select | from nowhere", schema());
    EXPECT_TRUE(columnPopupEntries(none, schema()).empty());
    EXPECT_TRUE(columnPopupEntries(none, SchemaCache()).empty());
}

TEST(ColumnPopup, ColumnOfEntry) {
    // Everything up to the first dot is dropped, along with any ": type" suffix, so a schema
    // prefix leaves the table in place; text without a dot comes back whole.
    EXPECT_EQ(columnOfEntry("orders.customer_id: int"), "customer_id");
    EXPECT_EQ(columnOfEntry("r.total"), "total");
    EXPECT_EQ(columnOfEntry("dbo.orders.Id: int"), "orders.Id");
    EXPECT_EQ(columnOfEntry("plain"), "plain");
    EXPECT_EQ(columnOfEntry(""), "");
}

// The word names a statement table when it equals an alias or table name ignoring case, also after
// an opening bracket; a mere prefix such as or, or an empty word, does not.
TEST(WordNamesStatementTable, AnAliasOrTableOfTheStatementIsKeptAsTyped) {
    const struct {
        const char* written;
        bool names;
    } cases[] = {
        {"select * from orders o where o|", true},    {"select * from orders as ord where ORD|", true},
        {"select * from orders where orders|", true}, {"select * from orders o where or|", false},
        {"select * from orders o where |", false},    {"select * from t1 x where [x|", true},
    };
    for (const auto& each : cases)
        EXPECT_EQ(wordNamesStatementTable(analyse(each.written, schema())), each.names) << each.written;
}

} // namespace tessix
