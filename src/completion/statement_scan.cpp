#include "completion/statement_scan.h"

#include "completion/block_comments.h"
#include "completion/editor_lines.h"
#include "completion/sql_working_copy.h"
#include "completion/statement_tables.h"
#include "util/strings.h"

#include <algorithm>
#include <array>

namespace tessix {

namespace {

constexpr std::array<std::string_view, 12> kStatementStarts = {
    " select ", " insert ",   " update ", " delete ", " create ",  " alter ",
    " exec ",   " truncate ", " drop ",   " go ",     " declare ", " use "};
constexpr std::array<std::string_view, 13> kStatementEnds = {
    " select ",   " insert ", " update ", " delete ", " create ",  " alter ", " exec ",
    " truncate ", " drop ",   " union ",  " go ",     " declare ", " use "};
// The words that start a statement at the caret when the caret stands at their start or inside them.
constexpr std::array<std::string_view, 11> kCaretStatementWords = {
    "select", "insert", "update", "delete", "create", "alter", "exec", "truncate", "drop", "declare", "use"};

constexpr size_t npos = std::string_view::npos;

// The start of the last statement word of the text; npos when there is none.
size_t lastStatementStart(std::string_view text) {
    size_t last = npos;
    for (std::string_view word : kStatementStarts)
        if (const size_t at = text.rfind(word); at != npos && (last == npos || at > last))
            last = at;
    return last;
}

// The start of the first word that ends a statement, with its length; npos when there is none.
std::pair<size_t, size_t> firstStatementEnd(std::string_view text) {
    std::pair<size_t, size_t> first{npos, 0};
    for (std::string_view word : kStatementEnds)
        if (const size_t at = text.find(word); at < first.first)
            first = {at, word.size()};
    return first;
}

bool hasCommentMarker(std::string_view text) {
    return text.find("/*") != npos || text.find("*/") != npos;
}

std::string earlierLine(std::string_view line) {
    return toLowerAscii(beforeLineComment(line));
}

// Whether a block comment is open at the start of the `above`-th line above the caret line: the lines
// above it decide, the nearest with a marker first.
bool commentOpenAbove(EditorLines& lines, size_t above) {
    if (!hasCommentMarker(lines.textBeforeAbove(above)))
        return false;
    std::vector<CommentCarry> carries;
    bool open = false;
    for (size_t distance = above + 1;; ++distance) {
        const auto line = lines.above(distance);
        if (!line)
            break;
        const CommentCarry carry = commentCarry(beforeLineComment(*line));
        if (carry.fromOutside == carry.fromInside) {
            open = carry.fromOutside;
            break;
        }
        carries.push_back(carry);
    }
    for (auto carry = carries.rbegin(); carry != carries.rend(); ++carry)
        open = open ? carry->fromInside : carry->fromOutside;
    return open;
}

struct WindowScan {
    StatementScan scan;
    // The lines examined decide the result: more lines above or below could change it.
    bool startSettled = false;
    bool endSettled = false;
};

struct Caret {
    size_t column;
    std::string_view wordLeft;
    std::string_view wordRight;
    // Leave out the lines above that lie wholly in a block comment (never when reading the whole text
    // exactly as it stands, which the tests compare against).
    bool skipCommentedLines;
};

WindowScan scanWindow(EditorLines& lines, size_t above, size_t below, const Caret& caret) {
    WindowScan result;
    StatementScan& scan = result.scan;
    const std::string working = toLowerAscii(markBrackets(lines.line()));
    const size_t cut = std::min(caret.column - 1, working.size());
    std::string left = working.substr(0, cut);
    std::string right = working.substr(cut);
    if (!caret.wordRight.empty()) {
        // The word the caret stands in goes wholly to the right: it starts at the caret.
        const size_t moved = std::min(caret.wordLeft.size(), left.size());
        right.insert(0, left, left.size() - moved);
        left.resize(left.size() - moved);
    }
    left = normaliseSql(left);
    right = normaliseSql(right);
    if (const size_t comment = left.find("--"); comment != npos) {
        left.resize(comment);
        right.clear();
    }
    right.resize(std::min(right.size(), right.find("--")));
    scan.currentLineLeft = left;
    scan.currentLineRight = right;

    bool open = commentOpenAbove(lines, above);
    std::string before = open ? "/* " : "";
    for (size_t distance = above; distance >= 1; --distance) {
        const std::string_view line = beforeLineComment(*lines.above(distance));
        // A line that lies wholly in a block comment is deleted with it whatever it holds; leaving it out
        // keeps a long commented-out block from being re-spaced round after round.
        if (caret.skipCommentedLines && open && line.find("*/") == npos)
            continue;
        const CommentCarry carry = commentCarry(line);
        open = open ? carry.fromInside : carry.fromOutside;
        before += toLowerAscii(line) + " ";
    }
    std::string after;
    for (size_t distance = 1; distance <= below; ++distance)
        after += " " + earlierLine(*lines.below(distance));
    left = normaliseSql(" " + before + left + " ");
    right = normaliseSql(" " + right + after + " ");
    const bool commentMarkerBelow = hasCommentMarker(right) || lines.textAfterBelow(below).find("*/") == npos;

    bool caretInComment = false;
    left = normaliseSql(removeBlockComments(left, caretInComment));
    right = normaliseSql(removeBlockCommentsAfterCaret(right, caretInComment));
    scan.linesLeft = left;
    scan.linesRight = right;

    left = replaceAll(left, "( select", "( inner_select");
    right = replaceAll(right, "( select", "( inner_select");
    scan.word = std::string(caret.wordLeft) + std::string(caret.wordRight);
    if (scan.word == "select" && endsWith(trimView(left), "(")) {
        if (startsWith(right, " select"))
            right.replace(0, 7, " inner_select");
        else
            scan.message = "could not find select at pos1";
        scan.word = "inner_select";
    }

    const size_t start = lastStatementStart(left);
    const bool startsAtCaret = std::find(kCaretStatementWords.begin(), kCaretStatementWords.end(),
                                         scan.word) != kCaretStatementWords.end() &&
                               caret.wordLeft != scan.word;
    const CommonTableSearch tables =
        findCommonTables(std::string_view(left).substr(0, startsAtCaret ? left.size() : start),
                         !lines.above(above + 1), scan.commonTables);
    // A statement word that opens the examined text might follow a "(" above it, which makes it a
    // sub-query's; one further in is the statement's start whatever lies above.
    result.startSettled = start != npos && start > 0 && tables != CommonTableSearch::NeedsMoreText;
    if (startsAtCaret) {
        left.clear();
        right = trim(right);
    }

    const auto [end, endLength] = firstStatementEnd(right);
    result.endSettled = commentMarkerBelow && end != npos && end + endLength < right.size();
    if (end != npos)
        right.resize(end + 1);
    if (!startsAtCaret)
        left = start == npos ? std::string() : left.substr(start);
    scan.statementLeft = normaliseSql(left);
    scan.statementRight = normaliseSql(right);
    return result;
}

} // namespace

StatementScan scanStatement(const EditorText& editor, std::string_view wordLeft, std::string_view wordRight) {
    EditorLines lines(editor.text, std::max<size_t>(editor.caretLine, 1) - 1);
    const Caret caret{std::max<size_t>(editor.caretColumn, 1), wordLeft, wordRight, !editor.wholeText};
    size_t above = 0;
    size_t below = 0;
    if (editor.wholeText) {
        while (lines.above(above + 1))
            ++above;
        while (lines.below(below + 1))
            ++below;
    }
    for (;;) {
        WindowScan window = scanWindow(lines, above, below, caret);
        const bool growUp = !window.startSettled && lines.above(above + 1);
        const bool growDown = !window.endSettled && lines.below(below + 1);
        if (!growUp && !growDown)
            return std::move(window.scan);
        // Doubling keeps the lines examined in all rounds within a small multiple of the statement's.
        if (growUp)
            for (size_t wanted = std::max<size_t>(2 * above, 1); above < wanted && lines.above(above + 1);)
                ++above;
        if (growDown)
            for (size_t wanted = std::max<size_t>(2 * below, 1); below < wanted && lines.below(below + 1);)
                ++below;
    }
}

} // namespace tessix
