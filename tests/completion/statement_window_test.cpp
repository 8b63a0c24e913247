// The analysis looks only at the lines of the statement around the caret; these tests put it beside the
// analysis of every line of the text, at every caret position of texts that try the window's edges.
#include "caret_text.h"
#include "completion/debug_panel_fields.h"

#include <gtest/gtest.h>

namespace tessix {

namespace {

// The fields that describe the whole text examined rather than the statement.
bool describesTheLinesExamined(std::string_view field) {
    return field == "linesLeft" || field == "linesRight" || field == "linesLeftLevel" ||
           field == "linesRightLevel";
}

void expectSameAtEveryCaret(const std::string& text, const SchemaCache& cache) {
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t offset = 0; offset <= text.size(); ++offset) {
        if (offset > 0 && text[offset - 1] == '\n') {
            ++line;
            lineStart = offset;
        }
        const size_t lineEnd = text.find('\n', lineStart);
        const size_t lineLength = (lineEnd == std::string::npos ? text.size() : lineEnd) - lineStart;
        // Columns up to two beyond the line's end, once per line.
        const size_t column0 = offset - lineStart + 1;
        const size_t lastColumn = column0 == lineLength + 1 ? lineLength + 3 : column0;
        for (size_t column = column0; column <= lastColumn; ++column) {
            EditorText editor{text, line, column, {}, false};
            CompletionAnalysis around;
            analyseSql(editor, cache, around);
            editor.wholeText = true;
            CompletionAnalysis whole;
            analyseSql(editor, cache, whole);
            const std::string where =
                "line " + std::to_string(line) + " column " + std::to_string(column) + " of\n" + text;
            for (const DebugPanelField& field : kDebugPanelFields) {
                if (describesTheLinesExamined(field.field))
                    continue;
                ASSERT_EQ(field.text(around), field.text(whole)) << field.field << " at " << where;
            }
            ASSERT_EQ(around.statementTables, whole.statementTables) << where;
            ASSERT_EQ(around.message, whole.message) << where;
        }
    }
}

} // namespace

TEST(StatementWindow, SameAsTheWholeTextAtEveryCaret) {
    const SchemaCache cache = smallSchema();
    const char* texts[] = {
        // Statements one per line, several per line, and spread over lines.
        "select a from orders o\nselect b from customers c where c.id = 1\nupdate t set a = 1\ngo\n"
        "delete from u where x in (select id from t)\n",
        "use db\n\n\nselect o.id,\n  o.customer_id\nfrom orders o\n  inner join customers c\n    on c.id = "
        "o.customer_id\nwhere c.id > 0\norder by o.id\n\ntruncate table t\n",
        // A "(" on one line and the sub-query's select on the next.
        "select * from orders where id in (\nselect id\nfrom t\n)\nand x = 1\nselect 2\n",
        "select * from orders where id in\n(\n\n   select id from t)\n",
        // Block comments over many lines, stray ends, comments holding statement words, line comments.
        "/* select everything\nfrom here\n*/\nselect a from t\n/* update\n delete */ where a = 1\n"
        "-- select b from u\ninsert into t (a) values (1) -- drop\n",
        "*/ stray end\nselect a /* open\nstill open select\nupdate */ from t where\nb = 1 /* x */ and c\n"
        "/* a */ /* b\n*/ select q from u\n/* never closed\nselect z\n",
        "select a from t /*\n*/select b from u\n/* c */select c from t\nselect/**/d from u\n",
        // A comment that joins a statement word to the word after it.
        "select a from t where b = 1 select/* c\n*/x from u\nselect 2\n",
        // Common table expressions and derived tables over several lines.
        "with x as (\n  select a, b as bb from t\n),\ny (c1, c2) as (select 1, 2)\nselect x.a\nfrom x\n"
        "join (select q from u\n) d on d.q = x.a\nselect 1\n",
        "select 1\nwith\nx as (select a from t)\nselect * from x\n",
        // Unbalanced brackets and quotes.
        "select ((a from t\nwhere 'it''s\nselect b)) from u where 'x\n",
        // Statements that begin right at the start of lines, with a word split over the caret.
        "select\na\nfrom\nt\nselect\nb\nfrom\nu\n",
        "exec sp_report\ndeclare @a int\nset @a = 1\ncreate table x (a int)\nalter table x add b int\n"
        "drop table x\nselect a union select b\n",
        "a\r\nselect b from t\r\n\r\nselect c from u\rselect d\r",
    };
    for (const char* text : texts)
        expectSameAtEveryCaret(text, cache);
}

} // namespace tessix
