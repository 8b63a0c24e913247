#pragma once

#include "agent/http_reply.h"
#include "agent/page.h"
#include "agent/request_cancellation.h"
#include "agent/request_fields.h"

#include <filesystem>
#include <string>

namespace tessix {

// One request's reply and what the log may say about it.
struct ServedRequest {
    HttpReply reply;
    std::string mode; // a protocol mode name, or empty
};

// Runs one request against a page of the agent folder `root`: the reply, or the server error page of a
// failure no mode handled. A cancel interrupts the request's statement. Never throws.
ServedRequest servePage(const PageKind& kind, const std::filesystem::path& root, const RequestFields& fields,
                        bool localCaller, RequestCancellation& cancellation);

} // namespace tessix
