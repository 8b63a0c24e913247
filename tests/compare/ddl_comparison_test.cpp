/*
 * Drives the comparison of DDL objects from a left and a right file, table-driven where it can be.
 * Each case builds at most one object per side with ddlBlock and parseDdlText, compares the two
 * lists, and reads the state of the single result. The tests cover the rules that make texts
 * equal, how each option turns one rule off, how the union is ordered, how kinds fall into
 * categories, and how the name, kind and state filters pick objects.
 */
#include "compare/ddl_comparison.h"
#include "compare/ddl_sample.h"
#include "compare/text_normaliser.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::ddlBlock;

// An empty left or right text means that side has no object at all; table picks a Table block over
// a View block.
struct TextCase {
    std::string what;
    std::string left, right;
    bool table;
    CompareState expected;
    CompareOptions options = {};
};

// Takes a pointer to a bool member so each case can change one option and keep the others at their
// defaults.
CompareOptions with(bool CompareOptions::*option, bool value) {
    CompareOptions options;
    options.*option = value;
    return options;
}

CompareState stateOf(const TextCase& c) {
    // Both sides use the name "x", so when both are present they match as one object.
    const std::vector<DdlObject> left = c.left.empty()
                                            ? std::vector<DdlObject>{}
                                            : parseDdlText(ddlBlock("x", c.table ? "Table" : "View", c.left));
    const std::vector<DdlObject> right =
        c.right.empty() ? std::vector<DdlObject>{}
                        : parseDdlText(ddlBlock("x", c.table ? "Table" : "View", c.right));
    const std::vector<ComparedObject> run = compareDdlObjects(left, right, c.options);
    // A comparison that returns no object, or more than one, fails the case by throwing instead of
    // giving a wrong state.
    if (run.size() != 1)
        throw std::runtime_error("the object was dropped");
    return run[0].state;
}

TEST(DdlComparison, TextsCompareAfterNormalisationWithEveryOption) {
    using S = CompareState;
    // With the default options, letter case, blank runs, comment lines, column order, [dbo].
    // prefixes, TIME (7), collations, "as" and blanks around commas and "(" are all ignored. A
    // side holding only comments counts as absent, as the "only comments on the right" case gives
    // LeftOnly.
    const TextCase cases[] = {
        {"letter case", "SELECT A FROM B", "select a from b", false, S::Identical},
        {"blanks, TABs and line breaks", "select a,\r\n\tb  from c", "select a, b from c", false,
         S::Identical},
        {"comment lines", "-- old\r\nselect 1", "  -- new\r\nselect 1", false, S::Identical},
        {"column order of a table", "a int NULL\r\nb int NULL", "b int NULL\r\na int NULL", true,
         S::Identical},
        {"[dbo]. prefixes", "select * from [dbo].[t]", "select * from [t]", false, S::Identical},
        {"TIME (7)", "a TIME (7) NULL", "a time NULL", true, S::Identical},
        {"collation names", "a nvarchar(5) COLLATE Latin1_General_CI_AS",
         "a nvarchar(5) COLLATE SQL_Latin1_General_CP1_CI_AS", true, S::Identical},
        {"blank before (", "create view v (a) as select 1", "create view v(a) as select 1", false,
         S::Identical},
        {"= NULL and =", "where a = NULL and b = 1", "where a=null and b=1", false, S::Identical},
        {"as", "select a as b from c", "select a b from c", false, S::Identical},
        {"blanks around commas", "select a , b ,c", "select a,b,c", false, S::Identical},
        {"a real change", "select a from b", "select a from c", false, S::Modified},
        {"a table's real change", "a int NULL", "a int NOT NULL", true, S::Modified},
        {"left only", "select 1", "", false, S::LeftOnly},
        {"right only", "", "select 1", false, S::RightOnly},
        {"only comments on the right", "select 1", "-- nothing", false, S::LeftOnly},
        {"case sensitive", "SELECT a", "select a", false, S::Modified,
         with(&CompareOptions::caseSensitive, true)},
        {"case sensitive keeps the patterns caseless", "select * from [DBO].[t] AS x", "select * from [t] x",
         false, S::Identical, with(&CompareOptions::caseSensitive, true)},
        {"no trim: indentation counts", "select a\r\n  from b", "select a\r\nfrom b", false, S::Modified,
         with(&CompareOptions::trim, false)},
        {"multiline: line breaks count", "select a from b", "select a\r\nfrom b", false, S::Modified,
         with(&CompareOptions::singleLine, false)},
        {"multiline: blank runs inside a line count", "select a\r\nfrom b", "select a \r\nfrom  b", false,
         S::Modified, with(&CompareOptions::singleLine, false)},
        {"comments count", "-- v1\r\nselect 1", "-- v2\r\nselect 1", false, S::Modified,
         with(&CompareOptions::ignoreComments, false)},
        {"column order counts", "a int NULL\r\nb int NULL", "b int NULL\r\na int NULL", true, S::Modified,
         with(&CompareOptions::sortFields, false)},
        {"owners count: [dbo]. too", "select * from [dbo].[t]", "select * from [t]", false, S::Modified,
         with(&CompareOptions::ignoreOwners, false)},
    };
    // The case's description is printed with a failure, so the loop shows which case broke.
    for (const TextCase& c : cases)
        EXPECT_EQ(stateOf(c), c.expected) << c.what;
}

TEST(DdlComparison, NormalisedTextIsOneLowerCaseLine) {
    // The text is folded to lower case and to one line, the comment line and [dbo]. are removed,
    // and " , " becomes ",".
    EXPECT_EQ(
        normaliseObjectText("CREATE VIEW [dbo].[v] AS\r\n\tSELECT a , b\r\n-- note\r\nFROM t\r\n", false, {}),
        "create view [v] as select a,b from t");
    // Both texts only comments: nothing to compare, so the object is not in the run.
    const auto left = parseDdlText(ddlBlock("c", "View", "-- a"));
    const auto right = parseDdlText(ddlBlock("c", "View", "-- b"));
    // When both texts are only comments, the object is left out of the result, not reported as
    // identical.
    EXPECT_TRUE(compareDdlObjects(left, right).empty());
}

TEST(DdlComparison, ReplacementsRepeatUntilThePatternIsGone) {
    std::string text = "a    (b";
    // Each pass removes only one blank before "(", so four passes turn "a    (b" into "a(b".
    replaceUntilGone(text, " (", "(", false);
    EXPECT_EQ(text, "a(b");
    text = "x AS as As y";
    // Matches overlap on their blanks: "x AS as As y" becomes "x as As y", then "x As y", then "x
    // y", and the last argument lets all three letter cases match.
    replaceUntilGone(text, " as ", " ", true);
    EXPECT_EQ(text, "x y");
}

TEST(DdlComparison, TheUnionIsSortedByKindThenNameAndTheLeftObjectStands) {
    // Names match without regard to case, so "orders" meets "ORDERS", and "Mixed" meets "mixed"
    // even though one is a table and the other a view.
    const auto left =
        parseDdlText(ddlBlock("orders", "Table", "a int NULL") + ddlBlock("Beta", "View", "select 1") +
                     ddlBlock("Mixed", "Table", "a int NULL") + ddlBlock("alpha", "View", "select 1"));
    const auto right = parseDdlText(
        ddlBlock("ORDERS", "Table", "a int NULL") + ddlBlock("p", "Stored Procedure", "x") +
        ddlBlock("mixed", "View", "a int NULL") + ddlBlock("tr", "TR", "y") + ddlBlock("ix", "IX", "z"));
    const std::vector<ComparedObject> run = compareDdlObjects(left, right);
    std::vector<std::string> names;
    for (const ComparedObject& object : run)
        names.push_back(object.name + ":" + object.kind + ":" + std::string(compareStateName(object.state)));
    // Higher sort orders come first (IX 900, TR 500, SP 300, V 200, T 100), then names in caseless
    // order, so "alpha" comes before "Beta". Each matched object keeps its left name.
    const std::vector<std::string> expected = {"ix:[-]:right only", "tr:TR:right only", "p:SP:right only",
                                               "alpha:V:left only", "Beta:V:left only", "Mixed:T:modified",
                                               "orders:T:identical"};
    EXPECT_EQ(names, expected);
    // The result's kind is the left one (T), while the right object still holds its own kind.
    EXPECT_EQ(run[5].right->kind, "V");
    EXPECT_EQ(kindCategory(run[0].kind), "Other");
    EXPECT_EQ(kindCategory(run[1].kind), "Triggers");
    // Any state other than identical, such as the modified Mixed, makes the whole run not
    // identical.
    EXPECT_FALSE(allIdentical(run));
}

TEST(DdlComparison, NameKindAndStateFiltersChooseTheObjects) {
    // The left side has six objects. Orders differs (NULL against NOT NULL), OrderLines is the
    // same, and the other four are left only.
    const auto left = parseDdlText(
        ddlBlock("Orders", "Table", "a int NULL") + ddlBlock("OrderLines", "Table", "a int NULL") +
        ddlBlock("OrdersTemp", "Table", "a int NULL") + ddlBlock("v_ord", "View", "select 1") +
        ddlBlock("p_ord", "Stored Procedure", "select 1") + ddlBlock("f_ord", "Function", "x"));
    const auto right = parseDdlText(ddlBlock("Orders", "Table", "a int NOT NULL") +
                                    ddlBlock("OrderLines", "Table", "a int NULL"));
    auto namesOf = [&](const CompareFilter& filter) {
        std::string names;
        for (const ComparedObject& object : compareDdlObjects(left, right, {}, filter))
            names += object.name + " ";
        return names;
    };
    CompareFilter filter;
    // Objects are kept when their name holds "ord" in any case and dropped when it holds "temp",
    // which removes OrdersTemp.
    filter.nameFilter = "ord -temp";
    EXPECT_EQ(namesOf(filter), "f_ord p_ord v_ord OrderLines Orders ");
    // A minus sign with no word after it drops nothing, so all six objects pass.
    filter.nameFilter = "-";
    EXPECT_EQ(namesOf(filter), "f_ord p_ord v_ord OrderLines Orders OrdersTemp ");
    filter = {};
    filter.tables = false;
    filter.other = false;
    // With tables and other turned off, only the view and the procedure remain.
    EXPECT_EQ(namesOf(filter), "p_ord v_ord ");
    filter = {};
    filter.views = filter.procedures = false;
    filter.identical = filter.leftOnly = false;
    // Orders is the only object here that is neither identical nor left only.
    EXPECT_EQ(namesOf(filter), "Orders ");
    filter.modified = false;
    filter.leftOnly = true;
    // Of the left-only objects, the view and the procedure are still filtered out by kind.
    EXPECT_EQ(namesOf(filter), "f_ord OrdersTemp ");
}

} // namespace
} // namespace tessix
