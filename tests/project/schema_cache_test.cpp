/*
 * Tests SchemaCache and DdlIndex. SchemaCache parses an agent reply of objects, primary keys,
 * table fields and databases into lists, saves them to a sectioned CRLF file and loads that file
 * back, and answers lookups by object name that ignore case, brackets and spaces. DdlIndex splits
 * a DDL text file into per-object texts and turns an object's text into a script. replyLines
 * provides one reply that mixes both field separators and includes lines that must be skipped. The
 * fixtures keep every file in the settings folder set up by TemporarySettingsTest.
 */
#include "project/ddl_index.h"
#include "project/schema_cache.h"
#include "temporary_settings.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <sys/time.h>

namespace tessix {

namespace {

// Prefix that the saved cache file must start with.
const std::string kBom = "\xEF\xBB\xBF";

// A reply with type codes to map, a bracketed table name, a line without a comma, field lines in
// both the "#" and the "," form, and a list of databases.
std::vector<std::string> replyLines() {
    return {"[tessix version]",
            "tessix_ASPX_1.0.0.64",
            "[objects]",
            "U,Orders",
            "U,[Order Lines]",
            "V,v_orders",
            "P,DoIt",
            "TR,trg_orders",
            "FN,fn_total",
            "odd line without comma",
            "",
            "[primary_keys]",
            "Orders:OrderId",
            "Order Lines:OrderId,LineNo",
            "",
            "[table_fields]",
            "Orders#OrderId#int",
            "Orders#Price#decimal(18,2)",
            "Order Lines,OrderId,int",
            "Order Lines,LineNo,int",
            "v_orders#OrderId#int",
            "",
            "[databases]",
            "master",
            "Shop"};
}

} // namespace

class SchemaCacheTest : public TemporarySettingsTest {
protected:
    std::string objectsFile() const { return settingsFile("Objects.ini"); }

    SchemaCache m_cache;
    RecordingReporter m_reporter;
};

TEST_F(SchemaCacheTest, ParseObjectsReplyMapsCodesAndShowsTheSeparatorNoticeOnce) {
    // The return value is the [databases] lines joined by CRLF, "master\r\nShop"; the other
    // sections fill the cache.
    EXPECT_EQ(m_cache.parseObjectsReply(replyLines(), m_reporter), "master\r\nShop");
    // U becomes T and P becomes SP, while V, TR and FN stay; "[Order Lines]" loses its brackets
    // and the line without a comma is dropped.
    EXPECT_EQ(m_cache.objects(), (std::vector<DatabaseObject>{{"T", "Orders"},
                                                              {"T", "Order Lines"},
                                                              {"V", "v_orders"},
                                                              {"SP", "DoIt"},
                                                              {"TR", "trg_orders"},
                                                              {"FN", "fn_total"}}));
    // The "," field lines are read too, while "#" keeps the comma inside "decimal(18,2)" as part
    // of the type.
    EXPECT_EQ(m_cache.fields(), (std::vector<TableField>{{"Orders", "OrderId", "int"},
                                                         {"Orders", "Price", "decimal(18,2)"},
                                                         {"Order Lines", "OrderId", "int"},
                                                         {"Order Lines", "LineNo", "int"},
                                                         {"v_orders", "OrderId", "int"}}));
    EXPECT_EQ(m_cache.primaryKeys(),
              (std::vector<TablePrimaryKey>{{"Orders", "OrderId"}, {"Order Lines", "OrderId,LineNo"}}));
    // The two "," field lines give one notice, not one per line.
    EXPECT_EQ(m_reporter.texts(RecordingReporter::Kind::Info),
              (std::vector<std::string>{
                  "place change table/field/type separator to #, to be able to read decimal fields"}));
    // A second parse adds one more notice, so the count becomes 2.
    m_cache.parseObjectsReply(replyLines(), m_reporter);
    EXPECT_EQ(m_reporter.texts(RecordingReporter::Kind::Info).size(), 2u) << "once per parse";
}

TEST_F(SchemaCacheTest, FileRoundTripKeepsDecimalTypesAndNoticesTheFirstWrite) {
    m_cache.parseObjectsReply(replyLines(), m_reporter);
    // Counted before the first save so the two saves can be told apart.
    const size_t before = m_reporter.messages().size();
    ASSERT_TRUE(m_cache.saveSchemaCache(objectsFile(), m_reporter));
    // The saved file has only the tables, fields and primary keys sections, all lines CRLF-ended;
    // field lines read in the "," form are written with "#", and the databases list is not saved.
    const std::string expected =
        kBom + "[tables]\r\nT,Orders\r\nT,Order Lines\r\nV,v_orders\r\nSP,DoIt\r\n"
               "TR,trg_orders\r\nFN,fn_total\r\n"
               "[fields]\r\nOrders#OrderId#int\r\nOrders#Price#decimal(18,2)\r\n"
               "Order Lines#OrderId#int\r\nOrder Lines#LineNo#int\r\nv_orders#OrderId#int\r\n"
               "[primary_keys]\r\nOrders:OrderId\r\nOrder Lines:OrderId,LineNo\r\n";
    EXPECT_EQ(readFileBytes(objectsFile()), expected);
    // The first save reports the six objects of the reply.
    EXPECT_EQ(m_reporter.messages().back().text, "Database initialized. New database contains 6 objects.");
    ASSERT_TRUE(m_cache.saveSchemaCache(objectsFile(), m_reporter));
    // A second save of the same cache adds no message, so the count is only one above the count
    // before the first save.
    EXPECT_EQ(m_reporter.messages().size(), before + 1) << "later saves say nothing";

    SchemaCache loaded;
    loaded.loadSchemaCache(objectsFile());
    EXPECT_EQ(loaded.objects(), m_cache.objects());
    EXPECT_EQ(loaded.primaryKeys(), m_cache.primaryKeys());
    ASSERT_EQ(loaded.fields().size(), 5u);
    // Loading lower-cases the table name of each field ("Orders" becomes "orders") but keeps the
    // field name and type as written.
    EXPECT_EQ(loaded.fields()[1], (TableField{"orders", "Price", "decimal(18,2)"}))
        << "table names lower-cased";
    // Field lookup ignores case in both the table and the field name.
    EXPECT_EQ(loaded.getFieldType("ORDERS", "price"), "decimal(18,2)");
}

TEST_F(SchemaCacheTest, LoadReadsBothSeparatorsAndSkipsOddLines) {
    // Checks the loader on awkward input: spaced codes and names are trimmed and mapped, while
    // blank lines, three-part object lines and lines without a separator are skipped.
    writeTextFileUtf8(objectsFile(), "[tables]\r\nU,Orders\r\nP , DoIt \r\n\r\nthree,parts,here\r\nnone\r\n"
                                     "[fields]\r\norders,id,int\r\nOrders # Note # nvarchar(MAX)\r\n"
                                     "orders,price,decimal(18,2)\r\nonly#two\r\n"
                                     "[primary_keys]\r\nOrders:id\r\nbad\r\nLines:\r\n");
    m_cache.loadSchemaCache(objectsFile());
    EXPECT_EQ(m_cache.objects(), (std::vector<DatabaseObject>{{"T", "Orders"}, {"SP", "DoIt"}}));
    // "orders,price,decimal(18,2)" is dropped: split on commas it has more than three parts, and
    // "only#two" has too few.
    EXPECT_EQ(m_cache.fields(),
              (std::vector<TableField>{{"orders", "id", "int"}, {"orders", "Note", "nvarchar(MAX)"}}));
    // "bad" has no colon and is skipped, while "Lines:" is kept with an empty key.
    EXPECT_EQ(m_cache.primaryKeys(), (std::vector<TablePrimaryKey>{{"Orders", "id"}, {"Lines", ""}}));

    // Loading a missing file clears what the earlier load put in the cache.
    m_cache.loadSchemaCache(settingsFile("missing.ini"));
    EXPECT_TRUE(m_cache.objects().empty());
}

TEST_F(SchemaCacheTest, Lookups) {
    m_cache.parseObjectsReply(replyLines(), m_reporter);
    m_cache.addObject({"T", "v_orders"}); // a second object of the same name: the first one wins
    // The lookup trims, strips brackets, reads "~" as a space and ignores case, so " [ORDER~LINES]
    // " finds "Order Lines" at index 1.
    EXPECT_EQ(m_cache.findTableOrView(" [ORDER~LINES] "), 1);
    // The view at index 2 is found, not the table of the same name added at index 6.
    EXPECT_EQ(m_cache.findTableOrView("v_orders"), 2);
    EXPECT_EQ(m_cache.findTableOrView("DoIt"), -1) << "procedures are not found";
    EXPECT_TRUE(m_cache.isTable("orders"));
    EXPECT_FALSE(m_cache.isTable("trg_orders"));
    EXPECT_TRUE(m_cache.isView("[v_orders]"));
    EXPECT_FALSE(m_cache.isView("Orders"));
    // Type lookup covers all codes, including SP, and returns an empty string for an unknown name.
    EXPECT_EQ(m_cache.getObjectType("v_orders"), "V");
    EXPECT_EQ(m_cache.getObjectType("doit"), "SP");
    EXPECT_EQ(m_cache.getObjectType("nothing"), "");
    // The stored spelling comes back; an unknown name comes back as given, brackets and all.
    EXPECT_EQ(m_cache.getCanonicalObjectName("[order lines]"), "Order Lines");
    EXPECT_EQ(m_cache.getCanonicalObjectName("[Unknown]"), "[Unknown]");
    EXPECT_EQ(m_cache.getTablePrimaryKey("[order lines]"), "OrderId,LineNo");
    // A view has no primary key entry, so the result is empty.
    EXPECT_EQ(m_cache.getTablePrimaryKey("v_orders"), "");
    // Key fields match whole names from the comma list, trimmed and in any case, so "Line" does
    // not match "LineNo".
    EXPECT_TRUE(m_cache.isPrimaryKeyField("Order Lines", " lineno "));
    EXPECT_FALSE(m_cache.isPrimaryKeyField("Order Lines", "Line"));
    EXPECT_EQ(m_cache.getFieldType(" orders ", "PRICE"), "decimal(18,2)");
    EXPECT_EQ(m_cache.getFieldType("orders", "missing"), "");
    // Each field becomes "name: type" in stored order; the text form joins the same entries with
    // CRLF.
    EXPECT_EQ(m_cache.getTableFieldList("ORDERS"),
              (std::vector<std::string>{"OrderId: int", "Price: decimal(18,2)"}));
    EXPECT_EQ(m_cache.getTableFieldText("Order Lines"), "OrderId: int\r\nLineNo: int");
    EXPECT_TRUE(m_cache.getTableFieldList("nothing").empty());
}

TEST_F(SchemaCacheTest, CanonicalNameSeesStoredBracketsInFileOrder) {
    m_cache.addObject({"T", "[Odd]"});
    m_cache.addObject({"T", "odd"});
    // The canonical-name lookup also normalises the stored "[Odd]", so it matches "ODD" and wins
    // by coming first.
    EXPECT_EQ(m_cache.getCanonicalObjectName("ODD"), "[Odd]");
    EXPECT_EQ(m_cache.findTableOrView("odd"), 1) << "other lookups compare the stored name as it is";
}

TEST_F(SchemaCacheTest, ReplacingTableFieldsSupersedesInsteadOfDuplicating) {
    writeTextFileUtf8(objectsFile(),
                      "[tables]\r\nT,Orders\r\n[fields]\r\norders#OrderId#int\r\norders#Old#int\r\n"
                      "lines#Id#int\r\n[primary_keys]\r\n");
    m_cache.loadSchemaCache(objectsFile());
    // All fields of Orders are replaced by the two given, so "Old" disappears.
    m_cache.replaceTableFields("Orders", {{"OrderId", "Integer"}, {"Total", "BCD"}});
    EXPECT_EQ(m_cache.getTableFieldList("orders"),
              (std::vector<std::string>{"OrderId: Integer", "Total: BCD"}));
    EXPECT_EQ(m_cache.getFieldType("orders", "Old"), "");
    m_cache.saveSchemaCache(objectsFile(), m_reporter);
    // The fields of lines keep their place; the new Orders fields go at the end, under the table
    // name as it was passed.
    EXPECT_EQ(readTextFileLines(objectsFile()),
              (std::vector<std::string>{"[tables]", "T,Orders", "[fields]", "lines#Id#int",
                                        "Orders#OrderId#Integer", "Orders#Total#BCD", "[primary_keys]"}));
}

class DdlIndexTest : public TemporarySettingsTest {
protected:
    std::string ddlFile() const { return settingsFile("MsSqlDdl.sql"); }
    // Each object is a line of 60 '+', an "OBJECT: " header line, a line of 60 '=', the body, then
    // three CRLFs.
    void writeDdl(const std::vector<std::pair<std::string, std::string>>& objects) {
        std::string text;
        for (const auto& [header, body] : objects)
            text += std::string(60, '+') + "\r\nOBJECT: " + header + "\r\n" + std::string(60, '=') + "\r\n" +
                    body + "\r\n\r\n\r\n";
        writeTextFileUtf8(ddlFile(), text);
    }

    RecordingReporter m_reporter;
    DdlIndex m_index;
};

TEST_F(DdlIndexTest, ObjectTextsAndScripts) {
    // The table body has a blank line in it; the view body has "create" in a comment and a last
    // line that starts with "[".
    writeDdl({{"Orders TYPE: U OWNER: dbo", "CREATE TABLE [Orders] (\r\n  Id int,\r\n\r\n  Total money)"},
              {"v_orders TYPE: V OWNER: dbo", "CREATE VIEW v_orders AS\r\nselect 1 as x -- create later\r\n"
                                              "alter nothing\r\n[tail] is cut"}});
    SchemaCache cache;
    cache.addObject({"T", "Orders"});
    cache.addObject({"V", "v_orders"});

    EXPECT_EQ(m_index.getObjectDdl(ddlFile(), "Orders", m_reporter),
              "CREATE TABLE [Orders] (\r\n  Id int,\r\n  Total money)")
        << "blank lines inside the text are not returned";
    EXPECT_EQ(m_index.getObjectDdl(ddlFile(), "v_orders", m_reporter),
              "CREATE VIEW v_orders AS\r\nselect 1 as x -- create later\r\nalter nothing")
        << "a line starting with \"[\" ends the text";
    EXPECT_EQ(m_index.getObjectDdl(ddlFile(), "orders", m_reporter), "") << "headers match exactly";
    EXPECT_EQ(m_index.getObjectDdl(ddlFile(), "missing", m_reporter), "");

    // As alter, the leading CREATE becomes "alter", and the rest, including "create later" in the
    // comment, stays as it is.
    EXPECT_EQ(m_index.getObjectScript(ddlFile(), "v_orders", true, cache, m_reporter),
              "alter VIEW v_orders AS\r\nselect 1 as x -- create later\r\nalter nothing");
    // For a table not as alter, a "--<create table script>" line naming the bracketed table goes
    // before the text.
    EXPECT_EQ(m_index.getObjectScript(ddlFile(), "Orders", false, cache, m_reporter),
              "--<create table script> [Orders]\r\nCREATE TABLE [Orders] (\r\n  Id int,\r\n  Total money)");
    // Six lookups on one file lead to a single "splitting" notice.
    EXPECT_EQ(m_reporter.texts(RecordingReporter::Kind::Notice), (std::vector<std::string>{"splitting"}))
        << "the file was split once";
}

TEST_F(DdlIndexTest, AsAlterStopsAtAnAlterLine) {
    // The first line already holds "alter", so the conversion stops there and CREATE stays as
    // written.
    writeDdl({{"p TYPE: P OWNER: dbo", "-- alter history\r\nCREATE PROCEDURE p AS select 1"}});
    SchemaCache cache;
    EXPECT_EQ(m_index.getObjectScript(ddlFile(), "p", true, cache, m_reporter),
              "-- alter history\r\nCREATE PROCEDURE p AS select 1");
}

TEST_F(DdlIndexTest, ChangedFileIsSplitAgain) {
    writeDdl({{"a TYPE: V OWNER: dbo", "create view a as select 1"}});
    EXPECT_EQ(m_index.getObjectDdl(ddlFile(), "a", m_reporter), "create view a as select 1");
    // The file is rewritten with a new body right after the first split.
    writeDdl({{"a TYPE: V OWNER: dbo", "create view a as select 2"}});
    EXPECT_EQ(m_index.getObjectDdl(ddlFile(), "a", m_reporter), "create view a as select 1")
        << "within two seconds the index counts as current";
    // Access and modification times set ten seconds ahead make the file newer than the index, so
    // the next lookup splits it again.
    const timeval later[2] = {{::time(nullptr) + 10, 0}, {::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimes(ddlFile().c_str(), later), 0);
    EXPECT_EQ(m_index.getObjectDdl(ddlFile(), "a", m_reporter), "create view a as select 2");
}

} // namespace tessix
