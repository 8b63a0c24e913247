// Volumes written by a real agent run read back through the volume commands: what the readers show and
// extract must be what the database held.
#include "backup/volume_examine.h"
#include "cli/backup_project.h"
#include "table/export_readers.h"
#include "util/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::execSql;
using test::runCli;
using test::sqliteRows;
using test::SqlRows;

// Keys, a keyless table that still has an "id", one without any row id, an empty one; texts with every
// character the volume escapes, non-ASCII, NULLs, reals and integers at the edges of their ranges.
constexpr const char* kSource =
    "create table customers (id integer primary key, name text, note text, amount real, big integer,"
    " updated_dt datetime);"
    "insert into customers values"
    " (1, 'Anna', 'tab' || char(9) || 'inside', 12.5, 9007199254740993, '2026-01-01 10:00:00'),"
    " (2, 'Zo\xC3\xAB ''Zed'' \"Z\"', 'two' || char(10) || 'lines' || char(13) || char(10) || 'three', 0.1,"
    "  -9223372036854775808, '2026-01-01 10:00:00.250'),"
    " (3, '\xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC', NULL, NULL, NULL, '2026-01-01 10:00:00'),"
    " (4, '', 'error: warning: <b>', -1e300, 9223372036854775807, NULL);"
    "create table orders (order_id integer primary key, customer_id integer, total real, updated_dt "
    "datetime);"
    "insert into orders values (10, 1, 99.99, '2026-01-02 08:00:00'), (11, 2, 1e-7, '2026-01-02 08:00:00');"
    "create table empty_t (id integer primary key, label text, updated_dt datetime);"
    "create table plain_log (id integer, msg text);"
    "insert into plain_log values (1, 'a'), (2, 'b');"
    "create table loose (label text, qty integer);"
    "insert into loose values ('never', 1);"
    "create table \"Order Items\" (id integer primary key, \"unit price\" real, updated_dt datetime);"
    "insert into \"Order Items\" values (1, 2.5, '2026-01-01 10:00:00');"
    "create table kinds (id integer primary key, born date, active boolean, photo blob, price numeric(10,2),"
    " updated_dt datetime);"
    "insert into kinds values (1, '2026-01-05', 1, x'00ff', 12.5, '2026-01-01 10:00:00'),"
    " (2, NULL, 0, NULL, 3, '2026-01-01 10:00:00'), (3, '1999-12-31', NULL, x'', NULL, NULL);";

// New rows in every backed-up table and an older customer and order updated.
constexpr const char* kChanges =
    "insert into customers values (5, 'Neu', 'x', 2.25, 5, '2026-03-01 09:00:00'),"
    " (6, 'Six', NULL, 6, 6, '2026-03-01 09:00:00');"
    "update customers set note = 'changed' || char(9), amount = 3.5, updated_dt = '2026-02-01 12:30:00'"
    " where id = 2;"
    "update orders set total = 100, updated_dt = '2026-02-02 00:00:00' where order_id = 10;"
    "insert into orders values (12, 6, 0, '2026-03-02 00:00:00');"
    "insert into plain_log values (3, 'c');"
    "insert into kinds values (4, '2026-03-03', 1, x'01', 0.25, '2026-03-03 00:00:00');"
    "update kinds set price = 4.75, active = 1, updated_dt = '2026-02-01 00:00:00' where id = 2;";

// What a volume does to a column's values on their way from the database into an extraction.
enum class Way {
    // The volume carries the value unchanged: keys, integers at their limits, reals and numerics.
    Same,
    // CR dropped; LF, TAB and the words "error:" and "warning:" escaped; NULL is the empty cell and so
    // comes back as the empty text.
    Text,
    // The agent's form with milliseconds; a date alone gets midnight.
    DateTime,
    // The cell is "1" or "0": NULL comes back false.
    Boolean,
    // The volume holds the name of the array type, not the bytes; NULL comes back as the empty text.
    Binary,
};

// Pairs a column expression with how the volume changes its values; the expression is pasted into
// SQL as is, so names needing quotes carry their own.
struct ColumnWay {
    std::string column;
    Way way;
};

// Describes one backed-up table: its source name, the column that orders its rows for comparison,
// and its columns in the order compared.
struct TableShape {
    std::string table;
    std::string key;
    std::vector<ColumnWay> columns;
    // The name an extraction gives it: lower case.
    std::string extracted() const { return toLowerAscii(table); }
};

// The tables a run backs up, in the order counts() and m_firstCounts follow; loose is absent
// because it has no row id and gets no block.
const std::vector<TableShape>& backedUpTables() {
    static const std::vector<TableShape> tables = {
        {"customers",
         "id",
         {{"id", Way::Same},
          {"name", Way::Text},
          {"note", Way::Text},
          {"amount", Way::Same},
          {"big", Way::Same},
          {"updated_dt", Way::DateTime}}},
        {"orders",
         "order_id",
         {{"order_id", Way::Same},
          {"customer_id", Way::Same},
          {"total", Way::Same},
          {"updated_dt", Way::DateTime}}},
        {"empty_t", "id", {{"id", Way::Same}, {"label", Way::Text}, {"updated_dt", Way::DateTime}}},
        {"plain_log", "id", {{"id", Way::Same}, {"msg", Way::Text}}},
        {"Order Items",
         "id",
         {{"id", Way::Same}, {"\"unit price\"", Way::Same}, {"updated_dt", Way::DateTime}}},
        {"kinds",
         "id",
         {{"id", Way::Same},
          {"born", Way::DateTime},
          {"active", Way::Boolean},
          {"photo", Way::Binary},
          {"price", Way::Same},
          {"updated_dt", Way::DateTime}}},
    };
    // Built once on first call, so the TableShape references tests take stay valid.
    return tables;
}

// A column's value as SQLite quotes it (its type and exact value); for the source, as the volume brings it.
std::string quotedColumn(const ColumnWay& column, bool source) {
    const std::string& c = column.column;
    // An extracted database already holds the transformed values, so its columns are quoted as
    // they are.
    if (!source)
        return "quote(" + c + ")";
    switch (column.way) {
    case Way::Same:
        return "quote(" + c + ")";
    case Way::Text:
        // CR is removed before LF is replaced, so a CRLF pair becomes one marker: 'lines' CR LF
        // 'three' becomes 'lines<tessix:ln>three'; coalesce makes NULL the empty text.
        return "quote(coalesce(replace(replace(replace(replace(replace(" + c +
               ", char(13), ''), char(10), '<tessix:ln>'), char(9), '<tessix:tab>'), 'error:', '<error :>'),"
               " 'warning:', '<warning :>'), ''))";
    case Way::DateTime:
        // The %f field gives seconds with three decimals, so '10:00:00' becomes '10:00:00.000' and
        // a date alone becomes midnight; NULL stays NULL.
        return "quote(strftime('%Y-%m-%d %H:%M:%f', " + c + "))";
    case Way::Boolean:
        // A NULL flag comes back as 0, while 1 and 0 pass through.
        return "quote(coalesce(" + c + ", 0))";
    case Way::Binary:
        // A blob, even an empty one, compares as the type name the volume stores; only NULL
        // becomes the empty text.
        return "quote(case when " + c + " is null then '' else 'System.Byte[]' end)";
    }
    // Reached only for a value outside the enum.
    return {};
}

// Joins the quoted cells with commas into the select list tableRows uses.
std::string quotedColumns(const TableShape& shape, bool source) {
    std::vector<std::string> cells;
    for (const ColumnWay& column : shape.columns)
        cells.push_back(quotedColumn(column, source));
    return join(cells, ", ");
}

// where is pasted before the ordering, so it must be a full clause such as "where id > 1" or
// empty.
SqlRows tableRows(const std::string& database, const TableShape& shape, bool source,
                  const std::string& where = "") {
    // The table name is double-quoted so "Order Items" works; the extracted side uses the
    // lower-case name an extraction gives it, and both sides sort by key so rows line up.
    return sqliteRows(database, "select " + quotedColumns(shape, source) + " from \"" +
                                    (source ? shape.table : shape.extracted()) + "\" " + where +
                                    " order by " + shape.key);
}

class VolumeReadback : public test::BackupProjectSuite<VolumeReadback> {
protected:
    // Each test starts from a project whose database holds kSource.
    void SetUp() override { setUpProject(kSource); }

    // Both incremental runs, the second after kChanges, downloaded; their local paths.
    std::pair<std::string, std::string> twoRuns() {
        // The state file is read right after the first run, before the second run overwrites it,
        // and the counts are taken before kChanges alters the tables.
        const std::string first = runBackup();
        m_firstState = readTextFile(m_details.lastBackupStateFile);
        m_firstCounts = counts();
        execSql(m_database, kChanges);
        const std::string second = runBackup();
        // Download comes last so both volumes exist locally for localName.
        const CliResult download = runCli(backup({"download", "--all"}));
        EXPECT_EQ(download.status, kExitSuccess) << download.err;
        return {localName(first), localName(second)};
    }

    std::vector<std::int64_t> counts() const {
        std::vector<std::int64_t> result;
        for (const TableShape& shape : backedUpTables())
            result.push_back(std::stoll(
                sqliteRows(m_database.string(), "select count(*) from \"" + shape.table + "\"")[0][0]));
        return result;
    }

    // The state file text after the first run, which that volume's "next session:" section must
    // repeat.
    std::string m_firstState;
    std::vector<std::int64_t> m_firstCounts;
    // Receives split, gather and extract output, apart from the project folders.
    test::TempFolder m_out;
};

// The "next session:" lines of `volume info` as the state file holds them.
std::string nextSessionOf(const std::string& info) {
    // Without the section the result is empty, which cannot equal a non-empty state file.
    const size_t start = info.find("next session:\n");
    if (start == std::string::npos)
        return {};
    std::string text;
    // The offset 14 is the length of "next session:\n"; after it every line indented by two spaces
    // is kept without the indent and with CRLF, matching the state file's form.
    for (const std::string& line : split(info.substr(start + 14), '\n'))
        if (line.starts_with("  "))
            text += line.substr(2) + "\r\n";
    return text;
}

TEST_F(VolumeReadback, InfoShowsTheRowsOfEachRunAndTheNextSession) {
    const auto [first, second] = twoRuns();
    const CliResult firstInfo = runCli({"volume", "info", first});
    ASSERT_EQ(firstInfo.status, kExitSuccess) << firstInfo.err;
    // empty_t is left out of the index because its block has no rows.
    EXPECT_NE(firstInfo.out.find("tables: customers kinds Order Items orders plain_log\n"), std::string::npos)
        << "the index names the blocks with rows\n"
        << firstInfo.out;
    for (size_t i = 0; i < backedUpTables().size(); ++i) {
        const std::int64_t rows = m_firstCounts[i];
        // The expected count reads "1 row" for one and "N rows" otherwise, as info prints it.
        EXPECT_NE(firstInfo.out.find("  [" + backedUpTables()[i].table + "]\t" + std::to_string(rows) +
                                     (rows == 1 ? " row" : " rows")),
                  std::string::npos)
            << backedUpTables()[i].table << "\n"
            << firstInfo.out;
    }
    // loose has no row id, so no block of its own appears for it.
    EXPECT_EQ(firstInfo.out.find("[loose]"), std::string::npos) << "a table without row id gives no block";
    EXPECT_EQ(nextSessionOf(firstInfo.out), m_firstState);

    const CliResult secondInfo = runCli({"volume", "info", second});
    ASSERT_EQ(secondInfo.status, kExitSuccess) << secondInfo.err;
    // After kChanges the second run holds customers 5 and 6 plus customer 2's update, order 12
    // plus order 10's update, kind 4 plus kind 2's update, and plain_log row 3.
    for (const char* block : {"  [customers]\t2 rows", "  [customers..updates]\t1 row", "  [orders]\t1 row",
                              "  [orders..updates]\t1 row", "  [kinds]\t1 row", "  [kinds..updates]\t1 row",
                              "  [empty_t]\t0 rows", "  [plain_log]\t1 row"})
        EXPECT_NE(secondInfo.out.find(block), std::string::npos) << block << "\n" << secondInfo.out;
    EXPECT_EQ(nextSessionOf(secondInfo.out), readTextFile(m_details.lastBackupStateFile));
}

// The rows of a file from its `skip`th line on, up to the first empty line (or the end).
std::vector<std::string> rowsFrom(const std::vector<std::string>& lines, size_t skip) {
    std::vector<std::string> rows;
    // Stops at the first empty line or the end, and yields nothing when skip is past the end.
    for (size_t i = skip; i < lines.size() && !lines[i].empty(); ++i)
        rows.push_back(lines[i]);
    return rows;
}

std::vector<std::string> fileLines(const std::string& path) {
    std::string text = readFileBytes(path);
    // A leading UTF-8 byte order mark is dropped so the first line compares as plain text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    // CRLF is turned into LF first, so no line keeps a trailing CR.
    return split(replaceAll(text, "\r\n", "\n"), '\n');
}

// The first cells of the rows.
std::vector<std::string> keysOf(const std::vector<std::string>& rows) {
    std::vector<std::string> keys;
    for (const std::string& row : rows)
        keys.push_back(row.substr(0, row.find('\t')));
    return keys;
}

std::vector<std::string> sourceKeys(const fs::path& database, const TableShape& shape,
                                    const std::string& where = "") {
    std::vector<std::string> keys;
    for (const std::vector<std::string>& row :
         sqliteRows(database.string(), "select " + shape.key + " from \"" + shape.table + "\" " + where +
                                           " order by " + shape.key))
        keys.push_back(row[0]);
    return keys;
}

TEST_F(VolumeReadback, SplitWritesEachTableWithTheRowsOfTheDatabase) {
    const std::string first = runBackup();
    ASSERT_EQ(runCli(backup({"download", "--all"})).status, kExitSuccess);
    const CliResult split = runCli({"volume", "split", localName(first), m_out.path().string()});
    ASSERT_EQ(split.status, kExitSuccess) << split.err;
    // Counts the output lines; each names one file written.
    EXPECT_EQ(std::count(split.out.begin(), split.out.end(), '\n'), 7) << "one file per listed table\n"
                                                                       << split.out;
    const std::vector<std::string> volume = fileLines(localName(first));
    for (const TableShape& shape : backedUpTables()) {
        const fs::path file = m_out.path() / ("table_from_" + fs::path(localName(first)).filename().string() +
                                              "_" + shape.table + ".tsv");
        const std::vector<std::string> lines = fileLines(file.string());
        ASSERT_GE(lines.size(), 2u) << file;
        EXPECT_TRUE(lines[1].starts_with("//")) << lines[1];
        const std::vector<std::string> rows = rowsFrom(lines, 2);
        EXPECT_EQ(keysOf(rows), sourceKeys(m_database, shape)) << shape.table;
        // The rows are the block's lines unchanged.
        const auto header = std::find(volume.begin(), volume.end(), "[" + shape.table + "]");
        ASSERT_NE(header, volume.end()) << shape.table;
        EXPECT_EQ(*(header + 1), lines[0]) << "the schema line";
        // The offset 3 skips the block header, the schema line and the line after it, where the
        // block's rows start in the volume.
        EXPECT_EQ(rowsFrom(volume, size_t(header - volume.begin()) + 3), rows) << shape.table;
    }
}

TEST_F(VolumeReadback, GatherCollectsTheNewAndTheUpdatedRowsOfATable) {
    const auto [first, second] = twoRuns();
    const CliResult gather =
        runCli({"volume", "gather", "--table", "customers", first, second, m_out.path().string()});
    ASSERT_EQ(gather.status, kExitSuccess) << gather.err;
    const std::vector<std::string> files = split(gather.out, '\n');
    ASSERT_EQ(files.size(), 3u) << gather.out;
    // 6 rows are customers 1 to 4 from the first volume and 5 and 6 from the second; the updates
    // file has the single row for customer 2.
    EXPECT_TRUE(files[0].ends_with("\t6 rows")) << files[0];
    EXPECT_TRUE(files[1].ends_with("\t1 rows")) << files[1];
    const TableShape& customers = backedUpTables()[0];
    const std::vector<std::string> newRows = fileLines(files[0].substr(0, files[0].find('\t')));
    // The gathered files have four lines before their rows.
    EXPECT_EQ(keysOf(rowsFrom(newRows, 4)), sourceKeys(m_database, customers))
        << "every row once: the first volume's and the second's new ones";
    const std::vector<std::string> updates = fileLines(files[1].substr(0, files[1].find('\t')));
    const std::vector<std::string> updated = rowsFrom(updates, 4);
    EXPECT_EQ(keysOf(updated), (std::vector<std::string>{"2"}));
    ASSERT_EQ(updated.size(), 1u);
    // The update's note ends in a tab, which the volume writes as the marker, followed by the new
    // amount 3.5.
    EXPECT_NE(updated[0].find("changed<tessix:tab>\t3.5\t"), std::string::npos) << updated[0];
}

// The tables of the source database compared with an extraction's, value by value (typeof and value as
// SQLite quotes them), through the changes the volume makes to a value on its way (quotedColumns).
void expectSameTables(const fs::path& source, const std::string& extracted) {
    // Each table's extracted cells must equal the source's as transformed by quotedColumns, with
    // type and order included.
    for (const TableShape& shape : backedUpTables())
        EXPECT_EQ(tableRows(extracted, shape, false), tableRows(source.string(), shape, true)) << shape.table;
}

TEST_F(VolumeReadback, ExtractingBothVolumesGivesTheSourceTables) {
    const auto [first, second] = twoRuns();
    // The keys come from the project's schema cache, as the desktop takes them.
    const CliResult schema = runCli({"refresh-schema", "--settings", m_settings, "--project", "Shop"});
    ASSERT_EQ(schema.status, kExitSuccess) << schema.err;
    const std::string target = (m_out.path() / "extract" / "shop.sqlite").string();
    const std::vector<std::string> extract = {"volume",   "extract",   "--settings",
                                              m_settings, "--project", "Shop"};

    std::vector<std::string> plain = extract;
    plain.insert(plain.end(), {first, target});
    const CliResult loaded = runCli(plain);
    ASSERT_EQ(loaded.status, kExitSuccess) << loaded.err;
    // 12 rows are customers 4, orders 2, empty_t 0, plain_log 2, Order Items 1 and kinds 3.
    EXPECT_EQ(loaded.out, target + "\nrows added: 12, merged: 0, passed over: 0\n");

    std::vector<std::string> merged = extract;
    merged.insert(merged.end(), {"--merge", second, target});
    const CliResult merging = runCli(merged);
    ASSERT_EQ(merging.status, kExitSuccess) << merging.err;
    // 5 added are customers 5 and 6, order 12, plain_log 3 and kind 4; 3 merged are customer 2,
    // order 10 and kind 2, all replacing stored rows.
    EXPECT_EQ(merging.out, target + "\nrows added: 5, merged: 3, passed over: 0\n");
    expectSameTables(m_database, target);
    EXPECT_EQ(sqliteRows(target, "select name from sqlite_master where type = 'table' order by name"),
              (SqlRows{{"customers"},
                       {"customers__updates"},
                       {"empty_t"},
                       {"empty_t__updates"},
                       {"kinds"},
                       {"kinds__updates"},
                       {"order items"},
                       {"order items__updates"},
                       {"orders"},
                       {"orders__updates"},
                       {"plain_log"}}))
        << "the first volume's updates blocks, empty, have tables of their own; merged ones have none; a "
           "table "
           "without row id is not in the volume";
    // Merged updates fold into the main tables, so every updates table is left empty.
    for (const char* updates :
         {"customers__updates", "empty_t__updates", "kinds__updates", "orders__updates"})
        EXPECT_EQ(sqliteRows(target, std::string("select count(*) from ") + updates), (SqlRows{{"0"}}))
            << updates;
}

TEST_F(VolumeReadback, ACustomAndASingleTableVolumeReadBack) {
    // A custom run over two tables gets job id 00000 and carries no job id in its next session.
    const std::string custom = runBackup({"run", "--custom", "orders,plain_log"});
    RecordingReporter reporter;
    const std::shared_ptr<AgentTable> client = site().newClient(reporter);
    std::string reply;
    // Backs up only customers with id above 1, so the single-table volume holds customers 2, 3 and
    // 4, the 3 rows checked below.
    ASSERT_TRUE(client->backupTable("backups", "customers", reply, "id > 1")) << reply;
    ASSERT_EQ(runCli(backup({"download", "--all"})).status, kExitSuccess);
    std::vector<std::string> single;
    // The single-table volume is found among the downloads by its file name.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_localFolder))
        if (contains(entry.path().filename().string(), "_TABLE_customers_"))
            single.push_back(entry.path().string());
    ASSERT_EQ(single.size(), 1u) << reply;

    const CliResult customInfo = runCli({"volume", "info", localName(custom)});
    ASSERT_EQ(customInfo.status, kExitSuccess) << customInfo.err;
    EXPECT_NE(customInfo.out.find("job id: 00000\n"), std::string::npos) << customInfo.out;
    EXPECT_NE(customInfo.out.find("tables: orders plain_log\n"), std::string::npos) << customInfo.out;
    EXPECT_EQ(nextSessionOf(customInfo.out).find("[job_id]"), std::string::npos) << customInfo.out;
    const CliResult singleInfo = runCli({"volume", "info", single[0]});
    ASSERT_EQ(singleInfo.status, kExitSuccess) << singleInfo.err;
    EXPECT_NE(singleInfo.out.find("tables: customers\n"), std::string::npos) << singleInfo.out;
    EXPECT_NE(singleInfo.out.find("  [customers]\t3 rows"), std::string::npos) << singleInfo.out;

    const std::string target = (m_out.path() / "both.sqlite").string();
    ASSERT_EQ(runCli({"refresh-schema", "--settings", m_settings, "--project", "Shop"}).status, kExitSuccess);
    // Both volumes extract into one database without --merge, since they hold different tables.
    for (const std::string& volume : {localName(custom), single[0]}) {
        const CliResult extract =
            runCli({"volume", "extract", "--settings", m_settings, "--project", "Shop", volume, target});
        ASSERT_EQ(extract.status, kExitSuccess) << extract.err;
    }
    const TableShape& customers = backedUpTables()[0];
    // Only the filtered customers must arrive, so the source side gets the same where clause.
    EXPECT_EQ(tableRows(target, customers, false),
              tableRows(m_database.string(), customers, true, "where id > 1"));
    // Indexes 1 and 3 are orders and plain_log, the two tables of the custom run.
    for (const TableShape& shape : {backedUpTables()[1], backedUpTables()[3]})
        EXPECT_EQ(tableRows(target, shape, false), tableRows(m_database.string(), shape, true))
            << shape.table;
}

} // namespace
} // namespace tessix
