#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class SchemaCache;
struct CompletionAnalysis;

// The word being typed, as the list filters by it: the word at the caret without "[", "]" and "~"; while it
// holds more than one ".", everything up to its first "." goes; the part after its last "." (or the whole
// word), lower-cased, is the word, and with exactly two dotted parts left the first is the prefix.
struct TypedWord {
    std::string word;
    std::string prefix;
};
TypedWord typedWordOf(std::string_view wordAtCaret);

// A row that begins with "--" is a section title ("--funcs", "--", ...) and is never inserted.
bool isHeaderCaption(std::string_view caption);

// The row lies in a section of names (tables, views, procedures, aliases, columns) rather than keywords,
// starters, functions or data types.
bool rowOffersName(const std::vector<std::string>& captions, int row);

struct CompletionList {
    std::vector<std::string> captions;
    // The row to select (shown in the middle of the list); -1 when the list is empty.
    int selectedRow = -1;
    // "table not found: NAME" when the typed prefix is neither a cached table or view nor an alias of one
    // (nor a table the statement defines); the prefix is then ignored. Empty otherwise.
    std::string alert;
};

// Builds the completion list from an analysis that has just run on the editor, and chooses its selected
// row (`previouslySelected` is the caption selected before the rebuild, empty when none). Sets the
// analysis's leftStatement, showWithoutWord and hideWhileNaming. Beside the cache's tables, the common table
// expressions and derived tables of the statement are offered with the columns their select lists name.
// Within a section, names that begin with the typed word come first, then names that hold it, then names
// whose words it abbreviates ("ordline" finds "OrderLines").
CompletionList buildCompletionList(CompletionAnalysis& analysis, const SchemaCache& cache,
                                   std::string_view previouslySelected);

} // namespace tessix
