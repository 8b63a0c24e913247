// tessix-agent: serves the agent pages over HTTP from an agent folder, or hosts a local agent folder.

#include "agent/agent_server.h"
#include "agent/local_host.h"
#include "agent/providers/odbc/mssql_page.h"
#include "agent/providers/sqlite/sqlite_page.h"
#include "tessix_version.h"
#include "util/error.h"
#include "util/strings.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <pthread.h>
#include <thread>

namespace {

using namespace tessix;

// Used by --local-host only when no --port was given; --root keeps the options' own default port.
constexpr int kLocalHostDefaultPort = 82;

void printUsage(std::ostream& out) {
    out << "usage: tessix-agent --root FOLDER [--port N] [--bind ADDR] [--cert FILE --key FILE] "
           "[--threads N] "
           "[--head-timeout S] [--body-timeout S] [--idle-timeout S] [--quiet]\n"
           "       tessix-agent --local-host FOLDER [--port N]\n"
           "       tessix-agent --stop FOLDER\n"
           "       tessix-agent --help | --version\n";
}

// The options one by one, for --help.
void printOptions(std::ostream& out) {
    out << "\nServes the agent pages of FOLDER (its Tessix.config and web.config) over HTTP.\n"
           "  --root FOLDER         the agent folder to serve\n"
           "  --port N              the port to listen on (default 80; 0 takes any free port)\n"
           "  --bind ADDR           the address to listen on (default 0.0.0.0)\n"
           "  --cert FILE --key FILE  serve HTTPS with this certificate and private key (PEM files)\n"
           "  --threads N           the number of requests served at once (default 16)\n"
           "  --head-timeout S      seconds a client may take to send a request's head\n"
           "  --body-timeout S      seconds a client may take to send a request's body\n"
           "  --idle-timeout S      seconds an idle connection is kept open\n"
           "  --quiet               do not log every request on standard error\n"
           "  --local-host FOLDER   host the desktop's local agent folder on 127.0.0.1 (port 82, or --port,\n"
           "                        or a free one); a second start reports the running one's port and ends\n"
           "  --stop FOLDER         stop the local agent that hosts FOLDER\n"
           "  --help                print this help and end\n"
           "  --version             print the version and end\n";
}

// Everything the command line sets. The server options are filled in directly, and the other
// fields choose which mode main runs.
struct CommandLine {
    AgentServerOptions options;
    std::string localHostFolder;
    std::string stopFolder;
    // The options' port alone cannot tell an explicit --port from its default, so this flag lets
    // runLocalHost keep an explicit value, including 0, instead of the local-host default.
    bool portGiven = false;
    bool help = false;
    bool version = false;
};

// Every numeric option is held to 0..65535, so --threads and the timeouts are capped there too;
// "--threads 70000" or "--port abc" throws.
int numberArgument(const std::string& name, const std::string& text) {
    auto value = parseInt(text);
    if (!value || *value < 0 || *value > 65535)
        throw Error("invalid value for " + name + ": " + text);
    return static_cast<int>(*value);
}

std::chrono::milliseconds secondsArgument(const std::string& name, const std::string& text) {
    // Zero is raised to one second: "--idle-timeout 0" gives 1000 ms, never a zero limit.
    return std::chrono::seconds(std::max(1, numberArgument(name, text)));
}

CommandLine parseCommandLine(int argc, char** argv) {
    using Setter = std::function<void(CommandLine&, const std::string& name, const std::string& value)>;
    // Only options that take a value are in this map; --quiet, --help and --version are flags
    // handled in the loop below.
    static const std::map<std::string, Setter> valueOptions{
        {"--root", [](CommandLine& l, auto&, auto& v) { l.options.root = v; }},
        {"--port",
         [](CommandLine& l, auto& n, auto& v) {
             l.options.port = numberArgument(n, v);
             l.portGiven = true;
         }},
        {"--bind", [](CommandLine& l, auto&, auto& v) { l.options.bindAddress = v; }},
        {"--cert", [](CommandLine& l, auto&, auto& v) { l.options.certFile = v; }},
        {"--key", [](CommandLine& l, auto&, auto& v) { l.options.keyFile = v; }},
        {"--threads",
         [](CommandLine& l, auto& n, auto& v) { l.options.threads = std::max(1, numberArgument(n, v)); }},
        {"--head-timeout",
         [](CommandLine& l, auto& n, auto& v) { l.options.limits.headTimeout = secondsArgument(n, v); }},
        {"--body-timeout",
         [](CommandLine& l, auto& n, auto& v) { l.options.limits.bodyTimeout = secondsArgument(n, v); }},
        {"--idle-timeout",
         [](CommandLine& l, auto& n, auto& v) { l.options.limits.idleTimeout = secondsArgument(n, v); }},
        {"--local-host", [](CommandLine& l, auto&, auto& v) { l.localHostFolder = v; }},
        {"--stop", [](CommandLine& l, auto&, auto& v) { l.stopFolder = v; }},
    };
    CommandLine line;
    // Options are applied in order, so a repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--quiet") {
            line.options.logRequests = false;
            continue;
        }
        if (name == "--help") {
            line.help = true;
            continue;
        }
        if (name == "--version") {
            line.version = true;
            continue;
        }
        const auto option = valueOptions.find(name);
        if (option == valueOptions.end())
            throw Error("unknown option " + name);
        if (i + 1 >= argc)
            throw Error("missing value after " + name);
        // The next argument is taken as the value whatever it looks like: "--root --quiet" sets
        // the root to "--quiet".
        option->second(line, name, argv[++i]);
    }
    return line;
}

// Waits for a stop signal and stops the server; a stop that comes before the server listens is repeated
// until serving has ended, so an early signal is never lost.
std::thread stopOnSignal(AgentServer& server, const std::atomic<bool>& finished) {
    // Captures the server and flag by reference; serveUntilStopped joins this thread before either
    // goes out of scope.
    return std::thread([&server, &finished] {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        int received = 0;
        // sigwait only works reliably because blockStopSignals ran in main before any thread
        // existed, so every thread inherits the blocked mask and the signal is taken here rather
        // than ending the process.
        sigwait(&signals, &received);
        // stop() is called again every 10 ms, because a stop that arrives before serve() is
        // listening may have no effect.
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

// Blocks SIGTERM and SIGINT in the calling thread, and in threads it starts later; it must run
// before any thread is created.
void blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

int serveUntilStopped(AgentServer& server, LocalHostInstance* instance) {
    std::atomic<bool> finished{false};
    std::thread waiter = stopOnSignal(server, finished);
    // Blocks until the server stops or fails.
    bool served = server.serve();
    // Set before the signal below, so the woken waiter sees it and leaves its loop instead of
    // stopping again.
    finished = true;
    // serve() also ends when listening fails; wake the waiter so it can be joined.
    kill(getpid(), SIGTERM);
    waiter.join();
    // The local-host instance is released only after serving has ended and the waiter is gone.
    if (instance)
        instance->release();
    return served ? 0 : 1;
}

// Plain server mode. It binds first so that a listen failure is reported before anything is
// printed.
int runServer(CommandLine& line) {
    if (line.options.root.empty())
        throw Error("--root FOLDER is required");
    // Unlike the local host, the SQLite page kind here gets no local data folders.
    AgentServer server(line.options, mssqlPageKind(), sqlitePageKind());
    if (!server.bind())
        throw Error("could not listen on " + line.options.bindAddress + " port " +
                    std::to_string(line.options.port));
    // server.port() is the port actually bound, which differs from the option when --port 0 was
    // given.
    std::cerr << "tessix-agent serving " << line.options.root.string() << " on " << line.options.bindAddress
              << ":" << server.port() << std::endl;
    return serveUntilStopped(server, nullptr);
}

// A second start on the same folder does not serve. It looks up the running instance's port,
// writes a port request file for it and returns 0; if no port can be found, it throws.
int runLocalHost(CommandLine& line) {
    std::filesystem::path folder = line.localHostFolder;
    LocalHostInstance instance(folder);
    if (!instance.tryAcquire()) {
        auto port = runningLocalHostPort(folder);
        if (!port)
            throw Error("another local agent holds " + folder.string() + " but did not report its port");
        writePortRequestFile(folder, *port);
        return 0;
    }
    line.options.root = folder;
    line.options.bindAddress = "127.0.0.1";
    // An explicit --port wins; otherwise 82. With the fallback, a taken port still yields a
    // server, which is why the bound port is announced rather than the option.
    line.options.port = line.portGiven ? line.options.port : kLocalHostDefaultPort;
    line.options.fallBackToFreePort = true;
    AgentServer server(line.options, mssqlPageKind(), sqlitePageKind(localHostDataFolders(folder)));
    if (!server.bind())
        throw Error("could not listen on 127.0.0.1");
    // Announced only after bind succeeded, with the port actually bound.
    instance.announce(server.port());
    return serveUntilStopped(server, &instance);
}

} // namespace

int main(int argc, char** argv) {
    try {
        CommandLine line = parseCommandLine(argc, argv);
        // --version is checked before --help, so when both are given only the version is printed.
        if (line.version) {
            std::cout << "tessix-agent " << kTessixVersion << '\n';
            return 0;
        }
        if (line.help) {
            printUsage(std::cout);
            printOptions(std::cout);
            return 0;
        }
        // Placed before any mode that can start a thread.
        blockStopSignals();
        // Mode precedence: --stop, then --local-host, then --root; the others are ignored when an
        // earlier one is present.
        if (!line.stopFolder.empty()) {
            if (!stopLocalHost(line.stopFolder)) {
                std::cerr << "no local agent is running for " << line.stopFolder << "\n";
                return 1;
            }
            return 0;
        }
        if (!line.localHostFolder.empty())
            return runLocalHost(line);
        // No mode chosen: usage on standard error and status 2, as distinct from failure status 1.
        if (line.options.root.empty()) {
            printUsage(std::cerr);
            return 2;
        }
        return runServer(line);
    } catch (const std::exception& error) {
        std::cerr << "tessix-agent: " << error.what() << "\n";
        return 1;
    }
}
