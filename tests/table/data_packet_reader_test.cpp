/*
 * Tests that readDataPacket rebuilds a Table from XML data packets. The main test is a round trip:
 * everyKind builds a table, dataPacketXml writes it, and the reader must return the same column
 * names, kinds, width and cells. The smaller tests feed hand-written packets to check how a
 * missing row attribute is read, how character references are decoded, and the exact error texts
 * for packets the reader refuses.
 */
#include "table/data_packet.h"
#include "table/data_packet_reader.h"
#include "util/error_of.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// Gives one column of each FieldKind, so the round trip covers every kind the writer emits. It
// adds one row with a value in every cell and one row that is empty or null throughout.
Table everyKind() {
    Table table;
    table.open({{"text", FieldKind::WideString, 30},
                {"small", FieldKind::Integer},
                {"big", FieldKind::LargeInt},
                {"flag", FieldKind::Boolean},
                {"ratio", FieldKind::Float},
                {"price", FieldKind::Currency},
                {"amount", FieldKind::Bcd, 0, 32, 4},
                {"when", FieldKind::DateTime},
                {"memo", FieldKind::Memo},
                {"wide", FieldKind::WideMemo}});
    // The first row holds cases the XML text must keep intact: quotes, ampersand, angle brackets,
    // CR LF, a tab, and a character outside the 16-bit range. It also holds 1 << 40, which needs
    // more than 32 bits, and a negative decimal with four places.
    table.appendRow({Value(std::string("a & \"b\" <c>\r\nTab\there é 😀")), Value(std::int32_t(-7)),
                     Value(std::int64_t(1) << 40), Value(true), Value(0.25), Value(12.5),
                     Value(*Decimal::parse("-3.1416")),
                     Value(DateTimeCell{*encodeDateTime({2010, 2, 9, 13, 1, 43, 12})}),
                     Value(std::string("line1\nline2")), Value(std::string("ünï"))});
    // Text kinds get empty strings and every other kind gets a null Value(), so the reader must
    // keep empty text and null apart.
    table.appendRow({Value(std::string()), Value(), Value(), Value(false), Value(), Value(), Value(), Value(),
                     Value(std::string()), Value(std::string())});
    return table;
}

TEST(DataPacketReader, ReadsBackWhatTheWriterWrote) {
    const Table written = everyKind();
    const Table read = readDataPacket(dataPacketXml(written));
    ASSERT_EQ(read.columnCount(), written.columnCount());
    // Each kind must survive the round trip; the column name is streamed so a failure points at
    // the field.
    for (size_t c = 0; c < written.columnCount(); ++c) {
        EXPECT_EQ(read.columns()[c].name, written.columns()[c].name);
        EXPECT_EQ(read.columns()[c].kind, written.columns()[c].kind) << written.columns()[c].name;
    }
    // The width of 30 given to the text column must come back from the packet.
    EXPECT_EQ(read.columns()[0].width, 30);
    ASSERT_EQ(read.rowCount(), 2u);
    // Compares every cell of both rows and streams the row and field name with each failure.
    for (size_t r = 0; r < 2; ++r)
        for (size_t c = 0; c < written.columnCount(); ++c)
            EXPECT_EQ(read.value(r, c), written.value(r, c)) << r << "," << written.columns()[c].name;
}

TEST(DataPacketReader, MissingAttributeIsNull) {
    const char* packet =
        R"(<?xml version="1.0" standalone="yes" ?><DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="id" fieldtype="i4"/><FIELD attrname="name" fieldtype="string" WIDTH="10"/></FIELDS></METADATA>
<ROWDATA><ROW id="1"/><ROW name="x"/></ROWDATA></DATAPACKET>)";
    const Table table = readDataPacket(packet);
    EXPECT_EQ(table.columns()[1].width, 10);
    // Row 0 has no name attribute, so that cell is read as null rather than as empty text; row 1
    // lacks id in the same way.
    EXPECT_TRUE(isNull(table.value(0, 1)));
    EXPECT_TRUE(isNull(table.value(1, 0)));
}

TEST(DataPacketReader, CharacterReferences) {
    const char* packet =
        R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="t" fieldtype="string.uni" WIDTH="20"/>
</FIELDS></METADATA><ROWDATA><ROW t="&#55357;&#56832;|&#233;|&#xE9;|&#55357;x|&apos;&amp;&#55357;"/></ROWDATA></DATAPACKET>)";
    // The first two references are a surrogate pair and join into one character. Decimal and hex
    // references to the same code point give the same character. A high surrogate followed by a
    // plain character, or at the end of the value, becomes U+FFFD. &apos; and &amp; are decoded as
    // named references.
    EXPECT_EQ(std::get<std::string>(readDataPacket(packet).value(0, 0)), "😀|é|é|\uFFFDx|'&\uFFFD");
}

TEST(DataPacketReader, Refusals) {
    // A document whose root is not DATAPACKET is refused, and so is a DATAPACKET with no FIELD.
    EXPECT_EQ(test::errorOf([] { readDataPacket("<a/>"); }), "Not an XML data packet: no DATAPACKET element");
    EXPECT_EQ(test::errorOf([] { readDataPacket("<DATAPACKET/>"); }),
              "Not an XML data packet: no FIELD element");
    // Rows are counted from 1 in the message, so the first ROW is reported as row 1, and the
    // message quotes the text that failed.
    EXPECT_EQ(test::errorOf([] {
                  readDataPacket(
                      R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="id" fieldtype="i4"/></FIELDS>
</METADATA><ROWDATA><ROW id="x1"/></ROWDATA></DATAPACKET>)");
              }),
              "Value \"x1\" of field id in row 1 cannot be read");
    // A fieldtype the reader does not know is refused at the metadata stage, before any ROWDATA is
    // read.
    EXPECT_EQ(test::errorOf([] {
                  readDataPacket(
                      R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="g" fieldtype="geo"/></FIELDS>
</METADATA></DATAPACKET>)");
              }),
              "Unknown field type \"geo\" of field g");
}

} // namespace
} // namespace tessix
