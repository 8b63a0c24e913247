/*
 * Tests the completion list built from an analysis of the text before the caret, where a bar in
 * each written text marks the caret. A helper analyses the text against a schema cache, then
 * builds the list from that analysis, optionally with a caption chosen in an earlier list. The
 * list is a flat run of captions in which header captions open sections, so helpers pick a
 * section's rows out by title, name the selected row, and join captions for failure messages. The
 * shared cache extends the small schema with objects and fields that exercise matching order,
 * case, brackets and duplicate fields.
 */
#include "caret_text.h"
#include "completion/completion_list.h"
#include "completion/word_lists.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessix {

namespace {

// Built once on the first call by a lambda in a static initializer, so every test sees the same
// cache and the additions below run a single time.
const SchemaCache& schema() {
    static const SchemaCache cache = [] {
        SchemaCache c = smallSchema();
        c.addObject({"SP", "usp_load"});
        c.addObject({"SP", "sp_export"});
        c.addObject({"T", "OrderLines"});
        c.addObject({"T", "order_lines"});
        c.addObject({"T", "line_orders"});
        // A field for a table whose name holds a blank, reached through bracketed names such as
        // [order lines].
        c.addField({"order lines", "Id", "int"});
        // The same field is added to u twice; InsertColumnsOnceEach expects it to appear as a
        // single row.
        c.addField({"u", "Id", "int"});
        c.addField({"u", "Id", "int"});
        return c;
    }();
    return cache;
}

struct Built {
    CompletionAnalysis analysis;
    CompletionList list;
};

// The text is analysed first because the list is built from that analysis; previous is a caption
// from an earlier list, which SelectedRow shows can keep the selection while it still matches the
// typed word.
Built build(std::string_view written, const SchemaCache& cache = schema(), std::string_view previous = {}) {
    Built built{analyse(written, cache), {}};
    built.list = buildCompletionList(built.analysis, cache, previous);
    return built;
}

std::vector<std::string> rows(std::initializer_list<const char*> entries) {
    return {entries.begin(), entries.end()};
}

// The rows of the section with this title, up to the next title.
std::vector<std::string> section(const CompletionList& list, std::string_view title) {
    // A missing title yields one marker row naming it, so a failed comparison says which section
    // was absent instead of comparing against an empty list.
    auto at = std::ranges::find(list.captions, title);
    if (at == list.captions.end())
        return {std::string("(no section ") + std::string(title) + ")"};
    std::vector<std::string> found;
    // Starts one past the title and stops at the next header or the end; for the title "--" that
    // is the first such section, since find takes the first equal caption.
    for (++at; at != list.captions.end() && !isHeaderCaption(*at); ++at)
        found.push_back(*at);
    return found;
}

std::string selected(const CompletionList& list) {
    // A negative selectedRow means nothing is selected; the index is used only after that check.
    return list.selectedRow < 0 ? std::string("(none)") : list.captions[size_t(list.selectedRow)];
}

std::string joined(const std::vector<std::string>& captions) {
    std::string text;
    // Every caption, the last too, is followed by the separator; the text only feeds failure
    // messages.
    for (const std::string& caption : captions)
        text += caption + " | ";
    return text;
}

} // namespace

// The word after the last dot comes back lower-cased with brackets and tildes dropped, and the
// prefix is only the segment just before it, so a.b.c.d gives d and c; a closed bracketed prefix
// keeps its tilde, an unclosed bracket leaves no prefix.
TEST(TypedWord, PrefixAndWord) {
    struct Case {
        const char* word;
        const char* typed;
        const char* prefix;
    };
    const Case cases[] = {
        {"", "", ""},
        {"Sel", "sel", ""},
        {"o.", "", "o"},
        {"o.Cu", "cu", "o"},
        {"dbo.orders.id", "id", "orders"},
        {"a.b.c.d", "d", "c"},
        {"[my~table].co", "co", "my~table"},
        {"[order~li", "orderli", ""},
        {".", "", ""},
    };
    for (const Case& c : cases) {
        const TypedWord typed = typedWordOf(c.word);
        EXPECT_EQ(typed.word, c.typed) << c.word;
        EXPECT_EQ(typed.prefix, c.prefix) << c.word;
    }
}

// An empty word lists every statement starter followed by go under one header and selects row 0,
// the header itself; a typed word keeps only the starters it matches.
TEST(CompletionList, StatementStartersAtTheTop) {
    const Built sel = build("sel|");
    EXPECT_EQ(sel.list.captions, rows({"--", "select"}));
    EXPECT_EQ(selected(sel.list), "select");

    const Built empty = build("|");
    std::vector<std::string> all = {"--"};
    for (std::string_view starter : beginStatements())
        all.emplace_back(starter);
    all.emplace_back("go");
    EXPECT_EQ(empty.list.captions, all);
    EXPECT_EQ(empty.list.selectedRow, 0);

    EXPECT_EQ(build("g|").list.captions, rows({"--", "go"}));
    EXPECT_EQ(build("cr|").list.captions,
              rows({"--", "create", "create table", "create view", "create proc", "create trigger"}));
}

// After a statement that may be complete, go is offered once and select not at all; once u is
// typed, the starters update and use appear and go drops out.
TEST(CompletionList, StartersWhereTheStatementMayEnd) {
    const Built ended = build("select a from orders |");
    EXPECT_EQ(std::ranges::count(ended.list.captions, "go"), 1) << joined(ended.list.captions);
    EXPECT_EQ(std::ranges::count(ended.list.captions, "select"), 0);

    const Built typed = build("select a from orders u|");
    EXPECT_EQ(std::ranges::count(typed.list.captions, "update"), 1) << joined(typed.list.captions);
    EXPECT_EQ(std::ranges::count(typed.list.captions, "use"), 1);
    EXPECT_EQ(std::ranges::count(typed.list.captions, "go"), 0);
}

// An alias prefix resolves to its table and gives that table's typed fields with no alert and no
// fallback section.
TEST(CompletionList, PrefixGivesTheTableFields) {
    const Built b = build("select a from orders o where o.|");
    EXPECT_TRUE(b.list.alert.empty());
    EXPECT_EQ(section(b.list, "--table fields"), rows({"orders.Id: int", "orders.customer_id: int"}));
    EXPECT_EQ(std::ranges::count(b.list.captions, "--matching fields from ref tables"), 0);
    EXPECT_EQ(b.analysis.leftStatement, " select a from orders o where ");
}

// When the prefix names no known table, the alert says so and the list falls back to the
// referenced tables' fields and the aliases in use.
TEST(CompletionList, UnknownPrefixAlerts) {
    const Built b = build("select a from orders o where x.|");
    EXPECT_EQ(b.list.alert, "table not found: x");
    EXPECT_EQ(std::ranges::count(b.list.captions, "--table fields"), 0);
    EXPECT_EQ(section(b.list, "--matching fields from ref tables"),
              rows({"orders.Id: int", "orders.customer_id: int"}));
    EXPECT_EQ(section(b.list, "--matching table aliases"), rows({"o"}));
}

TEST(CompletionList, BracketedPrefixWithABlank) {
    const Built b = build("select [order lines].| from [order lines]");
    EXPECT_TRUE(b.list.alert.empty()) << b.list.alert;
    EXPECT_EQ(section(b.list, "--table fields"), rows({"order lines.Id: int"}));
}

// An open parenthesis after insert into lists the target table's columns before any word is typed,
// which sets showWithoutWord.
TEST(CompletionList, InsertColumnsOnceEach) {
    const Built b = build("insert into u (|");
    EXPECT_EQ(section(b.list, "--fields"), rows({"u.Id: int"}));
    EXPECT_TRUE(b.analysis.showWithoutWord);
    EXPECT_EQ(section(build("insert into [order lines] (|").list, "--fields"), rows({"order lines.Id: int"}));
    EXPECT_EQ(section(build("insert into u (i|").list, "--fields"), rows({"u.Id: int"}));

    const Built into = build("insert |");
    EXPECT_EQ(section(into.list, "--"), rows({"into"}));
    EXPECT_TRUE(into.analysis.showWithoutWord);

    // orders and the three spellings of order lines begin with ord and come first; open_orders and
    // line_orders only hold it.
    const Built table = build("insert into ord|");
    EXPECT_EQ(section(table.list, "--matching tables"),
              rows({"orders", "order lines", "OrderLines", "order_lines", "open_orders", "line_orders"}));
}

// A typed sp_ puts procedures beginning with it first, sp_report before sp_export in cache order,
// then usp_load which only holds it; with no word all procedures appear in cache order.
TEST(CompletionList, ExecListsMatchingProcedures) {
    const Built b = build("exec sp_|");
    EXPECT_EQ(section(b.list, "--procs"), rows({"sp_report", "sp_export", "usp_load"}));
    EXPECT_EQ(build("exec |").list.captions, rows({"--procs", "sp_report", "usp_load", "sp_export"}));
}

TEST(CompletionList, SetClauseListsWhereTwice) {
    const Built b = build("update orders set a = 1 wh|");
    EXPECT_EQ(std::ranges::count(b.list.captions, "where"), 2) << joined(b.list.captions);
    EXPECT_EQ(b.list.captions[1], "where");

    // After an equals sign functions are offered, led by count(; right after set they are not, and
    // the referenced table's fields are offered instead.
    const Built value = build("update orders set a = |");
    EXPECT_EQ(section(value.list, "--funcs").front(), "count(");
    const Built name = build("update orders set |");
    EXPECT_EQ(std::ranges::count(name.list.captions, "--funcs"), 0) << joined(name.list.captions);
    EXPECT_EQ(section(name.list, "--matching fields from ref tables"),
              rows({"orders.Id: int", "orders.customer_id: int"}));
}

// After the variable and a blank every data type is listed without a typed word, beginning with
// bigint; with the caret still on the name, hideWhileNaming is set instead.
TEST(CompletionList, DeclareOffersDataTypes) {
    const Built type = build("declare @x |");
    EXPECT_TRUE(type.analysis.showWithoutWord);
    EXPECT_FALSE(type.analysis.hideWhileNaming);
    const std::vector<std::string> types = section(type.list, "--data types");
    EXPECT_EQ(types.size(), dataTypes().size());
    EXPECT_EQ(types.front(), "bigint");

    const Built name = build("declare @x|");
    EXPECT_TRUE(name.analysis.hideWhileNaming);
    EXPECT_FALSE(name.analysis.showWithoutWord);
}

// One analysis is reused: after the declare text set showWithoutWord and hideWhileNaming is forced
// on by hand, analysing and building for a where clause must leave both flags false.
TEST(CompletionList, FlagsAreClearedOnEachBuild) {
    Built b = build("declare @x |");
    ASSERT_TRUE(b.analysis.showWithoutWord);
    b.analysis.hideWhileNaming = true;
    analyseSql(CaretText("select a from orders where |").editor(), schema(), b.analysis);
    buildCompletionList(b.analysis, schema(), {});
    EXPECT_FALSE(b.analysis.showWithoutWord);
    EXPECT_FALSE(b.analysis.hideWhileNaming);
}

// Positions where a name is being written set hideWhileNaming, positions awaiting a keyword list
// or data type set showWithoutWord, and inside varchar( neither flag is set.
TEST(CompletionList, CreateStatements) {
    struct Case {
        const char* text;
        std::vector<std::string> top;
        bool showWithoutWord;
        bool hideWhileNaming;
    };
    const Case cases[] = {
        {"create |", {"--", "trigger", "proc", "view", "table"}, true, false},
        {"create t|", {"--", "trigger", "table"}, false, false},
        {"create view v|", {"--"}, false, true},
        {"create view v a|", {"--", "as"}, false, false},
        // A caret inside the name: the text before the word is not cut where the word occurs earlier on.
        {"create view e|w", {"--"}, false, true},
        {"create table t|", {"--"}, false, true},
        {"create table t (id |", {"--data types"}, true, false},
        {"create table t (id int, |", {"--"}, false, true},
        {"create table t (id int, name |", {"--data types"}, true, false},
        {"create table t (id int, name varchar(|", {"--"}, false, false},
    };
    for (const Case& c : cases) {
        const Built b = build(c.text);
        // Only as many leading captions as the case lists are compared; the min keeps a shorter
        // list from being read past its end so the mismatch is reported.
        const std::vector<std::string> top(b.list.captions.begin(),
                                           b.list.captions.begin() +
                                               std::min(c.top.size(), b.list.captions.size()));
        EXPECT_EQ(top, c.top) << c.text << ": " << joined(b.list.captions);
        EXPECT_EQ(b.analysis.showWithoutWord, c.showWithoutWord) << c.text;
        EXPECT_EQ(b.analysis.hideWhileNaming, c.hideWhileNaming) << c.text;
    }
}

// expectedTop pins the first captions; when titles is given, the headers and any on row are also
// compared in order, which places on right after the first header in the join case.
TEST(CompletionList, GeneralKindsAndKeywords) {
    struct Case {
        const char* text;
        std::vector<std::string> expectedTop;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"select a from orders where |",
         {"--matching table aliases"},
         {"--matching table aliases", "--matching fields from ref tables", "--funcs"}},
        {"select a from orders where i|", {"--", "in", "is null", "is not null"}, {}},
        {"select a from orders where a = 1 a|", {"--", "and", "alter"}, {}},
        {"select a fr|", {"--", "from", "--matching table aliases"}, {}},
        {"select a from orders |", {"--", "go", "--matching tables"}, {"--", "--matching tables"}},
        {"select a from orders o jo|", {"--", "join", "--matching tables"}, {}},
        {"select a from orders o i|", {"--", "inner join", "insert into"}, {}},
        // "join" for the FROM clause and once more after "left".
        {"select a from orders o left j|", {"--", "join", "join", "--matching tables"}, {}},
        {"select a from orders o join customers c |", {"--"}, {"--", "on", "--matching tables"}},
        {"select a from orders o join customers c on |",
         {"--", "go", "--matching table aliases", "o", "c"},
         {"--", "--matching table aliases", "--matching fields from ref tables"}},
        {"select a from orders group by a o|", {"--", "order by", "--matching table aliases"}, {}},
        {"select a from orders group by a h|", {"--", "having", "--matching table aliases"}, {}},
        {"select a from orders order by a h|", {"--matching table aliases"}, {}},
        {"select a from orders order by a d|", {"--", "desc", "delete"}, {}},
        {"select a from orders g|", {"--", "group by", "go"}, {}},
        {"select a from orders order by a g|", {"--", "go"}, {}},
        {"select a from orders order |", {"--", "go"}, {}},
        {"select a from orders order b|", {"--", "by", "--matching tables"}, {}},
        {"delete fr|", {"--", "from", "from"}, {"--"}},
        {"delete from orders |", {"--", "go", "--matching tables"}, {"--", "--matching tables"}},
        {"delete from orders where |", {"--", "go", "--matching table aliases"}, {}},
        {"update |", {"--matching tables"}, {"--matching tables"}},
        {"update orders s|", {"--", "set", "--matching tables"}, {}},
    };
    for (const Case& c : cases) {
        const Built b = build(c.text);
        const std::vector<std::string>& captions = b.list.captions;
        const std::vector<std::string> top(
            captions.begin(), captions.begin() + std::min(c.expectedTop.size(), captions.size()));
        EXPECT_EQ(top, c.expectedTop) << c.text << ": " << joined(captions);
        if (c.titles.empty())
            continue;
        std::vector<std::string> titles;
        std::ranges::copy_if(captions, std::back_inserter(titles),
                             [](const std::string& s) { return isHeaderCaption(s) || s == "on"; });
        EXPECT_EQ(titles, c.titles) << c.text << ": " << joined(captions);
    }
}

// With no typed word or no match, the first header is selected even when a previous caption is
// given; a previous caption that also matches the word wins, as customer_id does for id, while one
// that does not match, such as open_orders for c, is passed over.
TEST(CompletionList, SelectedRow) {
    struct Case {
        const char* text;
        const char* previous;
        const char* selected;
    };
    const Case cases[] = {
        {"select a from orders where |", "", "--matching table aliases"},
        {"select a from orders where |", "orders.customer_id: int", "--matching table aliases"},
        {"select a from orders where i|", "", "in"},
        {"select a from orders where cus|", "", "orders.customer_id: int"},
        {"select a from orders where id|", "", "orders.Id: int"},
        {"select a from orders where id|", "orders.customer_id: int", "orders.customer_id: int"},
        {"select a from orders where su|", "", "substring"},
        {"select a from orders where zzz|", "", "--matching table aliases"},
        {"select a from |", "customers", "--matching tables"},
        {"select a from c|", "customers", "customers"},
        {"select a from c|", "open_orders", "customers"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selected(build(c.text, schema(), c.previous).list), c.selected) << c.text;
}

// The keyword in, typed in full, selects its own row.
TEST(CompletionList, TypedWordThatIsARowIsSelected) {
    const Built b = build("select a from orders where a in|");
    EXPECT_EQ(selected(b.list), "in");
}

// With an empty cache the alias o still maps to orders, which the alert then names; the sections
// are still emitted but hold no rows.
TEST(CompletionList, NoCacheGivesEmptySections) {
    const SchemaCache empty;
    const Built b = build("select a from orders o where o.|", empty);
    EXPECT_EQ(b.list.alert, "table not found: orders");
    EXPECT_EQ(section(b.list, "--matching fields from ref tables"), rows({}));
    EXPECT_EQ(section(build("exec |", empty).list, "--procs"), rows({}));
    EXPECT_EQ(section(build("select * from |", empty).list, "--matching tables"), rows({}));
}

TEST(CompletionList, MatchingOrder) {
    // ordline takes ord from order and line from lines, so the three spellings of order lines
    // match while orders does not.
    const Built b = build("select * from ordline|");
    EXPECT_EQ(section(b.list, "--matching tables"), rows({"order lines", "OrderLines", "order_lines"}));

    const Built li = build("select * from ord_li|");
    EXPECT_EQ(section(li.list, "--matching tables"), rows({"order lines", "OrderLines", "order_lines"}));
    // Successive words only, each giving at least one letter.
    EXPECT_EQ(section(build("select * from lo|").list, "--matching tables"), rows({"line_orders"}));
    // sl finds nothing because no table has a word starting with s followed by one starting with
    // l.
    EXPECT_EQ(section(build("select * from sl|").list, "--matching tables"), rows({}));

    // Beginning with the word, then holding it, then abbreviated by it; each group in cache order.
    const Built ord = build("select * from ord|");
    EXPECT_EQ(section(ord.list, "--matching tables"),
              rows({"orders", "order lines", "OrderLines", "order_lines", "open_orders", "line_orders"}));
    // ol matches order lines through o from order and l from lines; line_orders does not, since
    // its words come in the other order.
    const Built o = build("select * from ol|");
    EXPECT_EQ(section(o.list, "--matching tables"), rows({"order lines", "OrderLines", "order_lines"}));
}

// Columns of a common table expression come from its select list, lower-cased as recent.id and
// without a type, whether reached by alias, by name or among referenced tables; a derived table
// takes the name given by as.
TEST(CompletionList, CommonTableExpressions) {
    const char* cte = "with recent as (select Id, total from orders) ";
    const Built prefix = build(std::string(cte) + "select r.| from recent r");
    EXPECT_TRUE(prefix.list.alert.empty()) << prefix.list.alert;
    EXPECT_EQ(section(prefix.list, "--table fields"), rows({"recent.id", "recent.total"}));

    const Built named = build(std::string(cte) + "select recent.| from recent");
    EXPECT_EQ(section(named.list, "--table fields"), rows({"recent.id", "recent.total"}));

    const Built plain = build(std::string(cte) + "select | from recent r join orders o on 1 = 1");
    EXPECT_EQ(section(plain.list, "--matching fields from ref tables"),
              rows({"orders.Id: int", "orders.customer_id: int", "recent.id", "recent.total"}));

    const Built from = build(std::string(cte) + "select * from rec|");
    EXPECT_EQ(section(from.list, "--matching tables"), rows({"recent"}));

    const Built derived = build("select d.| from (select Id as k from orders) d");
    EXPECT_TRUE(derived.list.alert.empty()) << derived.list.alert;
    EXPECT_EQ(section(derived.list, "--table fields"), rows({"d.k"}));
}

TEST(CompletionList, FunctionsSkipBlankAndCommentLines) {
    // The function rows hold no comment or blank lines, start with count(, and include sin( twice,
    // so repeats are kept.
    const std::vector<std::string> funcs = section(build("select |").list, "--funcs");
    EXPECT_TRUE(std::ranges::none_of(funcs, [](const std::string& f) { return f.find("//") != f.npos; }));
    EXPECT_TRUE(std::ranges::none_of(funcs, [](const std::string& f) { return f.empty(); }));
    EXPECT_EQ(std::ranges::count(funcs, "sin("), 2);
    EXPECT_EQ(funcs.front(), "count(");
}

// A million-character text, two hundred joins and unbalanced brackets or quotes must still produce
// a list, and the short texts one that opens with a header caption.
TEST(CompletionList, BadInputDoesNotBreak) {
    std::string huge(1'000'000, 'a');
    huge[500'000] = ' ';
    huge += " select ( ' [ |";
    const Built big = build(huge);
    EXPECT_FALSE(big.list.captions.empty());

    std::string joins = "select * from orders o0";
    for (int i = 1; i <= 200; ++i)
        joins += " join orders o" + std::to_string(i) + " on o" + std::to_string(i) + ".Id = o0.Id";
    joins += " where o200.|";
    const Built many = build(joins);
    EXPECT_FALSE(many.list.captions.empty());

    for (const char* text : {"select ((((( [[[ from |", "select ))) from orders where ]]] |", "select '|",
                             "select \"a from [x|", "....|", "[[[.]]].|", "~~~|"}) {
        const Built b = build(text);
        EXPECT_FALSE(b.list.captions.empty()) << text;
        EXPECT_TRUE(isHeaderCaption(b.list.captions.front())) << text;
    }
}

// Only rows in the sections of tables, table fields and procedures offer a name, here rows 3, 7
// and 9; headers, keywords, functions and data types do not, and rows -1 and the size, just
// outside the list, give false.
TEST(RowOffersName, NamesLieInTheSectionsOfTablesAliasesColumnsAndProcedures) {
    const std::vector<std::string> captions = {"--",      "order by",  "--matching tables", "orders",
                                               "--funcs", "count(",    "--table fields",    "orders.Id: int",
                                               "--procs", "sp_report", "--data types",      "int"};
    std::vector<int> names;
    for (int row = -1; row <= int(captions.size()); ++row)
        if (rowOffersName(captions, row))
            names.push_back(row);
    EXPECT_EQ(names, (std::vector<int>{3, 7, 9}));
}

} // namespace tessix
