/*
 * Checks that the statement at the caret comes back as the editor holds it, with case, literals,
 * brackets and line breaks kept, a comment turned into blanks of its length and the caret mark
 * gone. Each case is analysed first and the analysis is handed on with the editor text.
 */
#include "caret_text.h"
#include "completion/statement_as_written.h"

#include <gtest/gtest.h>

namespace tessix {

namespace {

struct WrittenCase {
    const char* name;
    const char* written;
    const char* expected;
};

class StatementAsWritten : public testing::TestWithParam<WrittenCase> {};

} // namespace

TEST_P(StatementAsWritten, GivesTheEditorsOwnText) {
    const CaretText caret(GetParam().written);
    CompletionAnalysis analysis;
    analyseSql(caret.editor(), smallSchema(), analysis);
    EXPECT_EQ(statementAsWritten(caret.editor(), analysis), GetParam().expected);
}

// The name generator uses each case's name field, so results read as
// Cases/StatementAsWritten.CaseAndLiteralsKept and so on.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementAsWritten,
    testing::Values(
        WrittenCase{"CaseAndLiteralsKept", "SELECT Name FROM Customers WHERE Name = 'Smith  Jr'|",
                    "SELECT Name FROM Customers WHERE Name = 'Smith  Jr'"},
        WrittenCase{"LineBreaksKeptCommentsBlanked", "select *\nfrom Orders -- Open\nwhere| Id=1",
                    "select *\nfrom Orders        \nwhere Id=1"},
        WrittenCase{"BracketedNameWithBlanks", "select * from [Order Lines] ORDER BY Id|",
                    "select * from [Order Lines] ORDER BY Id"},
        WrittenCase{"CaretInsideAnExpression", "select * from t where a=|5", "select * from t where a=5"},
        WrittenCase{"TheStatementAtTheCaretOfTwo",
                    "select * from T where A = 'X'\nselect * from t where a = 'x'|",
                    "select * from t where a = 'x'"},
        WrittenCase{"SubQuery", "select * from (SELECT Id FROM t) d|", "select * from (SELECT Id FROM t) d"},
        WrittenCase{"NoStatement", "|", ""}),
    [](const testing::TestParamInfo<WrittenCase>& info) { return std::string(info.param.name); });

} // namespace tessix
