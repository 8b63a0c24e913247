/*
 * Test helpers for the completion tests. CaretText splits a text written with a caret mark into
 * the plain text and the caret's one-based line and column. smallSchema fills a cache with a few
 * objects, four fields and one key, and analyse runs analyseSql on a marked text against a cache.
 */
#pragma once

#include "completion/completion_analysis.h"
#include "project/schema_cache.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tessix {

// An editor text written with "|" where the caret stands (the first "|"; the caret sits before the
// character it replaces).
struct CaretText {
    explicit CaretText(std::string_view written) {
        const size_t caret = written.find('|');
        text = std::string(written.substr(0, caret)) + std::string(written.substr(caret + 1));
        const std::string_view before = written.substr(0, caret);
        const size_t lineStart = before.find_last_of('\n');
        line = size_t(std::count(before.begin(), before.end(), '\n')) + 1;
        column = caret - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    }
    EditorText editor(bool wholeText = false) const { return {text, line, column, {}, wholeText}; }

    std::string text;
    size_t line = 1;
    size_t column = 1;
};

// A few tables, a view and a procedure, with columns.
inline SchemaCache smallSchema() {
    SchemaCache cache;
    // Tables have kind T, the view V and the procedure SP; only orders and customers get columns,
    // and only orders gets a key.
    for (const char* table : {"orders", "customers", "order lines", "t", "u"})
        cache.addObject({"T", table});
    cache.addObject({"V", "open_orders"});
    cache.addObject({"SP", "sp_report"});
    cache.addField({"orders", "Id", "int"});
    cache.addField({"orders", "customer_id", "int"});
    cache.addField({"customers", "Id", "int"});
    cache.addField({"customers", "orders_id", "int"});
    cache.addPrimaryKey({"orders", "Id"});
    return cache;
}

inline CompletionAnalysis analyse(std::string_view written, const SchemaCache& cache = smallSchema(),
                                  bool wholeText = false) {
    const CaretText caret(written);
    CompletionAnalysis analysis;
    analyseSql(caret.editor(wholeText), cache, analysis);
    return analysis;
}

} // namespace tessix
