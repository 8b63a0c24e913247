#include "completion/block_comments.h"

#include <algorithm>

namespace tessix {

bool isCaretInComment(std::string_view textBeforeLine, std::string_view caretLine, size_t caretColumn) {
    const std::string_view upToCaret = caretLine.substr(0, std::min(caretColumn, caretLine.size()));
    if (upToCaret.find("--") != std::string_view::npos)
        return true;
    // The nearest line with a marker decides, and in it the later of its last "/*" and its last "*/".
    for (std::string_view text : {upToCaret, textBeforeLine}) {
        const size_t open = text.rfind("/*");
        const size_t close = text.rfind("*/");
        if (open != std::string_view::npos || close != std::string_view::npos)
            return close == std::string_view::npos || (open != std::string_view::npos && close < open);
    }
    return false;
}

std::string removeBlockComments(std::string_view text, bool& endsInComment) {
    std::string kept;
    kept.reserve(text.size());
    endsInComment = false;
    for (size_t at = 0;;) {
        const size_t open = text.find("/*", at);
        if (open == std::string_view::npos) {
            kept.append(text.substr(at));
            return kept;
        }
        kept.append(text.substr(at, open - at));
        const size_t close = text.find("*/", open + 2);
        if (close == std::string_view::npos) {
            endsInComment = true;
            return kept;
        }
        at = close + 2;
    }
}

std::string removeBlockCommentsAfterCaret(std::string_view text, bool caretInComment) {
    size_t close = text.find("*/");
    if (close == std::string_view::npos && caretInComment)
        close = text.size();
    if (close != std::string_view::npos && text.substr(0, close).find("/*") == std::string_view::npos)
        text.remove_prefix(std::min(close + 2, text.size()));
    bool open = false;
    return removeBlockComments(text, open);
}

CommentCarry commentCarry(std::string_view line) {
    // A line without "*" can neither open nor close a comment, so the defaults (stay outside, stay
    // inside) hold.
    if (line.find('*') == std::string_view::npos)
        return {};
    CommentCarry carry;
    removeBlockComments(line, carry.fromOutside);
    // The opener put in front stands for a comment already open at the line's start.
    removeBlockComments("/* " + std::string(line), carry.fromInside);
    return carry;
}

} // namespace tessix
