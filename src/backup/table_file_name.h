#pragma once

#include <string>
#include <string_view>

namespace tessix {

// A table name as part of a file name: a table may be called anything, so "/" (and NUL) become "_" and
// the file always stays in the folder it is written to.
std::string tableFileNamePart(std::string_view table);

} // namespace tessix
