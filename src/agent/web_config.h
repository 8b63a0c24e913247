#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tessix {

inline constexpr std::uint64_t kDefaultMaxRequestBytes = 64ull * 1024 * 1024;

// The agent's settings from the "web.config" of its folder; read on every request.
struct WebConfig {
    // appSettings "use_compression" is exactly "true".
    bool useCompression = false;
    // customErrors mode: "Off", "On" or "RemoteOnly" (the default when the element is missing).
    std::string customErrorsMode = "RemoteOnly";
    // The names of the connectionStrings entries, in order.
    std::vector<std::string> connectionStringNames;
    // appSettings "odbc_driver": the ODBC driver of the main page.
    std::string odbcDriver = "FreeTDS";
    // appSettings "max_request_bytes": the largest request body accepted.
    std::uint64_t maxRequestBytes = kDefaultMaxRequestBytes;
    // appSettings "data_folders", separated by ";": folders besides the agent folder whose database files
    // the SQLite page may open.
    std::vector<std::string> dataFolders;
    // appSettings "export_aliases", "alias=folder" pairs separated by ";": the folders below the agent
    // folder that "tessix export_database <alias>" writes to. The alias "local" (the agent folder itself)
    // is built in.
    std::map<std::string, std::string> exportAliases;

    // True when error pages may name the exception for a caller on this (local or remote) address.
    bool showsErrorDetails(bool localCaller) const;
};

// Reads "web.config" in `folder`; a missing file gives the defaults. Throws Error for malformed XML.
WebConfig readWebConfig(const std::filesystem::path& folder);

} // namespace tessix
