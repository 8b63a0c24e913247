#pragma once

#include <string>

namespace tessix {

class FormSettingsStore;

// The workstation identifier of the application settings' "edWorkStationId"; when it is empty it is first
// set to the computer name + "-" + a random number from 1000000 to 9999999 and the settings are saved.
std::string generateWorkStationId(FormSettingsStore& applicationSettings);

} // namespace tessix
