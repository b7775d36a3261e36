#pragma once
// A frame stuck in work no script does: a crash-report upload to a collector
// that takes the connection and never answers, which alone would hold the
// frame for a minute (its read time-out and retries). SIGTERM comes while it waits.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zorv::test {

// A collector on 127.0.0.1 that accepts one connection and never answers it.
class SilentCollector {
public:
    SilentCollector() {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener >= 0 && bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_listener, 4) == 0 && getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentCollector() {
        if (m_client >= 0) close(m_client);
        if (m_listener >= 0) close(m_listener);
    }
    SilentCollector(const SilentCollector&) = delete;
    SilentCollector& operator=(const SilentCollector&) = delete;
    // Waits (a few minutes at most) for the upload's connection and holds it.
    bool AwaitUpload() {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, 180'000) != 1) return false;
        m_client = accept(m_listener, nullptr, nullptr);
        return m_client >= 0;
    }
    int port = 0;

private:
    int m_listener = -1;
    int m_client = -1;
};

struct StuckUploadRun {
    RunResult result;
    bool uploading = false;     // the collector got the upload's connection
    double seconds = 0.0;       // from SIGTERM to the program's end
};

// Runs `program` (installed in the workspace) with a pending crash report,
// `crash.drain` to a silent collector a few frames in and a shutdown grace of
// one second (or the default one), and sends SIGTERM once the upload waits
// for its answer.
inline StuckUploadRun RunUntilSigtermMidUpload(Workspace& ws, const fs::path& program, std::vector<std::string> args,
                                               bool defaultGrace = false) {
    const fs::path crashes = ws.root / "bin" / "Saved" / "Crashes";
    fs::create_directories(crashes);
    std::ofstream(crashes / "crash_20270101_000000_1.json") << R"({"reason": "test"})";
    SilentCollector collector;
    StuckUploadRun run;
    if (collector.port == 0) return run;
    if (!defaultGrace) args.push_back("--shutdown-grace=1");
    args.push_back("--exec=wait 3;crash.drain http://127.0.0.1:" + std::to_string(collector.port) + "/crash");
    std::chrono::steady_clock::time_point signalled{};
    run.result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240), [&](pid_t pid) {
        run.uploading = collector.AwaitUpload();
        signalled = std::chrono::steady_clock::now();
        kill(pid, SIGTERM);
    });
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    return run;
}

// What such a run's log shows, in order.
inline std::vector<std::string> StuckUploadLines(bool defaultGrace) {
    const std::string ended = "[App] Shutdown watchdog: after SIGTERM the program made no progress for " +
                              std::string(defaultGrace ? "5.0" : "1.0") +
                              " s, in console command 'crash.drain'; ending it now (exit status 143)";
    if (defaultGrace) return {"[App] Entering main loop", ended};
    return {"--shutdown-grace=1: a stalled shutdown is ended after 1.0 s", ended};
}

// The checks every program's run must pass.
inline void ExpectEndedByTheWatchdog(Workspace& ws, const StuckUploadRun& run, bool defaultGrace = false) {
    ASSERT_TRUE(run.uploading) << run.result.out << run.result.err;
    ASSERT_FALSE(run.result.timedOut);
    EXPECT_EQ(run.result.exitCode, 128 + SIGTERM) << run.result.out << run.result.err;
    EXPECT_LT(run.seconds, 15.0) << "seconds from SIGTERM to the end";
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, StuckUploadLines(defaultGrace), &missing)) << missing << "\n" << ExecTrail(log, {"[App]"});
    EXPECT_FALSE(ContainsAny(log, "Engine shutdown complete"));
}

}  // namespace zorv::test
