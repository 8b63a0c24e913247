/*
 * Reads and edits "key=value;" connection strings. Keys are found case-insensitively in a
 * lower-cased copy, and each value runs to the next ";". The server is taken from "data source="
 * and the catalog from "initial catalog=". setCatalogInConnectionString rebuilds the string so
 * that it ends with exactly one catalog item, and sameServerAndDatabase compares two strings by
 * those two values.
 */
#include "project/connection_string.h"

#include "util/strings.h"

namespace tessix {

namespace {

constexpr std::string_view kDataSource = "data source=";
constexpr std::string_view kInitialCatalog = "initial catalog=";

// The value that starts at `valueStart` and runs to the next ";" (or the end).
std::string_view itemValue(std::string_view text, size_t valueStart) {
    // When no ";" follows, the length becomes npos, so the value runs to the end of the text.
    const size_t end = text.find(';', valueStart);
    return text.substr(valueStart, end == std::string_view::npos ? std::string_view::npos : end - valueStart);
}

std::string trimOneTrailingSemicolon(std::string_view text) {
    std::string result = trim(text);
    if (endsWith(result, ";"))
        result.pop_back();
    return result;
}

} // namespace

std::string serverFromConnectionString(std::string_view connectionString) {
    // The server is cut from this lower-cased copy, so the result is lower-case too.
    const std::string lower = toLowerAscii(connectionString);
    const size_t hit = lower.find(kDataSource);
    if (hit == std::string::npos)
        return {};
    return trim(itemValue(lower, hit + kDataSource.size()));
}

std::string databaseFileFromConnectionString(std::string_view connectionString) {
    if (!contains(connectionString, "="))
        return trim(connectionString);
    // toLowerAscii keeps the length, so the offset found in the lower-cased copy also fits the
    // original text, and the file name keeps its letter case.
    const size_t hit = toLowerAscii(connectionString).find(kDataSource);
    if (hit == std::string::npos)
        return {};
    return trim(itemValue(connectionString, hit + kDataSource.size()));
}

std::string catalogFromConnectionString(std::string_view connectionString) {
    // rfind takes the last catalog item, and the value is returned without trimming.
    const size_t hit = toLowerAscii(connectionString).rfind(kInitialCatalog);
    if (hit == std::string::npos)
        return {};
    return std::string(itemValue(connectionString, hit + kInitialCatalog.size()));
}

std::string setCatalogInConnectionString(std::string_view connectionString, std::string_view catalog) {
    // Example: "Data Source=s;Initial Catalog=a;" with "b" becomes "Data Source=s;Initial
    // Catalog=a" here. The ";" added below lets the find succeed even for a last item. The erase
    // removes "Initial Catalog=a;", the trim leaves "Data Source=s", and the result is "Data
    // Source=s;Initial Catalog=b".
    std::string result = trimOneTrailingSemicolon(connectionString);
    const size_t hit = toLowerAscii(result).find(kInitialCatalog);
    if (hit != std::string::npos) {
        result += ';';
        const size_t itemEnd = result.find(';', hit);
        result.erase(hit, itemEnd - hit + 1);
        result = trimOneTrailingSemicolon(result);
    }
    return result + ";Initial Catalog=" + std::string(catalog);
}

bool sameServerAndDatabase(std::string_view first, std::string_view second) {
    return equalsIgnoreCase(trim(serverFromConnectionString(first)),
                            trim(serverFromConnectionString(second))) &&
           equalsIgnoreCase(trim(catalogFromConnectionString(first)),
                            trim(catalogFromConnectionString(second)));
}

} // namespace tessix
