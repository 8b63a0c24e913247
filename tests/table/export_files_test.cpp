/*
 * Tests exportTableFile in each format, using one ClientTable loaded from a small text grid in the
 * fixture. TSV output is compared with tsvExportText and imported again. The XML packet is parsed
 * with pugixml, the SQLite file is queried, and XLSX parts are read from the zip. Other tests
 * check the rules shared by all formats: an existing file gets the next free numbered name, and a
 * failed export leaves no file. SQLite exports add a table to an existing database, and rows that
 * break its constraints are handled one by one.
 */
#include "table/client_table.h"
#include "table/export_file.h"
#include "table/export_readers.h"
#include "table/sqlite_export.h"
#include "table/tsv_export.h"
#include "table/xlsx_export.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace tessix {
namespace {

namespace fs = std::filesystem;
using test::SqlRows;

// A result with every kind of cell, a NULL row, a "temp_" column and text that needs escaping.
class ExportFiles : public ::testing::Test {
protected:
    // Cells are separated by <td>, and the header gives name:type with optional size parts. The
    // tessix tab and ln tags stand for a tab and a line break inside a cell. Row 2 is all empty
    // and row 3 has text that starts like a formula.
    ExportFiles() {
        cds.loadFromSlHtmlTd(
            {"id:int<td>name:nvarchar:20<td>when:datetime<td>price:decimal:10:2<td>ok:bit<td>ratio:float<td>"
             "big:bigint<td>temp_x:int<td>note:ntext",
             "1<td>Tab<tessix:tab>\"q\"<tessix:ln>\xC3\x84\xF0\x9F\x98\x80<td>2010-02-09 "
             "13:01:43.012<td>12,50<td>"
             "1<td>0.25<td>9007199254740993<td>5<td>n",
             "2<td><td><td><td><td><td><td><td>",
             "3<td>=1+2<td>2010-02-09 00:00:00.000<td>-0.0001<td>0<td>-1.5e300<td>-42<td>6<td>x"});
        // The load must give no messages, so every later test starts with an empty reporter.
        EXPECT_TRUE(reporter.messages().empty());
    }

    std::string exportTo(ExportFormat format, const std::string& name, const ExportSettings& settings = {}) {
        // Writes into the fixture's temporary folder and returns the path the export chose, which
        // may differ from the one asked for.
        return exportTableFile(cds.table(), format, (folder.path() / name).string(), settings, reporter);
    }

    // Sorted so that tests can compare the folder's contents exactly.
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    RecordingReporter reporter;
    ClientTable cds{reporter};
    test::TempFolder folder;
};

TEST_F(ExportFiles, TsvIsTheTsvTextAndReadsBackThroughTheTableReader) {
    const std::string written = exportTo(ExportFormat::Tsv, "result.tsv");
    EXPECT_EQ(written, (folder.path() / "result.tsv").string());
    // The file is the UTF-8 byte order mark followed by exactly the text tsvExportText gives for
    // the table.
    EXPECT_EQ(readFileBytes(written), std::string(kUtf8ByteOrderMark) + tsvExportText(cds.table()));

    RecordingReporter readerReporter;
    ClientTable back(readerReporter);
    // Reading the file back must give the same schema line and the same cells.
    back.importFromTsvFileViaXml(written, false, kDateFormatAutomatic, "", false, -1, false);
    ASSERT_EQ(back.table().rowCount(), 3u);
    EXPECT_EQ(back.generateLineFromSchemaTsv(), cds.generateLineFromSchemaTsv());
    const Table& original = cds.table();
    // Compares the third row for the listed columns. The date with milliseconds in the first row
    // is checked on the next line.
    for (size_t column : {0, 2, 3, 4, 5, 6, 8})
        EXPECT_EQ(back.table().value(2, column), original.value(2, column)) << column;
    EXPECT_EQ(back.table().value(0, 2), original.value(0, 2));
    EXPECT_EQ(back.table().value(1, 3), Value{}) << "a NULL number stays NULL";
}

TEST_F(ExportFiles, XmlDataPacketParsesBackToTheSameTexts) {
    const std::string written = exportTo(ExportFormat::Xml, "result.xml");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(written.c_str()));
    std::vector<std::string> fields;
    // Collects name:fieldtype pairs in order, to check how each source type maps to a packet type.
    for (const pugi::xpath_node& node : document.select_nodes("/DATAPACKET/METADATA/FIELDS/FIELD"))
        fields.push_back(std::string(node.node().attribute("attrname").value()) + ":" +
                         node.node().attribute("fieldtype").value());
    EXPECT_EQ(fields,
              (std::vector<std::string>{"id:i4", "name:string.uni", "when:dateTime", "price:fixed",
                                        "ok:boolean", "ratio:r8", "big:i8", "temp_x:i4", "note:bin.hex"}));
    pugi::xpath_node_set rows = document.select_nodes("/DATAPACKET/ROWDATA/ROW");
    ASSERT_EQ(rows.size(), 3u);
    pugi::xml_node first = rows[0].node();
    // Characters beyond the 16-bit range are written one reference per UTF-16 half, as the packet format
    // has it; everything before them reads back as it was.
    EXPECT_TRUE(std::string(first.attribute("name").value()).starts_with("Tab\t\"q\"\r\n\xC3\x84"))
        << first.attribute("name").value();
    EXPECT_NE(readFileBytes(written).find("&#55357;&#56832;"), std::string::npos);
    // Dates are written as yyyymmddThh:mm:ss followed by the milliseconds with no separator.
    EXPECT_STREQ(first.attribute("when").value(), "20100209T13:01:43012");
    // The bigint is written as exact digits; the value is one above 2^53.
    EXPECT_STREQ(first.attribute("big").value(), "9007199254740993");
    // The NULL row has no price text.
    EXPECT_STREQ(rows[1].node().attribute("price").value(), "");
}

TEST_F(ExportFiles, AnExistingFileIsNeverReplacedButGetsTheNextFreeName) {
    const std::string old = folder.write("result.tsv", "keep me");
    folder.write("result_00001.tsv", "keep me too");
    const std::string written = exportTo(ExportFormat::Tsv, "result.tsv");
    // result.tsv and result_00001.tsv exist, so the export takes the next free number, 00002, and
    // neither file is touched.
    EXPECT_EQ(written, (folder.path() / "result_00002.tsv").string());
    EXPECT_EQ(folder.read("result.tsv"), "keep me");
    EXPECT_EQ(folder.read("result_00001.tsv"), "keep me too");
    // The numbered name keeps the requested .tsv extension even for an XLSX export.
    EXPECT_EQ(exportTo(ExportFormat::Xlsx, "result.tsv"), (folder.path() / "result_00003.tsv").string());
}

TEST_F(ExportFiles, AFailedExportLeavesNoFileAtAll) {
    Table wide;
    // 16385 columns is one more than a worksheet can hold, so the workbook export throws.
    wide.open(std::vector<Column>(16385, Column{"c", FieldKind::Integer}));
    const std::string target = (folder.path() / "wide.xlsx").string();
    EXPECT_THROW(exportTableFile(wide, ExportFormat::Xlsx, target, {}, reporter), Error);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});

    // The folder is missing: nothing half-written appears either, and the error names the file.
    const std::string missing = (folder.path() / "no-such-folder" / "x.tsv").string();
    try {
        exportTableFile(cds.table(), ExportFormat::Tsv, missing, {}, reporter);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The error text must include the full target path.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
}

TEST_F(ExportFiles, SqliteTableHasTypedColumnsWithoutTempColumnsAndAQuotedName) {
    ExportSettings settings;
    settings.sqliteTableName = sqliteExportTableName(45322.6, "t\"x]; drop table y; --");
    // 0.6 of a day is 14.4 hours, so serial 45322.6 becomes 14:24:00 on that date. The text after
    // the underscore is kept as given.
    EXPECT_EQ(settings.sqliteTableName, "2024-01-31 14:24:00_t\"x]; drop table y; --");
    const std::string file = exportTo(ExportFormat::Sqlite, "host_db.sqlite", settings);
    EXPECT_EQ(file, (folder.path() / "host_db.sqlite").string());
    EXPECT_TRUE(reporter.messages().empty());
    EXPECT_EQ(test::sqliteRows(file, "select name from sqlite_master"),
              (SqlRows{{settings.sqliteTableName}}));
    // A double quote in the name is doubled inside double quotes, so the queries can name the
    // table.
    const std::string quoted = "\"2024-01-31 14:24:00_t\"\"x]; drop table y; --\"";
    // temp_x is not created. Each kind maps to its SQLite type, with decimals as DECIMAL(32,4).
    EXPECT_EQ(test::sqliteRows(file, "select name || ' ' || type from pragma_table_info('" +
                                         replaceAll(settings.sqliteTableName, "'", "''") + "')"),
              (SqlRows{{"id INTEGER"},
                       {"name TEXT"},
                       {"when DATETIME"},
                       {"price DECIMAL(32,4)"},
                       {"ok BOOLEAN"},
                       {"ratio REAL"},
                       {"big INTEGER"},
                       {"note TEXT"}}));
    EXPECT_EQ(
        test::sqliteRows(file, "select id, typeof(price), price, \"when\", ok, typeof(ratio), big, note "
                               "from " +
                                   quoted + " order by id"),
        (SqlRows{{"1", "real", "12.5", "2010-02-09 13:01:43.012", "1", "real", "9007199254740993", "n"},
                 {"2", "null", "NULL", "NULL", "NULL", "null", "NULL", ""},
                 {"3", "real", "-0.0001", "2010-02-09 00:00:00.000", "0", "real", "-42", "x"}}));
    // The name text must come back from SQLite byte for byte equal to the cell in the table.
    EXPECT_EQ(test::sqliteRows(file, "select name from " + quoted + " where id = 1"),
              (SqlRows{{std::get<std::string>(cds.table().value(0, 1))}}));
}

TEST_F(ExportFiles, EachSqliteExportAddsATableAndASameNamedOneAppendsItsRows) {
    ExportSettings first{sqliteExportTableName(45322.6, ""), {}};
    // 1/86400 of a day is one second, so the second export is named 14:24:01. An empty suffix adds
    // no underscore.
    ExportSettings second{sqliteExportTableName(45322.6 + 1.0 / 86400, ""), {}};
    const std::string file = exportTo(ExportFormat::Sqlite, "a.sqlite", first);
    EXPECT_EQ(exportTo(ExportFormat::Sqlite, "a.sqlite", second), file);
    EXPECT_EQ(test::sqliteRows(file, "select name from sqlite_master order by name"),
              (SqlRows{{"2024-01-31 14:24:00"}, {"2024-01-31 14:24:01"}}));

    // The same second again: "create table" fails, is reported, and the rows go into the table there.
    EXPECT_EQ(exportTo(ExportFormat::Sqlite, "a.sqlite", second), file);
    const std::vector<std::string> infos = reporter.texts(RecordingReporter::Kind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_TRUE(infos[0].starts_with("table \"2024-01-31 14:24:01\" already exists\r\nsql=create table "))
        << infos[0];
    // The first export of this name made 3 rows and the repeat appended 3 more, giving 6.
    EXPECT_EQ(test::sqliteRows(file, "select count(*) from \"2024-01-31 14:24:01\""), (SqlRows{{"6"}}));
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"a.sqlite"}) << "no journal or temporary file left";
}

TEST_F(ExportFiles, ASqliteRowBreakingAKeyIsSkippedSilentlyAnyOtherConstraintIsReported) {
    // The file starts empty and is filled with a keyed table and one row, so the export must add
    // its rows to that existing table.
    const std::string file = folder.write("keyed.sqlite", "");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "create table t (id integer primary key, name text check (length(name) < 6));"
                               "insert into t values (1, 'there')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Table table;
    table.open({{"id", FieldKind::Integer}, {"name", FieldKind::WideString, 10}});
    table.appendRow({std::int32_t(1), std::string("dup")});
    table.appendRow({std::int32_t(2), std::string("new")});
    table.appendRow({std::int32_t(3), std::string("too long")});
    table.appendRow({std::int32_t(4), std::string("last")});
    // id 1 repeats the existing key and is skipped with no message. "too long" breaks the CHECK
    // and is reported. The export carries on with the rows after it.
    exportTableFile(table, ExportFormat::Sqlite, file, {"t", {}}, reporter);
    const std::vector<std::string> infos = reporter.texts(RecordingReporter::Kind::Info);
    // The two infos are the existing table and the CHECK failure; the duplicate key adds none.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0], "table \"t\" already exists\r\nsql=create table \"t\" (\"id\" INTEGER,\"name\" TEXT)")
        << infos[0];
    EXPECT_TRUE(infos[1].starts_with("CHECK constraint failed")) << infos[1];
    EXPECT_EQ(test::sqliteRows(file, "select id, name from t order by id"),
              (SqlRows{{"1", "there"}, {"2", "new"}, {"4", "last"}}));
}

TEST_F(ExportFiles, AFileAnotherWriterHoldsFailsAfterWaitingAndKeepsItsTables) {
    const std::string file = exportTo(ExportFormat::Sqlite, "busy.sqlite", {"first", {}});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // begin immediate takes the write lock, so the export has to wait for it.
    ASSERT_EQ(sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    try {
        exportTo(ExportFormat::Sqlite, "busy.sqlite", {"second", {}});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "database is locked");
    }
    // The export keeps retrying the lock for at least 1.5 s before failing with SQLite's message.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500)) << "it waited";
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed export adds no table and leaves no other file in the folder.
    EXPECT_EQ(test::sqliteRows(file, "select name from sqlite_master"), (SqlRows{{"first"}}));
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"busy.sqlite"});
}

TEST_F(ExportFiles, AFileThatIsNoDatabaseIsRefusedAndKept) {
    // 4096 bytes that are not a SQLite database.
    const std::string file = folder.write("text.sqlite", std::string(4096, 'x'));
    try {
        exportTo(ExportFormat::Sqlite, "text.sqlite", {"t", {}});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The refusal names the file, and the next line checks the bytes are unchanged.
        EXPECT_TRUE(std::string(e.what()).starts_with("Export database could not be initialized: " + file))
            << e.what();
    }
    EXPECT_EQ(folder.read("text.sqlite"), std::string(4096, 'x'));
}

// The cells of sheet1 as "ref type style value" lines.
std::vector<std::string> sheetCells(const pugi::xml_document& sheet) {
    // A cell's text is its v child, or for inline strings its is/t child. Empty attributes leave
    // double blanks in the line.
    std::vector<std::string> cells;
    for (const pugi::xpath_node& node : sheet.select_nodes("//c")) {
        pugi::xml_node c = node.node();
        std::string value = c.child("v") ? c.child("v").text().get() : c.child("is").child("t").text().get();
        cells.push_back(std::string(c.attribute("r").value()) + " " + c.attribute("t").value() + " " +
                        c.attribute("s").value() + " " + value);
    }
    return cells;
}

TEST_F(ExportFiles, WorkbookHasTypedCellsABoldFrozenHeaderAndTheGridsWidths) {
    ExportSettings settings;
    // Widths are in grid pixels. A width of 0 gives the second column no col entry.
    settings.columnWidths = {40, 0, 150};
    const std::string file = exportTo(ExportFormat::Xlsx, "result.xlsx", settings);
    ASSERT_TRUE(test::zipIsIntact(file));
    pugi::xml_document sheet;
    ASSERT_TRUE(sheet.load_string(test::zipEntry(file, "xl/worksheets/sheet1.xml").c_str()));

    const std::vector<std::string> cells = sheetCells(sheet);
    // Row 2 writes only its id, because NULLs and empty texts produce no cell. That gives 9 header
    // cells, 9 for row 1, 1 for row 2 and 9 for row 3.
    ASSERT_EQ(cells.size(), 9u + 9u + 1u + 9u) << "row 2 holds only its id and empty texts";
    // Header: text in the bold style. Then numbers, dates with a date style, booleans, text, exact integers.
    EXPECT_EQ(cells[0], "A1 inlineStr 1 id");
    // Numbers have no t attribute and no style.
    EXPECT_EQ(cells[9], "A2   1");
    EXPECT_EQ(cells[10], "B2 inlineStr  Tab\t\"q\"_x000D_\n\xC3\x84\xF0\x9F\x98\x80")
        << "CR as Excel writes it";
    // Date-times are day serials with style 2; the 13:01:43 adds about .54 of a day to 40218.
    EXPECT_TRUE(cells[11].starts_with("C2  2 40218.54")) << cells[11];
    EXPECT_EQ(cells[12], "D2   12.5");
    EXPECT_EQ(cells[13], "E2 b  1");
    // The bigint is above 2^53, so it is written as text to keep every digit.
    EXPECT_EQ(cells[15], "G2 inlineStr  9007199254740993") << "beyond 2^53 a number is no longer exact";
    EXPECT_EQ(cells[16], "H2   5");
    // A3 carries row 2's id; its other cells are absent.
    EXPECT_EQ(cells[18], "A3   2") << "NULLs and empty texts are empty cells";
    EXPECT_EQ(cells[19], "A4   3");
    EXPECT_EQ(cells[20], "B4 inlineStr  =1+2") << "text that looks like a formula stays text";
    // A date at midnight gets style 3, the date-only format, and a whole serial.
    EXPECT_EQ(cells[21], "C4  3 40218");
    // A bigint small enough to be exact stays a number.
    EXPECT_EQ(cells[25], "G4   -42");

    pugi::xml_node pane = sheet.select_node("//sheetView/pane").node();
    // ySplit 1 with frozen state keeps the header row in view while scrolling.
    EXPECT_STREQ(pane.attribute("ySplit").value(), "1");
    EXPECT_STREQ(pane.attribute("state").value(), "frozen");
    std::vector<std::string> columns;
    for (const pugi::xpath_node& col : sheet.select_nodes("//cols/col"))
        columns.push_back(std::string(col.node().attribute("min").value()) + ":" +
                          col.node().attribute("width").value());
    // Excel shows these character widths as 40 and 150 pixels.
    EXPECT_EQ(columns, (std::vector<std::string>{"1:5.7109375", "3:21.42578125"}));

    pugi::xml_document styles;
    ASSERT_TRUE(styles.load_string(test::zipEntry(file, "xl/styles.xml").c_str()));
    std::vector<std::string> formats;
    for (const pugi::xpath_node& xf : styles.select_nodes("/styleSheet/cellXfs/xf"))
        formats.push_back(std::string(xf.node().attribute("fontId").value()) + "/" +
                          xf.node().attribute("numFmtId").value());
    // Four xfs: the default, the bold header (1), date-time (2) and date-only (3), matching the s
    // values in the cells above.
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_NE(formats[1].substr(0, 1), "0") << "the header's font is its own";
    EXPECT_TRUE(styles.select_node("/styleSheet/fonts/font[2]/b")) << "and bold";
    EXPECT_TRUE(styles.select_node("//numFmt[@formatCode='yyyy-mm-dd']"));
    EXPECT_TRUE(styles.select_node("//numFmt[@formatCode='yyyy-mm-dd hh:mm:ss']"));
}

TEST(XlsxWorkbook, DatesBefore1900AndOverlongTextGoInAsText) {
    test::TempFolder folder;
    Table table;
    table.open({{"d", FieldKind::DateTime}, {"t", FieldKind::WideMemo}});
    // kZeroDate cannot be a sheet serial, so it goes in as text. Text longer than
    // kXlsxCellTextLimit is cut to the limit.
    table.appendRow({DateTimeCell{kZeroDate}, std::string(kXlsxCellTextLimit + 10, 'a')});
    // 60.5 lies before the sheet's extra 1900 day, so it is written one lower, 59.5. The text
    // begins with a two-byte character, so the cut text is one byte longer than the limit.
    table.appendRow({DateTimeCell{60.5}, std::string("\xC3\x84") + std::string(kXlsxCellTextLimit, 'b')});
    // Serial 61 and later are written unchanged, and the null text gives no cell, so this row has
    // one cell and the sheet has 7.
    table.appendRow({DateTimeCell{61}, Value{}});
    const fs::path file = folder.path() / "w.xlsx";
    writeXlsxWorkbook(table, file);
    pugi::xml_document sheet;
    ASSERT_TRUE(sheet.load_string(test::zipEntry(file.string(), "xl/worksheets/sheet1.xml").c_str()));
    const std::vector<std::string> cells = sheetCells(sheet);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[2], "A2 inlineStr  1899-12-30 00:00:00.000");
    EXPECT_EQ(cells[3].size(), std::string("B2 inlineStr  ").size() + kXlsxCellTextLimit);
    EXPECT_EQ(cells[4], "A3  2 59.5") << "1900-02-28 12:00 before Excel's day that never was";
    EXPECT_EQ(cells[5].size(), std::string("B3 inlineStr  ").size() + kXlsxCellTextLimit + 1)
        << "cut by characters, not bytes";
    EXPECT_EQ(cells[6], "A4  3 61") << "1900-03-01";
}

TEST(ExportFormats, NamesAndExtensions) {
    // Each name maps to a format whose extension is a dot plus that name.
    for (const char* name : {"tsv", "xml", "sqlite", "xlsx"}) {
        const std::optional<ExportFormat> format = exportFormatNamed(name);
        ASSERT_TRUE(format) << name;
        EXPECT_EQ(exportExtension(*format), std::string(".") + name);
    }
    // Names must match exactly in lower case; unknown names give no format.
    EXPECT_FALSE(exportFormatNamed("csv"));
    EXPECT_FALSE(exportFormatNamed("TSV"));
}

} // namespace
} // namespace tessix
