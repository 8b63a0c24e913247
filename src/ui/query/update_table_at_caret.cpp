/*
 * Picks the table that a result grid's edits go to by running the completion analysis over the
 * editor and matching the names it finds against the schema cache.
 */
#include "ui/query/update_table_at_caret.h"

#include "project/schema_cache.h"
#include "ui/completion/editor_analysis.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

std::string updateTableAtCaret(const SqlEditor& editor, const SchemaCache& cache) {
    CompletionAnalysis analysis;
    analyseEditor(editor, cache, analysis);
    std::vector<std::string> tables;
    // Names that are not a cached table or view are skipped; found ones take the cache's spelling.
    for (const std::string& word : analysis.referencedTables) {
        const int found = cache.findTableOrView(word);
        if (found >= 0)
            tables.push_back(cache.objects()[size_t(found)].objectName);
    }
    if (tables.empty())
        return {};
    // Names are compared lower-cased, so "orders" comes before "Users"; among equal names the
    // first one found wins.
    return *std::min_element(tables.begin(), tables.end(), [](const std::string& a, const std::string& b) {
        return toLowerAscii(a) < toLowerAscii(b);
    });
}

} // namespace tessix
