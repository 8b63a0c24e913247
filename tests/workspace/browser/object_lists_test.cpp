// The object browser's lists: the name filter, the object kinds, the filtered objects and fields, and the
// keys that edit a list's filter.

#include "workspace/browser/name_filter.h"
#include "workspace/browser/object_filtering.h"
#include "workspace/browser/object_kinds.h"
#include "workspace/browser/objects_panel_keys.h"

#include <gtest/gtest.h>
#include <map>

namespace tessix {
namespace {

// The filter text is split at blanks. Each plain word must occur in the candidate, in any order
// and without case. A word starting with "-" excludes candidates that contain the rest of it, so
// "--x" excludes names holding "-x". A lone "-" constrains nothing. Case folding covers non-ASCII
// letters, and an empty candidate fails any wanted word.
TEST(BrowserNameFilter, WantedWordsMustOccurAndMinusWordsExclude) {
    struct Case {
        const char* filter;
        const char* candidate;
        bool passes;
    };
    const Case cases[] = {
        {"cust -tmp", "customers", true},
        {"cust -tmp", "customer_orders", true},
        {"cust -tmp", "customers_tmp", false},
        {"-", "customers_tmp", true},
        {" - ", "anything", true},
        {"", "anything", true},
        {"   ", "anything", true},
        {"CUST", "dbo.Customers", true},
        {"cust", "DBO.CUSTOMERS", true},
        {"  cust    ord  ", "dbo.CustomerOrders", true},
        {"cust ord", "dbo.Customers", false},
        {"ord cust", "dbo.CustomerOrders", true},
        {"-TMP", "dbo.orders_tmp", false},
        {"--x", "a-x", false},
        {"--x", "ax", true},
        {"cust", "  customers  ", true},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9_sales", true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89_SALES", true},
        {"sales", "", false},
    };
    for (const Case& c : cases) {
        const NameFilter filter(c.filter);
        EXPECT_EQ(filter.passes(c.candidate), c.passes)
            << "\"" << c.filter << "\" on \"" << c.candidate << "\"";
    }
}

// Blanks and bare "-" words don't constrain, while "-a" does. A filter built with no text passes
// everything.
TEST(BrowserNameFilter, PassesEverythingOnlyWithoutAWordThatConstrains) {
    const std::map<std::string, bool> cases = {
        {"", true}, {"  ", true}, {"-", true}, {" - -  ", true}, {"a", false}, {"-a", false}, {"- a", false},
    };
    for (const auto& [text, everything] : cases)
        EXPECT_EQ(NameFilter(text).passesEverything(), everything) << "\"" << text << "\"";
    EXPECT_TRUE(NameFilter().passesEverything());
}

TEST(BrowserNameFilter, OneFilterJudgesCandidatesOfEveryLengthInTurn) {
    // The candidate is lowered into a reused buffer: a longer candidate before must leave nothing behind.
    const NameFilter filter("tmp -arch");
    EXPECT_TRUE(filter.passes("customers_tmp_of_the_year_2020"));
    // Each check follows a longer candidate, so a tail left over from the previous one would make
    // "cust" or "orders" seem to contain "tmp".
    EXPECT_FALSE(filter.passes("cust"));
    EXPECT_FALSE(filter.passes("customers_tmp_archive"));
    EXPECT_FALSE(filter.passes("orders"));
    EXPECT_TRUE(filter.passes("TMP"));
    EXPECT_FALSE(filter.passes("ARCH_TMP"));
    EXPECT_TRUE(filter.passes("x_tmp"));
}

// Only the exact upper-case codes T, V, SP, FN and TR map to named groups. Anything else falls
// into Other and takes image 1, the same image as tables: an unknown code, lower case, empty, or a
// code with a trailing blank.
TEST(ObjectKinds, TypeCodesGiveGroupCaptionAndImage) {
    struct Case {
        const char* code;
        ObjectGroup group;
        const char* caption;
        int image;
    };
    const Case cases[] = {
        {"T", ObjectGroup::Tables, "Tables", 1},
        {"V", ObjectGroup::Views, "Views", 2},
        {"SP", ObjectGroup::Procedures, "Procedures", 3},
        {"FN", ObjectGroup::Functions, "Functions", 4},
        {"TR", ObjectGroup::Triggers, "Triggers", 5},
        {"U", ObjectGroup::Other, "Other", 1},
        {"t", ObjectGroup::Other, "Other", 1},
        {"", ObjectGroup::Other, "Other", 1},
        {"SP ", ObjectGroup::Other, "Other", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(groupOfType(c.code), c.group) << c.code;
        EXPECT_STREQ(groupCaption(groupOfType(c.code)), c.caption) << c.code;
        EXPECT_EQ(imageOfType(c.code), c.image) << c.code;
    }
}

// The codes are matched by position to the letters T V P R F, so "TR" maps to R and "FN" to F. The
// sixth and seventh codes, "X" and "", have no letter and must fail under every filter, even one
// with all boxes checked.
TEST(ObjectKinds, TypeBoxesLetThroughOnlyTheirTypes) {
    const char* codes[] = {"T", "V", "SP", "TR", "FN", "X", ""};
    struct Case {
        const char* name;
        ObjectTypeFilter types;
        const char* passing; // the codes that pass, one letter each: T V P R F
    };
    // A default-built filter has every box checked.
    const Case cases[] = {
        {"all boxes", {}, "TVPRF"},
        {"table editor's browse", {true, false, false, false, true}, "TF"},
        {"edit page's browse", {false, true, true, true, false}, "VPR"},
        {"none", {false, false, false, false, false}, ""},
        {"functions only", {false, false, false, false, true}, "F"},
    };
    const std::string letters = "TVPRF";
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(codes); ++i) {
            const bool expected =
                i < letters.size() && std::string(c.passing).find(letters[i]) != std::string::npos;
            EXPECT_EQ(c.types.passes(codes[i]), expected) << c.name << ": " << codes[i];
        }
}

// A small database: names that the filter examples need, an empty name, an object of an unknown type.
const std::vector<DatabaseObject> kObjects = {
    {"T", "customers"},        // 0
    {"T", "customer_orders"},  // 1
    {"T", "customers_tmp"},    // 2
    {"T", ""},                 // 3
    {"V", "v_sales"},          // 4
    {"SP", "usp_archive"},     // 5: its text works on customers
    {"TR", "trg_orders"},      // 6
    {"X", "cust_queue"},       // 7
    {"FN", "   "},             // 8: blank is empty too
    {"FN", "fn_CUSTOMER_age"}, // 9
};

// Supplies the object text for the script search. Only usp_archive's text mentions customers;
// every other text is "CREATE OBJECT" followed by the name.
std::string scriptOf(const std::string& name) {
    if (name == "usp_archive")
        return "CREATE PROCEDURE usp_archive AS INSERT INTO customers_old SELECT * FROM Customers";
    return "CREATE OBJECT " + name;
}

// Objects 3 and 8 have blank names, so they are never listed but always counted: emptyNames is 2
// in every case. With search text on, an object whose name fails passes if its script passes.
// usp_archive's text holds "customers" and no "tmp". Minus words apply to the script too: "cust
// -old" keeps usp_archive out because its text holds "customers_old".
TEST(FilterObjects, ByNameOrByScriptWhenSearchTextIsOn) {
    struct Case {
        const char* name;
        const char* filter;
        bool searchText;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"names", "cust -tmp", false, {0, 1, 7, 9}},
        {"script rescues a failing name", "cust -tmp", true, {0, 1, 5, 7, 9}},
        {"script still obeys minus words", "cust -old", true, {0, 1, 2, 7, 9}},
        {"empty filter keeps all named", "", false, {0, 1, 2, 4, 5, 6, 7, 9}},
        {"lone minus keeps all named", "-", true, {0, 1, 2, 4, 5, 6, 7, 9}},
        {"no match", "zzz", true, {}},
        {"script words in any case", "INSERT customers_OLD", true, {5}},
    };
    for (const Case& c : cases) {
        int emptyNames = 0;
        // An empty ObjectScriptSource turns the script search off.
        const auto found = filterObjects(kObjects, NameFilter(c.filter),
                                         c.searchText ? scriptOf : ObjectScriptSource(), &emptyNames);
        EXPECT_EQ(found, c.expected) << c.name;
        EXPECT_EQ(emptyNames, 2) << c.name;
    }
}

// The script is not fetched for names that already pass "orders" (customer_orders, trg_orders) or
// for the blank names 3 and 8. With an empty filter every name passes, so nothing is fetched.
TEST(FilterObjects, FetchesTheScriptOnlyForNamesThatFail) {
    std::vector<std::string> asked;
    const auto recording = [&](const std::string& name) {
        asked.push_back(name);
        return scriptOf(name);
    };
    filterObjects(kObjects, NameFilter("orders"), recording, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"customers", "customers_tmp", "v_sales", "usp_archive",
                                               "cust_queue", "fn_CUSTOMER_age"}));
    asked.clear();
    filterObjects(kObjects, NameFilter(""), recording, nullptr);
    EXPECT_TRUE(asked.empty());
}

// With only procedures checked, only usp_archive's script is fetched, because the type is tested
// first. The blank names 3 and 8 are of types T and FN, yet they still raise emptyNames to 2.
TEST(FilterObjects, TypeBoxesApplyBeforeTheScriptAndEmptyNamesCountAnyway) {
    std::vector<std::string> asked;
    const auto recording = [&](const std::string& name) {
        asked.push_back(name);
        return scriptOf(name);
    };
    int emptyNames = 0;
    const ObjectTypeFilter procedures{false, false, true, false, false};
    EXPECT_EQ(filterObjects(kObjects, NameFilter("customers"), recording, &emptyNames, procedures),
              (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(asked, std::vector<std::string>{"usp_archive"});
    EXPECT_EQ(emptyNames, 2);

    // Objects of a type without a box are never listed, even with every box checked.
    const auto all = filterObjects(kObjects, NameFilter("cust"), {}, nullptr, ObjectTypeFilter{});
    EXPECT_EQ(all, (std::vector<std::uint32_t>{0, 1, 2, 9}));
}

// Each whole line is matched before splitting, so a word may span name, colon and type: "me : n"
// matches "Customer Name : nvarchar(50)". The split is at the first colon, with both parts
// trimmed. A line without a colon gets an empty type, and a leading colon gives an empty name. "a
// -date -char" keeps "ratio" and ": orphan type", whose "a" is in "orphan".
TEST(FilterFieldLines, FiltersTheWholeLineAndSplitsAtTheFirstColon) {
    const std::vector<std::string> lines = {
        "id: int", "Customer Name : nvarchar(50)", "created_at: datetime", "ratio: x:y",
        "note",    "[odd]]: varchar(10)",          ": orphan type"};
    struct Case {
        const char* filter;
        std::vector<FieldRow> expected;
    };
    const Case cases[] = {
        {"",
         {{"id", "int"},
          {"Customer Name", "nvarchar(50)"},
          {"created_at", "datetime"},
          {"ratio", "x:y"},
          {"note", ""},
          {"[odd]]", "varchar(10)"},
          {"", "orphan type"}}},
        {"INT", {{"id", "int"}}},
        {"name -nvarchar", {}},
        {"a -date -char", {{"ratio", "x:y"}, {"", "orphan type"}}},
        {"me : n", {{"Customer Name", "nvarchar(50)"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterFieldLines(lines, NameFilter(c.filter)), c.expected) << "\"" << c.filter << "\"";
    EXPECT_TRUE(filterFieldLines({}, NameFilter("x")).empty());
}

// Only ASCII letters, digits, "[", "]", "_", blank and "-" are appended; "é", "." and "*" are
// ignored. Backspace wins over the character code and becomes Clear when control is held. Control
// alone drops the typed character.
TEST(FilterKeys, TypedCharactersBackspaceAndControl) {
    struct Case {
        char32_t typed;
        bool backspace;
        bool control;
        FilterKey key;
    };
    const Case cases[] = {
        {U'a', false, false, FilterKey::Append},    {U'Z', false, false, FilterKey::Append},
        {U'0', false, false, FilterKey::Append},    {U'9', false, false, FilterKey::Append},
        {U'[', false, false, FilterKey::Append},    {U']', false, false, FilterKey::Append},
        {U'_', false, false, FilterKey::Append},    {U' ', false, false, FilterKey::Append},
        {U'-', false, false, FilterKey::Append},    {U'.', false, false, FilterKey::None},
        {U'*', false, false, FilterKey::None},      {U'\xE9', false, false, FilterKey::None},
        {U'\r', false, false, FilterKey::None},     {0, false, false, FilterKey::None},
        {U'c', false, true, FilterKey::None},       {0, true, false, FilterKey::Backspace},
        {U'\b', true, false, FilterKey::Backspace}, {0, true, true, FilterKey::Clear},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterKeyOf(c.typed, c.backspace, c.control), c.key)
            << "U+" << std::hex << std::uint32_t(c.typed) << " backspace " << c.backspace << " control "
            << c.control;
}

// Backspace removes one whole UTF-8 character, so "café" loses both bytes of "é". On empty text,
// Backspace and Clear give empty text. None leaves the text alone whatever character comes with
// it.
TEST(FilterKeys, EditTheFilterText) {
    std::string filter = "cust";
    for (const char32_t typed : {U'o', U'r', U'd', U' '})
        filter = applyFilterKey(filter, filterKeyOf(typed, false, false), typed);
    EXPECT_EQ(filter, "custord ");
    filter = applyFilterKey(filter, filterKeyOf(0, true, false), 0);
    EXPECT_EQ(filter, "custord");
    EXPECT_EQ(applyFilterKey("caf\xC3\xA9", FilterKey::Backspace, 0), "caf");
    EXPECT_EQ(applyFilterKey("", FilterKey::Backspace, 0), "");
    EXPECT_EQ(applyFilterKey("", FilterKey::Clear, 0), "");
    EXPECT_EQ(applyFilterKey("cust -tmp", filterKeyOf(0, true, true), 0), "");
    EXPECT_EQ(applyFilterKey("cust", FilterKey::None, U'x'), "cust");
}

} // namespace
} // namespace tessix
