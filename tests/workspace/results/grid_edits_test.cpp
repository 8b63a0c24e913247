/*
 * Checks the two message rules for applying grid edits: applyChangesRefusal refuses a blank table
 * or key name before any update is sent, and applyFailureNotice turns some server error texts into
 * short notices.
 */
#include "workspace/results/grid_edits.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

TEST(ApplyChanges, BlankFieldsRefuseBeforeAnythingIsSent) {
    // Whitespace-only names count as blank.
    EXPECT_EQ(applyChangesRefusal("  ", "Id"),
              "Cannot generate update commands because the update table could not be identified");
    EXPECT_EQ(applyChangesRefusal("Customers", " "),
              "Cannot generate update commands because the table does not have a primary key");
    EXPECT_FALSE(applyChangesRefusal("Customers", "Id"));
}

TEST(ApplyChanges, FailuresTheUserCanActOnGetTheirOwnNotice) {
    EXPECT_EQ(applyFailureNotice("Delta is empty.", "Id"), "No changes detected");
    EXPECT_EQ(
        applyFailureNotice("defined key Code not in list of fields. complete primary key= Code", "Code"),
        "Unknown primary key Code");
    // Matched ignoring case anywhere in the text; the notice names the key passed in, not one
    // taken from the message.
    EXPECT_EQ(applyFailureNotice("The DEFINED KEY is gone", "K"), "Unknown primary key K");
    EXPECT_FALSE(applyFailureNotice("Delta is empty", "Id")) << "only the exact text means no edits";
    EXPECT_FALSE(applyFailureNotice("Cannot proceed to apply updates. mssql table not defined", "Id"));
}

} // namespace
} // namespace tessix
