/*
 * Backup requests to the agent: each method sets the form fields of one mode, posts them through
 * sendWithoutTimeout and either returns the reply text or reads one of its sections. The fields
 * stay set between exchanges, so each request overwrites the ones it shares with the last. A
 * progress session is driven in order: initBackupProgress resets backupStreamPosition, then each
 * getBackupProgress sends it and advances it from the reply.
 */
#include "client/agent_table.h"
#include "protocol/reply_sections.h"
#include "util/strings.h"

#include <cstdint>

namespace tessix {

namespace {

// Results of the request itself, kept below -1 and -2, which the agent's own answer uses.
constexpr int kCheckFailed = -12;
constexpr int kCheckEmpty = -10;
constexpr int kCheckNotInteger = -11;

} // namespace

void AgentTable::setProgressFields(std::string_view mode, std::string_view backupDir,
                                   std::string_view workStationId, BackupType type) {
    setField("mode", mode);
    setField("backup_dir", backupDir);
    setField("workstation_id", workStationId);
    setField("backup_type", backupTypeText(type));
}

void AgentTable::takeStreamPosition() {
    // Only an integer section moves the position, so a reply without one leaves the caller where
    // it was.
    if (std::optional<std::int64_t> position = parseInt(getReplySection(m_replyText, "stream_position")))
        backupStreamPosition = *position;
}

bool AgentTable::backupDatabase(std::string_view backupDir, std::string_view sessionText, std::string& reply,
                                std::string_view workStationId, bool readOnly) {
    setField("mode", "backup_database");
    setField("backup_dir", backupDir);
    setField("workstation_id", workStationId);
    setField("session_str", sessionText);
    // Fields stay set between requests, so a read-only run's flag must not outlive it.
    if (readOnly || !m_transport.postVariables().value("readonly").empty())
        setField("readonly", readOnly ? "1" : "");
    // Tolerant check: the reply may quote backup text, so only a leading "error: " fails it.
    if (!sendWithoutTimeout(true))
        return false;
    reply = m_replyText;
    return true;
}

bool AgentTable::backupTable(std::string_view backupDir, std::string_view tableName, std::string& reply,
                             std::string_view condition) {
    setField("mode", "backup_table");
    setField("backup_dir", backupDir);
    setField("table_name", tableName);
    setField("sql_condition", condition);
    if (!sendWithoutTimeout(true))
        return false;
    reply = m_replyText;
    return true;
}

bool AgentTable::initBackupProgress(std::string_view backupDir, std::string_view workStationId,
                                    BackupType type) {
    setProgressFields("init_backup_progress", backupDir, workStationId, type);
    // Reset before sending, so a failed init or a reply without a position leaves 0 rather than an
    // older session's position.
    backupStreamPosition = 0;
    if (!sendWithoutTimeout(false))
        return false;
    takeStreamPosition();
    return true;
}

bool AgentTable::getBackupProgress(std::string_view backupDir, std::string_view workStationId,
                                   BackupType type) {
    setProgressFields("get_backup_progress", backupDir, workStationId, type);
    // For example, position 0 is sent first; a reply with "stream_position" 1200 moves it, and the
    // next call sends 1200.
    setField("stream_position", std::to_string(backupStreamPosition));
    if (!sendWithoutTimeout(false))
        return false;
    takeStreamPosition();
    return true;
}

void AgentTable::cancelBackupProgress(std::string_view backupDir, std::string_view workStationId,
                                      BackupType type) {
    setProgressFields("cancel_backup", backupDir, workStationId, type);
    static_cast<void>(sendWithoutTimeout(false));
}

int AgentTable::checkBackupProgress(std::string_view backupDir, std::string_view workStationId,
                                    BackupType type) {
    setProgressFields("check_backup_progress", backupDir, workStationId, type);
    setField("database", m_settings.mssqlDatabaseName);
    if (!sendWithoutTimeout(false))
        return kCheckFailed;
    const std::string result = getReplySection(m_replyText, "result");
    if (result.empty())
        return kCheckEmpty;
    const std::optional<std::int64_t> value = parseInt(result);
    // A value that parses but does not fit an int, such as 5000000000, counts as not an integer.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return kCheckNotInteger;
    return int(*value);
}

// Tolerant check, as for backupDatabase, since the listed file names may hold any text.
bool AgentTable::getDatabaseBackupFiles(std::string_view backupDir, std::string& reply) {
    setField("mode", "get_db_backups");
    setField("backup_dir", backupDir);
    if (!sendWithoutTimeout(true))
        return false;
    reply = m_replyText;
    return true;
}

} // namespace tessix
