/*
 * Reads the agent's settings from web.config with pugixml. It starts from WebConfig's defaults and
 * overwrites only what the file sets. It also decides, from the customErrors mode, whether error
 * details may be shown.
 */
#include "agent/web_config.h"

#include "agent/shared_routines.h"
#include "util/error.h"
#include "util/strings.h"

#include <pugixml.hpp>

namespace tessix {

bool WebConfig::showsErrorDetails(bool localCaller) const {
    // "Off" shows details to everyone, and "RemoteOnly" only to local callers. Any other mode,
    // such as "On", shows none.
    if (equalsIgnoreCase(customErrorsMode, "Off"))
        return true;
    return localCaller && equalsIgnoreCase(customErrorsMode, "RemoteOnly");
}

WebConfig readWebConfig(const std::filesystem::path& folder) {
    WebConfig config;
    auto file = findFileIgnoringCase(folder, "web.config");
    if (!file)
        return config;

    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(file->c_str());
    // A missing file gives the defaults, but a file that fails to parse is an error.
    if (!parsed)
        throw Error("Configuration Error: " + std::string(parsed.description()) + " in web.config");
    pugi::xml_node configuration = document.child("configuration");

    for (pugi::xml_node add : configuration.child("appSettings").children("add")) {
        std::string key = add.attribute("key").value();
        std::string value = add.attribute("value").value();
        if (key == "use_compression")
            config.useCompression = value == "true";
        else if (key == "odbc_driver" && !value.empty())
            config.odbcDriver = value;
        else if (key == "max_request_bytes") {
            auto bytes = parseInt(value);
            // Zero, negative and non-numeric values are rejected rather than left at the default.
            if (!bytes || *bytes <= 0)
                throw Error("Configuration Error: max_request_bytes must be a positive number of bytes");
            config.maxRequestBytes = static_cast<std::uint64_t>(*bytes);
        } else if (key == "data_folders") {
            // A repeated data_folders key adds to the list. Empty entries, such as from ";;", are
            // skipped.
            for (const std::string& folder : split(value, ';'))
                if (!trim(folder).empty())
                    config.dataFolders.push_back(trim(folder));
        } else if (key == "export_aliases") {
            for (const std::string& pair : split(value, ';')) {
                if (trim(pair).empty())
                    continue;
                std::size_t equals = pair.find('=');
                if (equals == std::string::npos)
                    throw Error("Configuration Error: export_aliases needs alias=folder pairs");
                // A later alias with the same name replaces the earlier folder.
                config.exportAliases[trim(pair.substr(0, equals))] = trim(pair.substr(equals + 1));
            }
        }
    }
    for (pugi::xml_node entry : configuration.child("connectionStrings").children()) {
        std::string element = entry.name();
        // "clear" discards the names listed so far, so only "add" entries after it count; other
        // elements are ignored.
        if (element == "clear")
            config.connectionStringNames.clear();
        else if (element == "add")
            config.connectionStringNames.push_back(entry.attribute("name").value());
    }
    pugi::xml_node customErrors = configuration.child("system.web").child("customErrors");
    // A mode attribute that is present but empty sets an empty mode, for which showsErrorDetails
    // returns false.
    if (customErrors && customErrors.attribute("mode"))
        config.customErrorsMode = customErrors.attribute("mode").value();
    return config;
}

} // namespace tessix
