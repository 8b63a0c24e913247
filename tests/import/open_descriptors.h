#pragma once

#include <filesystem>

namespace tessix::test {

// The number of file descriptors this process has open.
inline size_t openDescriptorCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace tessix::test
