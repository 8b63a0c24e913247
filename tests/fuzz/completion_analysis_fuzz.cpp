// Arbitrary editor texts and carets through the completion analysis: it never fails, and looking only at
// the lines of the statement around the caret gives what reading every line gives. The first two bytes
// place the caret (line, column), the third a selection's length taken from the text's start.
#include "completion/completion_analysis.h"
#include "completion/debug_panel_fields.h"
#include "project/schema_cache.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

const tessix::SchemaCache& schema() {
    static const tessix::SchemaCache cache = [] {
        tessix::SchemaCache built;
        for (const char* table : {"t", "orders", "my table"})
            built.addObject({"T", table});
        return built;
    }();
    return cache;
}

// The fields that describe the lines examined rather than the statement.
bool describesTheLinesExamined(std::string_view field) {
    return field == "linesLeft" || field == "linesRight" || field == "linesLeftLevel" ||
           field == "linesRightLevel";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    tessix::EditorText editor{text, size_t(data[0] % 24), size_t(data[1] % 80), {}, false};
    if (data[2] < 32)
        editor.selection = text.substr(0, data[2]);
    tessix::CompletionAnalysis around;
    tessix::analyseSql(editor, schema(), around);
    editor.wholeText = true;
    tessix::CompletionAnalysis whole;
    tessix::analyseSql(editor, schema(), whole);
    for (const tessix::DebugPanelField& field : tessix::kDebugPanelFields) {
        if (describesTheLinesExamined(field.field) || field.text(around) == field.text(whole))
            continue;
        std::fprintf(stderr, "%.*s differs: [%s] around the statement, [%s] in the whole text\n",
                     int(field.field.size()), field.field.data(), field.text(around).c_str(),
                     field.text(whole).c_str());
        std::abort();
    }
    if (around.statementTables != whole.statementTables || around.message != whole.message)
        std::abort();
    tessix::statementMayEndHere(around);
    tessix::isFirstWord(around);
    return 0;
}
