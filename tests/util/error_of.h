#pragma once

#include "util/error.h"

#include <functional>
#include <string>

namespace tessix::test {

// The message of the Error the action throws; "(no error)" when it throws none.
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace tessix::test
