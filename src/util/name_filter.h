#pragma once

#include <string_view>

namespace tessix {

// The object and project filter: the filter text is split at blanks into lower-cased words; a candidate
// matches when it contains every word, except that a word starting with "-" excludes candidates containing
// the rest of it. Compared in lower case; an empty filter matches everything, a lone "-" excludes nothing.
bool matchesNameFilter(std::string_view filterText, std::string_view candidate);

} // namespace tessix
