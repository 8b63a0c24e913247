#include "completion/statement_as_written.h"

#include "completion/completion_analysis.h"
#include "completion/editor_lines.h"
#include "util/strings.h"

#include <vector>

namespace tessix {

namespace {

// Characters the analysis adds, drops or turns into others while it re-spaces and marks its copy: blanks,
// "~" (a blank in brackets) and "#" (the blank of "order#by").
bool isLayout(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '~' || c == '#';
}

// Walks a text outside its comments ("--" to the end of the line, "/*" to "*/"), as the analysis reads it.
class CommentWalker {
public:
    // Whether the character at `at` lies in a comment; called for each index in turn.
    bool inComment(std::string_view text, size_t at) {
        if (m_state == State::Line) {
            if (text[at] == '\n' || text[at] == '\r')
                m_state = State::Code;
            return m_state == State::Line;
        }
        if (m_state == State::Block) {
            if (m_closing) {
                m_closing = false;
                m_state = State::Code;
            } else if (text.substr(at, 2) == "*/") {
                m_closing = true;
            }
            return true;
        }
        if (text.substr(at, 2) == "--")
            m_state = State::Line;
        else if (text.substr(at, 2) == "/*")
            m_state = State::Block;
        return m_state != State::Code;
    }

private:
    enum class State { Code, Line, Block };
    State m_state = State::Code;
    bool m_closing = false;
};

// The text's characters that are neither comment nor layout, lower-cased, each with its index in the text.
struct Skeleton {
    std::string characters;
    std::vector<size_t> positions;
};

Skeleton skeletonOf(std::string_view text) {
    Skeleton skeleton;
    CommentWalker walker;
    for (size_t at = 0; at < text.size(); ++at) {
        if (walker.inComment(text, at) || isLayout(text[at]))
            continue;
        skeleton.characters += lowerAscii(text[at]);
        skeleton.positions.push_back(at);
    }
    return skeleton;
}

std::string layoutFree(std::string_view text) {
    std::string result;
    for (char c : text)
        if (!isLayout(c))
            result += lowerAscii(c);
    return result;
}

size_t caretOffset(const EditorText& editor) {
    const EditorLines lines(editor.text, std::max<size_t>(editor.caretLine, 1) - 1);
    return lines.textBeforeAbove(0).size() +
           std::min(std::max<size_t>(editor.caretColumn, 1) - 1, lines.line().size());
}

} // namespace

std::string statementAsWritten(const EditorText& editor, const CompletionAnalysis& analysis) {
    const std::string wanted = layoutFree(replaceAll(analysis.statement, "inner_select", "select"));
    if (wanted.empty())
        return {};
    const Skeleton skeleton = skeletonOf(editor.text);
    const size_t caret = caretOffset(editor);
    const size_t caretIndex =
        size_t(std::lower_bound(skeleton.positions.begin(), skeleton.positions.end(), caret) -
               skeleton.positions.begin());
    // The occurrence the caret stands in; else the last one before the caret; else the first.
    size_t chosen = std::string::npos;
    for (size_t at = skeleton.characters.find(wanted); at != std::string::npos;
         at = skeleton.characters.find(wanted, at + 1)) {
        if (at > caretIndex) {
            if (chosen == std::string::npos)
                chosen = at;
            break;
        }
        chosen = at;
        if (caretIndex <= at + wanted.size())
            break;
    }
    if (chosen == std::string::npos)
        return {};
    const size_t begin = skeleton.positions[chosen];
    const size_t end = skeleton.positions[chosen + wanted.size() - 1] + 1;
    std::string statement(editor.text.substr(begin, end - begin));
    CommentWalker walker;
    for (size_t at = 0; at < statement.size(); ++at)
        if (walker.inComment(statement, at) && statement[at] != '\n' && statement[at] != '\r')
            statement[at] = ' ';
    return statement;
}

} // namespace tessix
