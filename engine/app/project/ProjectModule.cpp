// Opening and closing a project: the project manager reads the file, the
// engine applies its runtime settings, loads its start scene and runs its
// start-up commands.

#include "app/engine/ModuleRegistry.h"
#include "app/engine/PakProject.h"
#include "app/project/ProjectModule.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <glm/vec3.hpp>

#include "app/engine/Engine.h"
#include "app/interfaces/WorldStreaming.h"
#include "app/interfaces/EditorSession.h"
#include "app/interfaces/FrameCaps.h"
#include "app/project/ProjectInput.h"
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceSession.h"
#include "asset/AssetStartup.h"
#include "asset/EngineOwnFile.h"
#include "asset/PakArchive.h"
#include "asset/VirtualFileSystem.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "core/Profiler.h"
#include "project/ProjectManager.h"
#include "game/GameModuleRegistry.h"
#include "physics/PhysicsWorld.h"
#include "rhi/Renderer.h"
#include "platform/FileSystem.h"
#include "platform/HttpUrl.h"
#include "platform/Input.h"
#include "platform/InputMappingContext.h"
#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/MusicPlayer.h"
#include "gameplay/CameraManager.h"
#include "screens/ScreenManager.h"
#include "app/interfaces/RenderHooks.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;
using core::LogLevel;

constexpr int32_t kCollisionLayers = 8;

bool IsRelative(const std::string& path) {
    return !path.empty() && path[0] != '/' && path[0] != '\\' && path.find(':') == std::string::npos;
}

// Scene paths in a project are written relative to the project folder; one
// that is not there is the user's own path, made normal where it enters.
std::string ResolveProjectScene(const editor::ProjectInfo& project, const std::string& scene) {
    if (IsRelative(scene) && platform::IsContainedRelativePath(scene)) {
        const std::string inProject = project.rootDir + "/" + scene;
        if (asset::VirtualFileSystem::Get().Exists(inProject)) return inProject;
    }
    return core::MakeUserPath(scene);
}

void ApplyProjectVoiceSettings(VoiceControl* control, VoiceSession* session, const editor::ProjectVoiceSettings& settings) {
    if (control) {
        control->Configure(settings.enabled, settings.channels, settings.pushToTalk, settings.pushToTalkPad);
        control->SetNotices(settings.notice, settings.firstUseNotice);
    }
    if (session && session->GetRelay() && settings.proximityRadius > 0.0f)
        session->GetRelay()->SetProximityRadius(settings.proximityRadius);
    if (session && !control && !settings.channels.empty()) session->SetChannels(ParseVoiceChannels(settings.channels));
}

// A scene the project file names, inside the project folder; new projects
// name theirs with the project folder in front.
std::optional<std::string> ResolveNamedScene(const editor::ProjectInfo& project, const std::string& named, std::string* why) {
    std::string scene = asset::NormalizePath(named);
    if (const std::string folder = asset::NormalizePath(project.rootDir) + "/";
        folder.size() > 1 && scene.starts_with(folder))
        scene.erase(0, folder.size());
    return asset::VirtualFileSystem::Get().ResolveProjectPath(project.rootDir, scene, why);
}

// The runtime part of the project's settings. There is no editor or
// game-module registry in this build, so those parts are skipped. In the
// editor (`sceneOpened` set) the loaded scene becomes its document.
void ApplyProjectSettings(Engine& engine, const editor::ProjectInfo& project, bool gameModuleRunning, bool opening,
                          std::shared_ptr<platform::InputMappingContext>& inputContext,
                          const std::function<void(const std::string&)>& sceneOpened) {
    const editor::ProjectSettings& s = project.settings;
    ApplyProjectVoiceSettings(engine.Published<VoiceControl>(), engine.Published<VoiceSession>(), s.voice);
    if (WorldStreaming* found = engine.Published<WorldStreaming>()) found->ApplySettings(engine.GetWorld(), s.worldStreaming);

    if (physics::PhysicsWorld* physicsWorld = engine.GetPhysicsWorld(); physicsWorld && physicsWorld->IsInitialized()) {
        physicsWorld->SetGravity(glm::vec3(s.gravity[0], s.gravity[1], s.gravity[2]));
        for (int32_t i = 0; i < kCollisionLayers; ++i) {
            for (int32_t j = i; j < kCollisionLayers; ++j) {
                physicsWorld->SetLayerCollision(i, j, ((s.collisionMatrix[static_cast<size_t>(i)] >> j) & 1u) != 0);
            }
        }
    }

    FrameCaps* pacing = engine.Published<FrameCaps>();
    if (pacing && pacing->GetMobileTier() >= 0 && s.mobileTargetFps > 0 &&
        !(engine.GetOptions().maxFps && engine.GetOptions().maxFps->value)) {
        pacing->SetUserFrameCap(static_cast<double>(s.mobileTargetFps));
        pacing->SetLastThermalState(-1);
        pacing->SetFrameCap(engine, static_cast<double>(s.mobileTargetFps), "project mobileTargetFps");
    }

    // The renderer owns these commands: without one (headless) nothing is sent.
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    auto run = [&console](std::string_view command, std::string_view line) {
        if (console.HasCommand(command)) console.Execute(line);
    };
    switch (s.aaMethod) {
    case 1: run("r.taa", "r.taa 0"); run("r.fxaa", "r.fxaa 1"); break;
    case 2: run("r.taa", "r.taa 1"); run("r.fxaa", "r.fxaa 0"); break;
    case 3: run("r.taa", "r.taa 0"); run("r.fxaa", "r.fxaa 0"); break;
    default: break;
    }
    switch (s.shadowQuality) {
    case 0: run("r.shadow.cascades", "r.shadow.cascades 1"); break;
    case 1: run("r.shadow.cascades", "r.shadow.cascades 2"); break;
    case 2: run("r.shadow.cascades", "r.shadow.cascades 4"); break;
    default: break;
    }
    ApplyProjectInput(platform::Input::Instance(), inputContext, s.inputBindings, gameModuleRunning);

    if (!opening || gameModuleRunning || !engine.GetWorld()) return;
    const auto load = [&](const std::string& scene) {
        if (engine.LoadScene(scene) && sceneOpened) sceneOpened(scene);
    };
    // A "--scene" is the user's own path; the project's start scene stays inside the project.
    if (std::string scene = engine.GetOptions().scene.value_or(std::string()); !scene.empty()) {
        const std::string path = ResolveProjectScene(project, scene);
        // Read wherever it lies; what it names is content, held to the project.
        const asset::EngineOwnFile own(path);
        load(path);
        return;
    }
    // The editor comes back to the scene last worked on, while it is there.
    if (sceneOpened && !project.lastOpenScene.empty()) {
        const std::optional<std::string> last = ResolveNamedScene(project, project.lastOpenScene, nullptr);
        if (last && asset::VirtualFileSystem::Get().Exists(*last)) {
            load(*last);
            return;
        }
    }
    if (s.startupScene.empty()) {
        core::Log<"App">(LogLevel::Warning, "Project '{}' has no game module and no startupScene; nothing to run",
                         core::LoggedName(project.name));
        return;
    }
    std::string why;
    const std::optional<std::string> scene = ResolveNamedScene(project, s.startupScene, &why);
    if (!scene) {
        core::Log<"App">(LogLevel::Error, "Project '{}': refusing startupScene '{}': {}",
                         core::LoggedName(project.name), core::LoggedName(s.startupScene), core::LoggedName(why));
        return;
    }
    load(*scene);
}

}  // namespace

bool ProjectModule::Start(Engine& engine) {
    const EngineOptions& options = engine.GetOptions();
    const std::string pakPath = options.pak.value_or(engine.GetPackagedGamePak());
    if (!pakPath.empty()) (void)asset::MountGamePak(pakPath);

    std::string project = options.project.value_or(engine.GetPackagedGameProject());
    if (project.empty() && !pakPath.empty()) {
        asset::PakArchive pak;
        if (pak.ReadPakFile(pakPath)) project = ProjectInPak(pak);
        if (!project.empty()) core::Log<"App">(LogLevel::Info, "Derived project '{}' from pak '{}'", project, pakPath);
    }
    // Where the editor would load it at its creation: opening a project rewrites the list.
    // A packaged game is no editor: the list of the editor's projects is none of its business.
#if defined(ZORV_RUNTIME)
    editor::ProjectManager::Get().KeepRecentProjects(false);
#else
    editor::ProjectManager::Get().KeepRecentProjects(pakPath.empty());
#endif
    editor::ProjectManager::Get().LoadRecentProjects();
    if (project.empty()) {
        core::Log<"App">(LogLevel::Info, "No --project supplied; engine running with empty world.");
#if !defined(ZORV_RUNTIME)
        if (EditorSession* found = engine.FindEditorSession()) found->OpenFirstEditorProject(engine);
#endif
        return true;
    }
    std::string found;
    if (platform::IsDirectory(project) && editor::ProjectFileInFolder(project, &found).empty()) {
        m_projectFolderRefused = true;
        core::Log<"App">(LogLevel::Error, "--project={}: the folder holds {}; name the project file to open", project, found);
        return false;
    }
    if (!OpenProject(engine, project)) {
        core::Log<"App">(LogLevel::Warning, "project '{}' failed to load; continuing with empty world", project);
    }
    return true;
}

bool ProjectModule::OpenProject(Engine& engine, const std::string& path) {
    const bool opened = OpenProjectImpl(engine, path);
    // Before the loop starts, the loop runs them itself.
    if (opened && engine.IsLoopRunning()) RunProjectStartupCommands();
    return opened;
}

bool ProjectModule::OpenProjectImpl(Engine& engine, const std::string& path) {
    editor::ProjectManager& manager = editor::ProjectManager::Get();
    if (!manager.OpenProject(path)) {
        core::Log<"App">(LogLevel::Error, "OpenProject: could not read {}", path);
        return false;
    }
    const editor::ProjectInfo& project = manager.GetProject();
    // Project content is found through the project folder, wherever the program was started.
    // Every later check of what content names compares against this absolute
    // root, so it is never empty, whatever the project's path looked like.
    std::error_code ec;
    const fs::path root = fs::absolute(project.rootDir.empty() ? fs::path(".") : fs::path(project.rootDir), ec);
    std::string looseRoot = (ec ? fs::path(project.rootDir) : root).lexically_normal().generic_string();
    while (looseRoot.size() > 1 && looseRoot.back() == '/') looseRoot.pop_back();
    asset::VirtualFileSystem::Get().SetLooseRoot(looseRoot);
    // Edited assets are seen where the project's content is read from.
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->WatchProjectAssets(engine, looseRoot.empty() ? std::string(".") : looseRoot);
    // The old project's module goes before the new one is created, even when that then fails.
    ShutdownGameModule();
    if (project.settings.gameModule.empty()) {
        core::Log<"App">(LogLevel::Info, "Project '{}' opened (no gameModule set).", core::LoggedName(project.name));
        ApplyProjectSettings(engine, project, false, true, m_inputContext, m_sceneOpened);
        return true;
    }
    const std::string moduleName = project.settings.gameModule;
    std::unique_ptr<game::IGameModule> module = game::GameModuleRegistry::Instance().Create(moduleName);
    if (!module) {
        core::Log<"App">(LogLevel::Error, "Project '{}' requests unknown gameModule '{}'",
                         core::LoggedName(project.name), core::LoggedName(moduleName));
        return false;
    }
    game::GameContext context;
    context.world = engine.GetWorld();
    context.renderer = engine.GetRenderer();
    context.physicsWorld = engine.GetPhysicsWorld();
    context.screens = engine.GetScreenManager();
    context.audioGraph = engine.Published<audio::AudioGraph>();
    context.cloth = engine.Published<physics::ClothSimulator>();
    context.ropes = engine.Published<physics::RopeSimulator>();
    context.engine = &engine;
    context.savedDir = engine.GetSavedDirectory();
    context.projectFolder = project.rootDir;
    if (const FrameCaps* pacing = engine.Published<FrameCaps>()) context.mobileTier = pacing->GetMobileTier();
    context.crowdOverride = engine.GetOptions().peds;
    context.requestQuit = [&engine] { engine.RequestQuit(); };
    context.allowQuit = true;
    context.cameras = engine.Published<gameplay::CameraManager>();
    context.weather = engine.Published<rhi::WeatherSystem>();
    context.audio = engine.Published<audio::AudioEngine>();
    context.music = engine.Published<audio::MusicPlayer>();
    context.window = engine.IsHeadless() ? nullptr : &engine.GetWindow();
    if (!engine.IsHeadless()) {
        context.gameViewport = [&engine] {
            const ViewportRect r = engine.GetGameViewportRect();
            return std::array<float, 4>{r.x, r.y, r.width, r.height};
        };
    }
    context.particles = engine.Published<rhi::ParticleManager>();
    context.particleForces = engine.Published<rhi::ParticleForceManager>();
    context.vfx = engine.Published<rhi::VFXManager>();
    context.decals = engine.Published<rhi::DecalManager>();
    context.visualScripts = engine.Published<editor::VisualScriptRuntime>();
    context.navMeshWireframe = [&engine] {
        const EditorSession* ui = engine.FindEditorSession();
        return ui && ui->EditorNavMeshWireframe();
    };
    if (!module->Initialize(context)) {
        core::Log<"App">(LogLevel::Error, "Game module '{}' Initialize() failed", core::LoggedName(moduleName));
        return false;  // destroyed without Shutdown: it never ran
    }
    m_gameModule = std::move(module);
    m_gameModuleName = moduleName;
    core::Log<"App">(LogLevel::Info, "Project '{}' opened; game module '{}' loaded", core::LoggedName(project.name),
                     core::LoggedName(moduleName));
    // The manager's project may have changed under a module's Initialize: read it again.
    ApplyProjectSettings(engine, manager.GetProject(), true, true, m_inputContext, m_sceneOpened);
    return true;
}

void ProjectModule::FixedStep(Engine& engine, double step) {
    if (!m_gameModule) return;
    core::ScopedZone zone("GameModule::Update");
    m_gameModule->Update(step);
}

void ProjectModule::InputStep(Engine&) {
    if (m_gameModule) m_gameModule->InputStep();
}

void ProjectModule::Frame(Engine& engine, double frameDelta) {
    if (!m_gameModule) return;
    m_gameModule->DrawHud();
    if (!m_gameModule) return;
    m_gameModule->OnSimulationTime(static_cast<double>(engine.GetTotalSteps()) * engine.GetSimulationClock().FixedStep());
    rhi::Renderer* renderer = engine.GetRenderer();
    if (!m_gameModule || !renderer) return;
    m_moduleLines.clear();
    m_gameModule->CollectDebugLines(m_moduleLines);
    renderer->DebugLines().insert(renderer->DebugLines().end(), m_moduleLines.begin(), m_moduleLines.end());
}

void ProjectModule::Stop(Engine& engine) { ShutdownGameModule(); }

void ProjectModule::ShutdownGameModule() {
    if (!m_gameModule) return;
    // Out of the slot first, so nothing the module's Shutdown triggers reaches it again.
    std::unique_ptr<game::IGameModule> module = std::move(m_gameModule);
    const std::string name = std::move(m_gameModuleName);
    m_gameModuleName.clear();
    module->Shutdown();
    core::Log<"App">(LogLevel::Info, "Game module '{}' shut down", core::LoggedName(name));
}

void ProjectModule::ReapplyProjectSettings(Engine& engine) {
    editor::ProjectManager& manager = editor::ProjectManager::Get();
    if (!manager.IsOpen()) return;
    ApplyProjectSettings(engine, manager.GetProject(), m_gameModule != nullptr, false, m_inputContext, m_sceneOpened);
}

void ProjectModule::RunProjectStartupCommands() {
    editor::ProjectManager& manager = editor::ProjectManager::Get();
    if (!manager.IsOpen()) return;
    // A copy: a command may open another project.
    const std::vector<std::string> commands = manager.GetProject().settings.startupCommands;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const std::string& command : commands) {
        if (command.empty()) continue;
        // The project is content: settings and display commands only, what a script's zorv.exec may run.
        const core::ContentLineResult result = console.ExecuteContent(command, "a project's start-up commands");
        core::Log<"App">(result.refused.empty() ? LogLevel::Info : LogLevel::Warning, "project startup: {} -> {}",
                         platform::WithoutUrlQueries(command), core::LogText(result.reply));
    }
}

std::string ProjectModule::GetOpenProjectName() const {
    editor::ProjectManager& manager = editor::ProjectManager::Get();
    return manager.IsOpen() ? manager.GetProject().name : std::string();
}

void ProjectModule::CloseProject(Engine& engine) {
    ShutdownGameModule();
    editor::ProjectManager::Get().Close();
    asset::VirtualFileSystem::Get().SetLooseRoot({});
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->UnwatchProjectAssets();
    core::Log<"App">(LogLevel::Info, "Project closed.");
}

bool ProjectModule::SwitchProject(Engine& engine, const std::string& path) {
    editor::ProjectInfo readable;
    if (editor::ProjectManager::Get().IsOpen() && editor::ProjectManager::ReadProjectFile(path, readable)) CloseProject(engine);
    return OpenProject(engine, path);
}

namespace {
const RegisteredModule<ProjectModule> kRegisteredProjectModule("Project", {"Script"});
}  // namespace

void ProjectModule::LoopStarts(Engine&) {
    if (editor::ProjectManager::Get().IsOpen()) RunProjectStartupCommands();
}

}  // namespace zorv::app
