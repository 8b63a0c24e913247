#pragma once

#include "ui/shell/dialog_service.h"

namespace tessix {

// The dialogs available until the project manager arrives: with no project in the list the embedded demo
// project is created and opened; otherwise the user picks a project from the list to open.
DialogService projectPickerDialogs(MainWindow& window);

} // namespace tessix
