#include "project/ddl_generation.h"

#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/project_details.h"
#include "util/file_names.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tessix {

namespace {

constexpr const char* kTaskGroup = "ti";

} // namespace

int DdlGenerationWindow::addDdlTask(const std::string&, const std::string&) {
    return 0;
}
void DdlGenerationWindow::clearDdlTask(int) {}
void DdlGenerationWindow::setStatusText(const std::string&) {}
void DdlGenerationWindow::ddlGenerationFinished(const DdlGenerationResult&) {}

struct DdlGeneration::State {
    State(DdlGenerationWindow& window, Reporter& reporter, RequestWorkers& workers)
        : window(window), reporter(reporter), workers(workers) {}

    DdlGenerationWindow& window;
    Reporter& reporter;
    RequestWorkers& workers;

    std::atomic<bool> running{false};
    std::weak_ptr<AgentTable> client;
    int taskId = 0;
    std::string ddlFile;
    std::mutex mutex;
    std::condition_variable finished;

    DdlGenerationResult finish(AgentTable& cds, const RequestOutcome& outcome);
    // Ends the running generation once, whichever of finish and cancel comes first.
    void settle(const std::shared_ptr<std::atomic<bool>>& settled, const DdlGenerationResult& result);
};

DdlGenerationResult DdlGeneration::State::finish(AgentTable& cds, const RequestOutcome& outcome) {
    DdlGenerationResult result;
    result.ddlFile = ddlFile;
    switch (outcome.kind) {
    case RequestOutcome::Kind::Ok:
        break;
    case RequestOutcome::Kind::Failed:
        reporter.showError(outcome.message);
        result.message = outcome.message;
        return result;
    case RequestOutcome::Kind::FailedAndShown:
        result.message = outcome.message;
        return result;
    case RequestOutcome::Kind::Cancelled:
        result.kind = DdlGenerationResult::Kind::Cancelled;
        return result;
    }
    try {
        result.historyCopy = saveDdlText(ddlFile, cds.replyText(), nowLocal());
    } catch (const std::exception& error) {
        reporter.showError(error.what());
        result.message = error.what();
        return result;
    }
    result.kind = DdlGenerationResult::Kind::Written;
    result.objectCount = countDdlObjects(cds.replyText());
    return result;
}

void DdlGeneration::State::settle(const std::shared_ptr<std::atomic<bool>>& settled,
                                  const DdlGenerationResult& result) {
    if (settled->exchange(true))
        return;
    window.setStatusText(result.kind == DdlGenerationResult::Kind::Cancelled ? "ready" : "done");
    window.clearDdlTask(taskId);
    // The window hears of the end before a waiter wakes, so that the waiter finds the result recorded.
    window.ddlGenerationFinished(result);
    {
        std::lock_guard lock(mutex);
        running = false;
    }
    finished.notify_all();
}

DdlGeneration::DdlGeneration(DdlGenerationWindow& window, Reporter& reporter, RequestWorkers& workers)
    : m_state(std::make_shared<State>(window, reporter, workers)) {}

DdlGeneration::~DdlGeneration() {
    cancel();
}

bool DdlGeneration::start(const AgentTable& settingsSource, const ProjectDetails& details) {
    if (m_state->running.exchange(true)) {
        m_state->reporter.showNotice("already refreshing left side");
        return false;
    }
    auto cds = std::make_shared<AgentTable>(m_state->reporter);
    cds->copySettingsFrom(settingsSource);
    cds->settings().settingsFolder = projectFolder(details);
    m_state->client = cds;
    m_state->ddlFile = details.ddlFn;
    m_state->window.setStatusText("Generating schema");
    m_state->taskId = m_state->window.addDdlTask("Generating schema...", kTaskGroup);
    auto settled = std::make_shared<std::atomic<bool>>(false);
    // The callbacks hold no share of the state: once this object is gone they do nothing.
    std::weak_ptr<State> receiver = m_state;
    m_state->workers.start(
        cds, RequestOperation::GetDatabaseDDL,
        boundTo(receiver,
                [settled](State& state, AgentTable& client, const RequestOutcome& outcome) {
                    if (*settled)
                        return;
                    state.settle(settled, state.finish(client, outcome));
                }),
        [receiver, settled](AgentTable&) {
            if (std::shared_ptr<State> state = receiver.lock()) {
                DdlGenerationResult result;
                result.kind = DdlGenerationResult::Kind::Cancelled;
                result.ddlFile = state->ddlFile;
                state->settle(settled, result);
            }
        });
    return true;
}

bool DdlGeneration::running() const {
    return m_state->running;
}

void DdlGeneration::cancel() {
    if (auto cds = m_state->client.lock())
        cds->cancel();
}

void DdlGeneration::waitUntilFinished() {
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [this] { return !m_state->running; });
}

std::string ddlHistoryCopyName(const std::string& ddlFile, DateValue when) {
    return timeStampedFileName(ddlFile, when);
}

std::string saveDdlText(const std::string& ddlFile, const std::string& replyText, DateValue when) {
    const std::vector<std::string> lines = splitLines(replyText);
    const std::string copy = ddlHistoryCopyName(ddlFile, when);
    writeTextFileLines(ddlFile, lines);
    writeTextFileLines(copy, lines);
    return copy;
}

int countDdlObjects(std::string_view ddlText) {
    int count = 0;
    forEachLine(ddlText, [&count](std::string_view line) {
        if (line.starts_with("OBJECT: "))
            ++count;
    });
    return count;
}

} // namespace tessix
