/*
 * Reads table and column names out of the re-spaced SQL text for code completion: the common table
 * expressions just before a statement, the derived tables in a FROM clause, and the columns a
 * select list names. Each function first splits its text at blanks into tokens, so it relies on
 * brackets and commas standing as tokens of their own. findCommonTables walks the tokens
 * backwards, pairing brackets with openingOf. derivedTables walks them forwards with its own
 * bracket count. Both hand each table body, rejoined by joined, to selectListColumns for its
 * column names. No state is kept between calls.
 */
#include "completion/statement_tables.h"

#include "completion/sql_working_copy.h"
#include "util/strings.h"

#include <algorithm>
#include <array>

namespace tessix {

namespace {

// Drops the empty pieces the split yields, so only non-empty tokens remain.
std::vector<std::string_view> tokens(std::string_view text) {
    std::vector<std::string_view> found;
    for (std::string_view token : splitView(text, " "))
        if (!token.empty())
            found.push_back(token);
    return found;
}

// A dotted token fails here whatever isSqlWordChar says about '.', so a qualified "t.b" is never
// taken for a single name.
bool isNameToken(std::string_view token) {
    return !token.empty() && std::all_of(token.begin(), token.end(), isSqlWordChar) &&
           std::none_of(token.begin(), token.end(), [](char c) { return c == '.'; });
}

// A name as the query spells it, without brackets and with "~" back to blanks.
std::string columnName(std::string_view token) {
    // Example: "[order~id]" gives "order id".
    std::string name;
    for (char c : token)
        if (c != '[' && c != ']')
            name.push_back(c == '~' ? ' ' : c);
    return name;
}

// The index of the "(" that the ")" at `close` closes, scanning back; npos when the tokens run out.
size_t openingOf(const std::vector<std::string_view>& list, size_t close) {
    // Counts i down from `close` to 0; the "i-- > 0" test keeps the unsigned index from wrapping.
    // A ")" adds one and a "(" takes one away. For "( a ( b ) )" with close 5, depth runs 1, 2, 2,
    // 1, 1, 0 and index 0 is returned.
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        depth += (list[i] == ")") - (list[i] == "(");
        if (depth == 0)
            return i;
    }
    return std::string_view::npos;
}

std::string joined(const std::vector<std::string_view>& list, size_t from, size_t to) {
    // Starts and ends with a blank, so tokens ["select", "a"] give " select a ", and a search for
    // " select " also matches the first and last token.
    std::string text = " ";
    for (size_t i = from; i < to; ++i)
        text.append(list[i]).push_back(' ');
    return text;
}

// Tokens that may follow a derived table's ")" without naming it; the two-word clauses are spelled
// with "#" as the working copies write them.
const std::array<std::string_view, 14> kNotAlias = {"on",       "where",  "join",  "inner",  "left",
                                                    "right",    "outer",  "cross", "full",   "group#by",
                                                    "order#by", "having", "union", "_caret_"};

} // namespace

CommonTableSearch findCommonTables(std::string_view text, bool textStartsAtTop,
                                   std::vector<StatementTable>& tables) {
    // `found` collects the tables front to back while the walk goes back to front. They reach
    // `tables` only on Found, so None and NeedsMoreText leave `tables` unchanged.
    const std::vector<std::string_view> list = tokens(text);
    std::vector<StatementTable> found;
    // Walking back from the statement: ") ... ( as [) columns (] name" and then "," or "with". Below the
    // top of the editor the first token is never taken for "with": joined to what lies above it, it may
    // read otherwise.
    const size_t firstUsable = textStartsAtTop ? 0 : 1;
    size_t at = list.size();
    for (;;) {
        // An empty text ends here with None.
        if (at == 0)
            return found.empty() ? CommonTableSearch::None : CommonTableSearch::NeedsMoreText;
        if (list[at - 1] != ")")
            return CommonTableSearch::None;
        const size_t bodyOpen = openingOf(list, at - 1);
        // Fewer than two tokens before the body's "(" leaves no room for "as" and a name, or the
        // "(" lies above the text.
        if (bodyOpen == std::string_view::npos || bodyOpen < 2)
            return CommonTableSearch::NeedsMoreText;
        if (list[bodyOpen - 1] != "as")
            return CommonTableSearch::None;
        // The body's select list gives the columns unless an explicit column list follows below.
        StatementTable table{{}, selectListColumns(joined(list, bodyOpen + 1, at - 1)), true};
        size_t nameAt = bodyOpen - 2;
        // "name ( a , b ) as ( ... )": the listed names replace the select-list columns.
        if (list[nameAt] == ")") {
            const size_t columnsOpen = openingOf(list, nameAt);
            if (columnsOpen == std::string_view::npos || columnsOpen == 0)
                return CommonTableSearch::NeedsMoreText;
            table.columns.clear();
            // Commas are skipped and every other token becomes a column, so "( [a~b] , c )" gives
            // "a b" and "c".
            for (size_t i = columnsOpen + 1; i < nameAt; ++i)
                if (list[i] != ",")
                    table.columns.push_back(columnName(list[i]));
            nameAt = columnsOpen - 1;
        }
        if (!isNameToken(list[nameAt]))
            return CommonTableSearch::None;
        table.name = columnName(list[nameAt]);
        found.insert(found.begin(), std::move(table));
        // With no usable token left before the name, the joiner lies above the text. Below the
        // top, index 0 is not trusted, so a name at index 1 also asks for more text.
        if (nameAt < firstUsable + 1)
            return CommonTableSearch::NeedsMoreText;
        const std::string_view joiner = list[nameAt - 1];
        if (joiner == "with" || joiner == ";with") {
            tables.insert(tables.end(), found.begin(), found.end());
            return CommonTableSearch::Found;
        }
        if (joiner != ",")
            return CommonTableSearch::None;
        // `at` now stands at the ","; the next pass expects the previous body's ")" right before
        // it.
        at = nameAt - 1;
    }
}

std::vector<std::string> selectListColumns(std::string_view query) {
    const std::vector<std::string_view> list = tokens(query);
    size_t at = 0;
    // Without any select word, `at` ends one past the end, the loop below never runs and the
    // result is empty.
    while (at < list.size() && list[at] != "select" && list[at] != "inner_select")
        ++at;
    ++at;
    if (at < list.size() && (list[at] == "distinct" || list[at] == "all"))
        ++at;
    // "top 10" skips two tokens. For "top ( 10 ) a", `at` stands on "(" and moving it 3 lands on
    // "a"; min keeps it within the list.
    if (at < list.size() && list[at] == "top") {
        at += 1;
        if (at < list.size() && list[at] == "(")
            at = std::min(list.size(), at + 3);
        else
            ++at;
    }
    std::vector<std::string> columns;
    std::vector<std::string_view> item;
    // Examples: "x as c" gives "c", "n = expr" gives "n", and "t.b" gives "b". "count ( * ) n"
    // gives "n" because a ")" comes before the name, and "a b" gives "b". "*", "t.*" and "a + b"
    // give nothing.
    const auto takeItem = [&] {
        if (item.size() >= 2 && item[item.size() - 2] == "as" && isNameToken(item.back()))
            columns.push_back(columnName(item.back()));
        else if (item.size() >= 3 && item[1] == "=" && isNameToken(item[0]))
            columns.push_back(columnName(item[0]));
        else if (item.size() == 1 && item[0].find('*') == std::string_view::npos &&
                 std::all_of(item[0].begin(), item[0].end(), isSqlWordChar))
            columns.push_back(columnName(item[0].substr(item[0].rfind('.') + 1)));
        else if (item.size() >= 2 && isNameToken(item.back()) &&
                 (item[item.size() - 2] == ")" ||
                  std::all_of(item[item.size() - 2].begin(), item[item.size() - 2].end(), isSqlWordChar)))
            columns.push_back(columnName(item.back()));
        item.clear();
    };
    int depth = 0;
    for (; at < list.size(); ++at) {
        const std::string_view token = list[at];
        // A ")" at depth 0 closes a bracket opened before the select list, so it ends the list
        // like "from".
        if (depth == 0 && (token == "from" || token == ")"))
            break;
        // Depth keeps commas inside "coalesce ( a , b )" from splitting an item.
        depth += (token == "(") - (token == ")");
        if (depth == 0 && token == ",")
            takeItem();
        else
            item.push_back(token);
    }
    // The last item has no trailing comma, so it is taken here.
    takeItem();
    // Removes names that came out empty, such as one written "[]".
    std::erase(columns, std::string());
    return columns;
}

std::vector<StatementTable> derivedTables(std::string_view statement) {
    const std::vector<std::string_view> list = tokens(statement);
    std::vector<StatementTable> tables;
    // FROM lasts until a clause word; "set" covers an update's SET clause.
    bool inFrom = false;
    for (size_t at = 0; at < list.size(); ++at) {
        const std::string_view token = list[at];
        if (token == "from")
            inFrom = true;
        else if (token == "where" || token == "group#by" || token == "having" || token == "order#by" ||
                 token == "set" || token == "union")
            inFrom = false;
        if (token != "(")
            continue;
        size_t close = at;
        // Matches forward; with no closing ")", `close` ends at list.size() and the group is never
        // taken as a table.
        for (int depth = 0; close < list.size(); ++close) {
            depth += (list[close] == "(") - (list[close] == ")");
            if (depth == 0)
                break;
        }
        const std::string content = joined(list, at + 1, std::min(close, list.size()));
        const bool fromItem = inFrom && at > 0 &&
                              (list[at - 1] == "from" || list[at - 1] == "join" || list[at - 1] == ",") &&
                              (contains(content, " select ") || contains(content, " inner_select "));
        size_t aliasAt = close + 1;
        if (aliasAt < list.size() && list[aliasAt] == "as")
            ++aliasAt;
        // Example: "from ( select a , b from t ) x join y" gives table "x" with columns "a" and
        // "b".
        if (fromItem && close < list.size() && aliasAt < list.size() && isNameToken(list[aliasAt]) &&
            std::find(kNotAlias.begin(), kNotAlias.end(), list[aliasAt]) == kNotAlias.end())
            tables.push_back({columnName(list[aliasAt]), selectListColumns(content), false});
        // Jumps to the group's ")" so groups nested inside it are never visited; the loop's
        // increment then steps past it.
        at = std::min(close, list.size());
    }
    return tables;
}

} // namespace tessix
