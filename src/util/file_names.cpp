#include "util/file_names.h"

#include <cstdio>
#include <filesystem>

namespace tessix {

namespace {

// Splits a path before the dot of its extension: "dir/a.b.txt" -> {"dir/a.b", ".txt"}. A dot in a folder
// name is not an extension.
std::pair<std::string, std::string> splitExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {path, ""};
    return {path.substr(0, dot), path.substr(dot)};
}

// A dangling symbolic link counts as existing: writing there would follow it.
bool somethingExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

} // namespace

std::string timeStampedFileName(const std::string& name) {
    return timeStampedFileName(name, nowLocal());
}

std::string timeStampedFileName(const std::string& name, DateValue when) {
    auto [stem, extension] = splitExtension(name);
    if (!stem.ends_with("_"))
        stem += "_";
    return stem + formatDateTime(when, "yyyymmdd_hhnnss_zzz") + extension;
}

std::string freeFileName(const std::string& path) {
    if (!somethingExists(path))
        return path;
    const auto [stem, extension] = splitExtension(path);
    for (unsigned number = 1;; ++number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "_%05u", number);
        std::string candidate = stem + digits + extension;
        if (!somethingExists(candidate))
            return candidate;
    }
}

} // namespace tessix
