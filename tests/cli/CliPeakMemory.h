#pragma once
// A program run with its peak memory: the same start as RunProgram, but the
// child is reaped with wait4, so the kernel's account of its largest resident
// set comes back with the result. The memory a hostile file makes a program
// take is measured on the program itself, not guessed from its log.

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zorv::test {

// What a bound on a program's memory allows in this build. The sanitizer
// build's programs keep shadow memory and a quarantine of freed blocks beside
// their own: there a bound allows four times as much and the quarantine.
inline std::uint64_t PeakMegabytesAllowed(std::uint64_t megabytes) {
#if defined(__SANITIZE_ADDRESS__)
    return 4 * megabytes + 256;
#else
    return megabytes;
#endif
}

struct MeasuredRun {
    RunResult result;
    std::uint64_t peakMegabytes = 0;  // the child's largest resident set
};

inline MeasuredRun RunProgramMeasured(const fs::path& program, const std::vector<std::string>& args, const Workspace& ws,
                                      const fs::path& cwd, std::chrono::seconds limit = std::chrono::seconds(120)) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path outFile = ws.root / "stdout.txt";
    const fs::path errFile = ws.root / "stderr.txt";
    MeasuredRun run;
    const pid_t pid = Spawn(argv, ws, cwd, outFile, errFile);
    if (pid < 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    struct rusage usage {};
    while (true) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) return run;
        if (std::chrono::steady_clock::now() > deadline) {
            run.result.timedOut = true;
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Linux counts ru_maxrss in kilobytes.
    run.peakMegabytes = static_cast<std::uint64_t>(usage.ru_maxrss) / 1024;
    if (!run.result.timedOut) {
        if (WIFEXITED(status)) run.result.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) run.result.exitCode = 128 + WTERMSIG(status);
    }
    run.result.out = ReadWholeFile(outFile);
    run.result.err = ReadWholeFile(errFile);
    return run;
}

}  // namespace zorv::test
