#include "table/data_packet.h"

#include "table/byte_search.h"
#include "table/column_cell_writer.h"
#include "table/type_names.h"
#include "table/value_text.h"
#include "util/utf8.h"

#include <array>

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

void writeCodeUnitReference(BlockWriter& out, unsigned unit) {
    char* at = out.room(8);
    *at++ = '&';
    *at++ = '#';
    at = writeNumberText(at, std::int32_t(unit));
    *at++ = ';';
    out.commit(at);
}

// Besides the packet's own escapes, a lone CR or LF and TAB become references too: an XML reader turns
// them into blanks inside an attribute value. Characters above 127 become references of their UTF-16 code
// units.
// The bytes an attribute value cannot hold as they are.
constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("&\r\n\t\"<>"))
        table[c] = true;
    for (unsigned c = 0x80; c < 256; ++c)
        table[c] = true;
    return table;
}();

// The first byte from `pos` on that needs escaping. Most cell texts are short: a plain scan through the
// table beats comparing words against seven patterns for them.
size_t nextSpecial(std::string_view text, size_t pos) {
    constexpr size_t kShort = 32;
    if (text.size() - pos >= kShort)
        return findAnyByteOrNonAscii(text, pos, '&', '\r', '\n', '\t', '"', '<', '>');
    for (; pos < text.size(); ++pos)
        if (kNeedsEscape[static_cast<unsigned char>(text[pos])])
            return pos;
    return std::string_view::npos;
}

void writeEscapedText(BlockWriter& out, std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t special = nextSpecial(text, pos);
        if (special == std::string_view::npos) {
            out.append(text.substr(pos));
            return;
        }
        out.append(text.substr(pos, special - pos));
        pos = special;
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            Utf8Char decoded = decodeUtf8Char(text.substr(pos));
            char32_t code = decoded.codePoint;
            if (code > 0xFFFF) {
                code -= 0x10000;
                writeCodeUnitReference(out, unsigned(0xD800 + (code >> 10)));
                writeCodeUnitReference(out, unsigned(0xDC00 + (code & 0x3FF)));
            } else {
                writeCodeUnitReference(out, unsigned(code));
            }
            pos += decoded.length;
            continue;
        }
        ++pos;
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '\r':
            if (pos < text.size() && text[pos] == '\n') {
                out.append("&#013;&#010;");
                ++pos;
            } else {
                out.append("&#013;");
            }
            break;
        case '\n':
            out.append("&#010;");
            break;
        case '\t':
            out.append("&#009;");
            break;
        case '"':
            out.append("&quot;");
            break;
        case '<':
            out.append("&lt;");
            break;
        default:
            out.append("&gt;");
        }
    }
}

// The cells of a column are written as its kind says, chosen once per column. A cell that does not hold the
// kind's own type (NULL above all) takes the general path.
class XmlRowWriter {
public:
    // A row is "<ROW " + name="value" + " " for every column + "/>": the text between two values is written
    // in one piece.
    explicit XmlRowWriter(const std::vector<Column>& columns)
        : m_dateTime("yyyymmddThh:nn:sszzz"), m_rowEnd(columns.empty() ? "<ROW />\r\n" : "\" />\r\n") {
        for (const Column& column : columns)
            m_columns.push_back(
                {cellTypeOf(column.kind), (m_columns.empty() ? "<ROW " : "\" ") + column.name + "=\""});
    }

    void write(BlockWriter& out, const std::vector<Value>& values) const {
        for (size_t i = 0; i < values.size(); ++i) {
            out.append(m_columns[i].before);
            writeCell(out, m_columns[i].type, values[i]);
        }
        out.append(m_rowEnd);
    }

private:
    struct XmlColumnWriter {
        CellType type;
        std::string before; // the end of the previous value or the row's start, then name="
    };

    void writeCell(BlockWriter& out, CellType type, const Value& value) const {
        if (type == CellType::Text) {
            if (const auto* text = std::get_if<std::string>(&value))
                return writeEscapedText(out, *text);
        } else if (type == CellType::DateTime) {
            if (const auto* date = std::get_if<DateTimeCell>(&value))
                return writeDateTime(out, date->days);
        } else if (writeNumberOfType(out, type, value)) {
            return;
        }
        writeAnyCell(out, value);
    }

    // Any cell: text, flag, date-time or number.
    void writeAnyCell(BlockWriter& out, const Value& value) const {
        if (isNull(value))
            return;
        if (const auto* text = std::get_if<std::string>(&value))
            writeEscapedText(out, *text);
        else if (const auto* flag = std::get_if<bool>(&value))
            out.append(*flag ? std::string_view("TRUE") : std::string_view("FALSE"));
        else if (const auto* date = std::get_if<DateTimeCell>(&value))
            writeDateTime(out, date->days);
        else
            writeNumberCell(out, value);
    }

    void writeDateTime(BlockWriter& out, DateValue days) const {
        out.commit(m_dateTime.write(out.room(m_dateTime.length()), days));
    }

    DateTimeFormat m_dateTime;
    std::string m_rowEnd;
    std::vector<XmlColumnWriter> m_columns;
};

} // namespace

void writeDataPacketXml(const Table& table, BlockWriter& out) {
    out.append("<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"
               "<DATAPACKET Version=\"2.0\">\r\n"
               "  <METADATA>\r\n"
               "    <FIELDS>\r\n");
    for (const Column& column : table.columns()) {
        out.append(fieldLine(column));
        out.append("\r\n");
    }
    out.append("    </FIELDS>\r\n"
               "  </METADATA>\r\n"
               "<ROWDATA>\r\n");
    const XmlRowWriter rowWriter(table.columns());
    for (const Row& row : table.rows())
        rowWriter.write(out, row.values);
    out.append("  </ROWDATA>\r\n"
               "</DATAPACKET>\r\n");
}

std::string dataPacketXml(const Table& table) {
    return collectBlocks([&](BlockWriter& out) { writeDataPacketXml(table, out); });
}

} // namespace tessix
