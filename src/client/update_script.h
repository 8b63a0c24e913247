#pragma once

#include <string>
#include <vector>

namespace tessix {

// A script with an identity-insert line goes in chunks that each repeat that line and end with the line that
// makes them longer than this many characters.
inline constexpr std::size_t kIdentityInsertChunkSize = 10000;

// One request's worth of a script: its text (lines ended by CR LF) and the number of script lines sent once
// it has gone.
struct ScriptChunk {
    std::string text;
    int processedLines = 0;
};

// How the "Execute" of the "Update database" dialog cuts its lines: a first line holding "identity_insert"
// (any case) is taken out and starts every chunk, and the other lines are cut into chunks just over
// kIdentityInsertChunkSize characters; without such a line all lines go as one chunk. No lines, no chunk.
std::vector<ScriptChunk> updateScriptChunks(std::vector<std::string> lines);

} // namespace tessix
