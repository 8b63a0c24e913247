/*
 * Tests run the Access file reader against a fixture database. They check which tables it lists,
 * the column types and values of a read table, and the error texts for a missing table, a file
 * that is not Access, and a missing file. They also check that repeated opens and failures leave
 * no file descriptors open, how stored column type codes map to field kinds, and how a table name
 * gives a destination and an updates flag.
 */
#include "import/access_file.h"
#include "import/open_descriptors.h"
#include "util/error_of.h"
#include "util/temp_folder.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// TESSIX_FIXTURES_DIR is a compile-time macro that gives the folder of test data.
const std::string kFruit = std::string(TESSIX_FIXTURES_DIR) + "/import/fruit.mdb";

TEST(AccessFile, ListsTheUserTables) {
    const AccessFile file(kFruit);
    // Names with spaces or a "/" come through unchanged, in this order.
    EXPECT_EQ(file.tableNames(),
              (std::vector<std::string>{"Fruit", "Fruit Salad", "Veggie Salad", "Muffin/Bread", "Dried"}));
}

TEST(AccessFile, ReadsATableTypedByItsOwnColumns) {
    const AccessFile file(kFruit);
    const Table fruit = file.readTable("Fruit");
    ASSERT_EQ(fruit.columnCount(), 11u);
    EXPECT_EQ(fruit.columns()[0].name, "Fruit");
    EXPECT_EQ(fruit.columns()[0].kind, FieldKind::WideString);
    EXPECT_EQ(fruit.columns()[0].width, 50);
    EXPECT_EQ(fruit.columns()[5].name, "Vit A");
    EXPECT_EQ(fruit.columns()[5].kind, FieldKind::Integer);
    ASSERT_EQ(fruit.rowCount(), 37u);
    // Values are indexed by row and then column. Text columns hold std::string and Integer columns
    // hold std::int32_t, and std::get throws if the kind differs.
    EXPECT_EQ(std::get<std::string>(fruit.value(1, 0)), "Apricot");
    EXPECT_EQ(std::get<std::int32_t>(fruit.value(1, 5)), 420);
    EXPECT_EQ(std::get<std::int32_t>(fruit.value(2, 2)), 10);
    // An odd table name is read like any other.
    EXPECT_EQ(file.readTable("Muffin/Bread").rowCount(), 13u);
}

TEST(AccessFile, Failures) {
    const AccessFile file(kFruit);
    EXPECT_EQ(test::errorOf([&] { file.readTable("Vegetables"); }),
              "Table Vegetables not found in " + kFruit);
    test::TempFolder folder;
    // The file is 8192 bytes of "x" under an .mdb name. It fails with the same message as a file
    // that does not exist.
    const std::string notAccess = folder.write("notes.mdb", std::string(8192, 'x'));
    EXPECT_EQ(test::errorOf([&] { AccessFile{notAccess}; }), "Could not open Access file " + notAccess);
    const std::string missing = (folder.path() / "missing.mdb").string();
    EXPECT_EQ(test::errorOf([&] { AccessFile{missing}; }), "Could not open Access file " + missing);
}

TEST(AccessFile, OddFileNameAndNothingLeftOpen) {
    test::TempFolder folder;
    const std::filesystem::path copy = folder.path() / "Früchte & co (2).mdb";
    std::filesystem::copy_file(kFruit, copy);
    // The count is taken before any open. After three rounds of open, read and failed read, plus
    // one failed open, it must be unchanged. So both the success and the failure paths release
    // what they open.
    const size_t before = test::openDescriptorCount();
    for (int i = 0; i < 3; ++i) {
        const AccessFile file(copy.string());
        EXPECT_EQ(file.readTable("Dried").rowCount(), 12u);
        // The check only needs some error to be thrown here, whatever its text.
        EXPECT_NE(test::errorOf([&] { file.readTable("none"); }), "(no error)");
    }
    EXPECT_NE(test::errorOf([&] { AccessFile{(folder.path() / "none.mdb").string()}; }), "(no error)");
    EXPECT_EQ(test::openDescriptorCount(), before);
}

TEST(AccessFile, ColumnKindsOfTheFileTypes) {
    // The type codes an Access file stores for its columns.
    const std::pair<int, FieldKind> cases[] = {
        {0x01, FieldKind::Boolean},  {0x02, FieldKind::Integer},  {0x03, FieldKind::Integer},
        {0x04, FieldKind::Integer},  {0x05, FieldKind::Currency}, {0x06, FieldKind::Float},
        {0x07, FieldKind::Float},    {0x08, FieldKind::DateTime}, {0x0a, FieldKind::WideString},
        {0x0c, FieldKind::WideMemo}, {0x10, FieldKind::Bcd},      {0x0f, FieldKind::WideString},
    };
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(accessColumnKind(code), kind) << code;
}

TEST(AccessFile, DestinationOfATableName) {
    struct Case {
        const char* table;
        bool updates;
        const char* destination;
    };
    // A trailing "__updates" sets the flag and is removed, along with a leading "host_" and the
    // brackets. "host_db_orders__updates" gives "db_orders", and a name without "host_" keeps all
    // its words.
    const Case cases[] = {
        {"host_db_orders__updates", true, "db_orders"},
        {"[host_orders]__updates", true, "orders"},
        {"host_orders", false, "orders"},
        {"[Fruit Salad]", false, "Fruit Salad"},
    };
    for (const Case& c : cases) {
        const AccessTableTarget target = accessTableTarget(c.table);
        EXPECT_EQ(target.updates, c.updates) << c.table;
        EXPECT_EQ(target.destination, c.destination) << c.table;
    }
}

} // namespace
} // namespace tessix
