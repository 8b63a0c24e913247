/*
 * Lists the time-stamped history copies of a DDL file and turns file times into the labels of the
 * compare window. savedText joins a caption either with "not found" or with the file name and an
 * age from fileAgeText. A difference of two DateValues counts days, so it is scaled to
 * milliseconds before being split into units.
 */
#include "workspace/compare/ddl_history.h"

#include "project/file_times.h"
#include "util/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace tessix {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

std::string savedText(const std::string& caption, const std::filesystem::path& file, DateValue now) {
    const DateValue time = fileModificationTime(file);
    // A time of 0 is treated as no file.
    if (time == 0)
        return caption + "not found";
    return caption + file.filename().string() + ", saved " + fileAgeText(time, now);
}

} // namespace

std::vector<std::string> ddlHistoryNames(const std::filesystem::path& ddlFile) {
    const std::string prefix = ddlFile.stem().string() + "_";
    const std::string extension = ddlFile.extension().string();
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a missing folder yields an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(ddlFile.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        // The length check rejects a name that is only the prefix and the extension: for
        // "ddl.sql", "ddl_.sql" is 8 characters, which is not more than 4 + 4.
        if (name.size() > prefix.size() + extension.size() && startsWith(name, prefix) &&
            endsWith(name, extension) && !contains(name, ".last.") && entry.is_regular_file(error))
            names.push_back(name);
    }
    // Descending byte order puts the largest stamp first, and that is the newest one as long as
    // the stamps sort by time.
    std::sort(names.rbegin(), names.rend());
    return names;
}

std::string fileAgeText(DateValue fileTime, DateValue now) {
    // Whole milliseconds first: a day fraction of exactly 2h 5m is a hair below it as a double.
    const std::int64_t seconds = std::llround((now - fileTime) * kMillisecondsPerDay) / 1000;
    // The units are split from the absolute value, so a future time gives the same text as a past
    // one, only without " ago".
    std::int64_t left = seconds < 0 ? -seconds : seconds;
    const std::int64_t days = left / 86400;
    left %= 86400;
    const std::int64_t hours = left / 3600;
    left %= 3600;
    const std::int64_t minutes = left / 60;
    // Example: 7500 seconds gives 0 days, then 2 hours with 300 left, then 5 minutes with 0 left;
    // the zero units are skipped, leaving "2h 5m".
    const std::int64_t rest = left % 60;
    std::string text;
    for (const auto& [value, unit] :
         {std::pair{days, "d "}, std::pair{hours, "h "}, std::pair{minutes, "m "}})
        if (value > 0)
            text += std::to_string(value) + unit;
    // The seconds are written when they are nonzero or when every other unit was zero, so a
    // difference of zero reads "0s" and gets no " ago".
    if (rest > 0 || text.empty())
        text += std::to_string(rest) + "s";
    text = trim(text);
    return seconds > 0 ? text + " ago" : text;
}

std::string lastDdlText(const std::filesystem::path& ddlFile, DateValue now) {
    return savedText("Last DDL: ", ddlFile, now);
}

std::string historyFileText(const std::filesystem::path& historyFile, DateValue now) {
    return savedText("History file: ", historyFile, now);
}

} // namespace tessix
