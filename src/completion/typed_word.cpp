#include "completion/completion_list.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

TypedWord typedWordOf(std::string_view wordAtCaret) {
    // A blank inside a bracketed name is written "~": the word loses it, the prefix keeps it so that the
    // name lookups read it as the blank it stands for.
    std::string word(wordAtCaret);
    std::erase_if(word, [](char c) { return c == '[' || c == ']'; });
    while (std::count(word.begin(), word.end(), '.') > 1)
        word.erase(0, word.find('.') + 1);
    TypedWord typed;
    const size_t dot = word.find('.');
    if (dot != std::string::npos) {
        typed.prefix = word.substr(0, dot);
        word.erase(0, dot + 1);
    }
    std::erase(word, '~');
    typed.word = toLowerAscii(word);
    return typed;
}

} // namespace tessix
