/*
 * These tests check how a result table is exported to files: the folder and file names, refusals
 * before anything is written, suffixes for names already taken, SQLite exports that add a table on
 * each run, and Excel workbooks with time-stamped names. A fixture builds each ExportRequest
 * against a fresh temporary settings folder and a one-row table. runExport returns the written
 * path or nothing, and reports through a RecordingReporter whose Info and Error texts the tests
 * compare.
 */
#include "table/export_readers.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "workspace/export/table_export.h"

#include <gtest/gtest.h>
#include <regex>

namespace tessix {
namespace {

namespace fs = std::filesystem;
using Kind = RecordingReporter::Kind;

// One row with an integer and a five-wide text column; the temp_ prefix lets the SQLite test check
// that such columns are left out.
Table smallTable() {
    Table table;
    table.open({{"id", FieldKind::Integer}, {"temp_mark", FieldKind::WideString, 5}});
    table.appendRow({std::int32_t(7), std::string("x")});
    return table;
}

class TableExport : public ::testing::Test {
protected:
    // The folder is the exports folder under the temporary settings folder, and the fixed now
    // value makes the SQLite table names predictable.
    ExportRequest request(ExportFormat format, const std::string& fileName) const {
        ExportRequest r;
        r.format = format;
        r.table = &table;
        r.folder = exportFolderOf(settings.path().string());
        r.fileName = fileName;
        r.now = 45322.6;
        return r;
    }

    test::TempFolder settings;
    Table table = smallTable();
    RecordingReporter reporter;
};

TEST_F(TableExport, NamesOfTheFolderAndFiles) {
    // A trailing slash on the settings path does not lead to a double slash.
    EXPECT_EQ(exportFolderOf("/home/u/.config/tessix-studio/"), "/home/u/.config/tessix-studio/exports");
    EXPECT_EQ(sqliteExportFileName("agent_example_com", "shop"), "agent_example_com_shop.sqlite");
    EXPECT_EQ(withExportExtension("result", ExportFormat::Xml), "result.xml");
    // A name that already holds .xml is kept even with more text after it. A different format's
    // extension stays, and .xlsx is added after it.
    EXPECT_EQ(withExportExtension("result.xml.bak", ExportFormat::Xml), "result.xml.bak");
    EXPECT_EQ(withExportExtension("result.tsv", ExportFormat::Xlsx), "result.tsv.xlsx");
}

// A blank or all-blank setting keeps the default folder. An absolute one is used as written,
// trailing blank included, and a relative one is joined to the settings folder.
TEST(ExportFolderSetting, AChosenFolderReplacesTheDefaultAndABlankOneDoesNot) {
    const std::string settings = "/home/u/.config/tessix-studio";
    struct Case {
        std::string setting;
        std::string folder;
    } cases[] = {
        {"", settings + "/exports"},
        {"   ", settings + "/exports"},
        {"/data/my exports", "/data/my exports"},
        {"/data/ trailing blank ", "/data/ trailing blank "},
        {"older/exports", settings + "/older/exports"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportFolderOf(settings, c.setting), c.folder) << "setting \"" << c.setting << "\"";
}

TEST_F(TableExport, RefusesPathCharactersAndAMissingResultWithItsMessages) {
    struct Case {
        std::string fileName;
        bool hasTable;
        std::string message;
    };
    // A drive colon, a backslash or a parent step are all refused with the same text.
    const Case cases[] = {
        {"c:result.tsv", true, "Invalid characters in database name"},
        {"a\\b.tsv", true, "Invalid characters in database name"},
        {"../../escape.tsv", true, "Invalid characters in database name"},
        {"result.tsv", false, "no source data"},
    };
    for (const Case& c : cases) {
        RecordingReporter caseReporter;
        ExportRequest r = request(ExportFormat::Tsv, c.fileName);
        if (!c.hasTable)
            r.table = nullptr;
        EXPECT_FALSE(runExport(r, caseReporter)) << c.fileName;
        EXPECT_EQ(caseReporter.texts(Kind::Info), std::vector<std::string>{c.message}) << c.fileName;
    }
    // A table that was never opened also counts as no source data.
    Table closed;
    ExportRequest closedRequest = request(ExportFormat::Xml, "a.xml");
    closedRequest.table = &closed;
    EXPECT_FALSE(runExport(closedRequest, reporter));
    EXPECT_EQ(reporter.texts(Kind::Info), std::vector<std::string>{"no source data"});
    // Refusals happen before the exports folder is created.
    EXPECT_FALSE(fs::exists(settings.path() / "exports")) << "nothing was created for a refused export";
}

TEST_F(TableExport, TheSecondTsvExportOfTheSameNameGetsTheSuffix) {
    const std::optional<std::string> first = runExport(request(ExportFormat::Tsv, "result.tsv"), reporter);
    const std::optional<std::string> second = runExport(request(ExportFormat::Tsv, "result.tsv"), reporter);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, (settings.path() / "exports" / "result.tsv").string());
    // The second file gets _00001 before its extension instead of overwriting the first, and
    // neither run reports anything.
    EXPECT_EQ(*second, (settings.path() / "exports" / "result_00001.tsv").string());
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(TableExport, OddFileNamesAreWrittenAsTheyStand) {
    // Non-ASCII letters, quotes, shell signs, outer blanks and a leading dash all reach the disk
    // unchanged.
    for (const std::string name :
         {"R\xC3\xA9sum\xC3\xA9 'q' $(x) `y`.tsv", " lead and trail .tsv", "-dash.tsv"}) {
        const std::optional<std::string> written = runExport(request(ExportFormat::Tsv, name), reporter);
        ASSERT_TRUE(written) << name;
        EXPECT_EQ(fs::path(*written).filename().string(), name);
        EXPECT_TRUE(fs::is_regular_file(*written));
    }
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(TableExport, SqliteExportsAddATableEachAndSayOk) {
    ExportRequest r = request(ExportFormat::Sqlite, "host_db.sqlite");
    // Each export adds a table to the same file. The table is named by the time stamp and, when
    // updateTable is not blank, by "_" and that name.
    r.updateTable = "Orders";
    ASSERT_TRUE(runExport(r, reporter));
    // Adding 1.0/86400 moves the time stamp one second on, as the two expected names show, so the
    // second table gets a name of its own.
    r.now += 1.0 / 86400;
    r.updateTable = "  ";
    const std::optional<std::string> file = runExport(r, reporter);
    ASSERT_TRUE(file);
    EXPECT_EQ(reporter.texts(Kind::Info),
              (std::vector<std::string>{"Exported to SQLite -> OK", "Exported to SQLite -> OK"}));
    EXPECT_EQ(test::sqliteRows(*file, "select name from sqlite_master order by name"),
              (test::SqlRows{{"2024-01-31 14:24:00_Orders"}, {"2024-01-31 14:24:01"}}));
    EXPECT_EQ(test::sqliteRows(*file, "select * from \"2024-01-31 14:24:01\""), (test::SqlRows{{"7"}}))
        << "the temp_ column is left out";
}

TEST_F(TableExport, AFolderThatCannotBeCreatedIsAnErrorBox) {
    // A file named exports stands where the folder must go, so creating the folder fails and an
    // Error text naming the path is reported.
    const std::string blocker = settings.write("exports", "a file where the folder should be");
    EXPECT_FALSE(runExport(request(ExportFormat::Xml, "a.xml"), reporter));
    const std::vector<std::string> errors = reporter.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Cannot create folder \"" + blocker + "\"")) << errors[0];
}

TEST_F(TableExport, ExcelWorkbooksGetAFreshTimeStampedName) {
    // Two workbooks written one after the other get different names; the pattern allows the _00001
    // suffix for when both fall in the same millisecond.
    const std::optional<std::string> first =
        writeExcelWorkbook(&table, settings.path().string(), {}, reporter);
    const std::optional<std::string> second =
        writeExcelWorkbook(&table, settings.path().string(), {}, reporter);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    const std::regex name(R"(ExcelExport_\d{8}_\d{6}_\d{3}(_00001)?\.xlsx)");
    EXPECT_TRUE(std::regex_match(fs::path(*first).filename().string(), name)) << *first;
    EXPECT_TRUE(test::zipIsIntact(*first));
    // A null table gives no file and only the Info text.
    EXPECT_FALSE(writeExcelWorkbook(nullptr, settings.path().string(), {}, reporter));
    EXPECT_EQ(reporter.texts(Kind::Info), std::vector<std::string>{"no source data"});
}

} // namespace
} // namespace tessix
