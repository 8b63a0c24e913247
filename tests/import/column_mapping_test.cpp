/*
 * Tests drive ColumnMapping, which keeps paired source and destination field lists. They cover
 * pairing by name regardless of case, manual linking and its messages, and the three-column grid
 * that associations builds and apply reads back after the user edits it. They also cover prepare,
 * which fills empty lists and refuses lists of different lengths.
 */
#include "import/column_mapping.h"
#include "util/error_of.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using Names = std::vector<std::string>;

std::string textAt(const Table& table, size_t row, size_t column) {
    return std::get<std::string>(table.value(row, column));
}

TEST(ColumnMapping, AutoPairsByNameIgnoringCaseInDestinationOrder) {
    ColumnMapping mapping;
    // autoMap replaces these stale lists rather than adding to them.
    mapping.setLists({"stale"}, {"stale"});
    // Pairs follow the destination order, so "id" comes before "name" and the sources become "ID",
    // "Name". "created" has no matching source and stays unassigned.
    mapping.autoMap({"Name", "ID"}, {"id", "name", "created"});
    EXPECT_EQ(mapping.sourceFields(), (Names{"ID", "Name"}));
    EXPECT_EQ(mapping.destinationFields(), (Names{"id", "name"}));
    EXPECT_EQ(mapping.unassignedDestinations({"id", "name", "created"}), Names{"created"});
    EXPECT_TRUE(mapping.unassignedSources({"Name", "ID"}).empty());
}

TEST(ColumnMapping, LinkNeedsBothSides) {
    ColumnMapping mapping;
    // If a side is missing, link returns a message and adds nothing. A successful link returns an
    // empty string.
    EXPECT_EQ(mapping.link(std::nullopt, "id"), "Select a source item.");
    EXPECT_EQ(mapping.link("ID", std::nullopt), "Select a destination item.");
    EXPECT_TRUE(mapping.empty());
    EXPECT_EQ(mapping.link("code", "id"), "");
    EXPECT_EQ(mapping.sourceFields(), Names{"code"});
    EXPECT_EQ(mapping.destinationFields(), Names{"id"});
    EXPECT_EQ(mapping.unassignedSources({"code", "label"}), Names{"label"});
}

TEST(ColumnMapping, AssociationsShowEveryDestinationAndApplyRebuildsTheLists) {
    ColumnMapping mapping;
    mapping.setLists({"ID", "Name"}, {"id", "name"});
    Table grid = mapping.associations({"id", "name", "created"});
    ASSERT_EQ(grid.rowCount(), 3u);
    EXPECT_EQ(grid.columns()[0].kind, FieldKind::Integer);
    EXPECT_EQ(grid.columns()[1].width, 100);
    EXPECT_EQ(std::get<std::int32_t>(grid.value(2, 0)), 3);
    EXPECT_EQ(textAt(grid, 0, 1), "ID");
    EXPECT_EQ(textAt(grid, 2, 1), "<none>");
    EXPECT_EQ(textAt(grid, 2, 2), "created");

    // The user unmaps "name" and maps "created" in the grid.
    grid.setValue(1, 1, Value(std::string("<none>")));
    grid.setValue(2, 1, Value(std::string("Stamp")));
    mapping.apply(grid);
    EXPECT_EQ(mapping.sourceFields(), (Names{"ID", "Stamp"}));
    EXPECT_EQ(mapping.destinationFields(), (Names{"id", "created"}));
    // "Cancel" shows the lists as they are.
    EXPECT_EQ(textAt(mapping.associations({"id", "name", "created"}), 1, 1), "<none>");
}

TEST(ColumnMapping, PrepareFillsEmptyListsAndRefusesUnevenOnes) {
    ColumnMapping mapping;
    // Pairs follow the destination order "b", "a", so the sources are "B", "a".
    mapping.prepare({"a", "B"}, {"b", "a"});
    EXPECT_EQ(mapping.sourceFields(), (Names{"B", "a"}));
    ColumnMapping uneven;
    uneven.setLists({"a", "b"}, {"a"});
    EXPECT_EQ(test::errorOf([&] {
                  uneven.prepare({"a", "b"}, {"a"});
              }),
              "Number of source fields <> number of destination fields");
    // A refused prepare leaves the existing lists as they were.
    EXPECT_EQ(uneven.sourceFields().size(), 2u);
}

} // namespace
} // namespace tessix
