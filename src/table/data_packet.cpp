#include "table/data_packet.h"

#include "table/type_names.h"
#include "table/value_text.h"
#include "util/utf8.h"

namespace tessix {

namespace {

std::string attribute(std::string_view name, const std::string& value) {
    return std::string(name) + "=\"" + value + "\"";
}

// "<FIELD attrname="%s" fieldtype="%s" %s/>" with the kind's further attributes in the last place.
std::string fieldLine(const Column& column) {
    std::string type = dataTypeToXmlString(column.kind);
    std::string extra;
    switch (column.kind) {
    case FieldKind::String:
    case FieldKind::WideString:
        if (column.width > 0)
            extra = attribute("WIDTH", std::to_string(2 * column.width));
        break;
    case FieldKind::Bcd:
        extra = attribute("DECIMALS", std::to_string(column.scale)) + " " +
                attribute("WIDTH", std::to_string(column.precision));
        break;
    case FieldKind::Currency:
        extra = attribute("SUBTYPE", "Money");
        break;
    case FieldKind::Memo:
    case FieldKind::WideMemo:
        extra = attribute("SUBTYPE", column.kind == FieldKind::Memo ? "Text" : "WideText");
        type = "bin.hex";
        break;
    default:
        break;
    }
    return "<FIELD " + attribute("attrname", column.name) + " " + attribute("fieldtype", type) + " " + extra +
           "/>";
}

void appendCodeUnitReference(std::string& out, unsigned unit) {
    out += "&#" + std::to_string(unit) + ";";
}

// Besides the packet's own escapes, a lone CR or LF and TAB become references too: an XML reader turns
// them into blanks inside an attribute value.
bool needsEscape(unsigned char c) {
    return c >= 0x80 || c == '&' || c == '\r' || c == '\n' || c == '\t' || c == '"' || c == '<' || c == '>';
}

void appendEscapedText(std::string& out, std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // Plain characters are appended in runs.
        size_t plain = pos;
        while (plain < text.size() && !needsEscape(static_cast<unsigned char>(text[plain])))
            ++plain;
        out.append(text.substr(pos, plain - pos));
        pos = plain;
        if (pos == text.size())
            break;
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            Utf8Char decoded = decodeUtf8Char(text.substr(pos));
            char32_t code = decoded.codePoint;
            if (code > 0xFFFF) {
                code -= 0x10000;
                appendCodeUnitReference(out, unsigned(0xD800 + (code >> 10)));
                appendCodeUnitReference(out, unsigned(0xDC00 + (code & 0x3FF)));
            } else {
                appendCodeUnitReference(out, unsigned(code));
            }
            pos += decoded.length;
            continue;
        }
        ++pos;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '\r':
            if (pos < text.size() && text[pos] == '\n') {
                out += "&#013;&#010;";
                ++pos;
            } else {
                out += "&#013;";
            }
            break;
        case '\n':
            out += "&#010;";
            break;
        case '\t':
            out += "&#009;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += char(c);
        }
    }
}

void appendValue(std::string& out, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        appendEscapedText(out, *text);
    else if (const auto* flag = std::get_if<bool>(&value))
        out += *flag ? "TRUE" : "FALSE";
    else if (const auto* date = std::get_if<DateTimeCell>(&value))
        appendDateTime(out, date->days, "yyyymmddThh:nn:sszzz");
    else
        appendNumberText(out, value);
}

} // namespace

std::string dataPacketXml(const Table& table) {
    std::string out = "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"
                      "<DATAPACKET Version=\"2.0\">\r\n"
                      "  <METADATA>\r\n"
                      "    <FIELDS>\r\n";
    for (const Column& column : table.columns())
        out += fieldLine(column) + "\r\n";
    out += "    </FIELDS>\r\n"
           "  </METADATA>\r\n"
           "<ROWDATA>\r\n";
    for (const Row& row : table.rows()) {
        out += "<ROW ";
        for (size_t i = 0; i < row.values.size(); ++i) {
            out += table.columns()[i].name;
            out += "=\"";
            appendValue(out, row.values[i]);
            out += "\" ";
        }
        out += "/>\r\n";
    }
    out += "  </ROWDATA>\r\n"
           "</DATAPACKET>\r\n";
    return out;
}

} // namespace tessix
