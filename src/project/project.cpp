#include "project/project.h"

#include "project/project_password.h"
#include "util/strings.h"

namespace tessix {

void Project::copyFrom(const Project& other) {
    const std::string keptId = Id;
    *this = other;
    Id = keptId;
}

bool Project::isPhp() const {
    return containsIgnoreCase(TessixUrl, ".php");
}

void Project::setPassword(std::string_view plain) {
    TessixPassword = scrambledPasswordForm(plain);
}

} // namespace tessix
