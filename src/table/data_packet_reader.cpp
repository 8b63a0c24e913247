/*
 * Turns XML data packet text into a Table. pugixml parses the document with its own reference
 * expansion switched off. columnOfField maps each FIELD element to a Column, then unescapeValue
 * and valueOf turn every ROW attribute into a typed cell. Column names and cell texts both pass
 * through unescapeValue, so references are undone in one place and surrogate pairs written as two
 * references are joined. Structural problems go through notAPacket, while a cell its column cannot
 * hold raises an Error naming the field and the row.
 */
#include "table/data_packet_reader.h"

#include "util/date_time.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/utf8.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <pugixml.hpp>

namespace tessix {

namespace {

[[noreturn]] void notAPacket(const std::string& reason) {
    throw Error("Not an XML data packet: " + reason);
}

// Gives nothing when the attribute is absent; otherwise whatever parseInt makes of its text.
std::optional<std::int64_t> attributeNumber(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? parseInt(attribute.value()) : std::nullopt;
}

Column columnOfField(const pugi::xml_node& field) {
    Column column;
    column.name = field.attribute("attrname").value();
    // The type is lowered before comparing, so "dateTime" matches "datetime"; SUBTYPE is compared
    // with its case as written.
    const std::string type = toLowerAscii(field.attribute("fieldtype").value());
    const std::string subtype = field.attribute("SUBTYPE").value();
    // A WIDTH for which attributeNumber yields nothing counts as 0.
    const int width = int(attributeNumber(field, "WIDTH").value_or(0));
    // Both text types become wide strings; for "string.uni" a WIDTH of 40 bytes gives a width of
    // 20 characters.
    if (type == "string" || type == "string.uni") {
        column.kind = FieldKind::WideString;
        // Wide text counts two bytes a character.
        column.width = type == "string.uni" ? width / 2 : width;
    } else if (type == "i1" || type == "i2" || type == "i4" || type == "ui1" || type == "ui2") {
        // valueOf parses these as 32-bit values; "ui4" goes with the 64-bit types below, whose
        // range holds every unsigned 32-bit number.
        column.kind = FieldKind::Integer;
    } else if (type == "i8" || type == "ui4" || type == "ui8") {
        column.kind = FieldKind::LargeInt;
    } else if (type == "boolean") {
        column.kind = FieldKind::Boolean;
    } else if (type == "r8") {
        column.kind = subtype == "Money" ? FieldKind::Currency : FieldKind::Float;
    } else if (type == "fixed" || type == "fixedfmt") {
        // A loaded table holds every decimal with 32 digits and 4 places, whatever the packet says.
        column.kind = FieldKind::Bcd;
        column.precision = Decimal::kPrecision;
        column.scale = Decimal::kScale;
    } else if (type == "date" || type == "time" || type == "datetime") {
        column.kind = FieldKind::DateTime;
    } else if (type == "bin.hex") {
        column.kind = subtype == "WideText" ? FieldKind::WideMemo : FieldKind::Memo;
    } else {
        // An unrecognized fieldtype stops the whole load, not just this column.
        throw Error("Unknown field type \"" + std::string(field.attribute("fieldtype").value()) +
                    "\" of field " + column.name);
    }
    return column;
}

// The XML references of an attribute value undone; "&#N;" counts UTF-16 code units, so a character beyond
// U+FFFF arrives as two references that are joined here.
std::string unescapeValue(std::string_view raw) {
    std::string text;
    char16_t highSurrogate = 0;
    // A high surrogate that no low one follows stands for a character that cannot be shown.
    auto flushSurrogate = [&] {
        if (highSurrogate)
            appendUtf8(text, kReplacementCharacter);
        highSurrogate = 0;
    };
    // Plain characters are copied byte by byte, so UTF-8 already in the attribute passes
    // unchanged; only references are decoded.
    for (size_t pos = 0; pos < raw.size();) {
        if (raw[pos] != '&') {
            flushSurrogate();
            text += raw[pos++];
            continue;
        }
        // The reference runs to the next ';'; with none left, the text is rejected.
        const size_t end = raw.find(';', pos);
        if (end == std::string_view::npos)
            notAPacket("unterminated reference");
        const std::string_view name = raw.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (!name.starts_with('#')) {
            flushSurrogate();
            static const std::pair<std::string_view, char> kNamed[] = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            const auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                            [&](const auto& entry) { return entry.first == name; });
            if (named == std::end(kNamed))
                notAPacket("unknown reference &" + std::string(name) + ";");
            text += named->second;
            continue;
        }
        // "&#x41;" and "&#65;" both give code 65; a bare "&#;" or "&#x;" leaves no digits, which
        // from_chars rejects.
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [ptr, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (error != std::errc() || ptr != digits.data() + digits.size())
            notAPacket("bad character reference &" + std::string(name) + ";");
        // Worked pair: "&#55357;&#56832;" holds 0xD83D then 0xDE00, giving 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600. Combining clears the pending high half, so the flush below emits
        // nothing for it.
        if (code >= 0xDC00 && code <= 0xDFFF && highSurrogate) {
            code = 0x10000 + ((std::uint32_t(highSurrogate) - 0xD800) << 10) + (code - 0xDC00);
            highSurrogate = 0;
        }
        // A pending high half that this reference did not complete becomes the replacement
        // character before the new code is handled.
        flushSurrogate();
        // A high half is held back until the next character shows whether a low half follows.
        if (code >= 0xD800 && code <= 0xDBFF) {
            highSurrogate = char16_t(code);
            continue;
        }
        appendUtf8(text, char32_t(code));
    }
    flushSurrogate();
    return text;
}

template <class Number> std::optional<Number> parseNumber(std::string_view text) {
    Number number{};
    // from_chars accepts no leading blank or '+', and the whole text must be consumed, so "12 " or
    // "+5" give nothing.
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<DateValue> parsePacketDate(std::string_view text) {
    // Patterns are tried in this order and the first that parseDateTime accepts wins, so date-only
    // or time-only text falls to the later patterns.
    for (std::string_view pattern : {"yyyymmddThh:nn:sszzz", "yyyymmddThh:nn:ss", "yyyymmdd", "hh:nn:sszzz"})
        if (auto value = parseDateTime(text, pattern))
            return value;
    return std::nullopt;
}

std::optional<Value> valueOf(const Column& column, const std::string& text) {
    // Text columns keep the text as is, so an empty attribute there is an empty string rather than
    // NULL.
    if (isTextKind(column.kind))
        return Value(text);
    // Outside text columns an empty attribute is NULL, the default-constructed Value.
    if (text.empty())
        return Value();
    switch (column.kind) {
    case FieldKind::Integer:
        // Numbers outside the 32-bit range fail here and make the caller throw.
        if (auto number = parseNumber<std::int32_t>(text))
            return Value(*number);
        break;
    case FieldKind::LargeInt:
        if (auto number = parseNumber<std::int64_t>(text))
            return Value(*number);
        break;
    case FieldKind::Boolean:
        if (equalsIgnoreCase(text, "true"))
            return Value(true);
        if (equalsIgnoreCase(text, "false"))
            return Value(false);
        break;
    case FieldKind::Float:
    case FieldKind::Currency:
        if (auto number = parseNumber<double>(text))
            return Value(*number);
        break;
    case FieldKind::Bcd:
        if (auto number = Decimal::parse(text))
            return Value(*number);
        break;
    case FieldKind::DateTime:
        if (auto date = parsePacketDate(text))
            return Value(DateTimeCell{*date});
        break;
    default:
        break;
    }
    // Kinds the switch does not list also give nothing.
    return std::nullopt;
}

} // namespace

Table readDataPacket(std::string_view xml) {
    pugi::xml_document document;
    // References are undone here, so that a character beyond U+FFFF written as two references survives.
    const unsigned options = pugi::parse_default & ~pugi::parse_escapes;
    // With parse_escapes cleared, pugixml leaves "&...;" sequences in attribute values untouched
    // for unescapeValue to decode.
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), options);
    if (!parsed)
        notAPacket(parsed.description());
    const pugi::xml_node packet = document.child("DATAPACKET");
    if (!packet)
        notAPacket("no DATAPACKET element");
    std::vector<Column> columns;
    // child() on an absent element gives an empty node, so a packet without METADATA or FIELDS has
    // no fields and is rejected below.
    for (const pugi::xml_node& field : packet.child("METADATA").child("FIELDS").children("FIELD")) {
        Column column = columnOfField(field);
        // Row attributes are later looked up by this unescaped name.
        column.name = unescapeValue(column.name);
        columns.push_back(std::move(column));
    }
    if (columns.empty())
        notAPacket("no FIELD element");
    Table table;
    // The columns must be opened before any appendRow.
    table.open(columns);
    size_t rowNumber = 0;
    // A missing ROWDATA gives a table with columns and no rows; rowNumber counts from 1 for the
    // error message.
    for (const pugi::xml_node& row : packet.child("ROWDATA").children("ROW")) {
        ++rowNumber;
        // Unset slots keep the default Value, so an attribute a row lacks is NULL; attributes that
        // name no column are never looked at.
        std::vector<Value> values(columns.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            const pugi::xml_attribute attribute = row.attribute(columns[c].name.c_str());
            if (!attribute)
                continue;
            std::optional<Value> value = valueOf(columns[c], unescapeValue(attribute.value()));
            if (!value)
                throw Error("Value \"" + std::string(attribute.value()) + "\" of field " + columns[c].name +
                            " in row " + std::to_string(rowNumber) + " cannot be read");
            values[c] = std::move(*value);
        }
        table.appendRow(std::move(values));
    }
    return table;
}

} // namespace tessix
