/*
 * Reads the parts of one column line of a table's text: its name up to the first blank, its type
 * up to the first attribute word, whether it is NOT NULL, and its definition without collation.
 * sameColumnShape builds on columnType and columnIsNotNull, and primaryKeyOf picks the key line
 * out of a table's whole list of lines.
 */
#include "compare/column_line.h"

#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

// Marks that end a column's type, and columnType takes the earliest one found: in "id int IDENTITY
// NOT NULL" the type ends at " IDENTITY" and reads "int".
constexpr std::string_view kTypeEnds[] = {" IDENTITY", " NOT NULL", " NULL", " DEFAULT ", " COLLATE "};

// The text after the name, with a leading blank, cut before " DEFAULT " (a default may say NULL).
std::string attributes(std::string_view line) {
    const std::string_view trimmed = trimView(line);
    const size_t blank = trimmed.find(' ');
    if (blank == std::string_view::npos)
        return {};
    std::string rest(trimmed.substr(blank));
    return rest.substr(0, rest.find(" DEFAULT "));
}

std::string withoutBlanks(std::string_view text) {
    std::string result;
    for (char c : text)
        if (c != ' ')
            result += c;
    // Blanks and letter case do not count, so "NVARCHAR (50)" and "nvarchar(50)" compare equal.
    return toLowerAscii(result);
}

} // namespace

std::string columnNameOf(std::string_view line) {
    const std::string_view trimmed = trimView(line);
    return std::string(trimmed.substr(0, trimmed.find(' ')));
}

bool isColumnLine(std::string_view line) {
    return !trimView(line).empty() && !containsIgnoreCase(line, "primary key");
}

std::string columnDefinition(std::string_view line) {
    std::string trimmed = trim(line);
    return trimmed.substr(0, trimmed.find(" COLLATE"));
}

std::string columnType(std::string_view line) {
    const std::string_view trimmed = trimView(line);
    const size_t blank = trimmed.find(' ');
    if (blank == std::string_view::npos)
        return {};
    const std::string_view rest = trimmed.substr(blank);
    size_t end = rest.size();
    for (std::string_view mark : kTypeEnds)
        end = std::min(end, rest.find(mark));
    return trim(rest.substr(0, end));
}

bool columnIsNotNull(std::string_view line) {
    return contains(attributes(line), " NOT NULL");
}

bool sameColumnShape(std::string_view first, std::string_view second) {
    return withoutBlanks(columnType(first)) == withoutBlanks(columnType(second)) &&
           columnIsNotNull(first) == columnIsNotNull(second);
}

std::string primaryKeyOf(const std::vector<std::string>& lines) {
    std::string key;
    for (const std::string& line : lines) {
        if (!toLowerAscii(trimView(line)).starts_with("primary key:"))
            continue;
        key = trim(line.substr(line.find(':') + 1));
    }
    return key;
}

} // namespace tessix
