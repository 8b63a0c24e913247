#pragma once

#include "client/request_operation.h"

#include <memory>

namespace tessix {

class AgentTable;

// Runs the operation of `mode` on the client object with the inputs it holds (MssqlCommandText, the
// ThreadParam_ fields), discarding what the operation returns. Throws Error "Unknown mode" for a value
// outside RequestOperation, a clear Error for the backup codes (not available yet), and whatever the
// operation throws.
void runRequestOperation(AgentTable& cds, RequestOperation mode);

// The request worker: one operation of one client object on a thread of its own.
class RequestWorker {
public:
    // Marks the object as run by a worker (ActionCanceled cleared, ThreadRunning set, CdsMode, OnCancel) and
    // starts the worker; returns at once. The worker shares ownership of the object until it ends, so the
    // caller may drop its own reference at any time. An error escaping the operation becomes the object's
    // ExceptionMessage. Unless the request was cancelled, AOnFinish then runs through the finish dispatcher
    // while the worker waits. Last, the worker clears ThreadRunning and lets go of the object.
    static void Create(std::shared_ptr<AgentTable> Acds, RequestOperation Amode, RequestCallback AOnFinish,
                       RequestCallback AOnCancel = {});

private:
    static void run(std::shared_ptr<AgentTable> cds, RequestOperation mode, RequestCallback onFinish);
};

} // namespace tessix
