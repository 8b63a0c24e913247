#include "project/project.h"

#include "project/project_password.h"
#include "util/strings.h"

namespace tessix {

void TProject::CopyFrom(const TProject& other) {
    const std::string keptId = Id;
    *this = other;
    Id = keptId;
}

bool TProject::IsPHP() const {
    return containsIgnoreCase(TessixUrl, ".php");
}

void TProject::setPassword(std::string_view plain) {
    TessixPassword = scrambledPasswordForm(plain);
}

} // namespace tessix
