#include "workspace/browser/objects_panel_keys.h"

#include "util/utf8.h"

namespace tessix {
namespace {

bool appendsToFilter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '[' ||
           c == ']' || c == '_' || c == ' ' || c == '-';
}

// The start of the last UTF-8 character: continuation bytes are 10xxxxxx.
size_t lastCharacterStart(const std::string& text) {
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

} // namespace

FilterKey filterKeyOf(char32_t typed, bool backspace, bool control) {
    if (backspace)
        return control ? FilterKey::Clear : FilterKey::Backspace;
    // Control with a letter is a shortcut (Ctrl+C copies the selected object), not text.
    if (control || !appendsToFilter(typed))
        return FilterKey::None;
    return FilterKey::Append;
}

std::string applyFilterKey(std::string filter, FilterKey key, char32_t typed) {
    switch (key) {
    case FilterKey::Append:
        appendUtf8(filter, typed);
        break;
    case FilterKey::Backspace:
        if (!filter.empty())
            filter.erase(lastCharacterStart(filter));
        break;
    case FilterKey::Clear:
        filter.clear();
        break;
    case FilterKey::None:
        break;
    }
    return filter;
}

} // namespace tessix
