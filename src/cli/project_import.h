#pragma once

#include "client/agent_table.h"
#include "import/import_run.h"
#include "util/reporter.h"

#include <string>
#include <string_view>

namespace tessix {

struct ProjectDetails;

// An import into a project's database through an agent client, as tessix-cli and the desktop's unattended
// run do it: the destination read from the database, the statements sent through the client, the logs
// written in the project folder.
class ProjectImport {
public:
    // The client's boxes go to `reporter`.
    explicit ProjectImport(Reporter& reporter);

    // The client to connect (its settings filled) before run().
    AgentTable& client() { return m_client; }
    // What the client's requests show goes to this reporter.
    Reporter& reporter() { return m_errors; }

    // Runs the request: its key (else the one the project's schema cache knows), the destination's columns
    // ("Table " + table + " not found" as an Error when there is no such table), the batches; then, when the
    // batches had a reply text, the import logs in the project folder under `runName`. Throws Error for a
    // run that cannot start, and the errors of the source readers. An outcome with status Failed and no
    // message means the failure was shown already.
    ImportOutcome run(const ProjectDetails& details, ImportRequest& request,
                      const ImportRunSettings& settings, std::string_view runName);

    // Passes every box on and keeps the last error, to find the statement a batch failed at. While the
    // batches run it holds their errors back: a statement of many rows that fails goes again row by row,
    // and only the error of the row's own statement is shown.
    class RememberingReporter : public Reporter {
    public:
        explicit RememberingReporter(Reporter& inner) : m_inner(inner) {}
        void showError(const std::string& message) override;
        void showInfo(const std::string& message) override { m_inner.showInfo(message); }
        void showNotice(const std::string& message) override { m_inner.showNotice(message); }
        std::string takeLastError() { return std::exchange(m_lastError, {}); }
        void holdErrors(bool hold) { m_holdErrors = hold; }
        void showErrorHeldBack(const std::string& message) { m_inner.showError(message); }
        Reporter& inner() { return m_inner; }

    private:
        Reporter& m_inner;
        std::string m_lastError;
        bool m_holdErrors = false;
    };

private:
    RememberingReporter m_errors;
    AgentTable m_client;
};

} // namespace tessix
