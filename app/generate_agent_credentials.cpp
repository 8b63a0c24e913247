// Build step: writes the agent's default credentials file from its template, with the password scrambled.
// usage: tessix_agent_credentials TEMPLATE OUTPUT PASSWORD

#include "protocol/scramble.h"
#include "util/strings.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: tessix_agent_credentials TEMPLATE OUTPUT PASSWORD\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string filled = tessix::replaceAll(text.str(), "@SCRAMBLED_PASSWORD@", tessix::encryptX(argv[3]));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << filled;
    return out ? 0 : 1;
}
