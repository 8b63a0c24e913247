/*
 * Tests copyToDestination, which fills a ClientTable buffer from a source Table through a
 * ColumnMapping of source field names to destination field names. It reports notices through the
 * reporter and progress texts through a callback. The fixture's buffer has three columns, and the
 * mapping feeds only id and name, so created is never written. The tests cover value conversion,
 * emptying the buffer before each copy, a field that fails without stopping the copy, and mappings
 * refused before any row. A last test covers how destinationTarget reads its texts.
 */
#include "import/column_mapping.h"
#include "import/destination_copy.h"
#include "table/client_table.h"
#include "util/reporter.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using Texts = std::vector<std::string>;

// Row i, counted from 1, holds the texts "i" and "name i". With rows 0 the table is open but has
// no rows.
Table sourceOf(size_t rows) {
    Table source;
    source.open({{"ID", FieldKind::WideString, 10}, {"Name", FieldKind::WideString, 20}});
    for (size_t i = 1; i <= rows; ++i)
        source.appendRow({Value(std::to_string(i)), Value("name " + std::to_string(i))});
    return source;
}

struct CopyFixture : ::testing::Test {
    // The reporter is declared before the buffer because members are built in declaration order,
    // and the buffer's initializer takes the reporter by reference.
    RecordingReporter reporter;
    ClientTable buffer{reporter};
    ColumnMapping mapping;
    Texts progress;

    CopyFixture() {
        // Each tab-separated entry is name:type, with an optional size after a further colon.
        buffer.initSchema("id:int\tname:nvarchar:20\tcreated:datetime");
        mapping.setLists({"ID", "Name"}, {"id", "name"});
    }
    // Every copy in this fixture shares the fixture's buffer, mapping and reporter. Each progress
    // text lands in progress.
    size_t copy(const Table& source) {
        return copyToDestination(source, buffer, mapping, reporter,
                                 [this](const std::string& text) { progress.push_back(text); });
    }
    Texts notices() const { return reporter.texts(RecordingReporter::Kind::Notice); }
};

TEST_F(CopyFixture, CopiesConvertedValuesAsLoggedInserts) {
    // With 250 rows a progress text comes at 100 and at 200 only. No text comes for the final,
    // partial hundred.
    EXPECT_EQ(copy(sourceOf(250)), 250u);
    ASSERT_EQ(buffer.table().rowCount(), 250u);
    // Row index 249 is the 250th row. Its source text "250" comes back as an int32, so the text
    // was converted to the column's type.
    EXPECT_EQ(std::get<std::int32_t>(buffer.table().value(249, 0)), 250);
    EXPECT_EQ(std::get<std::string>(buffer.table().value(0, 1)), "name 1");
    // created has no source field in the mapping, so it stays null.
    EXPECT_TRUE(isNull(buffer.table().value(0, 2)));
    EXPECT_EQ(progress, (Texts{"100 of 250 records copied", "200 of 250 records copied"}));
    EXPECT_TRUE(notices().empty());
    // The change log's delta holds one state per row, and all 250 are the same text.
    EXPECT_EQ(buffer.editor().changeLog().delta(buffer.table()).rowStates, Texts(250, "4"));
}

TEST_F(CopyFixture, EmptiesTheBufferFirst) {
    copy(sourceOf(3));
    // Only 2 rows remain after this copy, not 5, so the earlier 3 rows were removed before the
    // copy.
    copy(sourceOf(2));
    EXPECT_EQ(buffer.table().rowCount(), 2u);
    // An empty source still empties the buffer, returns 0 and gives a single notice.
    EXPECT_EQ(copy(sourceOf(0)), 0u);
    EXPECT_EQ(buffer.table().rowCount(), 0u);
    EXPECT_EQ(notices(), Texts{"Source contains no rows"});
}

TEST_F(CopyFixture, AValueThatDoesNotFitIsReportedAndTheCopyGoesOn) {
    Table source = sourceOf(3);
    // Row index 1 gets "two" in ID, which cannot become an int.
    source.setValue(1, 0, Value(std::string("two")));
    EXPECT_EQ(copy(source), 3u);
    // Records are numbered from 1 in the notice, so row index 1 is "record 2". The notice names
    // the destination field.
    EXPECT_EQ(notices(), Texts{"could not insert record 2 field: id"});
    // Only the failing field is left null. The row's other field and the following rows still go
    // in, and the copy still counts 3 rows.
    EXPECT_TRUE(isNull(buffer.table().value(1, 0)));
    EXPECT_EQ(std::get<std::string>(buffer.table().value(1, 1)), "name 2");
    EXPECT_EQ(std::get<std::int32_t>(buffer.table().value(2, 0)), 3);
}

struct RefusalCase {
    Texts sources;
    Texts destinations;
    const char* notice;
};

TEST_F(CopyFixture, RefusalsStopBeforeAnyRow) {
    // The cases are, in order: empty lists, lists of unequal length, a source name missing from
    // the source, and a destination name missing from the buffer's schema.
    const RefusalCase cases[] = {
        {{}, {}, "No source fields defined"},
        {{"ID", "Name"}, {"id"}, "Number of source fields <> number of destination fields"},
        {{"ID", "Nom"}, {"id", "name"}, "could not find source field: Nom"},
        {{"Name", "ID"}, {"label", "id"}, "could not find destination field: label"},
    };
    for (const RefusalCase& c : cases) {
        // A fresh reporter for each case holds only that case's notice.
        RecordingReporter messages;
        mapping.setLists(c.sources, c.destinations);
        // An empty std::function is passed as the progress callback, so copyToDestination must
        // work without one.
        EXPECT_EQ(copyToDestination(sourceOf(3), buffer, mapping, messages, {}), 0u);
        EXPECT_EQ(messages.texts(RecordingReporter::Kind::Notice), Texts{c.notice});
        EXPECT_EQ(buffer.table().rowCount(), 0u);
    }
}

TEST(DestinationTarget, NameKeyAndFlags) {
    // The table text is trimmed and loses its brackets, the key text is split at commas with the
    // spaces dropped, and the boolean lands in insertPrimaryKey.
    const EditTarget target = destinationTarget(" [orders] ", "id, line", false, SqlDialect::Sqlite);
    EXPECT_EQ(target.tableName, "orders");
    EXPECT_EQ(target.primaryKey, (Texts{"id", "line"}));
    EXPECT_FALSE(target.insertPrimaryKey);
    EXPECT_EQ(target.dialect, SqlDialect::Sqlite);
}

} // namespace
} // namespace tessix
