// Engine::Initialize: the start-up order. Each step logs one line; only the
// steps that make the run impossible return false.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "app/Engine.h"
#include "app/AppConsoleVariables.h"
#include "app/EngineNetwork.h"
#include "app/NumberText.h"
#include "app/WorkspaceLayout.h"
#include "app/private/WindowEventHook.h"
#include "asset/AssetCommandlets.h"
#include "asset/AssetStartup.h"
#include "asset/DeltaPakTrust.h"
#include "asset/DlcConsoleCommands.h"
#include "asset/DlcMountManager.h"
#include "asset/PakArchive.h"
#include "core/BuildInfo.h"
#include "physics/PhysicsSystems.h"
#include "gameplay/ShatterDestructibleManager.h"
#include "physics/ClothSimulator.h"
#include "physics/FractureManager.h"
#include "physics/PhysicsWorld.h"
#include "physics/RopeSimulator.h"
#include "core/CommandLine.h"
#include "core/ConfigFile.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVariables.h"
#include "core/FrameAllocator.h"
#include "core/JobSystem.h"
#include "core/Log.h"
#include "core/UserSettings.h"
#include "editor/ProjectManager.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "rhi/Renderer.h"
#include "world/World.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;
using core::LogLevel;

constexpr uint64_t kFrameAllocatorBytes = 16ull * 1024ull * 1024ull;

bool DirectoryHasPak(const std::string& directory) {
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension().string() == ".pak") return true;
    }
    return false;
}

// The first table entry longer than 8 characters that names a project file.
std::string ProjectInPak(const asset::PakArchive& pak) {
    for (const std::string& name : pak.ListEntries()) {
        if (name.size() > 8 && name.ends_with(".zorvproj")) return name;
    }
    return {};
}

std::string ShortestNumber(double value) {
    return fmt::format("{}", value);
}

}  // namespace

bool Engine::ReadRunMode() {
    const core::CommandLine& commandLine = core::CommandLine::Instance();
    std::optional<std::string> renderTest = commandLine.Get("render-test");
    m_renderTest = renderTest.has_value();
    m_renderTestOption = renderTest.value_or("");
    m_gameMode = commandLine.Has("game");
    m_server = commandLine.Has("server");
    m_listen = !m_server && commandLine.Has("listen");
    m_headless = m_server || commandLine.Has("headless");
    m_touchControls = commandLine.Has("touch-controls");
    if (m_headless && m_renderTest) {
        std::fputs("--render-test requires a GPU and cannot combine with --headless/--server\n", stderr);
        return false;
    }
    return true;
}

void Engine::ResolveSavedDirectory() {
    const WorkspaceLayout& layout = GetWorkspaceLayout();
    const std::string exeDir = platform::GetExecutableDirectory();
    m_savedDirectory = layout.installLayout ? layout.savedDirectory : exeDir + "/Saved";

    // A packaged game keeps its per-user data under its own program name.
    if (m_headless || layout.installLayout) return;
    const bool packaged = core::CommandLine::Instance().Get("pak").has_value() || DirectoryHasPak(exeDir);
    if (!packaged) return;
    const std::string stem = fs::path(platform::GetExecutablePath()).stem().string();
    if (!stem.empty()) m_savedDirectory = platform::GetUserDataRoot(stem) + "/Saved";
}

void Engine::FindPackagedGame() {
    const core::CommandLine& commandLine = core::CommandLine::Instance();
    if (m_gameMode || m_renderTest || commandLine.Get("project") || commandLine.Get("pak")) return;
    std::error_code ec;
    for (fs::directory_iterator it(platform::GetExecutableDirectory(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension().string() != ".pak") continue;
        asset::PakArchive pak;
        if (!pak.ReadPakFile(it->path().string())) continue;
        std::string project = ProjectInPak(pak);
        if (project.empty()) continue;
        m_pakPath = it->path().string();
        m_pakProjectName = std::move(project);
        break;
    }
    if (m_pakPath.empty()) return;
    m_gameMode = true;
    core::Log<"App">(LogLevel::Info, "Auto-launch: packaged game '{}' (project '{}')", m_pakPath, m_pakProjectName);
}

bool Engine::StartJobSystem() {
    const core::CommandLine& commandLine = core::CommandLine::Instance();
    uint32_t workers = 0;
    bool given = false;
    if (std::optional<std::string> text = commandLine.Get("workers")) {
        std::optional<int64_t> value = ReadWholeInt(*text);
        if (value && *value >= 1 && *value <= 64) {
            workers = static_cast<uint32_t>(*value);
            given = true;
        } else {
            core::Log<"App">(LogLevel::Warning, "--workers={} out of range (1..64); using default", *text);
        }
    }
    if (!given && m_server) {
        // A dedicated server leaves the machine's other cores to its neighbours.
        const uint32_t hardware = platform::GetHardwareThreadCount();
        const uint32_t wanted = hardware > 1 ? hardware - 1 : 1;
        workers = wanted > 4 ? 4 : wanted;
    }
    core::JobSystem& jobs = core::JobSystem::Instance();
    // A failed start has logged its cause; jobs then run on the threads that wait for them.
    if (!jobs.Start(workers)) return true;
    core::Log<"Jobs">(LogLevel::Info, "Job system initialized ({} workers)", jobs.WorkerCount());
    return true;
}

bool Engine::CreateWindowIfNeeded() {
    if (m_headless) {
        core::Log<"PAL">(LogLevel::Info, "Headless mode{}: no window created, rendering disabled",
                         m_server ? " (dedicated server)" : "");
        return true;
    }
    const core::CommandLine& commandLine = core::CommandLine::Instance();
    platform::WindowDesc desc;
    desc.title = "ZorvEngine";
    desc.width = 1280;
    desc.height = 720;
    desc.resizable = true;
    desc.maximized = !m_gameMode && !m_renderTest;
    desc.fullscreen = m_gameMode;
    if (m_gameMode) {
        std::string project = commandLine.Get("project").value_or(m_pakProjectName);
        std::string stem = fs::path(project).stem().string();
        if (!stem.empty()) desc.title = stem;
    }
    if (std::optional<std::string> rect = commandLine.Get("window")) {
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(rect->c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) == 4 && w > 159 && h > 119) {
            desc.x = x;
            desc.y = y;
            desc.width = w;
            desc.height = h;
            desc.maximized = false;
            desc.fullscreen = false;
        } else {
            core::Log<"PAL">(LogLevel::Warning, "--window={} is not x,y,w,h", *rect);
        }
    }
    if (std::optional<std::string> title = commandLine.Get("window-title")) desc.title = *title;

    if (!m_window.Create(desc)) {
        core::Log<"PAL">(LogLevel::Error, "Failed to create window");
        return false;
    }
    m_windowCreated = true;
    core::Log<"PAL">(LogLevel::Info, "Window created: {}x{}{} (Vulkan: {})", m_window.GetPixelWidth(),
                     m_window.GetPixelHeight(), m_window.IsFullscreen() ? " fullscreen" : "",
                     m_window.IsVulkanCapable() ? "yes" : "no");
    m_window.SetEventCallback(MakeWindowEventHook(*this, platform::Input::Instance(), m_uiText));
    return true;
}

void Engine::StartPhysics() {
    m_physicsWorld = std::make_unique<physics::PhysicsWorld>();
    physics::PhysicsWorldSettings settings;
    settings.gravity = {0.0f, -9.81f, 0.0f};
    settings.maxBodies = 10240;
    settings.maxBodyPairs = 10240;
    settings.maxContactConstraints = 10240;
    settings.fixedTimeStep = 1.0f / 60.0f;
    settings.collisionSteps = 1;
    if (!m_physicsWorld->Initialize(settings)) {
        core::Log<"Physics">(LogLevel::Warning, "Physics initialization failed — continuing without physics");
        return;
    }
    // Bodies for RigidBodyComponent entities, stepped inside the world's fixed-step systems.
    physics::physics_system::Register(*m_world, *m_physicsWorld);
    core::Log<"Physics">(LogLevel::Info, "Physics system initialized and registered");
}

// Fracture debris and destructibles run on the ECS world even without a physics
// world (the destructible manager then refuses new objects).
void Engine::StartDestruction() {
    m_fractureManager = std::make_unique<physics::FractureManager>();
    m_fractureManager->activeDebris = 0;
    m_fractureManager->seed = 1337;
    physics::fracture_system::Register(*m_world, *m_fractureManager);
    m_destructibleManager = std::make_unique<gameplay::ShatterDestructibleManager>(
        m_world.get(), m_physicsWorld && m_physicsWorld->IsInitialized() ? m_physicsWorld.get() : nullptr);
    gameplay::shatter_destruction_system::Register(*m_world, *m_destructibleManager);
    // Cloth and ropes are visual: a headless run has none.
    if (!m_headless) {
        m_clothSimulator = std::make_unique<physics::ClothSimulator>();
        m_ropeSimulator = std::make_unique<physics::RopeSimulator>();
    }
}

void Engine::StartUserSettings() {
    m_startTime = platform::GetTimeSeconds();
    m_lastHeartbeat = m_startTime;
    m_bootTime = m_startTime;
    if (!m_headless && !m_renderTest) (void)core::LoadUserSettings(m_savedDirectory + "/Config/user.ini");
    // The baseline is what is on disk now, so an unchanged run never rewrites the file.
    m_lastWrittenSettings = core::SerializeUserSettings();
}

bool Engine::Initialize(int argc, char** argv) {
    core::CommandLine& commandLine = core::CommandLine::Instance();
    commandLine.Parse(argc, argv);
    // The fresh parse would undo the layout's rewrite of relative paths after
    // the move into the workspace: rewrite them against the launch folder again.
    if (GetWorkspaceLayout().installLayout && !GetLaunchDirectory().empty()) {
        MakePathOptionsAbsolute(GetLaunchDirectory());
    }
    if (!ReadRunMode()) return false;
    ResolveSavedDirectory();

    const std::string logsFolder = m_savedDirectory + "/Logs";
    if (!core::Logger::Initialize(logsFolder)) {
        // Without a log file nothing later could explain itself: say it once where a user sees it.
        std::fprintf(stderr, "ZorvEngine: cannot start the log in '%s'; exiting\n", logsFolder.c_str());
        return false;
    }

    FindPackagedGame();

    const std::string rule(60, '=');
    core::Log<"App">(LogLevel::Info, "{}", rule);
    core::Log<"App">(LogLevel::Info, "  ZorvEngine v{}", core::BuildInfo::GetVersion());
    core::Log<"App">(LogLevel::Info, "  Build: {}", "Development");
    core::Log<"App">(LogLevel::Info, "  Platform: {}", core::BuildInfo::GetPlatform());
    core::Log<"App">(LogLevel::Info, "  CPU Cores: {}", platform::GetHardwareThreadCount());
    core::Log<"App">(LogLevel::Info, "{}", rule);

    core::FrameAllocator::Instance().Initialize(kFrameAllocatorBytes);
    core::Log<"Core">(LogLevel::Info, "Frame allocator initialized (16 MB)");

    (void)core::ApplyEngineConfig(platform::GetExecutableDirectory() + "/Config/engine.ini");

    core::CVarRegistry::Instance().ApplyCommandLine(commandLine);
    core::Log<"Core">(LogLevel::Info, "Event system ready");

    asset::InstallProductionCookers();

    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterBuiltinCommands();
    console.SetQuitHandler([this] { RequestQuit(); });
    RegisterEngineCommands();
    core::Log<"Core">(LogLevel::Info, "Console commands registered ({} total)", console.GetCommandNames().size());

    // Input sits below the console variables; it reads the player's look settings through these.
    platform::Input::SetLookSettingsHooks(platform::LookSettingsHooks{
        [] { return CVarInputLookSensitivity.Get(); },
        [](float value) { CVarInputLookSensitivity.Set(value); },
        [] { return CVarInputInvertLook.Get(); },
        [](bool value) { CVarInputInvertLook.Set(value); },
    });

    if (!StartJobSystem()) return false;
    if (!CreateWindowIfNeeded()) return false;

    InstallDocumentReadHooks();
    m_world = std::make_unique<core::World>();
    m_world->RegisterTransformSystem();
    core::Log<"ECS">(LogLevel::Info, "ECS world initialized");

    StartPhysics();
    StartDestruction();

    StartUserSettings();
    // Delta paks are checked against the configured DLC key ("[dlc] publicKey") before any mount.
    (void)asset::LoadDeltaPakPublicKeyFromConfig(platform::GetExecutableDirectory() + "/Config/engine.ini");
    m_dlcMountManager = asset::StartDlcMountManager();
    asset::RegisterDlcConsoleCommands([this] { return m_dlcMountManager.get(); });

    if (!StartEngineNetwork(commandLine, m_savedDirectory, *m_world)) return false;

    if (!StartRenderer()) return false;
    StartWorldStreaming();

    // Frame cap and frame statistics.
    if (std::optional<std::string> maxFps = commandLine.Get("max-fps")) {
        double cap = ReadLeadingDouble(*maxFps);
        cap = cap > 0.0 ? std::clamp(cap, 5.0, 1000.0) : 0.0;
        m_userFrameCap = cap;
        m_frameCap = cap;
    }
    if (std::optional<std::string> stats = commandLine.Get("frame-stats")) {
        const double seconds = ReadLeadingDouble(*stats);
        m_frameStats.SetInterval(seconds > 0.0 ? std::max(seconds, 0.5) : 5.0);
    } else if (commandLine.Has("frame-stats")) {
        m_frameStats.SetInterval(5.0);
    }
    if (!m_headless && (m_frameCap > 0.0 || m_frameStats.Interval() > 0.0)) {
        const std::string cap = m_frameCap > 0.0 ? ShortestNumber(m_frameCap) + " fps" : "off";
        const std::string stats = m_frameStats.Interval() > 0.0
                                      ? ", frame stats every " + ShortestNumber(m_frameStats.Interval()) + " s"
                                      : "";
        core::Log<"App">(LogLevel::Info, "Frame cap {}{}", cap, stats);
    }
    if (m_renderer) m_renderer->SetFrameCap(m_frameCap);

    platform::SetCurrentThreadName("MainThread");
    m_initialized = true;
    core::Log<"App">(LogLevel::Info, "Engine initialization complete");

    OpenFirstProject();
    return true;
}

void Engine::OpenFirstProject() {
    const core::CommandLine& commandLine = core::CommandLine::Instance();
    const std::string pakPath = commandLine.Get("pak").value_or(m_pakPath);
    if (!pakPath.empty()) (void)asset::MountGamePak(pakPath);

    std::string project = commandLine.Get("project").value_or(m_pakProjectName);
    if (project.empty() && !pakPath.empty()) {
        asset::PakArchive pak;
        if (pak.ReadPakFile(pakPath)) project = ProjectInPak(pak);
        if (!project.empty()) core::Log<"App">(LogLevel::Info, "Derived project '{}' from pak '{}'", project, pakPath);
    }
    // Where the editor would load it at its creation: opening a project rewrites the list.
    editor::ProjectManager::Get().LoadRecentProjects();
    if (project.empty()) {
        core::Log<"App">(LogLevel::Info, "No --project supplied; engine running with empty world.");
        return;
    }
    if (!OpenProject(project)) {
        core::Log<"App">(LogLevel::Warning, "project '{}' failed to load; continuing with empty world", project);
    }
}

}  // namespace zorv::app
