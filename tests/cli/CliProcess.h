#pragma once
// A program left running while a test talks to it (a server, a client), with
// its output in a file of its own, and a free TCP port for its health endpoint.

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace zorv::test {

// A TCP port for a health endpoint, claimed as the servers' ports are.
inline std::uint16_t FreeTcpPort() { return ClaimedPort(); }

// One running program with its own output file.
class Process {
public:
    Process(const Workspace& ws, const fs::path& program, std::vector<std::string> args, const std::string& name)
        : m_out(ws.root / (name + ".out")) {
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        m_pid = Spawn(argv, ws, ws.root, m_out, ws.root / (name + ".err"));
    }
    ~Process() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    std::string Output() const { return ReadWholeFile(m_out); }
    // Polls the output for a text until the deadline.
    bool WaitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    int Wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
        bool timedOut = false;
        const int code = WaitForExit(m_pid, limit, timedOut);
        m_exited = true;
        return code;
    }
    int Stop() {
        kill(m_pid, SIGTERM);
        return Wait();
    }
    // The most of memory the running program has held resident so far; 0 when the system does not say.
    std::size_t PeakResidentBytes() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;
        return 0;
    }

private:
    fs::path m_out;
    pid_t m_pid = -1;
    bool m_exited = false;
};

}  // namespace zorv::test
