#pragma once
// posix_spawn with the platform's defaults: argv only (never a shell), a
// process group of its own, stdin from /dev/null, default signal handling.

#include <string>
#include <vector>

#include <sys/types.h>

namespace zorv::platform::detail {

// Starts argv[0] (searched on PATH when it has no '/') with argv. stdout and
// stderr go to `outputFd`, or /dev/null when it is -1. `environment` entries
// ("NAME=value") replace or add to the inherited variables of the same name.
// Returns the pid, or -1.
pid_t SpawnProcess(const std::vector<std::string>& argv, int outputFd, const std::vector<std::string>& environment = {});

// Starts a program nobody waits for; a background thread reaps it so it does
// not linger as a zombie. True when it started.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace zorv::platform::detail
