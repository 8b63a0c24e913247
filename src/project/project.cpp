#include "project/project.h"

#include "project/project_password.h"
#include "util/strings.h"

namespace tessix {

void Project::CopyFrom(const Project& other) {
    const std::string keptId = Id;
    *this = other;
    Id = keptId;
}

bool Project::IsPHP() const {
    return containsIgnoreCase(TessixUrl, ".php");
}

void Project::setPassword(std::string_view plain) {
    TessixPassword = scrambledPasswordForm(plain);
}

} // namespace tessix
