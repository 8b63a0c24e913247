/*
 * Reduces an operation's result to an outcome: a cancel outranks a failure, and a non-empty
 * shownFailure turns even a true result into a failure.
 */
#include "client/request_outcome.h"

#include "client/agent_table.h"

namespace tessix {

RequestOutcome outcomeOf(const AgentTable& request, bool succeeded) {
    if (request.ActionCanceled)
        return RequestOutcome::cancelled();
    if (!succeeded || !request.requestState().shownFailure.empty())
        return RequestOutcome::failedAndShown(request.requestState().shownFailure);
    return RequestOutcome::ok(request.requestState().hasResultSet);
}

} // namespace tessix
