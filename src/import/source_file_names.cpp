/*
 * Holds the naming rules for import source files. Date variables in a typed name are filled from a
 * date that may come from the "date" and "dateoffset" switches. Required extensions are checked
 * case-insensitively. A TSV file name can also carry the destination table after ".txt".
 */
#include "import/source_file_names.h"

#include "util/error.h"
#include "util/strings.h"

#include <cctype>
#include <cstdio>

namespace tessix {

namespace {

std::string twoDigits(int number) {
    char text[16];
    // Keeps the last two digits, zero-padded: day 5 gives "05", year 2024 gives "24".
    std::snprintf(text, sizeof text, "%02d", number % 100);
    return text;
}

bool allDigits(std::string_view text) {
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    // Empty text is not counted as digits.
    return !text.empty();
}

std::string_view lastPathComponent(std::string_view fileName) {
    const size_t slash = fileName.find_last_of('/');
    return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

} // namespace

std::string expandDateVariables(std::string_view name, DateValue when) {
    const DateTimeParts parts = decodeDateTime(when);
    // At 2024-03-05, "sales_[yyyy][mm][dd].tsv" becomes "sales_20240305.tsv" and "[d].[m]" becomes
    // "5.3".
    const std::pair<std::string_view, std::string> variables[] = {
        {"[dd]", twoDigits(parts.day)},         {"[d]", std::to_string(parts.day)},
        {"[mm]", twoDigits(parts.month)},       {"[m]", std::to_string(parts.month)},
        {"[yyyy]", std::to_string(parts.year)}, {"[yy]", twoDigits(parts.year)},
        {"[hh]", twoDigits(parts.hour)},        {"[ii]", twoDigits(parts.minute)},
        {"[ss]", twoDigits(parts.second)},
    };
    std::string expanded(name);
    for (const auto& [variable, value] : variables)
        expanded = replaceAll(expanded, variable, value);
    return expanded;
}

DateValue dateOfDateSwitch(std::string_view value) {
    // Slashes become dashes, so "2024/03/05" takes the same path as "2024-03-05".
    std::string normalised = replaceAll(trimView(value), "/", "-");
    // Eight digits are split into the dashed form: "20240305" becomes "2024-03-05".
    if (normalised.size() == 8 && allDigits(normalised))
        normalised = normalised.substr(0, 4) + "-" + normalised.substr(4, 2) + "-" + normalised.substr(6);
    // Only the 10-character form is parsed; any other length falls through to the error.
    if (normalised.size() == 10)
        if (const auto date = parseDateTime(normalised, "yyyy-mm-dd"))
            return *date;
    // The message quotes the value as given, not its normalised form.
    throw Error("invalid date " + std::string(value) + ". Date format= yyyymmdd / yyyy-mm-dd / yyyy/mm/dd");
}

DateValue importFileDate(const std::optional<std::string>& dateSwitch,
                         const std::optional<std::string>& dateOffsetSwitch, DateValue now) {
    // An invalid date switch throws here, before the offset is looked at.
    DateValue when = dateSwitch ? dateOfDateSwitch(*dateSwitch) : now;
    if (dateOffsetSwitch) {
        const auto days = parseInt(*dateOffsetSwitch);
        if (!days)
            throw Error("invalid dateoffset " + *dateOffsetSwitch);
        // The offset is added as days, so "-1" moves the date back by one day.
        when += double(*days);
    }
    return when;
}

void checkTsvExtension(std::string_view fileName) {
    // The name is lowercased first, so ".TSV" and ".Tsv" pass too.
    if (!endsWith(toLowerAscii(fileName), ".tsv"))
        throw Error("File does not have a .TSV extension");
}

void checkXmlExtension(std::string_view fileName) {
    const std::string lower = toLowerAscii(fileName);
    if (!endsWith(lower, ".xml") && !endsWith(lower, ".cds"))
        throw Error("File does not have a .CDS or .XML extension");
}

std::optional<std::string> tableNameOfTsvFileName(std::string_view fileName) {
    const std::string_view name = lastPathComponent(fileName);
    const std::string lower = toLowerAscii(name);
    // Lowercasing ASCII keeps the length, so a position found in `lower` also applies to `name`.
    const size_t txt = lower.find(".txt");
    if (txt == std::string::npos)
        return std::nullopt;
    // "export.txt_orders.tsv" gives "_orders.tsv", then "_orders" once ".tsv" is cut, then
    // "orders" once the "_" is dropped.
    std::string table(name.substr(txt + 4));
    if (endsWith(toLowerAscii(table), ".tsv"))
        table.resize(table.size() - 4);
    if (startsWith(table, "_"))
        table.erase(0, 1);
    // "data.txt" or "data.txt.tsv" leave no name, so no table is given.
    if (trimView(table).empty())
        return std::nullopt;
    return table;
}

} // namespace tessix
