/*
 * Checks how an update script is cut into chunks and run against a canned agent. A script whose
 * first line sets identity insert is sent in chunks that each repeat that line, and any other
 * script goes as one chunk. The fixture points the agent table's settings at the canned agent and
 * a temporary folder, and it collects every status line the run reports. The run tests check the
 * request count, the progress and closing messages, and that a failed chunk stops the run.
 */
#include "client/agent_table.h"
#include "client/canned_agent.h"
#include "client/update_dialog.h"
#include "client/update_script.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/temp_folder.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::CannedAgent;

// 300 statements of about 100 characters: some 30,000 characters in all.
std::vector<std::string> longScript() {
    // Only the number in each line changes its length, so the lines differ by at most two
    // characters.
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back("insert into [t] ([id], [text]) select " + std::to_string(i) + ", N'" +
                        std::string(50, 'x') + "' -- padding to a hundred");
    return lines;
}

TEST(UpdateScriptChunks, WithoutAnIdentityInsertLineTheScriptGoesAsOneChunk) {
    std::vector<ScriptChunk> chunks = updateScriptChunks(longScript());
    ASSERT_EQ(chunks.size(), 1u);
    // The chunk ends with a CRLF after the last line too, and it counts all 300 lines.
    EXPECT_EQ(chunks[0].text, join(longScript(), "\r\n") + "\r\n");
    EXPECT_EQ(chunks[0].processedLines, 300);
    // An empty script yields no chunks at all, not one empty chunk.
    EXPECT_TRUE(updateScriptChunks({}).empty());
}

TEST(UpdateScriptChunks, AnIdentityInsertLineStartsEveryChunkOfJustOverTenThousandCharacters) {
    std::vector<std::string> lines = longScript();
    lines.insert(lines.begin(), "SET IDENTITY_INSERT [t] ON");
    std::vector<ScriptChunk> chunks = updateScriptChunks(lines);
    // Some 30,000 characters of body against a limit of about 10,000 must give at least three
    // chunks.
    ASSERT_GE(chunks.size(), 3u);
    std::string rejoined;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const std::string& text = chunks[i].text;
        ASSERT_TRUE(text.starts_with("SET IDENTITY_INSERT [t] ON\r\n"));
        // Removing the repeated header from each chunk and joining the rest must give back the
        // body exactly, so no line is lost or sent twice.
        std::string body = text.substr(std::string("SET IDENTITY_INSERT [t] ON\r\n").size());
        rejoined += body;
        if (i + 1 < chunks.size()) {
            EXPECT_GT(text.size(), kIdentityInsertChunkSize);
            // Without its last line the chunk was not yet over the size.
            std::string withoutLast = text.substr(0, text.rfind("\r\n", text.size() - 3) + 2);
            EXPECT_LE(withoutLast.size(), kIdentityInsertChunkSize);
        }
    }
    EXPECT_EQ(rejoined, join(longScript(), "\r\n") + "\r\n");
    // The script has 301 lines, but the header line is not counted as a processed line.
    EXPECT_EQ(chunks.back().processedLines, 300);
}

class ExecuteUpdateScript : public ::testing::Test {
protected:
    ExecuteUpdateScript() {
        cds.settings().mssqlApplicationUrl = agent.url();
        cds.settings().settingsFolder = folder.path().string();
    }

    // Each status line the run reports is stored in statuses, in the order it came.
    UpdateScriptRun execute(const std::vector<std::string>& lines) {
        return executeUpdateScript(cds, lines,
                                   [this](const std::string& status) { statuses.push_back(status); });
    }

    test::TempFolder folder;
    CannedAgent agent;
    RecordingReporter reporter;
    // Members are built in declaration order, so the reporter exists before the agent table that
    // takes it.
    AgentTable cds{reporter};
    std::vector<std::string> statuses;
};

TEST_F(ExecuteUpdateScript, OneChunkClosesTheDialogAtOnce) {
    agent.reply({CannedAgent::goodReply()});
    UpdateScriptRun run = execute(longScript());
    EXPECT_TRUE(run.succeeded) << cds.requestState().shownFailure;
    // A single chunk lets the dialog close at once, with no closing message.
    EXPECT_TRUE(run.closeAtOnce);
    EXPECT_EQ(run.chunks, 1);
    EXPECT_EQ(agent.requests().size(), 1u);
    EXPECT_EQ(agent.requests()[0].mode, "batch_update");
    EXPECT_TRUE(cds.editScript().executed());
    EXPECT_EQ(statuses, std::vector<std::string>{"processing line: 300 of 300"});
}

TEST_F(ExecuteUpdateScript, SeveralChunksEndWithTheFinishedMessage) {
    agent.reply({CannedAgent::goodReply()});
    std::vector<std::string> lines = longScript();
    // Each pass appends the first 300 lines again, giving 1,200 body lines.
    for (int copy = 0; copy < 3; ++copy)
        lines.insert(lines.end(), lines.begin(), lines.begin() + 300);
    // The header is lower case here, so it is recognised whatever its letter case.
    lines.insert(lines.begin(), "set identity_insert [t] on");
    UpdateScriptRun run = execute(lines);
    EXPECT_TRUE(run.succeeded);
    EXPECT_FALSE(run.closeAtOnce);
    EXPECT_EQ(size_t(run.chunks), agent.requests().size());
    for (const CannedAgent::Request& request : agent.requests())
        EXPECT_TRUE(request.sql.starts_with("set identity_insert [t] on\r\n"));
    // The final count uses a thousands separator, as in 1,200.
    EXPECT_EQ(run.finalStatus, "processed lines: 1,200 of 1,200");
    EXPECT_EQ(run.message, "Finished successfully (Total chunks: " + std::to_string(run.chunks) + ")");
}

TEST_F(ExecuteUpdateScript, AFailedChunkStopsTheRun) {
    std::vector<std::string> lines = longScript();
    lines.insert(lines.begin(), "set identity_insert [t] on");
    // Three replies are queued, but the run stops after the second reply, so the third is never
    // asked for.
    agent.reply({CannedAgent::goodReply(), "error: Cannot insert duplicate key", CannedAgent::goodReply()});
    UpdateScriptRun run = execute(lines);
    EXPECT_FALSE(run.succeeded);
    EXPECT_EQ(run.chunks, 2);
    EXPECT_EQ(agent.requests().size(), 2u);
    // The agent's error text reaches the reporter unchanged, as its only error.
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Error),
              std::vector<std::string>{"error: Cannot insert duplicate key"});
}

} // namespace
} // namespace tessix
