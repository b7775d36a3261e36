#pragma once
// Multiplayer Play: the editor starts ZorvEngine again as child processes (a
// listen or dedicated server and up to four players' windows on loopback),
// writes each child's output to its own log file and echoes its error lines.
// The server identity lives in a folder of its own, readable by the owner
// alone, not among the logs users attach to reports.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zorv::platform {
class ChildProcess;
}

namespace zorv::editor {

struct MultiplayerPlaySettings {
    uint8_t mode = 0;  // 0 standalone, 1 listen server, 2 dedicated server
    uint32_t players = 2;
    uint8_t networkPreset = 0;
    uint16_t port = 27215;
};

struct NetworkConditions {
    float latencyMs = 0.0f;
    float loss = 0.0f;
    float jitterMs = 0.0f;
};

struct MultiplayerLaunch {
    std::string name;
    std::vector<std::string> argv;
};

const char* GetNetworkPresetName(uint8_t index);
NetworkConditions GetNetworkPresetConditions(uint8_t index);

// `serverExecutable` runs the dedicated server (the server program when it is installed, else `executable`).
std::vector<MultiplayerLaunch> BuildMultiplayerLaunches(const MultiplayerPlaySettings& settings, const std::string& executable,
                                                        const std::string& serverExecutable, const std::string& project,
                                                        const std::string& scene, const std::string& identityPath,
                                                        const std::string& serverKey, uint32_t width, uint32_t height);

class MultiplayerPlay {
public:
    MultiplayerPlay();
    ~MultiplayerPlay();
    MultiplayerPlay(const MultiplayerPlay&) = delete;
    MultiplayerPlay& operator=(const MultiplayerPlay&) = delete;

    // True when at least one child runs; `error` gets the last launch failure.
    bool Start(const MultiplayerPlaySettings& settings, const std::string& executable, const std::string& serverExecutable,
               const std::string& project,
               const std::string& scene, const std::string& logFolder, const std::string& identityPath,
               std::string* error = nullptr);
    void Stop();
    std::vector<std::string> GetStatusLines() const;
    uint32_t GetRunningCount() const;
    bool Empty() const { return m_instances.empty(); }

private:
    struct Instance {
        std::string name;
        std::string logPath;
        std::unique_ptr<platform::ChildProcess> process;
        std::thread outputThread;
        std::atomic<bool> running{false};
    };
    static void PumpOutput(Instance& instance);

    std::vector<std::unique_ptr<Instance>> m_instances;
    std::string m_logFolder;
};

}  // namespace zorv::editor
