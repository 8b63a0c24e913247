// Texts far beyond what a person types: the analysis finishes and returns what it can.
#include "caret_text.h"

#include <gtest/gtest.h>

namespace tessix {

namespace {

// Every statement ends in a newline, so the caret statement inserted later always lands on a line
// of its own.
std::string statements(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "select o.id, c.id from orders o join customers c on c.id = o.customer_id where o.id = " +
                std::to_string(i) + "\n";
    return text;
}

} // namespace

TEST(LargeText, AMillionCharactersInStatementsOrInOneLine) {
    const SchemaCache cache = smallSchema();
    std::string text = statements(6000);
    const size_t half = text.size() / 2;
    // find locates the first newline at or past the middle and the +1 starts the next line there,
    // placing the caret statement among the others.
    text.insert(text.find('\n', half) + 1, "select | from orders o where o.id = 1\n");
    // Pads with blanks to at least a million characters; the min keeps the subtraction from
    // wrapping when the text is already longer.
    text += std::string(1000000 - std::min<size_t>(text.size(), 1000000), ' ');
    ASSERT_GE(text.size(), 1000000u);
    const CompletionAnalysis a = analyse(text, cache);
    EXPECT_EQ(a.kind, StatementKind::Select);
    // The statement at the caret comes back with the caret mark removed and its line break turned
    // into a framing blank.
    EXPECT_EQ(a.statement, " select from orders o where o.id = 1 ");
    EXPECT_EQ(a.tableAliases, std::vector<std::string>{"orders -> o"});

    // One line of a million characters with no statement word: nothing to offer, but an answer.
    const CompletionAnalysis line = analyse(std::string(1000000, 'x') + " |", cache);
    EXPECT_EQ(line.kind, StatementKind::Unknown);
    EXPECT_EQ(line.statementLeft, " ");
}

TEST(LargeText, UnbalancedBracketsAndQuotes) {
    const SchemaCache cache = smallSchema();
    struct Case {
        const char* text;
        StatementKind kind;
    };
    const Case cases[] = {
        {"select ((((a from orders where |", StatementKind::Select},
        {"select a)))) from orders where |", StatementKind::Select},
        {"select a from orders where x = ')' and |", StatementKind::Select},
        {"select 'a from orders\nwhere |", StatementKind::Select},
        {"select [a from orders where |", StatementKind::Select},
        {"select a] from orders where |", StatementKind::Select},
        {")))) select a from ((( t where |", StatementKind::Select},
        {"select a from t where b in (select c from (select d from (select | ", StatementKind::Select},
    };
    for (const Case& c : cases) {
        const CompletionAnalysis a = analyse(c.text, cache);
        EXPECT_EQ(a.kind, c.kind) << c.text;
        // Whatever the imbalance, the caret must still be marked within the statement at its
        // nesting level.
        EXPECT_TRUE(a.caretLevelStatement.find("_caret_") != std::string::npos) << c.text;
    }
}

TEST(LargeText, TwoHundredJoins) {
    std::string text = "select * from t a0";
    for (int i = 1; i <= 200; ++i)
        text += " join t a" + std::to_string(i) + " on 1=1";
    const CompletionAnalysis a = analyse(text + " where |", smallSchema());
    ASSERT_LE(a.statement.size(), 5000u);
    // Each of the 201 mentions of t, for a0 through a200, counts as a referenced table.
    EXPECT_EQ(a.referencedTables.size(), 201u);
    EXPECT_EQ(a.tableAliases, (std::vector<std::string>{"t -> a0", "t -> a1"}));

    // Beyond 5000 characters the tables and clauses stay those of the run before.
    std::string longer = "select * from u x0";
    for (int i = 1; i <= 200; ++i)
        longer += " inner join u x" + std::to_string(i) + " on x" + std::to_string(i) + ".id = x0.id";
    // b starts as a copy of a, so unchanged tables and aliases show that the longer statement's
    // own were not taken.
    CompletionAnalysis b = a;
    analyseSql(CaretText(longer + " where |").editor(), smallSchema(), b);
    EXPECT_GT(b.statement.size(), 5000u);
    EXPECT_EQ(b.tableAliases, a.tableAliases);
    EXPECT_EQ(b.referencedTables, a.referencedTables);
}

TEST(LargeText, EmptyCacheAndEmptyEditor) {
    const SchemaCache empty;
    for (const char* text : {"|", "\n\n|\n", "|select", "select a from orders where |"}) {
        const CompletionAnalysis a = analyse(text, empty);
        EXPECT_TRUE(a.referencedTables.empty()) << text;
    }
    // A caret line or column beyond the text.
    CompletionAnalysis a;
    // Caret numbers past the end of the text still give the whole statement as the part left of
    // the caret.
    analyseSql(EditorText{"select a from t", 9, 99, {}, false}, empty, a);
    EXPECT_EQ(a.statementLeft, " select a from t ");
    analyseSql(EditorText{"select a from t", 1, 99, {}, false}, empty, a);
    EXPECT_EQ(a.word, "");
    EXPECT_EQ(a.statementLeft, " select a from t ");
    // An empty text with a zero caret yields no statement kind.
    analyseSql(EditorText{"", 0, 0, {}, false}, empty, a);
    EXPECT_EQ(a.kind, StatementKind::Unknown);
}

} // namespace tessix
