/*
 * Reads the agent's list of backup volumes from a reply, maps remote names to local file names,
 * and picks out the remote volumes that have no local copy yet. pendingVolumes builds local names
 * with the same pattern as localVolumeName, but without its check.
 */
#include "backup/remote_volumes.h"

#include "protocol/reply_sections.h"
#include "util/error.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

std::vector<RemoteVolume> remoteVolumesOfReply(std::string_view reply) {
    std::vector<RemoteVolume> volumes;
    for (const std::string& line : splitLines(getReplySection(reply, "backup_files"))) {
        // The last "|" separates the size, so "a|b|100" gives the name "a|b" and the size 100.
        const size_t bar = line.rfind('|');
        if (bar == std::string::npos)
            continue;
        volumes.push_back({trim(line.substr(0, bar)), parseInt(line.substr(bar + 1)).value_or(0)});
    }
    return volumes;
}

std::string localVolumeName(std::string_view tunnelHostName, std::string_view remoteName) {
    // The view is given an explicit length of 3 so that the NUL is one of the characters searched
    // for; the plain literal would end before it.
    if (remoteName.empty() || remoteName == "." || remoteName == ".." ||
        remoteName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        throw Error("Not a volume name: \"" + std::string(remoteName) + "\"");
    return std::string(tunnelHostName) + "_" + std::string(remoteName);
}

std::vector<RemoteVolume> pendingVolumes(const std::vector<RemoteVolume>& remote,
                                         const std::vector<std::string>& localNames,
                                         std::string_view tunnelHostName) {
    std::vector<RemoteVolume> pending;
    for (const RemoteVolume& volume : remote) {
        // Compared ignoring case, so a local "H1_Vol" counts as the copy of "vol" from host "h1".
        const std::string local = std::string(tunnelHostName) + "_" + volume.name;
        if (std::none_of(localNames.begin(), localNames.end(),
                         [&](const std::string& name) { return equalsIgnoreCase(name, local); }))
            pending.push_back(volume);
    }
    return pending;
}

} // namespace tessix
