/*
 * Runs one backup request from start to end. BackupRun reads the request fields once. steps() then
 * lists the tables, loads their session state and current maxima, streams their rows into a volume
 * under a working name, answers with the next-session text, and renames the volume when done. The
 * progress file and the cancel watch are shared by every step, and a cancel noticed while the data
 * is written throws RunCanceled. Any finished error reply is copied onto the progress file before
 * it leaves. A read-only run writes no volume, no progress and no next-job file, only the reply.
 */
#include "agent/backup/backup_run.h"

#include "agent/backup/backup_file_names.h"
#include "agent/backup/backup_folder.h"
#include "agent/backup/cancel_watch.h"
#include "agent/backup/max_values.h"
#include "agent/backup/next_session.h"
#include "agent/backup/progress_file.h"
#include "agent/backup/request_folder.h"
#include "agent/backup/session_tables.h"
#include "agent/backup/table_data.h"
#include "agent/backup/volume_file.h"
#include "agent/catalog.h"
#include "agent/page.h"
#include "util/strings.h"

#include <algorithm>
#include <fstream>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// Replaces a file through a temporary one, so that a reader sees the old or the new text.
void replaceFile(const fs::path& file, std::string_view text) {
    // The temporary file sits beside the target, so the rename stays within one folder. A failed
    // write throws before the rename and leaves the old file in place.
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw Error("could not write the file " + file.filename().string());
    }
    fs::rename(temporary, file);
}

class BackupRun {
public:
    // Members are declared in the order these initializers rely on: the type comes from the
    // session text, the files from the folder and type, the progress file from the files (none
    // when read-only), and the cancel watch from the progress file. m_replyHead records how much
    // reply the page held before the run.
    explicit BackupRun(Page& page)
        : m_page(page), m_queries(page.catalog().backupQueries()), m_folder(requestBackupFolder(page)),
          m_session(page.fields().decrypted("session_str")),
          m_readOnly(page.fields().decrypted("readonly") == "1"), m_type(m_session.type()),
          m_files(sessionFiles(m_folder, m_type, page.fields().decrypted("workstation_id"))),
          m_progress(m_readOnly ? std::nullopt : std::optional<fs::path>(m_files.progress)),
          m_cancel(m_files.cancel, m_progress), m_replyHead(page.buffer().text().size()) {}

    void run() {
        // The inner handlers turn a session or other standard error into an error reply.
        // RunCanceled is no std::exception, so it passes them and reaches the outer handler. A
        // finished reply (ReplyFinished) is recorded on the progress file and thrown on.
        try {
            try {
                steps();
            } catch (const SessionError& error) {
                m_page.buffer().finalizeX2(error.what());
            } catch (const std::exception& error) {
                m_page.buffer().finalizeX2("error: " + std::string(error.what()));
            }
        } catch (const RunCanceled&) {
            // The canceled marker was already written by CancelWatch, so the run only counts as
            // ended and its reply keeps just the common header.
            m_ended = true;
            m_page.buffer().finalizeX();
        } catch (const ReplyFinished&) {
            recordFailure();
            throw;
        }
    }

private:
    void steps() {
        debug("starting: BackupDatabaseEx");
        m_progress.append("initializing");
        std::int64_t jobId = m_session.jobId();
        // The volume name joins the database name, run type and job id. Writing goes to that name
        // plus kWorkingSuffix. An existing working file is removed first, and the request ends
        // when it cannot be.
        fs::path final = m_folder / runVolumeName(m_page.connection().databaseName(), m_type, jobId);
        fs::path working = final;
        working += kWorkingSuffix;
        removeWorkingFile(working);
        std::unique_ptr<VolumeFile> volume = m_readOnly ? nullptr : startVolume(working, jobId);

        // The volume opens with the table list, one name per CR LF line, closed by two empty
        // lines.
        std::vector<std::string> names = tableNames();
        if (volume) {
            volume->out().append("[list of tables]\r\n");
            for (const std::string& name : names)
                volume->out().append(name + "\r\n");
            volume->out().append("\r\n\r\n");
        }
        // Session state and current maxima are read for a read-only run too, since its
        // next-session text carries the maxima even without a volume.
        std::vector<TableState> tables = sessionTables(m_page, m_queries, m_session, names);
        readMaxValues(m_page, m_queries, tables);
        std::vector<std::string> index;
        if (volume)
            index = writeTableData(m_page, m_queries, tables, volume->out(), m_progress, m_cancel);

        // Only an incremental run that writes files hands on its job id and stores the text as the
        // next-job file; every run's reply carries the text.
        bool incremental = m_type == BackupType::Incremental;
        std::string next =
            nextSession(tables, incremental && !m_readOnly ? std::optional(jobId) : std::nullopt);
        replyNextSession(next, working);
        // The next-job file is replaced before the volume is finished and renamed, so it already
        // holds the new state when a later step ends the request.
        if (incremental && !m_readOnly)
            replaceFile(*m_files.nextJob, next);
        // The volume is flushed and released before its details go to the progress file and before
        // complete() renames it.
        if (volume) {
            finishVolume(*volume, next, index);
            volume.reset();
            writeProgressDetails(tables);
        }

        debug("finished: BackupDatabaseEx");
        m_page.buffer().writeX("\r\n[debug messages]\r\n");
        for (const std::string& message : m_debug)
            m_page.buffer().writeX("." + message + "\r\n");
        // Two empty lines, then a section named like the reply's header that holds the
        // next-session text line by line, so the progress file carries the same state as the
        // reply.
        m_progress.append("");
        m_progress.append("");
        m_progress.append("[" + sectionName() + "]");
        m_progress.appendLines(next);
        if (!m_readOnly)
            complete(working, final);
    }

    std::unique_ptr<VolumeFile> startVolume(const fs::path& working, std::int64_t jobId) {
        // VolumeFile::create gives null when the working file cannot be created, and that ends the
        // request with the permission error before the volume is used.
        std::unique_ptr<VolumeFile> volume = VolumeFile::create(working);
        if (!volume)
            m_page.buffer().finalizeX2("error: permission denied, while initializing file: " +
                                       shownPath(m_page, working));
        volume->out().append("[export start date/time]\r\n" + localTimestamp() + "\r\n\r\n[job id]\r\n" +
                             jobIdText(jobId) + "\r\n\r\n");
        return volume;
    }

    // The container tables of a custom run, else every user table.
    std::vector<std::string> tableNames() {
        if (m_type == BackupType::Incremental)
            return m_queries.userTables(m_page);
        // Each line of the session's container_tables section is one table name with its
        // surrounding blanks trimmed.
        std::vector<std::string> names = m_session.sectionLines("container_tables");
        for (std::string& name : names)
            name = trim(name);
        return names;
    }

    void replyNextSession(const std::string& next, const fs::path& working) {
        std::string header = sectionName();
        m_page.buffer().writeX("\r\n\r\n[" + header + "]\r\n");
        // Only the plain section (incremental, not read-only) names the working file in an
        // "exported ok." line.
        if (header == "database_backup")
            m_page.buffer().writeTable1("exported ok. fn=" + shownPath(m_page, working));
        m_page.buffer().writeX(next);
    }

    static void finishVolume(VolumeFile& volume, const std::string& next,
                             const std::vector<std::string>& index) {
        // Closing layout: the next-session text under [next_session_info], then the index lines
        // that writeTableData returned, each ending in CR LF, then one empty line.
        volume.out().append("\r\n[next_session_info]\r\n" + next + "\r\n[index]\r\n");
        for (const std::string& line : index)
            volume.out().append(line + "\r\n");
        volume.out().append("\r\n");
        volume.flush();
    }

    // The volume takes its final name before the progress file says the run completed, so that a desktop
    // that saw it complete finds it listed.
    void complete(const fs::path& working, const fs::path& final) {
        // The rename reports through an error code, so a failure becomes an error reply naming the
        // working file instead of a filesystem exception.
        std::error_code error;
        fs::rename(working, final, error);
        if (error)
            m_page.buffer().finalizeX2("error: could not rename the backup file: " +
                                       shownPath(m_page, working));
        debug("finalizing");
        m_progress.append("");
        m_progress.append("[debug messages]");
        for (const std::string& message : m_debug)
            m_progress.append("." + message);
        m_progress.append("");
        m_progress.append("[finalization]");
        // From here recordFailure adds nothing, so the completed marker stays the progress file's
        // last line.
        m_ended = true;
        m_progress.append(kCompletedMarker);
    }

    void removeWorkingFile(const fs::path& working) {
        // A false result from removeFile ends the request with an error naming the file.
        if (!removeFile(working))
            m_page.buffer().finalizeX2("error: file already exists, and attempt to delete it failed: " +
                                       shownPath(m_page, working));
    }

    // The next-session text; a table that could not be read but has update fields has no maximum to hand
    // on, which ends the reply with the error after what it holds.
    std::string nextSession(const std::vector<TableState>& tables, std::optional<std::int64_t> jobId) {
        try {
            return nextSessionText(tables, jobId, m_readOnly);
        } catch (const SessionError& error) {
            m_page.buffer().finalizeX(error.what());
        }
    }

    std::string sectionName() const {
        // Read-only outranks the type. Examples: a read-only incremental run gives
        // database_backup_READ_ONLY, a writing custom run database_backup_CUSTOM, and a writing
        // incremental run database_backup.
        if (m_readOnly)
            return "database_backup_READ_ONLY";
        return m_type == BackupType::Custom ? "database_backup_CUSTOM" : "database_backup";
    }

    // Per table its row-id range and update-field ranges, without brackets, so that no line reads as a
    // section of session state.
    void writeProgressDetails(const std::vector<TableState>& tables) const {
        m_progress.append("");
        m_progress.append("[progress details]");
        m_progress.append("");
        for (const TableState& table : tables) {
            // Skipped tables are left out. A table without a row-id field shows only its name,
            // with ". ...SKIPPED" behind it in an incremental run. Example: "table:
            // orders.id:120..345", then one "name:last..maximum" line per update field.
            if (table.skipped)
                continue;
            std::string line = "table: " + table.name;
            if (table.hasRowIdField())
                line += "." + table.definition.rowIdField + ":" + std::to_string(table.definition.rowIdFrom) +
                        ".." + std::to_string(table.rowIdTo);
            else if (m_type == BackupType::Incremental)
                line += ". ...SKIPPED";
            m_progress.append(line);
            for (const UpdateField& field : table.definition.updateFields)
                m_progress.append(field.name + ":" + field.lastValue + ".." + field.maximum);
        }
    }

    // Each message is stamped with local time. The list goes to the reply and, on completion, to
    // the progress file.
    void debug(const std::string& message) { m_debug.push_back(localTimestamp() + ": " + message); }

    // A run that stopped says why on its progress file, so that the desktop following it learns the reason.
    void recordFailure() const {
        if (m_ended)
            return;
        // An error reply replaces the reply, except the few that follow what it holds.
        std::string_view error = m_page.buffer().text();
        // Example: with a 40-byte header before the run, a reply that finished as header, partial
        // data and error loses its first 40 bytes. A reply starting with "error: " was replaced
        // whole and is copied as it is. The min keeps the cut within the reply's length.
        if (!startsWith(error, "error: "))
            error.remove_prefix(std::min(m_replyHead, error.size()));
        m_progress.appendLines(error);
    }

    Page& m_page;
    const BackupQueries& m_queries;
    fs::path m_folder;
    SessionText m_session;
    bool m_readOnly;
    BackupType m_type;
    SessionFiles m_files;
    ProgressFile m_progress;
    CancelWatch m_cancel;
    // Reply length before the run: the common header that recordFailure leaves off the progress
    // file.
    std::size_t m_replyHead;
    std::vector<std::string> m_debug;
    bool m_ended = false; // completed or canceled: no failure to record
};

} // namespace

void backupDatabaseMode(Page& page) {
    // The run object lives only for this call, and whatever run() throws on leaves through here.
    BackupRun(page).run();
}

} // namespace tessix
