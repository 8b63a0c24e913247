#pragma once

#include <string>

namespace tessix {

class AgentTable;

// How one request ended: the single value a finish callback looks at.
struct RequestOutcome {
    enum class Kind {
        Ok,             // the reply was good; hasResultSet says whether it carried a result set
        Cancelled,      // the request was cancelled; its cancel reaction has run
        Failed,         // an error escaped the operation; nobody has shown `message` yet
        FailedAndShown, // the operation failed and has already shown why (`message`, possibly empty)
    };

    Kind kind = Kind::Ok;
    std::string message;
    bool hasResultSet = false;

    static RequestOutcome ok(bool hasResultSet) { return {Kind::Ok, {}, hasResultSet}; }
    static RequestOutcome cancelled() { return {Kind::Cancelled, {}, false}; }
    static RequestOutcome failed(std::string message) { return {Kind::Failed, std::move(message), false}; }
    static RequestOutcome failedAndShown(std::string message) {
        return {Kind::FailedAndShown, std::move(message), false};
    }

    bool succeeded() const { return kind == Kind::Ok; }
    bool operator==(const RequestOutcome&) const = default;
};

// The outcome of an operation that returned `succeeded` on `request` without throwing: cancelled when the
// request was cancelled, failed-and-shown when the operation returned false or recorded a failure it showed
// (its shown failure), ok (with its hasResultSet) otherwise.
[[nodiscard]] RequestOutcome outcomeOf(const AgentTable& request, bool succeeded);

} // namespace tessix
