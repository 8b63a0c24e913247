// Arbitrary text through the reply and TSV loaders of the client table: failures must end as Error,
// never as a crash or a hang.
#include "table/client_table.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tessix::SilentReporter reporter;
    tessix::ClientTable cds(reporter, "fuzz");

    try {
        cds.parseAllTables(text);
        for (const std::string& header : cds.parsedHeaders()) {
            try {
                cds.loadParsedTable(header);
            } catch (const tessix::Error&) {
            }
        }
    } catch (const tessix::Error&) {
    }
    try {
        cds.loadReplyTable(text, "table1");
    } catch (const tessix::Error&) {
    }
    // The first byte picks the date format, so every way of reading dates is reached.
    static constexpr int kDateFormats[] = {0, -1, 1, 2, 10, 7};
    cds.setDateFormat(size > 0 ? kDateFormats[data[0] % 6] : 0);
    try {
        cds.loadFromSlTsvViaXml(tessix::splitLines(text));
    } catch (const tessix::Error&) {
    }
    try {
        cds.loadFromSlTsvStreamViaXml(tessix::splitLines(text), size % 2 == 0);
    } catch (const tessix::Error&) {
    }
    return 0;
}
