#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tessix::test {

// Polls the condition until it holds or the time is up (so that a fault fails the test instead of hanging
// it).
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace tessix::test
