// tessix-cli: runs one command against an agent without the desktop.

#include "cli/tessix_cli.h"
#include "client/client_environment.h"
#include "project/program_settings.h"
#include "project/settings_folder.h"
#include "util/text_codec.h"

#include <iostream>

namespace {

// The code page the desktop's settings name, so that both programs read and write text alike.
void useStoredAnsiCodePage(const std::filesystem::path& settingsFolder) {
    const std::string page =
        tessix::storedAnsiCodePage(settingsFolder / tessix::applicationSettingsFileName());
    if (page.empty())
        return;
    try {
        tessix::setAnsiCodePage(page);
    } catch (const std::exception& error) {
        std::cerr << "tessix-cli: " << error.what() << ". The code page " << tessix::ansiCodePage()
                  << " stays in use.\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        tessix::ClientEnvironment environment;
        environment.settingsFolder = tessix::getSettingsFolder();
        tessix::setClientEnvironment(environment);
        useStoredAnsiCodePage(environment.settingsFolder);
        return tessix::runTessixCli(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                                    std::cerr);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
