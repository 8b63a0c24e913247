/*
 * Reads the agent folder's web config, runs the page and finishes its reply with the config's
 * compression setting; each failure becomes the server error page.
 */
#include "agent/agent_site.h"

#include "agent/web_config.h"

#include <exception>

namespace tessix {

ServedRequest servePage(const PageKind& kind, const std::filesystem::path& root, const RequestFields& fields,
                        bool localCaller, RequestCancellation& cancellation) {
    WebConfig config;
    try {
        config = readWebConfig(root);
    } catch (const std::exception& error) {
        // Without a config, only the caller being local decides whether details show.
        return {serverErrorPage(error.what(), localCaller), {}};
    }
    Page page(kind, root, config, fields, cancellation);
    try {
        return {finishedReply(page.run(), config.useCompression), page.knownMode()};
    } catch (const std::exception& error) {
        // The mode known so far is kept so the log still names it.
        return {serverErrorPage(error.what(), config.showsErrorDetails(localCaller)), page.knownMode()};
    }
}

} // namespace tessix
