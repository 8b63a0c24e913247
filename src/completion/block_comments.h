#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The caret stands in a comment: the caret line up to and including the character at the caret holds
// "--", or the last "/*" or "*/" in that text and the lines above it is a "/*". `textBeforeLine` is the
// editor text above the caret line; the column counts from 1.
bool isCaretInComment(std::string_view textBeforeLine, std::string_view caretLine, size_t caretColumn);

// A text with every block comment deleted: from the first "/*" to the end of the first "*/" after it, then
// on from there (a "/" and a "*" that a deletion brings together stay text, so that each line carries a
// comment on to the next by itself). A comment left open runs to the end of the text and sets
// `endsInComment`.
std::string removeBlockComments(std::string_view text, bool& endsInComment);

// The text right of the caret with its comments deleted. When no "/*" comes before its first "*/" (or,
// with the caret in an open comment, before its end), everything up to that point still belongs to the
// comment the caret stands in and is dropped first.
std::string removeBlockCommentsAfterCaret(std::string_view text, bool caretInComment);

// How one line, joined to the text above it, carries an open block comment on: whether a comment is open
// at its end when none was at its start, and when one was.
struct CommentCarry {
    bool fromOutside = false;
    bool fromInside = true;
};
CommentCarry commentCarry(std::string_view line);

} // namespace tessix
