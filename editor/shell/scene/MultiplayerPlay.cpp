/*
 * Turns the play settings into one command line per process, starts the processes and follows
 * their output. Start clears the old logs and loads or makes the server identity before it builds
 * the launches, because the public key goes onto the clients' command lines. Each started child
 * gets a thread that copies its output to a log until reading ends. That thread clears the
 * instance's `running` flag while other code reads it for the status, hence the atomic. Stop
 * undoes all this in a fixed order and also runs at the start of Start and in the destructor.
 */
#include "editor/shell/scene/MultiplayerPlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/Log.h"
#include "net/ServerIdentity.h"
#include "net/ServerIdentityFile.h"
#include "platform/ChildProcess.h"

namespace zorv::editor {

using core::LogLevel;
namespace fs = std::filesystem;

namespace {
struct Preset {
    const char* name;
    NetworkConditions conditions;
};
// Each row holds latency in ms, loss as a fraction and jitter in ms, so 1% loss is 0.01.
constexpr Preset kPresets[4] = {{"None", {0.0f, 0.0f, 0.0f}},
                                {"LAN (1 ms)", {1.0f, 0.0f, 0.0f}},
                                {"Broadband (30 ms, 1% loss)", {30.0f, 0.01f, 5.0f}},
                                {"Mobile (100 ms, 5% loss)", {100.0f, 0.05f, 20.0f}}};

// `format` must take exactly one double; text past 63 characters is cut. With %g, 30.0 prints as
// 30, and 0.01f, which is slightly below 0.01 as a double, still prints as 0.01.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}
}  // namespace

const char* GetNetworkPresetName(uint8_t index) { return index < 4 ? kPresets[index].name : kPresets[0].name; }

// An index past the table gives all zeros, the same as the "None" row that GetNetworkPresetName
// falls back to.
NetworkConditions GetNetworkPresetConditions(uint8_t index) { return index < 4 ? kPresets[index].conditions : NetworkConditions{}; }

// Starts nothing itself. The server comes first in the result, and Start launches in that order
// and pauses after its first child.
std::vector<MultiplayerLaunch> BuildMultiplayerLaunches(const MultiplayerPlaySettings& settings, const std::string& executable,
                                                        const std::string& serverExecutable, const std::string& project,
                                                        const std::string& scene, const std::string& identityPath,
                                                        const std::string& serverKey, uint32_t width, uint32_t height) {
    std::vector<MultiplayerLaunch> launches;
    if (settings.mode == 0) return launches;
    // 0 players becomes 1 and 9 becomes 4.
    const uint32_t players = std::clamp<uint32_t>(settings.players, 1, 4);
    const std::string port = std::to_string(settings.port);
    const std::string title = project.empty() ? std::string("ZorvEngine") : fs::path(project).stem().string();
    std::vector<std::string> common;
    if (!project.empty()) common.push_back("--project=" + project);
    common.push_back("--scene=" + scene);
    const NetworkConditions net = GetNetworkPresetConditions(settings.networkPreset);
    // A zero condition adds no switch, so the "None" preset leaves the command line without any.
    if (net.latencyMs > 0.0f) common.push_back(Format("--sim-latency=%g", net.latencyMs));
    if (net.loss > 0.0f) common.push_back(Format("--sim-loss=%g", net.loss));
    if (net.jitterMs > 0.0f) common.push_back(Format("--sim-jitter=%g", net.jitterMs));
    uint32_t window = 0;
    // Tiles the windows in two columns and counts up on each call. At 960 by 560 the corners are
    // (40,40), (1016,40), (40,648) and (1016,648).
    auto nextWindow = [&] {
        const uint32_t i = window++;
        const uint32_t x = (i % 2 == 0) ? 40 : width + 56;
        const uint32_t y = (i / 2) * (height + 48) + 40;
        return "--window=" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
               std::to_string(height);
    };
    // argv[0] is the program, then come the process's own switches, then the shared ones.
    auto add = [&](std::string name, std::vector<std::string> own, const std::string& program) {
        MultiplayerLaunch launch{std::move(name), {program}};
        launch.argv.insert(launch.argv.end(), own.begin(), own.end());
        launch.argv.insert(launch.argv.end(), common.begin(), common.end());
        launches.push_back(std::move(launch));
    };
    uint32_t firstClient = 1;
    // A dedicated server is not a player and takes no window: 2 players give a server and two
    // clients. A listen server is player 1 itself, so 2 players give the host and one client.
    if (settings.mode == 2) {
        add("Server", {"--server", "--port=" + port, "--server-identity=" + identityPath},
            serverExecutable.empty() ? executable : serverExecutable);
    } else {
        add("Player 1 (Listen Server)", {"--game", "--listen", "--port=" + port, "--server-identity=" + identityPath,
                                         "--window-title=" + title + " - Listen Server (Player 1)", nextWindow()},
            executable);
        firstClient = 2;
    }
    for (uint32_t n = firstClient; n <= players; ++n) {
        std::vector<std::string> own = {"--game", "--connect=127.0.0.1:" + port,
                                        "--window-title=" + title + " - Client (Player " + std::to_string(n) + ")"};
        if (!serverKey.empty()) own.push_back("--server-key=" + serverKey);
        own.push_back(nextWindow());
        add("Player " + std::to_string(n), std::move(own), executable);
    }
    return launches;
}

MultiplayerPlay::MultiplayerPlay() = default;

MultiplayerPlay::~MultiplayerPlay() { Stop(); }

// Runs on the instance's own thread until ReadLine returns false. If the log can't be opened, the
// loop still reads, so error lines are still echoed.
void MultiplayerPlay::PumpOutput(Instance& instance) {
    std::ofstream log(instance.logPath, std::ios::trunc);
    std::string line;
    while (instance.process->ReadLine(line)) {
        // Flushed line by line so the log can be followed while the child runs.
        if (log) log << line << '\n' << std::flush;
        if (line.find("[error]") != std::string::npos || line.find("[critical]") != std::string::npos) {
            core::Log<"Editor">(LogLevel::Warning, "[{}] {}", instance.name, line);
        }
    }
    (void)instance.process->Wait();
    instance.running = false;
}

bool MultiplayerPlay::Start(const MultiplayerPlaySettings& settings, const std::string& executable,
                            const std::string& serverExecutable, const std::string& project,
                            const std::string& scene, const std::string& logFolder, const std::string& identityPath,
                            std::string* error) {
    // The previous run's threads must have finished with their logs before the files are removed
    // below.
    Stop();
    std::error_code ec;
    fs::create_directories(logFolder, ec);
    m_logFolder = logFolder;
    for (const auto& entry : fs::directory_iterator(logFolder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".log") fs::remove(entry.path(), ec);
    }
    // The identity's seed is the server's secret: its own folder, owner-only.
    const fs::path identityFolder = fs::path(identityPath).parent_path();
    fs::create_directories(identityFolder, ec);
    // Narrowed before a new identity is written into the folder.
    fs::permissions(identityFolder, fs::perms::owner_all, fs::perm_options::replace, ec);
    net::ServerIdentity identity;
    // A stored identity is used again, so the server's key stays the same from run to run; a new
    // one is made only when loading fails.
    if (!net::LoadServerIdentity(identity, identityPath)) {
        identity = net::ServerIdentity::Generate();
        (void)net::SaveServerIdentity(identity, identityPath);
    }
    // An invalid identity gives an empty key, and the clients then start without the --server-key
    // switch.
    const std::string key = identity.valid ? net::KeyToHex(identity.publicKey) : std::string();
    const std::vector<MultiplayerLaunch> launches =
        BuildMultiplayerLaunches(settings, executable, serverExecutable, project, scene, identityPath, key, 960, 560);
    for (const MultiplayerLaunch& launch : launches) {
        auto instance = std::make_unique<Instance>();
        instance->name = launch.name;
        std::string file = launch.name;
        // "Player 1 (Listen Server)" becomes the file name Player_1__Listen_Server_.log.
        std::replace_if(file.begin(), file.end(), [](char c) { return c == ' ' || c == '(' || c == ')'; }, '_');
        instance->logPath = (fs::path(logFolder) / (file + ".log")).string();
        instance->process = platform::ChildProcess::Create();
        // A failed child is dropped and the loop goes on, so the others still start.
        if (!instance->process || !instance->process->Start(launch.argv)) {
            core::Log<"Editor">(LogLevel::Error, "Multiplayer Play: could not start {} ({})", launch.name, launch.argv[0]);
            if (error) *error = "could not start " + launch.name;
            if (instance->process) platform::ChildProcess::Destroy(std::move(instance->process));
            continue;
        }
        // Set before the thread exists; set later, it could overwrite the false that PumpOutput
        // stores when a child ends at once.
        instance->running = true;
        // The thread refers to the heap object, which stays in place when the pointer moves into
        // m_instances and when that vector grows.
        Instance& started = *instance;
        instance->outputThread = std::thread([&started] { PumpOutput(started); });
        core::Log<"Editor">(LogLevel::Info, "Multiplayer Play: started {} -> {}", launch.name, instance->logPath);
        m_instances.push_back(std::move(instance));
        // The server listens before the players connect.
        if (m_instances.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return !m_instances.empty();
}

// All children are killed before the first join, as each thread runs until its child's output
// ends. The processes are destroyed only after the joins because the threads use them, and a
// std::thread still joinable when destroyed would terminate the editor.
void MultiplayerPlay::Stop() {
    for (auto& instance : m_instances) instance->process->Kill();
    for (auto& instance : m_instances) {
        if (instance->outputThread.joinable()) instance->outputThread.join();
    }
    if (!m_instances.empty()) core::Log<"Editor">(LogLevel::Info, "Multiplayer Play: stopped {} instance(s)", m_instances.size());
    for (auto& instance : m_instances) platform::ChildProcess::Destroy(std::move(instance->process));
    m_instances.clear();
}

std::vector<std::string> MultiplayerPlay::GetStatusLines() const {
    std::vector<std::string> lines;
    for (const auto& instance : m_instances) lines.push_back(instance->name + (instance->running ? "" : " (closed)"));
    return lines;
}

// A child that closed by itself stays listed until Stop, so this can be 0 while Empty() is false.
uint32_t MultiplayerPlay::GetRunningCount() const {
    uint32_t count = 0;
    for (const auto& instance : m_instances) count += instance->running ? 1 : 0;
    return count;
}

}  // namespace zorv::editor
