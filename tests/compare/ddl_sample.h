#pragma once

#include <string>
#include <string_view>

namespace tessix::test {

// One block of a DDL file as the agent writes it.
inline std::string ddlBlock(std::string_view name, std::string_view type, std::string_view text,
                            std::string_view owner = "dbo") {
    return std::string(60, '+') + "\r\nOBJECT: " + std::string(name) + " TYPE: " + std::string(type) +
           " OWNER: " + std::string(owner) + "\r\n" + std::string(60, '=') + "\r\n" + std::string(text) +
           "\r\n\r\n";
}

} // namespace tessix::test
