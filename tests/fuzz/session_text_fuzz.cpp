// Arbitrary bytes as the session text of a run: its sections, job type and id, and every table section read
// as a definition, whose values must come out as integers and date-times that statements can take.
#include "agent/backup/session_text.h"
#include "util/strings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessix;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SessionText session(text);
    session.type();
    session.jobId();
    for (const std::string& line : splitLines(text)) {
        if (!startsWith(line, "[") || !endsWith(line, "]"))
            continue;
        std::string table = line.substr(1, line.size() - 2);
        try {
            TableDefinition definition = parseDefinition(table, definitionText(session.sectionText(table)));
            for (const UpdateField& field : definition.updateFields)
                if (statementDateTime(field.lastValue).empty())
                    std::abort(); // a value that reached a definition must be a date-time
        } catch (const SessionError&) {
        }
    }
    return 0;
}
