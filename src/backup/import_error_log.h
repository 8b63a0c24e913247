#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The error log of volume extractions and imports ("importerrors.log" in the settings folder): each entry
// is one line, the local time "yyyy-mm-dd hh:nn:ss", ": " and the text. The file starts with a UTF-8
// byte-order mark and its folder is created when missing.
class ImportErrorLog {
public:
    explicit ImportErrorLog(std::string path) : m_path(std::move(path)) {}

    // Appends one entry; a log without a path keeps nothing. Throws Error when the file cannot be written.
    void append(std::string_view text) const;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace tessix
