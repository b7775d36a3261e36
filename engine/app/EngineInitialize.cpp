// Engine::Initialize: the start-up order. Each step logs one line; only the
// steps that make the run impossible return false.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "app/AIModule.h"
#include "app/EffectsModule.h"
#include "app/AppConsoleVariables.h"
#include "app/AudioModule.h"
#include "app/Engine.h"
#include "app/InputKeyCommand.h"
#include "app/EngineDiagnostics.h"
#include "app/EngineNetwork.h"
#include "app/EngineOnline.h"
#include "app/FloatingNumberOverlay.h"
#include "app/GameViewport.h"
#include "app/GameplayModule.h"
#include "app/HealthModule.h"
#include "app/PhysicsModule.h"
#include "app/ProjectModule.h"
#include "app/RenderModule.h"
#include "app/ScriptModule.h"
#include "app/StreamingModule.h"
#include "app/ScreensModule.h"
#include "app/UIModule.h"
#include "app/VisualScriptModule.h"
#include "app/VoiceModule.h"
#if !defined(ZORV_RUNTIME)
#include "app/DigitalHumanModule.h"
#include "app/VerseModule.h"
#endif
#include "app/UIImageResolver.h"
#include "app/WorkspaceLayout.h"
#include "app/private/DisplayArea.h"
#include "app/private/WindowEventHook.h"
#include "asset/AssetCommandlets.h"
#include "asset/AssetStartup.h"
#include "asset/DeltaPakTrust.h"
#include "asset/DlcConsoleCommands.h"
#include "asset/DlcMountManager.h"
#include "asset/DataTableRegistry.h"
#include "asset/ExecutableIcon.h"
#include "asset/LocaleSystem.h"
#include "asset/StringTable.h"
#include "asset/PakArchive.h"
#include "core/BuildInfo.h"
#include "core/CommandLine.h"
#include "core/ConfigFile.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVariables.h"
#include "core/FrameAllocator.h"
#include "core/JobSystem.h"
#include "core/Log.h"
#include "core/Profiler.h"
#include "core/UserSettings.h"
#include "core/Experiments.h"
#include "core/InstallId.h"
#include "online/IOnlineProvider.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ImageLoader.h"
#include "platform/Input.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "rhi/Renderer.h"
#include "world/World.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;
using core::LogLevel;

// 16,777,216 bytes. The start-up log line states "16 MB" as fixed text, so the two have to be
// changed together.
constexpr uint64_t kFrameAllocatorBytes = 16ull * 1024ull * 1024ull;

// Looks only at the names directly inside the folder and opens nothing. The comparison is exact,
// so "game.PAK" does not count. A missing or unreadable folder answers false.
bool DirectoryHasPak(const std::string& directory) {
    std::error_code ec;
    // The error_code forms keep a file system failure from throwing; the first error ends the
    // loop. A plain ++it could throw.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension().string() == ".pak") return true;
    }
    return false;
}

// Gives the fewest digits that read back as the same value: 59.94 prints as "59.94", where
// std::to_string would print "59.940000".
std::string ShortestNumber(double value) {
    return fmt::format("{}", value);
}

// One profiler zone per start-up step, each closed when the next opens; they
// stay readable until the first frame begins.
class StartupZones {
public:
    // The outer zone opens before any step, so each step's zone nests inside it.
    StartupZones() : m_whole(core::Profiler::Instance().BeginZone("Startup")) {}
    // Ends the open step before the outer zone, keeping the nesting in order. As a destructor it
    // also covers each early return from Initialize.
    ~StartupZones() {
        Close();
        core::Profiler::Instance().EndZone(m_whole);
    }
    // A copy would end the same zones a second time.
    StartupZones(const StartupZones&) = delete;
    StartupZones& operator=(const StartupZones&) = delete;

    void Next(std::string_view step) {
        Close();
        m_step = core::Profiler::Instance().BeginZone(step);
    }

private:
    // Does nothing when no step is open, as on the first Next. Resetting the id keeps a zone from
    // being ended twice.
    void Close() {
        if (m_step != core::kInvalidZone) core::Profiler::Instance().EndZone(m_step);
        m_step = core::kInvalidZone;
    }
    uint32_t m_whole;
    uint32_t m_step = core::kInvalidZone;
};

}  // namespace

// Copies the mode options into the members that the later steps read. The one refused combination
// is a render test without a GPU.
bool Engine::ReadRunMode() {
    // The mere presence of the option selects the test; its text may be empty and is kept
    // separately.
    m_renderTest = m_options.renderTest.has_value();
    m_renderTestOption = m_options.renderTest.value_or("");
    m_gameMode = m_options.game;
    m_server = m_options.server;
    m_listen = m_options.listen;
    m_headless = m_options.headless;
    m_touchControls = m_options.touchControls;
    if (m_headless && m_renderTest) {
        // Written to stderr because the log is not running yet: its folder depends on the step
        // after this one.
        std::fputs("--render-test requires a GPU and cannot combine with --headless/--server\n", stderr);
        return false;
    }
    return true;
}

// Chooses the folder for logs, settings and crash files, so it must run before anything builds a
// path from it. An install layout names its own folder; otherwise it is "Saved" beside the
// program, unless the packaged-game rule below moves it.
void Engine::ResolveSavedDirectory() {
    const WorkspaceLayout& layout = GetWorkspaceLayout();
    const std::string exeDir = platform::GetExecutableDirectory();
    m_savedDirectory = layout.installLayout ? layout.savedDirectory : exeDir + "/Saved";

    // A packaged game keeps its per-user data under its own program name.
    if (m_headless || layout.installLayout) return;
    // A pak given as an option or merely lying beside the program is enough here. Its contents are
    // not examined until FindPackagedGame.
    const bool packaged = m_options.pak.has_value() || DirectoryHasPak(exeDir);
    if (!packaged) return;
    const std::string stem = fs::path(platform::GetExecutablePath()).stem().string();
    // A program named Arena.exe gets the user data root for "Arena" plus "/Saved". If the program
    // path yields no stem, the folder beside the program is kept.
    if (!stem.empty()) m_savedDirectory = platform::GetUserDataRoot(stem) + "/Saved";
}

// Starts a packaged game when the program is run with no instructions. An explicit game mode,
// render test, project or pak option takes precedence and ends the search before it begins.
void Engine::FindPackagedGame() {
    if (m_gameMode || m_renderTest || m_options.project || m_options.pak) return;
    std::error_code ec;
    for (fs::directory_iterator it(platform::GetExecutableDirectory(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension().string() != ".pak") continue;
        asset::PakArchive pak;
        // A pak that cannot be read, or one below that holds no project, is passed over and the
        // search goes on. The first match wins, and the standard leaves directory order
        // unspecified, so only one pak with a project should sit beside the program.
        if (!pak.ReadPakFile(it->path().string())) continue;
        std::string project = ProjectInPak(pak);
        if (project.empty()) continue;
        m_pakPath = it->path().string();
        m_pakProjectName = std::move(project);
        break;
    }
    if (m_pakPath.empty()) return;
    // Set before the window step, which reads it to open full screen and to take its title from
    // the project.
    m_gameMode = true;
    core::Log<"App">(LogLevel::Info, "Auto-launch: packaged game '{}' (project '{}')", m_pakPath, m_pakProjectName);
}

// Reports success on every path: without workers the engine still runs, only with less done in
// parallel. A count of 0 passed to Start asks for the default.
bool Engine::StartJobSystem() {
    uint32_t workers = 0;
    bool given = false;
    if (const auto& option = m_options.workers) {
        // The option can be present without a usable value; then the typed text is logged and
        // "given" stays false, so a server still falls through to its own rule below.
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
        // One thread is left free and four is the limit: 4 hardware threads give 3 workers, 16
        // give 4. A count of 0 or 1 gives 1, so the subtraction cannot wrap.
        const uint32_t wanted = hardware > 1 ? hardware - 1 : 1;
        workers = wanted > 4 ? 4 : wanted;
    }
    core::JobSystem& jobs = core::JobSystem::Instance();
    // A failed start has logged its cause; jobs then run on the threads that wait for them.
    if (!jobs.Start(workers)) return true;
    core::Log<"Jobs">(LogLevel::Info, "Job system initialized ({} workers)", jobs.WorkerCount());
    return true;
}

// Builds the description in layers, each overriding the last: defaults, run mode, the window
// rectangle, then the title option. Only a failed Create returns false; a headless run succeeds
// with no window.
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
    // Neither flag is set for a render test, so it gets a plain 1280x720 window.
    desc.maximized = !m_gameMode && !m_renderTest;
    desc.fullscreen = m_gameMode;
    if (m_gameMode) {
        // A project named on the command line wins over the one found in a pak. Only the file's
        // stem is used, so "Games/Arena.proj" gives the title "Arena".
        std::string project = m_options.project.value_or(m_pakProjectName);
        std::string stem = fs::path(project).stem().string();
        if (!stem.empty()) desc.title = stem;
    }
    if (const auto& rect = m_options.window) {
        if (const std::optional<WindowPlacement>& placement = rect->value) {
            // An explicit rectangle outranks the run mode. Maximized and full screen are switched
            // off below, since either would discard the requested size; a game started this way
            // therefore runs in a window.
            desc.x = placement->x;
            desc.y = placement->y;
            desc.width = placement->width;
            desc.height = placement->height;
            // The position picks the display to measure against. If no display area can be found,
            // the requested size is used as it is.
            if (const std::optional<DisplayArea> area = QueryDisplayArea(desc.x, desc.y);
                area && ClampToDisplayArea(desc.width, desc.height, *area)) {
                core::Log<"PAL">(LogLevel::Warning, "--window={}: larger than the display ({}x{}); clamped to {}x{}",
                                 rect->text, area->width, area->height, desc.width, desc.height);
            }
            desc.maximized = false;
            desc.fullscreen = false;
        } else {
            // A malformed rectangle is not fatal; the placement chosen by the run mode stays.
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
    // Needs the window created above, because the icon is set on it.
    ApplyPackagedIcon();
    return true;
}

// The engine's own string table, registered for every screen's lookups.
void Engine::StartLocalization() {
    // The table is filled before it is registered, so no lookup sees it empty. The locale system
    // receives only a raw pointer; ownership stays here, which dictates the order in
    // StopLocalization.
    m_stringTable = std::make_unique<asset::StringTable>();
    m_stringTable->FillEngineDefaults();
    core::LocaleSystem& locales = core::LocaleSystem::Instance();
    locales.RegisterTable(m_stringTable.get());
    // An empty option is treated like a missing one and leaves the active locale alone.
    if (m_options.locale && !m_options.locale->empty()) locales.SetActiveLocale(*m_options.locale);
    core::Log<"App">(LogLevel::Info, "Localization live: table '{}' ({} keys), active locale {}", m_stringTable->name,
                     m_stringTable->GetKeys().size(), locales.GetActiveLocale());

    // Runtime data tables: the CSV files beside the program, then the built-in weapons.
    asset::DataTableRegistry& tables = asset::DataTableRegistry::Get();
    // Loaded first so that a "weapons" table on disk takes the place of the built-in one, which is
    // parsed only when that name is still absent.
    const uint32_t fromDisk = tables.LoadCsvDirectory(platform::GetExecutableDirectory() + "/Data/Tables");
    if (!tables.Find("weapons")) (void)asset::ParseCsvTable(tables.FindOrAdd("weapons"), asset::kBuiltInWeaponsTable);
    core::Log<"App">(LogLevel::Info, "Data tables live: {} table(s) ({} from disk)", tables.TableCount(), fromDisk);
}

// Unregisters before freeing, or the locale system would keep a pointer to a destroyed table. The
// null check makes a second call, or a call after a start that never got this far, do nothing.
void Engine::StopLocalization() {
    if (!m_stringTable) return;
    core::LocaleSystem::Instance().UnregisterTable(m_stringTable.get());
    m_stringTable.reset();
    core::Log<"App">(LogLevel::Info, "Localization shut down");
}

// A packaged game's icon is the PNG the packager wrote beside the program.
void Engine::ApplyPackagedIcon() {
    const std::string icon = asset::PackagedIconPath(platform::GetExecutablePath());
    // Most programs have no such file, so its absence is not logged. An image that fails to decode
    // also leaves the icon unchanged.
    if (!platform::IsRegularFile(icon)) return;
    int w = 0, h = 0, channels = 0;
    uint8_t* pixels = rhi::LoadImageRGBA8(icon, w, h, channels);
    if (!pixels) return;
    if (m_window.SetIcon(w, h, pixels)) core::Log<"PAL">(LogLevel::Info, "Window icon set from '{}' ({}x{})", icon, w, h);
    else core::Log<"PAL">(LogLevel::Warning, "Window icon '{}' was refused", icon);
    // The pixels are owned here and released whether or not the window accepted them.
    rhi::FreeImage(pixels);
}

// The three times share one reading of the clock, so uptime and the first heartbeat are counted
// from the same instant.
void Engine::StartUserSettings() {
    m_startTime = platform::GetTimeSeconds();
    m_lastHeartbeat = m_startTime;
    m_bootTime = m_startTime;
    // Headless runs and render tests keep the built-in settings, so their results do not depend on
    // what a player saved on this machine. A failed load is not fatal.
    if (!m_headless && !m_renderTest) (void)core::LoadUserSettings(m_savedDirectory + "/Config/user.ini");
    // The baseline is what is on disk now, so an unchanged run never rewrites the file.
    m_lastWrittenSettings = core::SerializeUserSettings();
}

// Parses into the shared command line as well as the options, because the console variables are
// read from that shared object later on.
bool Engine::Initialize(int argc, char** argv) {
    core::CommandLine& commandLine = core::CommandLine::Instance();
    commandLine.Parse(argc, argv);
    return Initialize(ReadEngineOptions(commandLine));
}

// Runs the steps in dependency order and returns false at the first one the run cannot do without.
// Results cast to void belong to steps whose failure the engine tolerates.
bool Engine::Initialize(const EngineOptions& options) {
    StartupZones zones;
    zones.Next("Startup.RunMode");
    // Stored first: the member steps that follow take their settings from m_options.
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

    // Placed after the logger so that its choice is logged, and before the window and project
    // steps that use the result.
    FindPackagedGame();

    const std::string rule(60, '=');
    core::Log<"App">(LogLevel::Info, "{}", rule);
    core::Log<"App">(LogLevel::Info, "  ZorvEngine v{}", core::BuildInfo::GetVersion());
    core::Log<"App">(LogLevel::Info, "  Build: {}", "Development");
    core::Log<"App">(LogLevel::Info, "  Platform: {}", core::BuildInfo::GetPlatform());
    core::Log<"App">(LogLevel::Info, "  CPU Cores: {}", platform::GetHardwareThreadCount());
    core::Log<"App">(LogLevel::Info, "{}", rule);

    zones.Next("Startup.FrameAllocator");
    core::FrameAllocator::Instance().Initialize(kFrameAllocatorBytes);
    core::Log<"Core">(LogLevel::Info, "Frame allocator initialized (16 MB)");

    zones.Next("Startup.Config");
    (void)core::ApplyEngineConfig(platform::GetExecutableDirectory() + "/Config/engine.ini");

    // Console variables are named by their options, so they take the parsed command line itself.
    core::CVarRegistry::Instance().ApplyCommandLine(core::CommandLine::Instance());
    core::Log<"Core">(LogLevel::Info, "Event system ready");

    zones.Next("Startup.Cookers");
    asset::InstallProductionCookers();

    zones.Next("Startup.Console");
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterBuiltinCommands();
    // The console only raises the request; the main loop ends by seeing the flag.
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

    zones.Next("Startup.JobSystem");
    if (!StartJobSystem()) return false;
    zones.Next("Startup.Window");
    if (!CreateWindowIfNeeded()) return false;

    zones.Next("Startup.World");
    // Installed before the world exists, so its document reads go through the virtual file system
    // from the start.
    InstallDocumentReadHooks();
    m_world = std::make_unique<core::World>();
    m_world->RegisterTransformSystem();
    core::Log<"ECS">(LogLevel::Info, "ECS world initialized");

    // The physics world's collision memory and the crash symbols are built on
    // workers while this thread starts the Python interpreter; each still logs
    // at its own step.
    zones.Next("Startup.Prepare");
    // The counter may be empty, so each wait on it is guarded.
    const core::JobCounterRef crashSymbols = PrepareEngineCrashSymbols();
    core::JobCounterRef physicsPrepared;
    // Without a started job system the counter stays empty and the wait below is skipped.
    if (core::JobSystem::Instance().IsStarted())
        physicsPrepared = core::JobSystem::Instance().Submit([this] { m_physics->Prepare(*this); });
    // A dedicated server has no Python module, so the pointer stays null and later uses must check
    // it.
    if (!m_server) m_python = MakePythonModule();
    if (m_python) m_python->Prepare(*this);
    // Has to finish before Start below, which would otherwise use the physics module while a
    // worker is still preparing it.
    if (physicsPrepared) core::JobSystem::Instance().Wait(physicsPrepared);
    // A start that stops half-way leaves nothing running for the process end to race with.
    struct EarlyWorkGuard {
        Engine& engine;
        core::JobCounterRef symbols;
        // Runs on every return from here on. When the network, health or renderer step fails, it
        // waits for the symbol job and then drops the Python module. On success the job is already
        // finished and m_initialized is true, so Python is kept.
        ~EarlyWorkGuard() {
            if (symbols) core::JobSystem::Instance().Wait(symbols);
            if (!engine.m_initialized) engine.m_python.reset();
        }
    } earlyWork{*this, crashSymbols};
    zones.Next("Startup.Physics");
    (void)m_physics->Start(*this);
    zones.Next("Startup.Simulation");
    (void)m_gameplay->Start(*this);
    (void)m_visualScript->Start(*this);
    (void)m_ai->Start(*this);
    (void)m_effects->Start(*this);
#if !defined(ZORV_RUNTIME)
    zones.Next("Startup.Verse");
    (void)m_verse->Start(*this);
#endif

    zones.Next("Startup.Online");
    // Kept in a member because the experiments step below asks it for the signed-in user.
    m_onlineProvider = StartEngineOnline(m_savedDirectory, m_options);
    zones.Next("Startup.CrashReporter");
    StartEngineCrashReporting(m_savedDirectory, crashSymbols);
    zones.Next("Startup.UserSettings");
    StartUserSettings();
    zones.Next("Startup.Telemetry");
    StartEngineTelemetry(m_savedDirectory);
    zones.Next("Startup.Experiments");
    // The signed-in online user is the experiments' user; without one, the install id.
    std::string experimentUser = SignedInOnlineUserId(m_onlineProvider.get());
    if (experimentUser.empty()) experimentUser = core::LoadOrCreateInstallId(m_savedDirectory);
    (void)core::StartExperiments(core::Experiments::Instance(), experimentUser);
    zones.Next("Startup.Dlc");
    // Delta paks are checked against the configured DLC key ("[dlc] publicKey") before any mount.
    (void)asset::LoadDeltaPakPublicKeyFromConfig(platform::GetExecutableDirectory() + "/Config/engine.ini");
    m_dlcMountManager = asset::StartDlcMountManager();
    zones.Next("Startup.Localization");
    StartLocalization();

    zones.Next("Startup.Network");
    // Takes the world by reference, so the world must exist by now. Together with the health
    // endpoint and the renderer, this is one of the late steps that can still end start-up.
    if (!StartEngineNetwork(m_options.network, m_savedDirectory, *m_world)) return false;
    if (!StartEngineHealth(*this, m_options.healthPort, m_options.healthBind)) return false;

    zones.Next("Startup.Renderer");
    if (!m_render->Start(*this)) return false;
#if !defined(ZORV_RUNTIME)
    // After the renderer: the rigs reach its point-cloud pass through a hook.
    (void)m_digitalHumans->Start(*this);
#endif
    zones.Next("Startup.UI");
    (void)m_ui->Start(*this);
    (void)m_screens->Start(*this);
    // Needs the screens module started above, since it installs the loader on that module's layer.
    InstallUIImageResolver();
    // The step reads the camera and viewport each time it draws, so labels follow camera movement
    // and window resizing.
    m_screens->SetWorldLabelStep([this](ui::UIDrawContext& ctx) {
        DrawFloatingNumbers(m_gameplay->FloatingNumbers(), m_render->GetFrameCamera().viewProjection,
                            GetGameViewportRect(), ctx);
    });
    // Screens first: the editor's UI draws over them.
    m_render->SetOverlayStep([this](rhi::Renderer& renderer) {
        m_screens->SubmitOverlay(renderer);
        m_ui->SubmitOverlay(*this, renderer);
    });
    zones.Next("Startup.Streaming");
    (void)m_streaming->Start(*this);
    // Must follow the renderer's start, because the cap is handed on to it.
    ApplyFrameCapOptions();
    zones.Next("Startup.Audio");
    (void)m_audio->Start(*this);
    (void)m_voice->Start(*this);
    m_screens->StartSettings(*this);
    zones.Next("Startup.Lua");
    (void)m_scripts->Start(*this);
    zones.Next("Startup.Python");
    if (m_python) (void)m_python->Start(*this);

    zones.Next("Startup.CrashSymbols");
    // The engine runs with crash reports that name their functions.
    if (crashSymbols) core::JobSystem::Instance().Wait(crashSymbols);
    zones.Next("Startup.Project");
    platform::SetCurrentThreadName("MainThread");
    // Set before the project opens. From here EarlyWorkGuard leaves Python alone, and a project
    // that fails to start does not undo the engine's own start.
    m_initialized = true;
    core::Log<"App">(LogLevel::Info, "Engine initialization complete");

    (void)m_project->Start(*this);
    return true;
}

// Gives the resolver callbacks instead of a renderer pointer, so each call sees whichever renderer
// exists at that moment, including none.
void Engine::InstallUIImageResolver() {
    UIImageResolver::Host host;
    host.available = [this] { return GetRenderer() != nullptr; };
    // Uses the renderer unchecked, so it may be called only after "available" has answered true.
    host.loadTexture = [this](const std::string& path) { return GetRenderer()->LoadTexture(path, true); };
    host.textureHandle = [this](uint32_t id) -> uint64_t {
        const rhi::Renderer* renderer = GetRenderer();
        // A handle of 0 stands for "no texture" when there is no renderer.
        return renderer ? renderer->TextureHandle(id) : 0;
    };
    // Created before the loader below is installed, since that loader goes through m_uiImages and
    // needs it for as long as the layer can ask for images.
    m_uiImages = std::make_unique<UIImageResolver>(std::move(host));
    m_screens->Layer().SetImageLoader(
        [this](const std::string& reference, std::array<float, 4>& uv) { return m_uiImages->Resolve(reference, uv); });
}

// Frame cap and frame statistics.
void Engine::ApplyFrameCapOptions() {
    // The user's cap and the active cap start out equal. A value that is not a number changes
    // neither, and the warning quotes the text as typed.
    if (const auto& maxFps = m_options.maxFps) {
        if (maxFps->value) {
            m_userFrameCap = *maxFps->value;
            m_frameCap = *maxFps->value;
        } else {
            core::Log<"App">(LogLevel::Warning, "--max-fps={} is not a number; running without a frame cap",
                             maxFps->text);
        }
    }
    if (const auto& stats = m_options.frameStatsSeconds) {
        if (stats->value) {
            m_frameStats.SetInterval(*stats->value);
        } else {
            // Asking for statistics with an unreadable interval still turns them on, at five
            // seconds.
            core::Log<"App">(LogLevel::Warning, "--frame-stats={} is not a number of seconds; using 5", stats->text);
            m_frameStats.SetInterval(5.0);
        }
    }
    // Logs only when a cap or statistics are active, for example "Frame cap 59.94 fps, frame stats
    // every 2.5 s", or "Frame cap off" followed by the interval when only statistics are on.
    if (!m_headless && (m_frameCap > 0.0 || m_frameStats.Interval() > 0.0)) {
        const std::string cap = m_frameCap > 0.0 ? ShortestNumber(m_frameCap) + " fps" : "off";
        const std::string stats = m_frameStats.Interval() > 0.0
                                      ? ", frame stats every " + ShortestNumber(m_frameStats.Interval()) + " s"
                                      : "";
        core::Log<"App">(LogLevel::Info, "Frame cap {}{}", cap, stats);
    }
    // Passed on even when it is 0, so the renderer also learns that there is no cap. A headless
    // run has no renderer to tell.
    if (rhi::Renderer* renderer = GetRenderer()) renderer->SetFrameCap(m_frameCap);
}

}  // namespace zorv::app
