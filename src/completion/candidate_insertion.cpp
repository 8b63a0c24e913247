/*
 * Turns a chosen completion row into inserted text and puts it in the caret line. candidateText
 * derives the text from the row's caption. replaceWordAtCaret then finds the word around the caret
 * and swaps in that text, respelling its table part from the statement's alias entries.
 * wordNamesStatementTable checks the analysed word against the statement's tables and aliases.
 */
#include "completion/candidate_insertion.h"

#include "completion/completion_analysis.h"
#include "completion/completion_list.h"
#include "completion/sql_working_copy.h"
#include "completion/word_lists.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

// Phrases and statement starters are inserted as written.
bool insertedAsWritten(std::string_view text) {
    const auto same = [&](std::string_view phrase) { return equalsIgnoreCase(text, phrase); };
    return std::ranges::any_of(spacedStatements(), same) || std::ranges::any_of(beginStatements(), same);
}

std::string bracketDottedParts(std::string_view text) {
    std::string joined;
    // A part counts as the first one when it begins at the text's first byte, so a leading empty
    // part still gets a "." before the next. "orders." splits into "orders" and "", and the
    // trailing "." is dropped below.
    for (std::string_view part : splitView(text, ".")) {
        if (!joined.empty() || part.data() != text.data())
            joined += '.';
        if (contains(part, " ") && !part.starts_with("["))
            joined.append("[").append(part).append("]");
        else
            joined.append(part);
    }
    if (endsWith(joined, "."))
        joined.pop_back();
    return joined;
}

} // namespace

std::string candidateText(std::string_view caption) {
    if (caption.empty() || isHeaderCaption(caption))
        return {};
    std::string text = trim(caption.substr(0, caption.find(':')));
    if (!insertedAsWritten(text))
        text = bracketDottedParts(text);
    // Brackets are decided before "[space]" turns into a blank, so a part written "a[space]b" is
    // not bracketed.
    return replaceAll(text, "[space]", " ");
}

bool wordNamesStatementTable(const CompletionAnalysis& analysis) {
    const std::string word = typedWordOf(analysis.word).word;
    if (word.empty())
        return false;
    const auto same = [&](std::string_view name) { return equalsIgnoreCase(name, word); };
    if (std::ranges::any_of(analysis.referencedTables, same))
        return true;
    return std::ranges::any_of(analysis.tableAliases, [&](std::string_view entry) {
        const auto [table, alias] = aliasEntryParts(entry);
        return same(table) || same(alias);
    });
}

EditedLine replaceWordAtCaret(std::string_view line, size_t caretColumn, std::string_view candidate,
                              const CompletionAnalysis& analysis) {
    // Zero-based index of the caret; a column of 0 is treated as 1.
    const size_t caret = std::max<size_t>(caretColumn, 1) - 1;
    std::string padded(line);
    if (padded.size() < caret)
        padded.resize(caret, ' ');
    // The markers keep the length, so the word found in the marked copy has the same place in the line.
    const std::string marked = markSpacedStatements(markBrackets(padded));
    size_t start = caret;
    // The word runs both ways from the caret over word characters; only its left part counts as
    // typed.
    while (start > 0 && isSqlWordChar(marked[start - 1]))
        --start;
    size_t end = caret;
    while (end < marked.size() && isSqlWordChar(marked[end]))
        ++end;
    const std::string typed = trim(std::string_view(marked).substr(start, caret - start));
    const size_t typedDot = typed.find('.');
    const std::string typedPrefix = typedDot == std::string::npos ? std::string() : typed.substr(0, typedDot);

    std::string text(candidate);
    const size_t dot = text.find('.');
    const std::string table = dot == std::string::npos ? std::string() : text.substr(0, dot);
    std::string tablePart = table;
    if (!table.empty()) {
        // aliasFromTable gives an empty alias for a table listed without one, so its name stays.
        // Every "table." in the candidate is rewritten, not just the leading one.
        if (const std::string alias = aliasFromTable(analysis, table); !alias.empty()) {
            text = replaceAll(text, table + ".", alias + ".");
            tablePart = alias;
        }
    }
    // With at most one table and no typed prefix, everything up to the first "." goes: "orders.id"
    // becomes "id".
    if (analysis.tableAliases.size() <= 1 && typedPrefix.empty() && dot != std::string::npos)
        text.erase(0, text.find('.') + 1);
    if (!typedPrefix.empty() && !table.empty()) {
        // A table with several aliases (a self join) keeps the one typed.
        const std::string typedTable = tableFromAlias(analysis, typedPrefix);
        if (typedTable != typedPrefix && equalsIgnoreCase(typedTable, table) && text.starts_with(tablePart))
            text.replace(0, tablePart.size(), typedPrefix);
    }

    EditedLine edited;
    // Blank padding is kept left of the word. The new caret column is 1-based and lands just after
    // the inserted text.
    edited.line = padded.substr(0, start) + text + padded.substr(end);
    edited.caretColumn = start + text.size() + 1;
    return edited;
}

} // namespace tessix
