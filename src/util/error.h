#pragma once

#include <stdexcept>
#include <string>

namespace tessix {

// A failure whose message is shown to the user exactly as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace tessix
