#pragma once

#include <string>
#include <string_view>

namespace tessix {

// One project: a named connection to one database through one agent. Fields keep their stored form; the
// password is plain or "ENC-" + scrambled text.
struct Project {
    std::string id;
    std::string projectName;
    bool localWebServer = true;
    std::string tessixUrl;
    std::string connectionType = "0";
    std::string type1ConnectionString;
    std::string tessixUserName = "tessix_user1";
    std::string tessixPassword;
    std::string defaultDatabase;

    // Copies every field but Id.
    void copyFrom(const Project& other);

    // The agent URL names a PHP page.
    bool isPhp() const;

    // Stores a new or changed password in its scrambled "ENC-" form.
    void setPassword(std::string_view plain);
};

} // namespace tessix
