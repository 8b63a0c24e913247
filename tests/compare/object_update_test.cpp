/*
 * Checks that objectUpdate builds the script that brings the updated side up to the other side and
 * sets the table note only for tables. It also checks that the right-side refusal message says
 * when the database is a history file. Finally it checks that markedPanes escapes angle brackets,
 * drops empty lines and inserts a red font tag where the two sides first differ.
 */
#include "compare/object_update.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// Builds details of the given kind from the two sides' texts; the table name the script uses is
// passed to objectUpdate separately.
ObjectDetails details(std::string kind, std::string left, std::string right) {
    return {kind + " - x", kind, {}, std::move(left), std::move(right)};
}

TEST(ObjectUpdate, EachSideTakesTheOtherAsSourceAndTablesGetTheNote) {
    struct Case {
        ObjectDetails details;
        UpdatedSide side;
        std::string script;
        bool note;
    };
    // Updating the right side takes the left text as source, so the table gains the left-only Qty
    // column. Updating the left side of the same table gives no script, because the right lacks
    // nothing, yet the note still appears. Procedures and views are altered from the other side's
    // create line.
    const Case cases[] = {
        {details("T", "Id int\r\nQty int\r\n", "Id int\r\n"), UpdatedSide::Right,
         "alter table [Orders] Add\r\nQty int\r\n", true},
        {details("T", "Id int\r\nQty int\r\n", "Id int\r\n"), UpdatedSide::Left, "", true},
        {details("SP", "create procedure p\r\nAS\r\nselect 1\r\n",
                 "create procedure p\r\nAS\r\nselect 2\r\n"),
         UpdatedSide::Left, "alter procedure p\r\nAS\r\nselect 2\r\n", false},
        {details("V", "create view v as select 1\r\n", ""), UpdatedSide::Right,
         "alter view v as select 1\r\n", false},
    };
    for (const Case& c : cases) {
        const ObjectUpdate update = objectUpdate(c.details, "[Orders]", c.side);
        EXPECT_EQ(update.script, c.script);
        // The note is compared with kTableUpdateNote for tables and with an empty string for every
        // other kind.
        EXPECT_EQ(update.note, c.note ? std::string(kTableUpdateNote) : std::string());
    }
}

// The flag says whether the right database is a history file.
TEST(ObjectUpdate, RightSideMessagesSayWhy) {
    EXPECT_EQ(rightNotUpdatableMessage(true), "Right database is a history file and cannot be updated");
    EXPECT_EQ(rightNotUpdatableMessage(false), "Right database cannot be updated");
}

TEST(ObjectUpdate, PanesAreMarkedWhereTheyDiffer) {
    const MarkedPanes panes =
        markedPanes(details("V", "\r\nselect <a>, b\r\nsame\r\n", "select <a>, c\r\nsame\r\n"));
    EXPECT_EQ(panes.left, (std::vector<std::string>{"select &lt;a&gt;, <font color=red>b", "same"}));
    EXPECT_EQ(panes.right, (std::vector<std::string>{"select &lt;a&gt;, <font color=red>c", "same"}));
}

} // namespace
} // namespace tessix
