// tessix-cli: runs one statement against an agent without the desktop.

#include "client/client_environment.h"
#include "project/project_cli.h"
#include "project/settings_folder.h"

#include <iostream>

int main(int argc, char** argv) {
    try {
        tessix::ClientEnvironment environment;
        environment.settingsFolder = tessix::GetSettingsFolder();
        tessix::setClientEnvironment(environment);
        return tessix::runProjectCli(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                                     std::cerr);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
