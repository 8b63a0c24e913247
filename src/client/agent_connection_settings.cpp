/*
 * Reads the server name out of an SQL Server style connection string.
 */
#include "client/agent_connection_settings.h"

#include "util/strings.h"

#include <string_view>

namespace tessix {

std::string AgentConnectionSettings::serverName() const {
    constexpr std::string_view kDataSource = "data source=";
    std::string lower = toLowerAscii(mssqlConnectionString);
    std::string_view rest = lower;
    // Without a "data source=" key, the text before the first ";" of the whole lower-cased string
    // is returned.
    if (size_t at = rest.find(kDataSource); at != std::string_view::npos)
        rest = rest.substr(at + kDataSource.size());
    return trim(rest.substr(0, rest.find(';')));
}

} // namespace tessix
