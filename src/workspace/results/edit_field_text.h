#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The text of the "Edit field" box that stands for a NULL cell.
inline constexpr std::string_view kNullCellText = "<NULL>";

// Whether the box's text writes NULL into the cell: only exactly "<NULL>" does; any other text, an empty
// one included, is written as text.
bool isNullCellText(std::string_view text);

// The text with CR LF before every "<", trimmed: one XML tag per line.
std::string formatXmlText(std::string_view text);

} // namespace tessix
