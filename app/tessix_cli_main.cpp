// tessix-cli: runs one command against an agent without the desktop.

#include "cli/tessix_cli.h"
#include "client/client_environment.h"
#include "project/settings_folder.h"

#include <iostream>

int main(int argc, char** argv) {
    try {
        tessix::ClientEnvironment environment;
        environment.settingsFolder = tessix::getSettingsFolder();
        tessix::setClientEnvironment(environment);
        return tessix::runTessixCli(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                                    std::cerr);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
