#include "table/fixed_width.h"

#include "util/reporter.h"

#include <algorithm>

namespace tessix {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<size_t> columnStarts(const std::string& line) {
    std::vector<size_t> starts;
    for (size_t i = 1; i < line.size(); ++i) {
        if (!isBlank(line[i]) && isBlank(line[i - 1]))
            starts.push_back(i);
    }
    return starts;
}

} // namespace

void convertFixedWidthToTsv(std::vector<std::string>& lines, Reporter& reporter) {
    auto first =
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return !line.empty(); });
    if (first == lines.end()) {
        reporter.showError("cds: no lines to convert");
        return;
    }
    const std::vector<size_t> starts = columnStarts(*first);
    for (std::string& line : lines) {
        if (line.empty())
            continue;
        // From the last start to the first, so that an insertion does not move the positions still to come.
        for (auto start = starts.rbegin(); start != starts.rend(); ++start)
            line.insert(std::min(*start, line.size()), 1, '\t');
    }
}

} // namespace tessix
