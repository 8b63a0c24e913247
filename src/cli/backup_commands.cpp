/*
 * Carries out the "backup run", "backup list" and "backup download" commands on a project's agent.
 * Each command builds a BackupSession that connects to the project the options name and resolves
 * the agent's backup folder. A run first settles its session text: for an incremental run the
 * stored state, checked against the server's; for a custom run a table list. It then either prints
 * a read-only reply, or runs the backup on a worker thread while this thread polls progress
 * through a separate client and turns Ctrl+C into a cancel request. After an incremental run
 * succeeds, its next-session text becomes the saved state; a custom run finds its volume by
 * comparing folder listings. Download fetches the pending or named volumes one at a time.
 */
#include "cli/backup_commands.h"

#include "backup/backup_progress.h"
#include "backup/backup_state_file.h"
#include "backup/remote_volumes.h"
#include "backup/row_estimates.h"
#include "backup/session_text.h"
#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "cli/progress_reporter.h"
#include "client/agent_table.h"
#include "project/backup_settings.h"
#include "project/project_details.h"
#include "protocol/reply_sections.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

namespace tessix {

namespace {

namespace fs = std::filesystem;

// Pause between progress polls.
constexpr auto kPollInterval = std::chrono::milliseconds(200);
// How long after a cancel request the run's own request is given before it is cancelled on the
// client side.
constexpr auto kCancelGrace = std::chrono::seconds(30);
constexpr std::string_view kExportedMarker = "exported ok. fn=";

// A client on the project the options name, and the backup folder on its agent.
struct BackupSession {
    // The client reports through the command's reporter, so failures of session calls appear
    // directly.
    explicit BackupSession(CommandContext& context) : context(context), client(context.reporter) {}

    // Connects; false when the local agent host could not be prepared (already reported).
    bool connect() {
        if (!connectProjectClient(context.options, "backup", context.reporter, client, details))
            return false;
        const auto dir = context.commandOptions.find("--backup-dir");
        // The option's first value wins; otherwise projectServerBackupPath gives the project's
        // folder.
        backupDir = dir != context.commandOptions.end() ? dir->second.front()
                                                        : projectServerBackupPath(details, context.reporter);
        return true;
    }

    // The volumes in the agent's backup folder; nothing when the request failed (already reported).
    std::optional<std::vector<RemoteVolume>> remoteVolumes() {
        std::string reply;
        // The reply is parsed only when the request succeeded.
        if (operationFailed(client, client.getDatabaseBackupFiles(backupDir, reply)))
            return std::nullopt;
        return remoteVolumesOfReply(reply);
    }

    CommandContext& context;
    AgentTable client;
    ProjectDetails details;
    std::string backupDir;
};

bool given(const CommandContext& context, const std::string& option) {
    // Only the option's presence is checked, not its values.
    return context.commandOptions.contains(option);
}

// The volume a run wrote, from the result table's "exported ok. fn=" + the path of its working file.
std::string volumeNameOfReply(std::string_view reply) {
    // Trace: "...exported ok. fn=C:\b\vol1.txt.PART</td>" is cut at "<" to "C:\b\vol1.txt.PART",
    // then after the last separator to "vol1.txt.PART", then loses ".PART" to give "vol1.txt".
    // Without the marker the result is empty.
    const size_t at = reply.find(kExportedMarker);
    if (at == std::string_view::npos)
        return {};
    std::string_view path = reply.substr(at + kExportedMarker.size());
    path = path.substr(0, path.find_first_of("<\r\n"));
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    path = path.substr(path.find_last_of("/\\") + 1);
    if (path.ends_with(".PART"))
        path.remove_suffix(5);
    return std::string(path);
}

// One progress line as printed: with the table's percentage when the line counts its rows.
std::string progressLine(const BackupProgressFollower::Line& line) {
    // Text "Reading", table "orders" and 42 give "Reading (orders 42%)".
    if (!line.tablePercent)
        return line.text;
    return line.text + " (" + line.table + " " + std::to_string(*line.tablePercent) + "%)";
}

// Relays what a client of another thread reported, once that thread is done.
void relayMessages(const RecordingReporter& from, Reporter& to) {
    // Messages keep their recorded order; any kind other than Error or Info is shown as a notice.
    for (const RecordingReporter::Message& message : from.messages()) {
        if (message.kind == RecordingReporter::Kind::Error)
            to.showError(message.text);
        else if (message.kind == RecordingReporter::Kind::Info)
            to.showInfo(message.text);
        else
            to.showNotice(message.text);
    }
}

// The row estimates of a run, from a read-only run of the same session (empty when that fails: the
// percentages are then left out, the run goes on).
std::map<std::string, std::int64_t> estimateRows(BackupSession& session, const std::string& sessionText,
                                                 const std::string& workStationId) {
    // A silent reporter keeps a failed estimate from printing anything. The separate client copies
    // the session's settings, so it reaches the same agent without changing the session client.
    SilentReporter silent;
    std::string reply;
    AgentTable quiet(silent);
    quiet.copySettingsFrom(session.client);
    // The last argument true makes this the same read-only run as readOnlyRun; its reply section
    // is matched against the session text to get the estimates.
    if (!quiet.backupDatabase(session.backupDir, sessionText, reply, workStationId, true))
        return {};
    const std::string section = getReplySection(reply, "database_backup_READ_ONLY");
    return rowEstimates(sessionText, section);
}

// The text of the session the run starts, or nothing when it must not start (already reported).
std::optional<std::string> sessionOfRun(BackupSession& session, BackupType type,
                                        const std::string& workStationId, bool readOnly) {
    // The stored state is read in every case: a custom session is built on it too.
    const std::string stored = readBackupState(session.details.lastBackupStateFile);
    if (type == BackupType::Custom) {
        // at() always finds "--custom" here, because the type is Custom only when that option was
        // given.
        const std::vector<std::string> tables =
            tableNamesOfList(session.context.commandOptions.at("--custom")[0]);
        if (tables.empty())
            throw UsageError("--custom needs table names separated by \",\"");
        return customSessionText(stored, tables);
    }
    // A read-only run uses the local state without asking the server.
    const std::string clientState = incrementalSessionText(stored);
    if (readOnly)
        return clientState;
    // initBackupProgress also returns the server's last incremental state in the reply text, which
    // is read right after.
    if (operationFailed(session.client,
                        session.client.initBackupProgress(session.backupDir, workStationId, type)))
        return std::nullopt;
    const std::string serverState =
        incrementalSessionText(getReplySection(session.client.replyText(), "last incremental state"));
    // With no local state the server's state is used, even when that is empty too.
    if (clientState.empty())
        return serverState;
    // Only two non-empty states that differ stop the run; each is shown cut to its first 100
    // characters. A matching or empty server state goes on with the local one.
    if (!serverState.empty() && serverState != clientState) {
        session.context.reporter.showError(
            "State of last incremental backup is different between server/client. \r\n\r\nClient: " +
            clientState.substr(0, 100) + "\r\n\r\nServer: " + serverState.substr(0, 100) + "\r\n(remove " +
            session.details.lastBackupStateFile + " to go on from the server's state)");
        return std::nullopt;
    }
    return clientState;
}

// Polls the run's progress every kPollInterval, printing its new lines, until it reports its end or its
// request has ended. Ctrl+C asks the agent to cancel the run; when the run's request has not ended
// kCancelGrace later (an agent that no longer answers), it is given up. Returns whether a cancel was asked.
bool followProgress(BackupSession& session, BackupProgressFollower& follower,
                    const std::string& workStationId, BackupType type, AgentTable& runner,
                    const std::atomic<bool>& runEnded) {
    CommandContext& context = session.context;
    std::atomic<bool> cancelWanted{false};
    // The handler only sets a flag; this loop sends the cancel request from this thread.
    context.interrupts.setCancel([&cancelWanted] { cancelWanted = true; });
    std::optional<std::chrono::steady_clock::time_point> cancelSent;
    RecordingReporter pollReporter; // a failed poll is asked again
    // Polling goes through its own client, so it does not share a client with the worker thread's
    // run. It starts from the same backupStreamPosition as the session client.
    AgentTable poller(pollReporter);
    poller.copySettingsFrom(session.client);
    poller.backupStreamPosition = session.client.backupStreamPosition;
    while (true) {
        // The cancel request is sent once; cancelSent also records when it went out.
        if (cancelWanted && !cancelSent) {
            context.err << "Cancelling...\n";
            session.client.cancelBackupProgress(session.backupDir, workStationId, type);
            cancelSent = std::chrono::steady_clock::now();
        }
        // Once the grace period has passed, every pass calls runner.cancel until the loop ends.
        if (cancelSent && std::chrono::steady_clock::now() - *cancelSent > kCancelGrace)
            runner.cancel();
        // runEnded is read before polling, so one more poll runs after the run ended. That poll
        // catches the final lines before the loop stops.
        const bool lastPoll = runEnded;
        if (poller.getBackupProgress(session.backupDir, workStationId, type)) {
            follower.take(poller.replyText());
            for (const BackupProgressFollower::Line& line : follower.newLines())
                context.err << progressLine(line) << '\n';
        }
        const auto state = follower.state();
        // The loop ends on a completed or canceled state, or after the poll taken once the run had
        // ended.
        if (state == BackupProgressFollower::State::Completed ||
            state == BackupProgressFollower::State::Canceled || lastPoll)
            break;
        std::this_thread::sleep_for(kPollInterval);
    }
    context.interrupts.clearCancel();
    // True whenever a cancel was sent, even if the run then completed.
    return cancelSent.has_value();
}

int readOnlyRun(BackupSession& session, const std::string& sessionText, const std::string& workStationId) {
    std::string reply;
    // A read-only run has no progress to follow, so Ctrl+C cancels its request directly.
    session.context.interrupts.setCancel([&session] { session.client.cancel(); });
    const bool done =
        session.client.backupDatabase(session.backupDir, sessionText, reply, workStationId, true);
    session.context.interrupts.clearCancel();
    if (operationFailed(session.client, done))
        return kExitFailed;
    session.context.out << getReplySection(reply, "database_backup_READ_ONLY") << '\n';
    return kExitSuccess;
}

// The run on a worker thread while this thread follows its progress; Ctrl+C asks the agent to cancel it.
int followedRun(BackupSession& session, const std::string& sessionText, const std::string& workStationId,
                BackupType type) {
    CommandContext& context = session.context;
    // Only a custom run lists the folder first, because its volume is later found as the new
    // entry. An incremental run starts from an empty list and needs no request.
    const std::optional<std::vector<RemoteVolume>> before =
        type == BackupType::Custom ? session.remoteVolumes() : std::vector<RemoteVolume>();
    if (!before)
        return kExitFailed;
    BackupProgressFollower follower(type);
    // An empty estimate map just leaves the percentages out.
    for (const auto& [table, rows] : estimateRows(session, sessionText, workStationId))
        follower.setTableRowEstimate(table, rows);
    // A custom run sets up progress here; an incremental run already did so in sessionOfRun.
    if (type == BackupType::Custom &&
        operationFailed(session.client,
                        session.client.initBackupProgress(session.backupDir, workStationId, type)))
        return kExitFailed;

    // The worker reports into a RecordingReporter; its messages are relayed on this thread after
    // join.
    RecordingReporter runReporter;
    AgentTable runner(runReporter);
    runner.copySettingsFrom(session.client);
    std::string runReply;
    std::atomic<bool> runEnded{false};
    bool runSucceeded = false;
    // The lambda captures by reference. runSucceeded is written on the worker and read only after
    // join, while runEnded is atomic because followProgress reads it meanwhile.
    std::jthread run([&] {
        runSucceeded = !operationFailed(
            runner, runner.backupDatabase(session.backupDir, sessionText, runReply, workStationId, false));
        runEnded = true;
    });

    const bool cancelSent = followProgress(session, follower, workStationId, type, runner, runEnded);
    // join comes before runSucceeded, runReply and runReporter are read.
    run.join();
    relayMessages(runReporter, context.reporter);
    // The final status is printed unless the agent reported no active backup.
    if (!follower.statusText().empty() && follower.state() != BackupProgressFollower::State::NoActiveBackup)
        context.err << follower.statusText() << '\n';
    // A cancel outranks success: exit status is interrupted even when the run itself finished.
    if (follower.state() == BackupProgressFollower::State::Canceled || cancelSent) {
        context.err << "Backup canceled\n";
        return kExitInterrupted;
    }
    if (!runSucceeded)
        return kExitFailed;

    // The name from the reply. A custom run overrides it below with a volume missing from the
    // earlier listing; when several are new, the last in listing order wins.
    std::string volume = volumeNameOfReply(runReply);
    if (type == BackupType::Custom) {
        const std::optional<std::vector<RemoteVolume>> after = session.remoteVolumes();
        if (!after)
            return kExitFailed;
        for (const RemoteVolume& listed : *after)
            if (std::find(before->begin(), before->end(), listed) == before->end())
                volume = listed.name;
    } else {
        // The state file is written only with a non-empty next-session text; otherwise it is left
        // as it was and the command fails, though a volume may already exist.
        const std::string next = follower.nextSessionText();
        if (next.empty()) {
            context.reporter.showError("The run reported no next-session text; " +
                                       session.details.lastBackupStateFile + " is unchanged");
            return kExitFailed;
        }
        saveBackupState(session.details.lastBackupStateFile, next);
    }
    context.out << volume << '\n';
    return kExitSuccess;
}

int backupRun(CommandContext& context) {
    BackupSession session(context);
    if (!session.connect())
        return kExitFailed;
    const std::string workStationId = applicationWorkStationId(context.reporter);
    // --custom selects a custom run; otherwise the run is incremental.
    const BackupType type = given(context, "--custom") ? BackupType::Custom : BackupType::Incremental;
    const bool readOnly = given(context, "--read-only");
    const std::optional<std::string> sessionText = sessionOfRun(session, type, workStationId, readOnly);
    if (!sessionText)
        return kExitFailed;
    // A read-only run neither follows progress nor writes state.
    if (readOnly)
        return readOnlyRun(session, *sessionText, workStationId);
    return followedRun(session, *sessionText, workStationId, type);
}

int backupList(CommandContext& context) {
    BackupSession session(context);
    if (!session.connect())
        return kExitFailed;
    const std::optional<std::vector<RemoteVolume>> volumes = session.remoteVolumes();
    if (!volumes)
        return kExitFailed;
    for (const RemoteVolume& volume : *volumes)
        context.out << volume.name << '\t' << groupThousands(volume.size) << '\n';
    return kExitSuccess;
}

std::vector<std::string> localFileNames(const std::string& folder) {
    std::vector<std::string> names;
    // Errors are ignored: a missing or unreadable folder gives an empty list of local names.
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    return names;
}

// The volumes to download: the pending ones, or those named on the command line.
std::vector<RemoteVolume> volumesToDownload(BackupSession& session, const std::vector<RemoteVolume>& remote) {
    const std::vector<std::string>& named = session.context.arguments;
    // With --all the named arguments are not looked at; pendingVolumes weighs the remote list
    // against the local names and the tunnel host name.
    if (given(session.context, "--all"))
        return pendingVolumes(remote, localFileNames(backupFolder(session.details)),
                              session.details.tunnelHostName);
    std::vector<RemoteVolume> chosen;
    for (const std::string& name : named) {
        const auto found =
            std::find_if(remote.begin(), remote.end(), [&](const RemoteVolume& v) { return v.name == name; });
        // Any name not in the agent's listing stops the command before anything is downloaded.
        if (found == remote.end())
            throw Error("There is no volume " + name + " in the server's backup folder " + session.backupDir);
        chosen.push_back(*found);
    }
    return chosen;
}

int backupDownload(CommandContext& context) {
    // Exactly one of --all or names is allowed: both give true == true and neither gives false ==
    // false, and each throws.
    if (given(context, "--all") == !context.arguments.empty())
        throw UsageError("backup download takes either --all or the names of the volumes");
    BackupSession session(context);
    if (!session.connect())
        return kExitFailed;
    const std::optional<std::vector<RemoteVolume>> remote = session.remoteVolumes();
    if (!remote)
        return kExitFailed;
    ProgressReporter progress(context.err, standardErrorIsTerminal(), "bytes");
    context.interrupts.setCancel([&session] { session.client.cancel(); });
    for (const RemoteVolume& volume : volumesToDownload(session, *remote)) {
        // The local file name comes from localVolumeName with the project's tunnel host name.
        const std::string local =
            backupFile(session.details, localVolumeName(session.details.tunnelHostName, volume.name));
        progress.start(volume.name, volume.size);
        BackupDownloadEvents events;
        // Only the stored byte count is passed on; the second value is ignored.
        events.progress = [&progress](std::int64_t stored, std::int64_t) { progress.advance(stored); };
        const BackupDownloadResult result =
            session.client.downloadBackupFile(session.backupDir, volume.name, local, events);
        progress.finish();
        // The first download that does not finish stops the loop; files already written stay
        // printed. A cancel gives exit status interrupted and any other failure gives failed.
        if (result.kind != BackupDownloadResult::Kind::Done) {
            context.interrupts.clearCancel();
            return result.kind == BackupDownloadResult::Kind::Cancelled ? kExitInterrupted : kExitFailed;
        }
        context.out << local << '\n';
    }
    context.interrupts.clearCancel();
    return kExitSuccess;
}

} // namespace

std::vector<CliCommand> backupCommands() {
    return {
        {"backup run",
         "",
         "back up a project's database into a new volume on its agent",
         "Backs up the database of --project NAME into a new volume in the agent's backup folder while\n"
         "its progress is shown, then prints the volume's name. An incremental run (the default) takes the\n"
         "rows that are new or changed since the last one and keeps the state it reached in the project's\n"
         "LastBackupState.ini. Ctrl+C cancels the run on the agent.\n"
         "  --custom T1,T2   copies the tables named, leaving that state alone\n"
         "  --read-only      only prints the current maximum values\n"
         "  --backup-dir DIR the backup folder on the agent (default: the project's \"Server backups path\n"
         "                   (relative)\", else \"backups\")\n",
         backupRun,
         {{"--custom", 1}, {"--read-only", 0}, {"--backup-dir", 1}}},
        {"backup list",
         "",
         "list the volumes in a project's backup folder on its agent",
         "Prints the volumes in the agent's backup folder of --project NAME with their sizes.\n"
         "  --backup-dir DIR the backup folder on the agent (as for backup run)\n",
         backupList,
         {{"--backup-dir", 1}}},
        {"backup download",
         "[FILE...]",
         "download a project's volumes into its backup folder",
         "Downloads the volumes of --project NAME that are not in the project's backup folder yet (--all),\n"
         "or the ones named, chunk by chunk through a \".PART\" file that a later download resumes; prints\n"
         "each file written. An existing file is never replaced. Ctrl+C stops after the current chunk.\n"
         "  --all            every volume not downloaded yet\n"
         "  --backup-dir DIR the backup folder on the agent (as for backup run)\n",
         backupDownload,
         {{"--all", 0}, {"--backup-dir", 1}}},
    };
}

} // namespace tessix
