/*
 * Converts the text cells of a loaded result set into typed values. unescapeCell undoes the
 * agent's escapes, and convertCell then picks a reader by the column's field kind; typedCellValue
 * reuses convertCell for text a user typed. The scratch string in CellReading is shared between
 * cells, so a view of it is valid only until the next cell is read.
 */
#include "table/cell_conversion.h"

#include "table/byte_search.h"
#include "table/date_reading.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <charconv>

namespace tessix {

namespace {

struct Escape {
    std::string_view from;
    std::string_view to;
};

// In the order the agent's escapes are undone; none is a part of another, so one pass does them all.
constexpr Escape kEscapes[] = {
    {"<tessix:ln>", "\r\n"},
    {"<tessix:tab>", "\t"},
    {"&lt;", "<"},
    {"&gt;", ">"},
};

// The message shows the cell text as received, before any trimming.
[[noreturn]] void throwNotConvertible(std::string_view text, std::string_view what,
                                      const SchemaColumn& column) {
    throw Error("\"" + std::string(text) + "\" is not a valid " + std::string(what) + " value for field \"" +
                column.name + "\"");
}

// A whole number of the given type, blanks around it and a leading "+" allowed.
template <class Number>
Value readNumber(std::string_view text, std::string_view what, const SchemaColumn& column) {
    std::string_view number = trimView(text);
    // Only one "+" is removed, so "++5" leaves "+5", which from_chars rejects.
    if (number.starts_with('+'))
        number.remove_prefix(1);
    Number value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The end check rejects trailing characters, as in "12abc". Out-of-range input sets an error
    // code, so "3000000000" fails in a 32-bit column.
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        throwNotConvertible(text, what, column);
    return value;
}

Value readDecimal(std::string_view text, const SchemaColumn& column) {
    std::optional<Decimal> value = Decimal::parse(trimView(text));
    if (!value)
        throwNotConvertible(text, "decimal", column);
    return *value;
}

Value readBoolean(std::string_view text) {
    // The digits must match exactly, while the words ignore case. Anything else, " 1" included,
    // gives NULL rather than an error.
    if (text == "1" || equalsIgnoreCase(text, "true"))
        return true;
    if (text == "0" || equalsIgnoreCase(text, "false"))
        return false;
    return std::monostate{};
}

// Servers with a comma as decimal separator send numbers that way.
std::string_view withDecimalPoints(std::string_view text, std::string& scratch) {
    if (text.find(',') == std::string_view::npos)
        return text;
    // When text already views scratch (an unescaped cell), the commas are replaced in place
    // instead of the text being copied onto itself.
    if (text.data() != scratch.data())
        scratch.assign(text);
    for (char& c : scratch) {
        if (c == ',')
            c = '.';
    }
    return scratch;
}

} // namespace

std::string_view unescapeCell(std::string_view cell, std::string& scratch) {
    size_t at = findEitherByte(cell, 0, '<', '&');
    if (at == std::string_view::npos)
        return cell;
    scratch.clear();
    size_t copied = 0;
    // Each search resumes at at: past a lone < or & by one byte, past a whole marker after an
    // escape.
    for (; at != std::string_view::npos; at = findEitherByte(cell, at, '<', '&')) {
        const Escape* match = nullptr;
        for (const Escape& escape : kEscapes) {
            if (holdsAt(cell, at, escape.from))
                match = &escape;
        }
        if (!match) {
            ++at;
            continue;
        }
        scratch.append(cell.substr(copied, at - copied));
        scratch.append(match->to);
        copied = at = at + match->from.size();
    }
    scratch.append(cell.substr(copied));
    return scratch;
}

Value convertCell(std::string_view cell, const SchemaColumn& column, CellReading& reading) {
    std::string_view text = unescapeCell(cell, reading.scratch);
    const FieldKind kind = column.kind;
    if (kind == FieldKind::Float || kind == FieldKind::Currency || kind == FieldKind::Bcd)
        text = withDecimalPoints(text, reading.scratch);
    // Checked after unescaping, so a cell of blanks is not empty here and the number readers
    // reject it after trimming.
    if (text.empty() && !isTextKind(kind))
        return std::monostate{};
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        return readNumber<std::int32_t>(text, "integer", column);
    case FieldKind::Word:
    case FieldKind::LargeInt:
        return readNumber<std::int64_t>(text, "integer", column);
    case FieldKind::Boolean:
        return readBoolean(text);
    case FieldKind::Float:
    case FieldKind::Currency:
        // Commas are already points here, so "1,234.5" becomes "1.234.5" and is rejected.
        return readNumber<double>(text, "floating point", column);
    case FieldKind::Bcd:
        return readDecimal(text, column);
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::DateTime:
        return DateTimeCell{
            readDateCell(text, reading.dateFormat, reading.detectedDateOrder, reading.reporter)};
    default:
        return std::string(text);
    }
}

Value typedCellValue(std::string_view text, const Column& column) {
    if (isTextKind(column.kind))
        return std::string(text);
    // Non-text input is trimmed first, so a typed blank gives NULL and surrounding blanks never
    // reach the readers.
    const std::string trimmed = trim(text);
    if (trimmed.empty())
        return std::monostate{};
    const SchemaColumn schema{column.name, column.kind, column.width, false, column.precision, column.scale};
    // The date order starts from kDetectedNone in a local, so each typed value detects its order
    // on its own, and notices are discarded.
    int dateOrder = kDetectedNone;
    SilentReporter silent;
    CellReading reading{kDateFormatIso, dateOrder, silent, {}};
    Value value = convertCell(trimmed, schema, reading);
    // A non-empty text that still converts to NULL, such as an unknown boolean word, becomes an
    // error instead of an empty cell.
    if (isNull(value))
        throw Error("\"" + trimmed + "\" is not a value of column " + column.name);
    return value;
}

} // namespace tessix
