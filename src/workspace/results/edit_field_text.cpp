/*
 * Recognises the exact NULL marker text, and breaks XML before each "<" so each tag gets its own
 * line.
 */
#include "workspace/results/edit_field_text.h"

#include "util/strings.h"

namespace tessix {

bool isNullCellText(std::string_view text) {
    return text == kNullCellText;
}

std::string formatXmlText(std::string_view text) {
    return trim(replaceAll(text, "<", std::string(kCrLf) + "<"));
}

} // namespace tessix
