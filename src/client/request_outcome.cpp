#include "client/request_outcome.h"

#include "client/agent_table.h"

namespace tessix {

RequestOutcome outcomeOf(const AgentTable& request, bool succeeded) {
    if (request.ActionCanceled)
        return RequestOutcome::cancelled();
    if (!succeeded || !request.ExceptionMessageL2.empty())
        return RequestOutcome::failedAndShown(request.ExceptionMessageL2);
    return RequestOutcome::ok(request.HasResultSet);
}

} // namespace tessix
