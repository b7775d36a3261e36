/*
 * Starts child processes through posix_spawnp with stdin from /dev/null and output sent to a given
 * descriptor or discarded. The environment, arguments, file actions and attributes are prepared
 * first, and any failed step leads to -1. A caller of SpawnProcess has to wait for the child
 * itself, while SpawnDetached leaves that to a background thread.
 */
#include "platform/private/Spawn.h"

#include <cerrno>
#include <string_view>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zorv::platform::detail {

namespace {
// "PATH=/bin" gives "PATH"; an entry without '=' is its own name, since substr accepts npos as the
// length.
std::string_view VariableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }
}  // namespace

pid_t SpawnProcess(const std::vector<std::string>& argv, int outputFd, const std::vector<std::string>& environment) {
    if (argv.empty() || argv[0].empty()) return -1;
    // The inherited variables less those the caller replaces, then the caller's.
    std::vector<char*> envp;
    // With nothing to replace, envp stays empty and the spawn below passes environ itself.
    if (!environment.empty()) {
        for (char** e = environ; e && *e; ++e) {
            const std::string_view name = VariableName(*e);
            bool replaced = false;
            for (const std::string& own : environment) replaced = replaced || VariableName(own) == name;
            if (!replaced) envp.push_back(*e);
        }
        for (const std::string& own : environment) envp.push_back(const_cast<char*>(own.c_str()));
        envp.push_back(nullptr);
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The arrays only borrow the strings' memory, so argv and environment must stay unchanged
    // until posix_spawnp returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    if (outputFd >= 0) {
        ok = ok && posix_spawn_file_actions_adddup2(&actions, outputFd, 1) == 0 &&
             posix_spawn_file_actions_adddup2(&actions, outputFd, 2) == 0;
    } else {
        // File actions run in the order added: descriptor 1 must be open before it is copied to 2.
        ok = ok && posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
             posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
    }
    // Own process group so Kill can end the child and everything it starts;
    // reset the signal mask and dispositions our threads may have changed.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Group 0 means a new group whose id is the child's pid. Each attribute takes effect only with
    // its flag set.
    ok = ok && posix_spawnattr_setpgroup(&attr, 0) == 0 && posix_spawnattr_setsigmask(&attr, &none) == 0 &&
         posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
         posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                             POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t pid = -1;
    // The p variant searches PATH when args[0] has no slash. pid is reset because its value is
    // unspecified after a failed spawn.
    if (ok && posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.empty() ? environ : envp.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return ok ? pid : -1;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    pid_t pid = SpawnProcess(argv, -1);
    if (pid <= 0) return false;
    try {
        // Waiting collects the exit status so that no zombie remains; a wait interrupted by a
        // signal is repeated.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread: the child still runs, it only stays a zombie after exit.
    }
    return true;
}

}  // namespace zorv::platform::detail
