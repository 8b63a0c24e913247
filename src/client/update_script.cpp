/*
 * Splits script lines into request-sized chunks and repeats a leading identity-insert line at the
 * head of each one.
 */
#include "client/update_script.h"

#include "util/strings.h"

namespace tessix {

std::vector<ScriptChunk> updateScriptChunks(std::vector<std::string> lines) {
    std::string specialSql;
    if (!lines.empty() && contains(toLowerAscii(lines.front()), "identity_insert")) {
        specialSql = lines.front();
        lines.erase(lines.begin());
    }
    std::vector<ScriptChunk> chunks;
    int processed = 0;
    for (size_t next = 0; next < lines.size();) {
        ScriptChunk chunk;
        if (!specialSql.empty())
            chunk.text = specialSql + "\r\n";
        // Without that line the size test never stops the loop, so everything forms one chunk.
        // With it a chunk ends on the line that takes it past the limit, e.g. 9,990 plus 60 gives
        // 10,050.
        while (next < lines.size() && (specialSql.empty() || chunk.text.size() <= kIdentityInsertChunkSize)) {
            chunk.text += lines[next++] + "\r\n";
            ++processed;
        }
        chunk.processedLines = processed;
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

} // namespace tessix
