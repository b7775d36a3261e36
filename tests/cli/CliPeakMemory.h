#pragma once
// A program run like RunProgram, and the most memory it held: the peak
// resident size the system kept for the child, read when it is reaped.

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zorv::test {

struct PeakRun {
    RunResult run;
    std::uint64_t peakResidentBytes = 0;
};

// Waits for the child until the deadline (then kills it), keeping its peak resident size.
inline int WaitForExitWithPeak(pid_t pid, std::chrono::seconds limit, bool& timedOut, std::uint64_t& peakBytes) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    rusage usage{};
    while (true) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    peakBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts KiB
    if (timedOut) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// RunProgram with the peak resident size; `whileRunning` gets the child's pid
// before the wait begins.
inline PeakRun RunProgramWithPeak(const fs::path& program, const std::vector<std::string>& args, const Workspace& ws,
                                  std::chrono::seconds limit, const std::function<void(pid_t)>& whileRunning = {}) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path outFile = ws.root / "stdout.txt", errFile = ws.root / "stderr.txt";
    PeakRun result;
    const pid_t pid = Spawn(argv, ws, ws.root, outFile, errFile);
    if (pid < 0) return result;
    if (whileRunning) whileRunning(pid);
    result.run.exitCode = WaitForExitWithPeak(pid, limit, result.run.timedOut, result.peakResidentBytes);
    result.run.out = ReadWholeFile(outFile);
    result.run.err = ReadWholeFile(errFile);
    return result;
}

}  // namespace zorv::test
