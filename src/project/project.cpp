/*
 * Project helpers: an id-keeping copy, a PHP URL test and scrambled password storage.
 */
#include "project/project.h"

#include "project/project_password.h"
#include "util/strings.h"

namespace tessix {

void Project::copyFrom(const Project& other) {
    // Saved first because the whole-object assignment overwrites id.
    const std::string keptId = id;
    *this = other;
    id = keptId;
}

bool Project::isPhp() const {
    return containsIgnoreCase(tessixUrl, ".php");
}

void Project::setPassword(std::string_view plain) {
    tessixPassword = scrambledPasswordForm(plain);
}

} // namespace tessix
