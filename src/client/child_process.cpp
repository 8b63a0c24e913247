/*
 * Starts external programs through posix_spawn with one fixed setup and collects their exit
 * status. SpawnSetup builds the file actions and attributes that each start uses, and releases
 * them when it goes. waitForExit reaps a child by its pid. startDetachedProcess hands that reap to
 * a detached thread so the caller never blocks, while runProcess blocks until the child ends.
 */
#include "client/child_process.h"

#include "util/error.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tessix {

namespace {

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
        // Descriptors 0 to 2 are reopened on /dev/null: standard input for reading, standard
        // output and error for writing.
        for (int stream = 0; stream <= 2; ++stream)
            posix_spawn_file_actions_addopen(&m_actions, stream, "/dev/null",
                                             stream == 0 ? O_RDONLY : O_WRONLY, 0);
        // Sockets and locks of this process must not stay open in a server that outlives it.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
        // POSIX_SPAWN_SETSID puts the child in a new session, apart from this process's terminal
        // and process group.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    pid_t spawn(const std::vector<std::string>& arguments) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        // argv[0] is also the program path and is not looked up in PATH, so arguments must hold at
        // least the program. The pointers stay valid only while arguments lives. posix_spawn
        // returns its error number instead of setting errno.
        if (int error = posix_spawn(&pid, argv[0], &m_actions, &m_attributes, argv.data(), environ);
            error != 0)
            throw Error("Could not start " + arguments.front() + ": " + std::strerror(error));
        return pid;
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

int waitForExit(pid_t pid) {
    int status = 0;
    // An interrupted wait is retried. Any other failure, or a child ended by a signal, gives -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void startDetachedProcess(const std::vector<std::string>& arguments) {
    pid_t pid = SpawnSetup().spawn(arguments);
    // The detached thread reaps the child so it does not remain a zombie.
    std::thread([pid] { waitForExit(pid); }).detach();
}

int runProcess(const std::vector<std::string>& arguments) {
    return waitForExit(SpawnSetup().spawn(arguments));
}

} // namespace tessix
