// The rules of the SQL history, the remembered column widths and the statement checks.

#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_file.h"
#include "workspace/results/column_widths.h"
#include "workspace/results/execution_rules.h"
#include "workspace/results/sql_history.h"

#include <gtest/gtest.h>

namespace tessix {

// oneLineForm turns each run of CR/LF breaks into a single "#" and drops the breaks at the end, so
// blank lines vanish and a text of breaks alone becomes empty.
TEST(SqlHistory, OneLineFormJoinsTheLinesWithHashes) {
    struct Case {
        const char* name;
        const char* statement;
        const char* expected;
    };
    const Case cases[] = {
        {"line breaks", "select 1\r\nfrom t\nwhere x", "select 1#from t#where x"},
        {"blank lines collapse", "a\r\n\r\n\r\nb", "a#b"},
        {"trailing breaks go", "a\r\n\r\n", "a"},
        {"only breaks", "\r\n\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlHistory::oneLineForm(c.statement), c.expected) << c.name;
}

TEST(SqlHistory, RecordsNoRepeatsAndLogsEveryEntry) {
    test::TempFolder folder;
    SqlHistory history;
    history.setLogFile(folder.path() / "History.log");
    EXPECT_TRUE(history.addToSqlHistory("select 1\r\nfrom t"));
    // A statement equal to the last one after oneLineForm is refused, so a different mix of line
    // breaks still counts as a repeat.
    EXPECT_FALSE(history.addToSqlHistory("select 1\nfrom t\n"));
    // A text made only of breaks is not recorded.
    EXPECT_FALSE(history.addToSqlHistory("\r\n"));
    EXPECT_TRUE(history.addToSqlHistory("select 2"));
    // Only a repeat of the latest entry is refused: the first statement comes back after "select
    // 2" and is added again.
    EXPECT_TRUE(history.addToSqlHistory("select 1\r\nfrom t"));
    ASSERT_EQ(history.entries().size(), 3u);
    // Entries are numbered from 1 as text, so the third entry reads "3".
    EXPECT_EQ(history.entries()[2].number, "3");
    // copyText gives back the statement with its own line breaks, not its one-line form.
    EXPECT_EQ(history.copyText(0), "select 1\r\nfrom t");
    const std::string log = readFileBytes(folder.path() / "History.log");
    // The log begins with the three bytes shown and a "----" line; each entry is written with CRLF
    // breaks and followed by a blank line and another separator.
    EXPECT_EQ(log.rfind("\xEF\xBB\xBF----\r\n", 0), 0u);
    EXPECT_NE(log.find("\r\nselect 1\r\nfrom t\r\n\r\n----\r\n"), std::string::npos);
    history.clear();
    EXPECT_TRUE(history.entries().empty());
}

// Every notice opens with the same sentence on interrupted statements. In these cases the clause
// on a partly applied change appears for the SQL Server batch and for "begin try". It does not
// appear for the SQLite file, or for a statement that opens with BEGIN TRANSACTION after a comment
// and extra blanks.
TEST(ExecutionRules, ACancelSaysWhatTheServerKeeps) {
    struct Case {
        const char* name;
        const char* connection;
        const char* statement;
        bool mayKeepPart;
    };
    const Case cases[] = {
        {"SQLite file", "Data Source=|DataDirectory|/demo.sqlite", "delete from t; delete from u", false},
        {"SQL Server batch", "Data Source=srv;Initial Catalog=Sales", "delete from t; delete from u", true},
        {"SQL Server transaction", "Data Source=srv;Initial Catalog=Sales",
         "-- tidy up\n  BEGIN  TRANSACTION;\ndelete from t\ncommit", false},
        {"begin without tran", "Data Source=srv", "begin try select 1 end try", true},
    };
    for (const Case& c : cases) {
        const std::string notice = cancelNotice(c.connection, c.statement);
        EXPECT_EQ(
            notice.rfind("Cancelled. A statement interrupted on the server leaves no partial change", 0), 0u)
            << c.name;
        EXPECT_EQ(notice.find("the server may have applied part of it") != std::string::npos, c.mayKeepPart)
            << c.name;
    }
}

// The cut-off depends on the connection: 3000 rows for the SQLite file and 5000 for the server.
// Reaching it exactly already reads "first N rows", while one row fewer is a plain count.
TEST(ExecutionRules, TheRowCountSaysWhenTheResultWasCut) {
    const std::string sqlite = "Data Source=|DataDirectory|/demo.sqlite";
    const std::string server = "Data Source=sql01;Initial Catalog=Sales";
    EXPECT_EQ(rowCountText(2999, sqlite), "2999 rows");
    EXPECT_EQ(rowCountText(3000, sqlite), "first 3000 rows");
    EXPECT_EQ(rowCountText(3000, server), "3000 rows");
    EXPECT_EQ(rowCountText(5000, server), "first 5000 rows");
}

TEST(ExecutionRules, StatementChecksCountCharacters) {
    const std::string ninetyNine(999, 'x');
    // ninetyNine holds 999 characters, which are still recorded; one more character stops the
    // history entry.
    EXPECT_TRUE(checkStatement(ninetyNine).recordInHistory);
    EXPECT_FALSE(checkStatement(ninetyNine + "x").recordInHistory);
    // 5000 two-byte characters are 5000 characters, not 10000 bytes.
    std::string umlauts;
    // 5001 characters of two bytes each make 10002 bytes. That is above 10000 when counted in
    // bytes but below it in characters, so tooLarge stays false.
    for (int i = 0; i < 5001; ++i)
        umlauts += "\xC3\xA4";
    EXPECT_FALSE(checkStatement(umlauts).tooLarge);
    EXPECT_FALSE(checkStatement(std::string(10000, 'x')).tooLarge);
    EXPECT_TRUE(checkStatement(std::string(10001, 'x')).tooLarge);
    // startsBackup needs backup_database at the very first character; a leading blank is enough to
    // miss it.
    EXPECT_TRUE(checkStatement("backup_database now").startsBackup);
    EXPECT_FALSE(checkStatement(" backup_database").startsBackup);
}

// The memory keeps pairs of lines, the names joined by "|" and then their widths. Remembering the
// same names again replaces their widths in place instead of adding a pair, as lines() shows.
TEST(ColumnWidths, RememberedWidthsWinAndBadLinesAreReported) {
    RecordingReporter reporter;
    ColumnWidthMemory memory;
    memory.remember({"A", "B"}, {10, 20});
    memory.remember({"C"}, {5});
    memory.remember({"A", "B"}, {11, 21});
    EXPECT_EQ(memory.lines(), (std::vector<std::string>{"A|B", "11|21", "C", "5"}));
    EXPECT_EQ(memory.rememberedWidths({"A", "B"}, reporter), (std::vector<int>{11, 21}));
    // Names with no stored pair give nothing and add no report; only the two broken pairs below
    // produce the two Info texts.
    EXPECT_FALSE(memory.rememberedWidths({"A"}, reporter));
    // Three widths for two names gives the first reported text, and a names line with no widths
    // line after it gives the second.
    memory.setLines({"A|B", "1|2|3"});
    EXPECT_FALSE(memory.rememberedWidths({"A", "B"}, reporter));
    memory.setLines({"A|B"});
    EXPECT_FALSE(memory.rememberedWidths({"A", "B"}, reporter));
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Info),
              (std::vector<std::string>{"Length(ar) <> cxGridMainDBTableView1.ColumnCount",
                                        "i > edColumnSizes.Lines.Count-1"}));
}

TEST(ColumnWidths, GridWidthsStayForTheSameStatementOnly) {
    RecordingReporter reporter;
    ColumnWidthMemory memory;
    GridColumnWidths widths;
    // A natural width of 900 is capped at 300, while 40 is kept as it is.
    EXPECT_EQ(widths.rebuild("select a, b", {"a", "b"}, {40, 900}, {}, memory, reporter),
              (std::vector<int>{40, 300}));
    // The statement is compared after trimming its blanks, so for the same statement the current
    // widths 70 and 80 are kept.
    EXPECT_EQ(widths.rebuild(" select a, b ", {"a", "b"}, {40, 900}, {70, 80}, memory, reporter),
              (std::vector<int>{70, 80}));
    // A different statement drops the current widths and returns to the initial ones, even though
    // the column names are the same.
    EXPECT_EQ(widths.rebuild("select b, a", {"a", "b"}, {40, 900}, {70, 80}, memory, reporter),
              (std::vector<int>{40, 300}));
    // Remembered widths for these names win over both the current and the initial widths.
    memory.remember({"a", "b"}, {33, 44});
    EXPECT_EQ(widths.rebuild("select b, a", {"a", "b"}, {40, 900}, {70, 80}, memory, reporter),
              (std::vector<int>{33, 44}));
    EXPECT_EQ(widths.initialWidths(), (std::vector<int>{40, 300}));
    // Four columns in 420 get 100 each rather than 105, so not all of the width is shared out.
    EXPECT_EQ(GridColumnWidths::arrangedWidths(420, 4), (std::vector<int>{100, 100, 100, 100}));
}

} // namespace tessix
