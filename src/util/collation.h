#pragma once

#include <string>
#include <string_view>

namespace tessix {

// A key whose byte order is the order of the texts by the user's collation (LC_COLLATE), letter case
// ignored: compare keys with < instead of comparing the texts, so a sort collates each text once. A NUL byte
// ends the text.
std::string caselessCollationKey(std::string_view text);

} // namespace tessix
