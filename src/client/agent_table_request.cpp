/*
 * Sends one request to the agent and checks its reply. sendRequest ensures there is an agent URL,
 * starting the local agent when configured. It composes the request from the post variables and
 * credentials, posts it, keeps the reply in m_replyText and runs the reply and version checks.
 * Failures go through reportReplyFailure, which records the message in m_requestState and shows
 * it. sendTolerant and sendWithoutTimeout set flags through FlagScope for one call only. cancel
 * marks both transports so a running exchange can stop.
 */
#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/instance_registry.h"
#include "protocol/agent_request.h"
#include "protocol/reply_checks.h"
#include "util/reporter.h"
#include "util/strings.h"

namespace tessix {

namespace {

// Sets a flag for as long as it lives, also when an exception leaves the scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

// Hooks the key checks into the editor, so every edit and post of a row passes through them.
AgentTable::AgentTable(Reporter& reporter) : ClientTable(reporter), instanceId(nextClientInstanceId()) {
    editor().beforeEdit = [this] { checkBeforeEdit(); };
    editor().beforePost = [this] { checkBeforePost(); };
}

AgentTable::~AgentTable() {
    markClientDestroyed(instanceId);
}

bool AgentTable::reportReplyFailure(const std::string& message, bool errorBox) {
    m_requestState.shownFailure = message;
    if (errorBox)
        m_reporter->showError(message);
    else
        m_reporter->showInfo(message);
    // Always false, so callers can return its result directly.
    return false;
}

bool AgentTable::agentUrlReady() {
    if (m_settings.mssqlLocalWebserver) {
        bool started = false;
        try {
            // An exception while starting the local agent is treated like a failed start.
            started = useLocalAgent();
        } catch (const std::exception&) {
            started = false;
        }
        if (!started)
            return reportReplyFailure("Could not start local server (1)", true);
        // A "{port}" still in the URL means no port was put in, so the URL cannot be used.
        if (contains(m_settings.mssqlApplicationUrl, "{port}"))
            return reportReplyFailure("Could not start local server (2)", true);
    }
    if (trim(m_settings.mssqlApplicationUrl).empty())
        return reportReplyFailure("Application URL not defined", true);
    return true;
}

bool AgentTable::sendRequest() {
    m_requestState.shownFailure.clear();
    m_replyText.clear();
    if (!agentUrlReady())
        return false;

    std::string url = composeAgentRequest(m_transport.postVariables(),
                                          {m_settings.mssqlApplicationUrl, m_settings.tessixUserName,
                                           m_settings.tessixPassword, m_settings.mssqlConnectionString});
    m_transport.unzipMethod = UnzipMethod::Zlib;
    m_transport.requestMethod = HttpRequestMethod::Post;
    // A timeout of 0 means no limit; otherwise the stall time is converted to milliseconds, e.g.
    // 30 seconds gives 30000.
    m_transport.receiveTimeoutMs = m_waitWithoutLimit ? 0 : clientEnvironment().stallTimeoutSeconds * 1000;
    try {
        m_transport.Post(url);
    } catch (const std::exception& failure) {
        // A cancelled exchange returns false without showing the failure.
        if (ActionCanceled)
            return false;
        return reportReplyFailure(failure.what(), true);
    }
    if (ActionCanceled)
        return false;

    m_replyText = m_transport.responseText();
    DiagnosticFiles files = diagnosticFiles();
    if (clientEnvironment().debug)
        files.writeLastReply(m_replyText);
    if (std::optional<ReplyFailure> failure = checkReply(m_replyText, m_ignoreSimpleErrors)) {
        if (failure->saveAsTestCase)
            files.writeTestCase(m_replyText);
        reportReplyFailure(failure->message, true);
        files.appendException(failure->message, m_replyText);
        // Only an "already flushed" failure is retried, and only once. m_retryingAfterFlush is set
        // during the retry, so the same failure again returns false instead of recursing.
        if (!isAlreadyFlushed(failure->message) || m_retryingAfterFlush)
            return false;
        m_reporter->showError("Retrying");
        FlagScope retrying(m_retryingAfterFlush);
        return sendRequest();
    }
    // A reply may be megabytes of data; most hold no escaped marker and need no copy.
    if (contains(m_replyText, "<error :>") || contains(m_replyText, "<warning :>"))
        m_replyText = unescapeReplyMarkers(m_replyText);
    // The version check runs last, on the transport's reply lines, and may be shown as info rather
    // than as an error.
    if (std::optional<ReplyFailure> failure = checkAgentVersion(m_transport.replyLines))
        return reportReplyFailure(failure->message, failure->box == ReplyFailure::Box::Error);
    return true;
}

bool AgentTable::sendTolerant() {
    FlagScope tolerant(m_ignoreSimpleErrors);
    m_transport.setTimeout(0);
    return sendRequest();
}

bool AgentTable::sendWithoutTimeout(bool tolerateErrorMarkers) {
    FlagScope unlimited(m_waitWithoutLimit);
    if (!tolerateErrorMarkers)
        return sendRequest();
    FlagScope tolerant(m_ignoreSimpleErrors);
    return sendRequest();
}

void AgentTable::cancel() {
    ActionCanceled = true;
    // The cancel handler runs only for a request started by a worker that set one.
    if (m_requestState.startedByWorker && m_requestState.onCancel)
        m_requestState.onCancel(*this);
    m_transport.cancelled = true;
    m_chunkTransport.cancelled = true;
}

} // namespace tessix
