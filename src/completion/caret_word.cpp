/*
 * Reads the caret line into the word fields of the analysis. The line is first copied with its
 * markers in place and lower-cased; the marks keep the length, so offsets in the copy match the
 * line. If a literal is open before the caret, analysis stops. Otherwise the word is taken on both
 * sides of the caret, and the characters next to it are described from the unchanged line.
 */
#include "completion/caret_word.h"

#include "completion/completion_analysis.h"
#include "completion/sql_working_copy.h"
#include "util/strings.h"

namespace tessix {

bool endsInString(std::string_view text) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\'')
            continue;
        // A doubled quote inside a literal is skipped as one character. "'it''s" is still open;
        // outside a literal, "''" opens and closes an empty one.
        if (inString && i + 1 < text.size() && text[i + 1] == '\'')
            ++i;
        else
            inString = !inString;
    }
    return inString;
}

std::string describeChar(std::string_view line, size_t index) {
    if (index >= line.size())
        return "#0";
    const char c = line[index];
    // The byte is read as unsigned, so bytes above 127 show as 128 to 255.
    return std::string(1, c) + " - #" + std::to_string(int(static_cast<unsigned char>(c)));
}

bool analyseCaretWord(std::string_view line, size_t caretColumn, CompletionAnalysis& analysis) {
    analysis.word.clear();
    analysis.wordLeft.clear();
    analysis.wordRight.clear();
    // On this path previousChar and nextChar keep their earlier values.
    if (line.empty() || caretColumn > line.size() + 1) {
        // No text at the caret, so no literal either; a flag left from an earlier run would keep the
        // completion away from an empty line.
        analysis.inString = false;
        return true;
    }
    const std::string working = toLowerAscii(markSpacedStatements(markBrackets(line)));
    // The column counts from 1 and includes no character at the caret itself, so the caret index
    // is column - 1, clamped to the line end.
    const size_t caret = std::min(caretColumn - 1, working.size());
    analysis.inString = endsInString(std::string_view(working).substr(0, caret));
    if (analysis.inString)
        return false;
    size_t right = caret;
    while (right < working.size() && isSqlWordChar(working[right]))
        ++right;
    size_t left = caret;
    while (left > 0 && isSqlWordChar(working[left - 1]))
        --left;
    analysis.wordLeft = working.substr(left, caret - left);
    analysis.wordRight = working.substr(caret, right - caret);
    analysis.word = analysis.wordLeft + analysis.wordRight;
    // The display characters come from the original line, so their case is kept.
    analysis.previousChar = caret == 0 ? "#0" : describeChar(line, caret - 1);
    analysis.nextChar = describeChar(line, caret);
    return true;
}

} // namespace tessix
