/*
 * Returns the workstation identifier held in the application settings, creating it once from the
 * host name and a random seven-digit number and saving the settings so later calls return the same
 * text.
 */
#include "project/workstation_id.h"

#include "project/form_settings_store.h"

#include <random>
#include <unistd.h>

namespace tessix {

namespace {

constexpr const char* kWorkStationIdControl = "edWorkStationId";

std::string computerName() {
    char name[256] = {};
    // The buffer is zeroed and one byte is withheld, so the name stays terminated.
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

} // namespace

std::string generateWorkStationId(FormSettingsStore& applicationSettings) {
    PropertyHost& host = applicationSettings.owner();
    std::string id = host.text(kWorkStationIdControl);
    if (!id.empty())
        return id;
    std::random_device device;
    std::uniform_int_distribution<int> number(1000000, 9999999);
    id = computerName() + "-" + std::to_string(number(device));
    host.setText(kWorkStationIdControl, id);
    applicationSettings.saveProject();
    return id;
}

} // namespace tessix
