/*
 * Unit tests pin down the backup agent's path and text rules: where a backup folder may resolve,
 * how session file names are built, how session text and table definitions parse, how date-times
 * become statement parameters, how SQL Server and SQLite statements quote names, and what the next
 * session text lists. Each test feeds fixed inputs and compares exact strings or paths, so any
 * change to formatting, quoting or error wording must update these expectations. The orders helper
 * builds one table state that the statement and next-session tests share.
 */
#include "agent/agent_process.h"
#include "agent/backup/backup_file_names.h"
#include "agent/backup/backup_folder.h"
#include "agent/backup/backup_statements.h"
#include "agent/backup/next_session.h"
#include "agent/backup/session_text.h"
#include "agent/providers/odbc/mssql_backup_queries.h"
#include "agent/providers/sqlite/sqlite_backup_queries.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;

TEST(BackupFolder, StaysInsideTheAgentFolder) {
    test::TempFolder root;
    fs::create_directory(root.path() / "inside");
    fs::create_directory_symlink(root.path() / "inside", root.path() / "link_in");
    // /tmp lies outside the temporary root, so any path through link_out must be refused even
    // though its text looks relative.
    fs::create_directory_symlink("/tmp", root.path() / "link_out");
    struct Case {
        std::string relative;
        // An empty optional means backupFolder must refuse the input.
        std::optional<std::string> folder; // relative to the agent folder
    };
    // Backslashes and repeated separators normalize to slashes, and empty or ".\\" input maps to
    // the root itself. Any "..", even one that lands back on the root as in "a/..", is refused, as
    // are absolute paths, drive letters and an embedded NUL.
    const Case cases[] = {
        {"backups", "backups"},
        {".\\backups", "backups"},
        {"./backups/", "backups"},
        {"a\\b\\\\c", "a/b/c"},
        {"", "."},
        {".\\", "."},
        {"backups.old", "backups.old"},
        {"link_in\\x", "link_in/x"},
        {"..\\backups", std::nullopt},
        {"a\\..\\..\\x", std::nullopt},
        {"a/..", std::nullopt},
        {"/etc", std::nullopt},
        {"\\etc", std::nullopt},
        {"C:\\data", std::nullopt},
        {"link_out", std::nullopt},
        {"link_out\\deeper", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<fs::path> folder = backupFolder(root.path(), c.relative);
        if (!c.folder) {
            EXPECT_FALSE(folder) << c.relative;
            continue;
        }
        ASSERT_TRUE(folder) << c.relative;
        // Both sides are compared relative to the root and lexically normalized, so a trailing
        // separator or leading "./" does not change the result.
        EXPECT_EQ(fs::path(*folder).lexically_relative(root.path()).lexically_normal(),
                  fs::path(*c.folder).lexically_normal())
            << c.relative;
    }
}

// A plain name is exactly one path component: "..." passes, but empty, ".", "..", any separator or
// a NUL fails.
TEST(BackupFileNames, KeepEveryNamePartToOneComponent) {
    for (const char* name : {"a.db_bak", "x", "...", "sales_JOB=00001_2024-01-01 10_00_00_000.db_bak"})
        EXPECT_TRUE(isPlainFileName(name)) << name;
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "a/b", "a\\b", "/x", std::string("a\0b", 3)})
        EXPECT_FALSE(isPlainFileName(name)) << name;
    // The 7-character input keeps its NUL, and slash, backslash and NUL each become an underscore.
    EXPECT_EQ(fileNamePart(std::string("a/b\\c\0d", 7)), "a_b_c_d");

    // The workspace "../ws" is flattened to ".._ws", so all three session files stay directly
    // inside /b.
    SessionFiles incremental = sessionFiles("/b", BackupType::Incremental, "../ws");
    EXPECT_EQ(incremental.progress, fs::path("/b/backupsession_.._ws.log"));
    EXPECT_EQ(incremental.cancel, fs::path("/b/backupsession_.._ws.cancel"));
    EXPECT_EQ(incremental.nextJob, fs::path("/b/backupsession_.._ws.nextjob.ini"));
    // Custom sessions use the custom_ prefix and get no nextjob file.
    SessionFiles custom = sessionFiles("/b", BackupType::Custom, "ws");
    EXPECT_EQ(custom.progress, fs::path("/b/custom_ws.log"));
    EXPECT_FALSE(custom.nextJob);

    // Job ids are zero-padded to five digits, and longer ids are kept whole.
    EXPECT_EQ(jobIdText(7), "00007");
    EXPECT_EQ(jobIdText(123456), "123456");
    // A volume needs the base name, an underscore and an exact ".db_bak" ending, which is why the
    // three later names fail.
    EXPECT_TRUE(isVolumeOf("sales_2010_CUSTOM_x.db_bak", "sales"));
    EXPECT_FALSE(isVolumeOf("sales_x.db_bak.PART", "sales"));
    EXPECT_FALSE(isVolumeOf("salesx.db_bak", "sales"));
    EXPECT_FALSE(isVolumeOf("sales_.db_ba", "sales"));
}

// Incremental job ids come back as one more than the stored value (6 gives 7, 00041 gives 42).
// Non-numeric text, the largest 64-bit value and custom sessions give 0. CRLF, LF and CR line
// endings are all accepted, and section names and job types are matched case-sensitively, so
// unknown spellings fall back to Incremental.
TEST(SessionText, SectionsJobTypeAndJobId) {
    struct Case {
        const char* text;
        BackupType type;
        std::int64_t jobId;
    };
    const Case cases[] = {
        {"[job_type]\r\nincremental_backup\r\n[job_id]\r\n6\r\n", BackupType::Incremental, 7},
        {"[job_type]\nincremental_backup\n[job_id]\n\n[job_id]\n00041\n", BackupType::Incremental, 42},
        {"[job_type]\rincremental_backup\r[job_id]\rseven\r", BackupType::Incremental, 0},
        {"[job_id]\r\n9223372036854775807\r\n", BackupType::Incremental, 0},
        {"", BackupType::Incremental, 0},
        {"[job_type]\r\ncustom_backup\r\n[job_id]\r\n6\r\n", BackupType::Custom, 0},
        {"[job_type]\r\nCustom_Backup\r\n", BackupType::Incremental, 0},
        {"[JOB_TYPE]\r\ncustom_backup\r\n", BackupType::Incremental, 0},
    };
    for (const Case& c : cases) {
        SessionText session(c.text);
        EXPECT_EQ(session.type(), c.type) << c.text;
        EXPECT_EQ(session.jobId(), c.jobId) << c.text;
    }
    // Section text drops blank lines and outer whitespace but keeps inner leading spaces, joins
    // lines with "\n", treats "orders" and "Orders" as different sections, and returns "" for a
    // missing one.
    SessionText session("  \r\n[orders]\r\n\r\nid=5\r\n updated_dt=x \r\n[Orders]\r\nid=9\r\n");
    EXPECT_EQ(session.sectionText("orders"), "id=5\n updated_dt=x");
    EXPECT_EQ(session.sectionText("Orders"), "id=9");
    EXPECT_EQ(session.sectionText("missing"), "");
}

// The cases fix how stored definitions are rewritten: a lone number becomes an id= line, rowid is
// prefixed the same way, and a no_key line is dropped.
TEST(SessionText, DefinitionTexts) {
    EXPECT_EQ(definitionText("250"), "id=250");
    EXPECT_EQ(definitionText("no_key"), "");
    EXPECT_EQ(definitionText("no_key\nkey=3"), "key=3");
    EXPECT_EQ(definitionText("rowid\nupdated_dt"), "id=rowid\nupdated_dt");

    // Field names are lowercased. A row id without a value starts from 0, and an update field
    // without a value starts at "1900-1-1 00:00:00"; a given value is kept verbatim.
    TableDefinition first = parseDefinition("t", "ID\nUpdated_DT\ninputdate=2024-02-03 04:05:06.789");
    EXPECT_EQ(first.rowIdField, "id");
    EXPECT_EQ(first.rowIdFrom, 0);
    ASSERT_EQ(first.updateFields.size(), 2u);
    EXPECT_EQ(first.updateFields[0].name, "updated_dt");
    EXPECT_EQ(first.updateFields[0].lastValue, "1900-1-1 00:00:00");
    EXPECT_EQ(first.updateFields[1].lastValue, "2024-02-03 04:05:06.789");
    // Row ids are 64-bit.
    EXPECT_EQ(parseDefinition("t", "id=5000000000").rowIdFrom, 5000000000);
    EXPECT_EQ(parseDefinition("t", "id=-1").rowIdFrom, -1);
    // Whitespace-only text yields no row id field rather than an error.
    EXPECT_TRUE(parseDefinition("t", " \n ").rowIdField.empty());

    // Each bad definition must throw SessionError with exactly this message. Values with quotes or
    // trailing text are refused as non-date-times, and a 20-digit id is reported as unparsable.
    const std::pair<const char*, const char*> errors[] = {
        {"id=1:2:3", "error: table first update field should be integer, not a datetime, table=t"},
        {"id=x", "error: table first field format incorrect. could not parse integer: x, table=t"},
        {"id=99999999999999999999", "error: table first field format incorrect. could not parse integer: "
                                    "99999999999999999999, table=t"},
        {"a=b=c", "error: table first field format incorrect. '=' not found in: a=b=c, table=t"},
        {"id=1\nd=1=2", "error: table t datelineAr.Length != 2"},
        {"id=1\nd=2024-13-01", "error: table t update field d holds no date-time: 2024-13-01"},
        {"id=1\nd=1' or '1'='1", "error: table t datelineAr.Length != 2"},
        {"id=1\nd=2024-01-01; drop table t",
         "error: table t update field d holds no date-time: 2024-01-01; drop "
         "table t"},
    };
    for (const auto& [text, error] : errors) {
        try {
            parseDefinition("t", text);
            // Reached only when parseDefinition returned instead of throwing.
            ADD_FAILURE() << text;
        } catch (const SessionError& failure) {
            EXPECT_EQ(failure.what(), std::string(error)) << text;
        }
    }
}

// Parameters use a T separator and exactly three fraction digits: ".1" pads to ".100", ".1234567"
// truncates to ".123", a lowercase t is accepted and a missing time becomes midnight. Impossible
// dates or hours, trailing text, other layouts and empty input give "".
TEST(SessionText, DateTimesBecomeStatementParameters) {
    const std::pair<const char*, const char*> cases[] = {
        {"1900-1-1 00:00:00", "1900-01-01T00:00:00.000"},
        {"2024-03-05 10:20:30.125", "2024-03-05T10:20:30.125"},
        {"2024-03-05t10:20:30.1", "2024-03-05T10:20:30.100"},
        {"2024-03-05T10:20", "2024-03-05T10:20:00.000"},
        {"2024-03-05", "2024-03-05T00:00:00.000"},
        {"2024-03-05 10:20:30.1234567", "2024-03-05T10:20:30.123"},
        {"2024-02-30", ""},
        {"2024-03-05 25:00", ""},
        {"2024-03-05 10:20:30 x", ""},
        {"05/03/2024", ""},
        {"", ""},
    };
    for (const auto& [text, parameter] : cases)
        EXPECT_EQ(statementDateTime(text), parameter) << text;
    // Session text uses a space separator with every field zero-padded.
    EXPECT_EQ(sessionDateTime("2024-3-5 1:2:3"), "2024-03-05 01:02:03.000");
}

// The names contain ] and " to exercise quoting, the row ids exceed 32 bits, and each update field
// holds a name, a last value and a maximum.
TableState orders() {
    TableState table;
    table.name = "ord]ers";
    table.definition.rowIdField = "i\"d";
    table.definition.rowIdFrom = 5000000000;
    table.rowIdTo = 5000000010;
    table.definition.updateFields = {{"upd]", "1900-1-1 00:00:00", "2024-01-02 03:04:05.006"},
                                     {"other", "2024-01-01 00:00:00.000", "2024-01-01 00:00:00.000"}};
    return table;
}

// SQL Server names are bracketed with ] doubled. New rows cover (rowIdFrom, rowIdTo]. Updated rows
// are limited to ids at or below rowIdFrom, with each update field in (last value, maximum], and
// the four bounds are passed as ? parameters in field order.
TEST(BackupStatements, SqlServerBracketsEveryName) {
    MssqlBackupQueries queries;
    TableState table = orders();
    EXPECT_EQ(queries.probeStatement(table.name), "select top 1 * from [ord]]ers]");
    EXPECT_EQ(maxRowIdStatement(queries, table.name, "i]d"), "select max([i]]d]) from [ord]]ers]");
    EXPECT_EQ(queries.maxDateTimeStatement(table.name, "upd]"), "select max([upd]]]) from [ord]]ers]");
    EXPECT_EQ(newRowsStatement(queries, table),
              "select * from [ord]]ers] where [i\"d] > 5000000000 and [i\"d] <= 5000000010");
    ParameterizedStatement updated = updatedRowsStatement(queries, table);
    EXPECT_EQ(updated.sql,
              "select * from [ord]]ers] where ([i\"d] <= 5000000000) and (([upd]]] > ? and [upd]]] <= ?) "
              "or ([other] > ? and [other] <= ?))");
    EXPECT_EQ(updated.parameters,
              (std::vector<std::string>{"1900-01-01T00:00:00.000", "2024-01-02T03:04:05.006",
                                        "2024-01-01T00:00:00.000", "2024-01-01T00:00:00.000"}));
    // An empty condition leaves out the where clause.
    EXPECT_EQ(tableRowsStatement(queries, "a]b", ""), "select * from [a]]b]");
    EXPECT_EQ(tableRowsStatement(queries, "a]b", "x = 1"), "select * from [a]]b] where x = 1");
    // The type number is embedded in the text, while the table and column names are bound as
    // parameters.
    EXPECT_EQ(typedColumnStatement(56),
              "SELECT c.* FROM sysobjects s INNER JOIN syscolumns c ON c.id = s.id WHERE "
              "s.xtype = 'U' and s.status >= 0 and s.name = ? and c.xtype = 56 and c.name = ?");
}

// SQLite quotes table and row id names in double quotes, doubling any inner quote, but date-time
// columns in backticks with doubled backticks. Comparisons go through julianday so differently
// written times compare by value.
TEST(BackupStatements, SqliteQuotesEveryNameAndComparesJulianDays) {
    SqliteBackupQueries queries;
    TableState table = orders();
    EXPECT_EQ(queries.probeStatement("a\"b"), "select * from \"a\"\"b\" limit 1");
    EXPECT_EQ(queries.maxDateTimeStatement("t", "d`\""),
              "select strftime('%Y-%m-%d %H:%M:%f', max(julianday(`d``\"`))) from \"t\"");
    EXPECT_EQ(newRowsStatement(queries, table),
              "select * from \"ord]ers\" where \"i\"\"d\" > 5000000000 and \"i\"\"d\" <= 5000000010");
    EXPECT_EQ(queries.dateTimeRangeCondition("upd]"),
              "(julianday(`upd]`) > julianday(?) and julianday(`upd]`) <= julianday(?))");
}

// Every line starts with "..." and ends in CRLF, and the job id is padded. The skipped table
// replays its previous lines verbatim, and the keyless table is omitted. The empty table writes
// id=-1, and orders writes rowIdTo followed by each update field's maximum.
TEST(NextSession, ListsMaximaAndHandsBackSkippedTables) {
    TableState skipped;
    skipped.name = "s";
    skipped.skipped = true;
    skipped.previousState = {"[s]", "no_action_taken", "skip_table"};
    TableState keyless;
    keyless.name = "k";
    TableState empty;
    empty.name = "e";
    empty.definition.rowIdField = "id";
    empty.rowIdTo = -1;
    std::vector<TableState> tables = {skipped, keyless, empty, orders()};
    EXPECT_EQ(
        nextSessionText(tables, 3, false),
        "...[job_id]\r\n...00003\r\n...[s]\r\n...no_action_taken\r\n...skip_table\r\n...[e]\r\n...id=-1\r\n"
        "...[ord]ers]\r\n...i\"d=5000000010\r\n...upd]=2024-01-02 03:04:05.006\r\n"
        "...other=2024-01-01 00:00:00.000\r\n");
    // With no job id and the flag set, a [max_values] header comes first.
    EXPECT_EQ(nextSessionText({empty}, std::nullopt, true), "...[max_values]\r\n...[e]\r\n...id=-1\r\n");

    TableState unread = orders();
    unread.problematic = true;
    unread.definition.updateFields[0].maximum.clear();
    // A problematic table whose maximum was cleared must throw instead of writing an incomplete
    // entry.
    EXPECT_THROW(nextSessionText({unread}, std::nullopt, true), SessionError);
}

} // namespace
} // namespace tessix
