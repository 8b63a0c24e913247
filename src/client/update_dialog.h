#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessix {

class AgentTable;

// What the "Update database" dialog shows.
struct UpdateDialogContent {
    std::string script;   // the statements, lines joined by CR LF
    std::string note;     // shown in the note panel; empty hides it
    bool editable = true; // the user may correct the script before executing it
    std::string server;   // the server of the parent's connection string
    std::string database; // the parent's database name
    std::string tunnel;   // "-" for the local agent host, else the agent URL
};

// The "Update database" dialog: the desktop shows a modal window, tests drive it. Its "Execute" button runs
// executeUpdateScript with the lines then in its editor.
class UpdateDialog {
public:
    virtual ~UpdateDialog() = default;
    // Shows the dialog for the parent table and returns once it is closed.
    virtual void showModal(AgentTable& ParentCds, const UpdateDialogContent& content) = 0;
};

// The outcome of one "Execute".
struct UpdateScriptRun {
    bool succeeded = false;   // every chunk went through
    int chunks = 0;           // chunks sent
    int processedLines = 0;   // script lines sent
    int totalLines = 0;       // script lines to send (without the identity-insert line)
    bool closeAtOnce = false; // one chunk (or none) done: the dialog closes itself
    std::string finalStatus;  // the status line after several chunks
    std::string message;      // the message box after several chunks
};

// "Execute": marks the parent's edit script as executed, then sends the chunks of the lines
// through the parent's executeChunk, reporting "processing line: n of total" before each, and stops at the
// first failed chunk (the parent has shown why), after which the user may correct and execute again.
UpdateScriptRun executeUpdateScript(AgentTable& ParentCds, const std::vector<std::string>& lines,
                                    const std::function<void(const std::string& status)>& onStatus);

} // namespace tessix
