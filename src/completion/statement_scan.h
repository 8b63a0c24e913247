#pragma once

#include "completion/completion_analysis.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The statement around the caret, found in the lower-cased, re-spaced copy of the editor text.
struct StatementScan {
    std::string currentLineLeft;
    std::string currentLineRight;
    std::string linesLeft;
    std::string linesRight;
    std::string statementLeft;
    std::string statementRight;
    // The word at the caret; "inner_select" when the caret is on the "select" of a sub-query.
    std::string word;
    std::string message;
    std::vector<StatementTable> commonTables;
};

// Splits the caret line at the caret, adds the lines above and below, removes comments and cuts the text
// to the statement around the caret: from the last statement word before the caret (" select ",
// " insert ", ..., " go ", " declare ", " use ") up to the first after it (those and " union ").
// `wordLeft` and `wordRight` are the parts of the word at the caret. Unless the editor asks for the whole
// text, only the lines from the statement's start to its end are examined, with the same result.
StatementScan scanStatement(const EditorText& editor, std::string_view wordLeft, std::string_view wordRight);

} // namespace tessix
