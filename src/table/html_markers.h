#pragma once

#include <string>
#include <string_view>

namespace tessix {

// A reply with the HTML of its HTML-TD tables turned into lines: "<tr bgcolor=aaaaff>" becomes "<tr>",
// "<tr><td>" a line break (so every row starts a line), "<table>" and "</table>" go. Throws Error
// "ASPX error: " + title for a server error page, and "parsing failed. elements table, tr, td still
// present. html=" + the text when table or row tags remain.
std::string cleanHtmlMarkers(std::string_view reply);

} // namespace tessix
