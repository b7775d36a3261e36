// Engine::Initialize: the start-up order. Each step logs one line; only the
// steps that make the run impossible return false.

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/engine/AppConsoleVariables.h"
#include "app/engine/Engine.h"
#include "app/engine/EngineModule.h"
#include "app/engine/InputKeyCommand.h"
#include "app/engine/ModuleRegistry.h"
#include "app/engine/PakProject.h"
#include "app/engine/ProgramOptions.h"
#include "app/engine/WorkspaceLayout.h"
#include "app/interfaces/EditorSession.h"
#include "app/engine/private/DisplayArea.h"
#include "app/engine/private/WindowEventHook.h"
#include "asset/AssetCommandlets.h"
#include "asset/ExecutableIcon.h"
#include "asset/PakArchive.h"
#include "core/BuildInfo.h"
#include "core/CommandLine.h"
#include "core/ConfigFile.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVariables.h"
#include "core/FrameAllocator.h"
#include "core/JobSystem.h"
#include "core/Log.h"
#include "core/RegistrationRefusals.h"
#include "core/Profiler.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "rhi/assets/ImageLoader.h"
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

// One profiler zone per start-up step, each closed when the next opens; they
// stay readable until the first frame begins.
class StartupZones {
public:
    StartupZones() : m_whole(core::Profiler::Instance().BeginZone("Startup")) {}
    ~StartupZones() {
        Close();
        core::Profiler::Instance().EndZone(m_whole);
    }
    StartupZones(const StartupZones&) = delete;
    StartupZones& operator=(const StartupZones&) = delete;

    void Next(std::string_view step) {
        Close();
        m_step = core::Profiler::Instance().BeginZone(step);
    }

private:
    void Close() {
        if (m_step != core::kInvalidZone) core::Profiler::Instance().EndZone(m_step);
        m_step = core::kInvalidZone;
    }
    uint32_t m_whole;
    uint32_t m_step = core::kInvalidZone;
};

// "<prefix>.<ModuleClass>": start-up zones say which module the time went to.
std::string ModuleZoneName(std::string_view prefix, const EngineModule& module) {
    const char* mangled = typeid(module).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string_view name = status == 0 && demangled ? demangled : mangled;
    if (const size_t colon = name.rfind("::"); colon != std::string_view::npos) name.remove_prefix(colon + 2);
    std::string zone;
    zone.reserve(prefix.size() + 1 + name.size());
    zone.append(prefix).append(".").append(name);
    std::free(demangled);
    return zone;
}

// One zone per module step, nested in the start-up step that runs them.
class ModuleZone {
public:
    ModuleZone(std::string_view prefix, const EngineModule& module) {
        core::Profiler& profiler = core::Profiler::Instance();
        if (profiler.enabled) m_zone = profiler.BeginZone(ModuleZoneName(prefix, module));
    }
    ~ModuleZone() { core::Profiler::Instance().EndZone(m_zone); }
    ModuleZone(const ModuleZone&) = delete;
    ModuleZone& operator=(const ModuleZone&) = delete;

private:
    uint32_t m_zone = core::kInvalidZone;
};

}  // namespace

bool Engine::ReadRunMode() {
    m_renderTest = m_options.renderTest.has_value();
    m_renderTestOption = m_options.renderTest.value_or("");
    m_gameMode = m_options.game;
    m_server = m_options.server;
    m_listen = m_options.listen;
    m_headless = m_options.headless;
    m_touchControls = m_options.touchControls;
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

    // A packaged game keeps its per-user data under its own program name, headless or not:
    // its own folder may be a read-only install.
    if (layout.installLayout) return;
    const bool packaged = m_options.pak.has_value() || DirectoryHasPak(exeDir);
    if (!packaged) return;
    const std::string stem = fs::path(platform::GetExecutablePath()).stem().string();
    if (!stem.empty()) m_savedDirectory = platform::GetUserDataRoot(stem) + "/Saved";
}

void Engine::FindPackagedGame() {
    if (m_gameMode || m_renderTest || m_options.project || m_options.pak) return;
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
    uint32_t workers = 0;
    bool given = false;
    if (const auto& option = m_options.workers) {
        if (option->value) {
            workers = *option->value;
            given = true;
        } else {
            core::Log<"App">(LogLevel::Warning, "--workers={} out of range (1..64); using default", option->text);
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
    platform::WindowDesc desc;
    desc.title = "ZorvEngine";
    desc.width = 1280;
    desc.height = 720;
    desc.resizable = true;
    desc.maximized = !m_gameMode && !m_renderTest;
    desc.fullscreen = m_gameMode;
    if (m_gameMode) {
        std::string project = m_options.project.value_or(m_pakProjectName);
        std::string stem = fs::path(project).stem().string();
        if (!stem.empty()) desc.title = stem;
    }
    if (const auto& rect = m_options.window) {
        if (const std::optional<WindowPlacement>& placement = rect->value) {
            desc.x = placement->x;
            desc.y = placement->y;
            desc.width = placement->width;
            desc.height = placement->height;
            if (const std::optional<DisplayArea> area = QueryDisplayArea(desc.x, desc.y);
                area && ClampToDisplayArea(desc.width, desc.height, *area)) {
                core::Log<"PAL">(LogLevel::Warning, "--window={}: larger than the display ({}x{}); clamped to {}x{}",
                                 rect->text, area->width, area->height, desc.width, desc.height);
            }
            desc.maximized = false;
            desc.fullscreen = false;
        } else {
            core::Log<"PAL">(LogLevel::Warning, "--window={} is not x,y,w,h", rect->text);
        }
    }
    if (m_options.windowTitle) desc.title = *m_options.windowTitle;

    if (!m_window.Create(desc)) {
        core::Log<"PAL">(LogLevel::Error, "Failed to create window");
        return false;
    }
    m_windowCreated = true;
    core::Log<"PAL">(LogLevel::Info, "Window created: {}x{}{} (Vulkan: {})", m_window.GetPixelWidth(),
                     m_window.GetPixelHeight(), m_window.IsFullscreen() ? " fullscreen" : "",
                     m_window.IsVulkanCapable() ? "yes" : "no");
    m_window.SetEventCallback(MakeWindowEventHook(*this, platform::Input::Instance(), m_uiText));
    // Typed keys go through the window's event queue: without a window there is none.
    RegisterInputKeyCommand();
    ApplyPackagedIcon();
    return true;
}

// A packaged game's icon is the PNG the packager wrote beside the program.
void Engine::ApplyPackagedIcon() {
    const std::string icon = asset::PackagedIconPath(platform::GetExecutablePath());
    if (!platform::IsRegularFile(icon)) return;
    int w = 0, h = 0, channels = 0;
    uint8_t* pixels = rhi::LoadImageRGBA8(icon, w, h, channels);
    if (!pixels) return;
    if (m_window.SetIcon(w, h, pixels)) core::Log<"PAL">(LogLevel::Info, "Window icon set from '{}' ({}x{})", icon, w, h);
    else core::Log<"PAL">(LogLevel::Warning, "Window icon '{}' was refused", icon);
    rhi::FreeImage(pixels);
}

bool Engine::Initialize(const EngineOptions& options) {
    StartupZones zones;
    zones.Next("Startup.RunMode");
    m_options = options;
    if (!ReadRunMode()) return false;
    ResolveSavedDirectory();

    zones.Next("Startup.Logger");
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

    // A module whose place in the order cannot be met is not in the list; the run stops rather than lack it.
    const std::vector<std::string>& orderProblems = ModuleRegistry::Instance().OrderProblems();
    for (const std::string& problem : orderProblems) core::Log<"App">(LogLevel::Error, "Module order refused: {}", problem);
    if (!orderProblems.empty()) return false;
    if (!core::ReportRegistrationRefusals()) return false;

    zones.Next("Startup.FrameAllocator");
    core::FrameAllocator::Instance().Initialize(kFrameAllocatorBytes);
    core::Log<"Core">(LogLevel::Info, "Frame allocator initialized (16 MB)");

    zones.Next("Startup.Config");
    (void)core::ApplyEngineConfig(core::EngineConfigPath());

    // Console variables are named by their options, so they take the parsed command line itself.
    core::CVarRegistry::Instance().ApplyCommandLine(core::CommandLine::Instance());
    WarnUnknownOptions(core::CommandLine::Instance());
    core::Log<"Core">(LogLevel::Info, "Event system ready");

    zones.Next("Startup.Cookers");
    asset::InstallProductionCookers();

    zones.Next("Startup.Console");
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterBuiltinCommands();
    console.SetQuitHandler([this]() -> std::string {
        // In a window the editor asks about unsaved documents first, as its window's close does;
        // headless runs and games quit at once.
        if (EditorSession* editor = FindEditorSession(); editor && !m_headless && m_windowCreated) {
            if (std::string asking = editor->EditorQuitReply(); !asking.empty()) return asking;
        }
        RequestQuit();
        return {};
    });
    RegisterEngineCommands();
    core::Log<"Core">(LogLevel::Info, "Console commands registered ({} total)", console.GetCommandNames().size());

    // Input sits below the console variables; it reads the player's look settings through these.
    platform::Input::SetLookSettingsHooks(platform::LookSettingsHooks{
        [] { return CVarInputLookSensitivity.Get(); },
        [](float value) { CVarInputLookSensitivity.Set(value); },
        [] { return CVarInputInvertLook.Get(); },
        [](bool value) { CVarInputInvertLook.Set(value); },
    });

    zones.Next("Startup.JobSystem");
    if (!StartJobSystem()) return false;
    zones.Next("Startup.Window");
    if (!CreateWindowIfNeeded()) return false;

    zones.Next("Startup.World");
    InstallDocumentReadHooks();
    m_world = std::make_unique<core::World>();
    m_world->RegisterTransformSystem();
    core::Log<"ECS">(LogLevel::Info, "ECS world initialized");

    // What joins at start-up (the engine program's interpreter) takes its place
    // in the order; a dedicated server carries none of it.
    std::vector<const ModuleRegistration*> joined;
    if (!m_server) {
        for (const ModuleRegistration& registration : ModuleRegistry::Instance().Registered()) {
            if (registration.join != ModuleJoin::AtStartUp) continue;
            AddModule(registration, registration.make(*this));
            joined.push_back(&registration);
        }
    }
    // A start that stops half-way leaves nothing running for the process end to race with.
    struct EarlyWorkGuard {
        Engine& engine;
        const std::vector<const ModuleRegistration*>& joined;
        ~EarlyWorkGuard() {
            if (engine.m_initialized) return;
            for (const auto& module : engine.m_modules) module->FinishPrepare(engine);
            for (const ModuleRegistration* registration : joined) engine.RemoveModule(*registration);
        }
    } earlyWork{*this, joined};

    // Slow silent work (collision memory, crash symbols, the interpreter) runs
    // ahead, on workers where it can; each module still logs at its own step.
    // Newest module first: the interpreter, the longest, is then the oldest
    // job, which the first worker up takes, and a wait in an earlier module's
    // start finds its own work newest rather than running the interpreter's.
    zones.Next("Startup.Prepare");
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) {
        ModuleZone zone("Startup.Prepare", **it);
        (*it)->Prepare(*this);
    }

    zones.Next("Startup.Modules");
    m_startTime = platform::GetTimeSeconds();
    for (const auto& module : m_modules) {
        if (module->StartsAfterInitialization()) continue;
        ModuleZone zone("Startup.Modules", *module);
        if (!module->Start(*this)) return false;
    }
    // The modules fill registries of their own as they start (the editor's windows and kinds).
    if (!core::ReportRegistrationRefusals()) return false;

    // What Prepare left running (the crash symbols) finishes beside the first
    // frames; until then crash reports name addresses.
    zones.Next("Startup.Project");
    platform::SetCurrentThreadName("MainThread");
    m_initialized = true;
    core::Log<"App">(LogLevel::Info, "Engine initialization complete");

    for (const auto& module : m_modules) {
        if (!module->StartsAfterInitialization()) continue;
        ModuleZone zone("Startup.Project", *module);
        (void)module->Start(*this);
    }
    // Every log file from here on begins with what start-up said (the server's key and port among it).
    core::Logger::EndStartup();
    return true;
}

}  // namespace zorv::app
