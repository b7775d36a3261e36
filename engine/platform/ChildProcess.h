#pragma once
// A child process whose combined stdout and stderr is read line by line and
// which can be killed together with everything it started.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zorv::platform {

class ChildProcess {
public:
    // Null only when allocation fails.
    static std::unique_ptr<ChildProcess> Create();
    // Closes the pipe and frees the record; never waits and never kills.
    static void Destroy(std::unique_ptr<ChildProcess> process);

    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] (searched on PATH) with the rest as its arguments,
    // in its own process group, stdin from /dev/null. No shell is involved.
    // False for an empty list, a second start, or when the pipe or process
    // cannot be created.
    // `environment` entries ("NAME=value") replace or add inherited variables.
    bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
    // Blocks for the next output line (a trailing "\r" is dropped); false once
    // the output has ended and nothing is left.
    bool ReadLine(std::string& line);
    // From now on a line that reaches `bytes` without a line feed is handed out
    // in pieces of that size, so a child cannot make one line fill memory.
    void LimitLineLength(std::size_t bytes) { m_maxLine = bytes; }
    // Waits for the exit and returns its code: 1 when it cannot be read or the
    // child was ended by Kill, 128 + signal for other signals, all bits set
    // when nothing was started.
    std::uint32_t Wait();
    // Ends the child's whole process group; before Start it makes a later
    // Start end the new child at once. Safe from another thread.
    void Kill();

private:
    ChildProcess() = default;
    void SignalGroupLocked();

    std::mutex m_mutex;  // guards m_pid and m_reaped against Kill
    int m_pid = 0;
    bool m_reaped = false;
    std::uint32_t m_exitCode = 0xFFFFFFFFu;
    int m_outputPipe = -1;
    std::atomic<bool> m_killRequested{false};
    std::string m_pending;
    bool m_outputEnded = false;
    std::size_t m_maxLine = 0;  // 0: no limit
};

}  // namespace zorv::platform
