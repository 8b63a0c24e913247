#include "project/file_times.h"

#include <cmath>
#include <ctime>
#include <sys/stat.h>

namespace tessix {

namespace {
constexpr double kSecondsPerDay = 86400.0;
constexpr double kUnixEpochDay = 25569.0; // 1970-01-01 as a date value
} // namespace

DateValue fileModificationTime(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    std::tm local{};
    const time_t seconds = info.st_mtim.tv_sec;
    if (!::localtime_r(&seconds, &local))
        return 0;
    const double localSeconds = double(seconds) + double(local.tm_gmtoff) + info.st_mtim.tv_nsec / 1e9;
    return kUnixEpochDay + localSeconds / kSecondsPerDay;
}

bool timesDiffer(DateValue first, DateValue second) {
    // A date value carries about a microsecond of rounding, so two file times exactly two seconds apart
    // could come out just under two seconds; the gap is counted in whole milliseconds.
    const long long milliseconds = std::llround(std::fabs(first - second) * kSecondsPerDay * 1000.0);
    return milliseconds >= 2000 && !(milliseconds > 3598000 && milliseconds < 3602000);
}

bool isFileChangedSince(const std::filesystem::path& path, DateValue recorded) {
    const DateValue current = fileModificationTime(path);
    return current != 0 && timesDiffer(current, recorded);
}

} // namespace tessix
