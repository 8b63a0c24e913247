/*
 * Runs an update script chunk by chunk through the parent table. It reports progress before each
 * chunk and returns the counts and texts the dialog acts on.
 */
#include "client/update_dialog.h"

#include "client/agent_table.h"
#include "client/update_script.h"
#include "util/strings.h"

namespace tessix {

UpdateScriptRun executeUpdateScript(AgentTable& ParentCds, const std::vector<std::string>& lines,
                                    const std::function<void(const std::string& status)>& onStatus) {
    ParentCds.editScript().markExecuted();
    std::vector<ScriptChunk> chunks = updateScriptChunks(lines);
    UpdateScriptRun run;
    // The last chunk's processedLines counts every line except the identity-insert line, so it
    // serves as the total; no chunks gives 0.
    run.totalLines = chunks.empty() ? 0 : chunks.back().processedLines;
    for (const ScriptChunk& chunk : chunks) {
        ++run.chunks;
        run.processedLines = chunk.processedLines;
        if (onStatus)
            onStatus("processing line: " + groupThousands(run.processedLines) + " of " +
                     groupThousands(run.totalLines));
        // The first failed chunk returns at once with succeeded false and the counts reached so
        // far, such as chunks 2 and the second chunk's processedLines.
        if (!ParentCds.executeChunk(chunk.text)) {
            ParentCds.editScript().setSucceeded(false);
            return run;
        }
    }
    run.succeeded = true;
    ParentCds.editScript().setSucceeded(true);
    // With one chunk or none, finalStatus and message stay empty.
    run.closeAtOnce = run.chunks <= 1;
    if (!run.closeAtOnce) {
        run.finalStatus = "processed lines: " + groupThousands(run.processedLines) + " of " +
                          groupThousands(run.totalLines);
        run.message = "Finished successfully (Total chunks: " + groupThousands(run.chunks) + ")";
    }
    return run;
}

} // namespace tessix
