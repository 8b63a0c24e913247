#pragma once

#include "client/cds_mode.h"

#include <memory>

namespace tessix {

class TClientDataSetK;

// Runs the operation of `mode` on the client object with the inputs it holds (MssqlCommandText, the
// ThreadParam_ fields), discarding what the operation returns. Throws Error "Unknown mode" for a value
// outside TCdsMode, a clear Error for the backup codes (not available yet), and whatever the operation
// throws.
void runCdsOperation(TClientDataSetK& cds, TCdsMode mode);

// The request worker: one operation of one client object on a thread of its own.
class TThreadCds {
public:
    // Marks the object as run by a worker (ActionCanceled cleared, ThreadRunning set, CdsMode, OnCancel) and
    // starts the worker; returns at once. The worker shares ownership of the object until it ends, so the
    // caller may drop its own reference at any time. An error escaping the operation becomes the object's
    // ExceptionMessage. Unless the request was cancelled, AOnFinish then runs through the finish dispatcher
    // while the worker waits. Last, the worker clears ThreadRunning and lets go of the object.
    static void Create(std::shared_ptr<TClientDataSetK> Acds, TCdsMode Amode, TCdsCallBack2 AOnFinish,
                       TCdsCallBack2 AOnCancel = {});

private:
    static void run(std::shared_ptr<TClientDataSetK> cds, TCdsMode mode, TCdsCallBack2 onFinish);
};

} // namespace tessix
