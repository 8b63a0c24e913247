#pragma once

#include <stdexcept>
#include <string>

namespace tessix {

// A failure whose message is shown to the user exactly as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(withVisibleNul(message)) {}

private:
    // what() is read as a C string, so a NUL byte quoted from a cell would end the message there and drop
    // the rest of it; it is written as "\0" instead.
    static std::string withVisibleNul(std::string message) {
        for (size_t at = message.find('\0'); at != std::string::npos; at = message.find('\0', at + 2))
            message.replace(at, 1, "\\0");
        return message;
    }
};

} // namespace tessix
