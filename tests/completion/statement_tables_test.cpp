#include "caret_text.h"
#include "completion/statement_tables.h"

#include <gtest/gtest.h>

namespace tessix {

TEST(StatementTables, SelectListColumns) {
    struct Case {
        const char* query;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {" select a , t.b , x as c from t ", {"a", "b", "c"}},
        {" inner_select count ( * ) n , max ( x ) as m , y z ", {"n", "m", "z"}},
        {" select distinct top 10 a , total = p * q from t ", {"a", "total"}},
        {" select * , t.* , a + b , 'x' from t ", {}},
        {" select my~col , [q] from t ", {"my col", "q"}},
        {" select case when a then 1 else 0 end flag from t ", {"flag"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectListColumns(c.query), c.columns) << c.query;
}

TEST(StatementTables, CommonTableExpressionsAndDerivedTables) {
    const CompletionAnalysis a = analyse("with x as (select a, b as bb from t),\n"
                                         "y (c1, c2) as (select 1, 2)\n"
                                         "select | from x join (select q, r s from u) as d on d.q = x.a\n"
                                         "  join orders o on 1 = 1");
    const std::vector<StatementTable> expected = {
        {"x", {"a", "bb"}, true},
        {"y", {"c1", "c2"}, true},
        {"d", {"q", "s"}, false},
    };
    EXPECT_EQ(a.statementTables, expected);
    ASSERT_NE(findStatementTable(a, "D"), nullptr);
    EXPECT_EQ(findStatementTable(a, "D")->columns, (std::vector<std::string>{"q", "s"}));
    EXPECT_EQ(findStatementTable(a, "orders"), nullptr);
    // What the record already said about such statements stays as it was.
    EXPECT_EQ(a.kind, StatementKind::Select);
    EXPECT_EQ(a.tableAliases, (std::vector<std::string>{"x", "#embedded# -> d"}));
    EXPECT_EQ(a.referencedTables, (std::vector<std::string>{"u", "orders"}));
}

TEST(StatementTables, OnlyTablesOfTheStatement) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // A sub-query in the select list or the where clause is no table.
        {"select (select max(id) from t) m from orders where id in (select id from u) and |", {}},
        {"select * from orders o, (select id from t) v where |", {"v"}},
        // A derived table without a name is none either.
        {"select * from (select id from t) where |", {}},
        // A list of names before a statement is not a common table expression without "with".
        {"select x as (select 1)\nselect |", {}},
        // The common table expressions of an earlier statement stay with it.
        {"with x as (select 1 a) select * from x\nselect | from t", {}},
        {"with x as (select 1 a) select * from x\nwith y as (select 2 b) select | from y", {"y"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const StatementTable& table : analyse(c.text).statementTables)
            names.push_back(table.name);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

} // namespace tessix
