#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessix {

using ConnectionStringEntries = std::vector<std::pair<std::string, std::string>>;

// The key=value entries of a connection string separated by ";"; keys trimmed, values trimmed and freed of
// enclosing single or double quotes (a doubled quote inside stands for one).
ConnectionStringEntries parseConnectionString(std::string_view text);

// The value of the first entry whose key equals one of `keys` (ASCII case ignored).
std::optional<std::string> connectionStringValue(const ConnectionStringEntries& entries,
                                                 std::initializer_list<std::string_view> keys);

} // namespace tessix
