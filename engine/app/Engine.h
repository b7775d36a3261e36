#pragma once
// The application object: owns the engine's long-lived services, starts them
// in order, runs the frame loop and tears everything down again.
// Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "app/FrameStatsWindow.h"
#include "app/GameViewport.h"
#include "app/SimulationClock.h"
#include "platform/Window.h"
#include "rhi/FrameView.h"

namespace zorv::core {
class World;
}
namespace zorv::asset {
class DlcMountManager;
}
namespace zorv::rhi {
class AnimatedMeshRuntime;
class Renderer;
class RendererAssetHost;
class RendererStreamedTextures;
class TextureStreamUploadQueue;
class TextureStreamer;
}
namespace zorv::physics {
class PhysicsWorld;
class FractureManager;
class ClothSimulator;
class RopeSimulator;
}  // namespace zorv::physics
namespace zorv::gameplay {
class ShatterDestructibleManager;
}

namespace zorv::app {

class WorldStreamingSubsystem;
struct WorldStreamingSettings;

// Points the world's document reads at the virtual file system.
void InstallDocumentReadHooks();

// Published (queued) on the event bus whenever a quit is requested.
struct QuitRequestedEvent {};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Instance();

    // ---- Life ----
    bool Initialize(int argc, char** argv);
    void Run();
    void Shutdown();
    void MainLoop();

    // ---- Loop services ----
    void RequestQuit();
    bool IsQuitRequested() const { return m_quit; }
    // Runs queued "--exec" commands up to the first "wait".
    void RunExecQueue();
    void QueueExecCommands(std::string_view text);
    size_t PendingExecCommands() const { return m_execQueue.size(); }
    uint64_t ExecResumeFrame() const { return m_execResumeFrame; }
    // The world's time scale clamped to [0, 16]; 1 without world settings.
    float GetTimeScale() const;
    // The kill plane of the world settings, once per fixed step.
    void ApplyKillZ();

    // One frame of the loop; false once the loop must end.
    bool RunFrame();
    // One fixed simulation step.
    void RunFixedStep();

    // ---- Settings the console and options change ----
    void SetFrameCap(double fps, std::string_view reason);
    double GetFrameCap() const { return m_frameCap; }
    double GetUserFrameCap() const { return m_userFrameCap; }
    void SetUserFrameCap(double fps) { m_userFrameCap = fps; }
    void SetLastThermalState(int32_t state) { m_lastThermalState = state; }
    FrameStatsWindow& GetFrameStats() { return m_frameStats; }
    void LogFrameStats(double now, double frameDelta, double busyTime);

    // Writes "Config/user.ini" when the saved settings changed since the last write.
    void SaveUserSettingsIfChanged(bool force);
    void SetLastWrittenSettings(std::string text) { m_lastWrittenSettings = std::move(text); }
    const std::string& GetLastWrittenSettings() const { return m_lastWrittenSettings; }
    // Adds the frame's delta to the autosave timer; checks the settings once it reaches a second.
    void TickUserSettingsAutosave(double frameDelta);

    // Replaces the world's content with the scene file; false (the old scene
    // kept) when the file cannot be read or is not a valid scene.
    bool LoadScene(const std::string& path);
    // Loaded at the end of the next simulation phase.
    void RequestSceneLoad(std::string path);
    // Project opening and closing (EngineProject.cpp); false, after one log line, when the project cannot run.
    bool OpenProject(const std::string& path); bool OpenProjectImpl(const std::string& path); void RunProjectStartupCommands(); void CloseProject();

    // The rectangle games draw into: the window, less safe-area insets that
    // would cover the 16:9 content (a desktop window has none).
    ViewportRect GetGameViewportRect() const;

    // Registers the engine's statistics, frame-cap and entity commands.
    void RegisterEngineCommands();

    // ---- State read by commands, tests and later subsystems ----
    bool IsRenderTest() const { return m_renderTest; }
    int RenderTestExitCode() const { return m_renderTestExitCode; }
    bool IsHeadless() const { return m_headless; }
    bool IsServer() const { return m_server; }
    bool IsListenServer() const { return m_listen; }
    bool IsGameMode() const { return m_gameMode; }
    bool IsInitialized() const { return m_initialized; }
    const std::string& GetSavedDirectory() const { return m_savedDirectory; }
    core::World* GetWorld() const { return m_world.get(); }
    // Absent when headless.
    rhi::Renderer* GetRenderer() const { return m_renderer.get(); }
    physics::PhysicsWorld* GetPhysicsWorld() const { return m_physicsWorld.get(); }
    platform::Window& GetWindow() { return m_window; }
    SimulationClock& GetSimulationClock() { return m_clock; }
    uint64_t GetTotalSteps() const { return m_totalSteps; }
    uint64_t GetFramesCompleted() const { return m_framesCompleted; }
    double GetFrameDelta() const { return m_frameDelta; }
    bool IsSimulationPaused() const { return m_simulationPaused; }
    void SetSimulationPaused(bool paused) { m_simulationPaused = paused; }
    int32_t GetMobileTier() const { return m_mobileTier; }

    // For tests and tools that drive the engine without Initialize.
    void SetWorldForTesting(std::unique_ptr<core::World> world);
    void SetPhysicsWorldForTesting(std::unique_ptr<physics::PhysicsWorld> physicsWorld);
    void SetModeForTesting(bool headless, bool renderTest, std::string savedDirectory);
    void SetFrameDeltaForTesting(double delta) { m_frameDelta = delta; }
    // Off: RunFrame never sleeps (benchmarks and tools that drive frames themselves).
    void SetFramePacing(bool on) { m_framePacing = on; }

    // ---- Renderer (EngineRender.cpp) ----
    // Creates and initialises the renderer unless headless; false (after the
    // log line and, in attended runs, one message box) when none can run.
    bool StartRenderer();
    // The render phase of a frame: camera, lights, scene, submission, "--screenshot".
    void RenderFrame();
    // The render regression test in place of the main loop; the process exit code.
    int RunRenderTest();
    void ShutdownRenderer();

    // ---- Render assets (EngineRenderAssets.cpp) ----
    // In a rendered frame before the renderer begins it: mesh assets, then
    // materials, then animated meshes (time step 0 when the simulation stood still).
    void UpdateRenderAssets();
    // The same with the animations advanced by dt (the render test's fixed poses).
    void UpdateRenderAssets(float dt);
    // Null until the first rendered frame.
    rhi::AnimatedMeshRuntime* GetAnimatedMeshRuntime() const { return m_animatedMeshRuntime.get(); }

    // ---- World and texture streaming (EngineStreaming.cpp) ----
    // Creates the world streaming subsystem (disabled) with the texture streamer and
    // the streamed-texture table, and registers "r.worldstream" and "r.texstream.test".
    void StartWorldStreaming();
    void ShutdownWorldStreaming();
    // In a rendered frame, after the camera is chosen and before the scene is drawn.
    void TickWorldStreaming(const glm::vec3& camera);
    // The project's "worldStreaming" settings.
    void ApplyWorldStreamingSettings(const WorldStreamingSettings& settings);
    // Registers a ZTEX file for streaming under a texture id; false without streaming or for a bad header.
    bool RegisterStreamableTexture(uint32_t textureId, const std::string& path);
    // Turns the mips streamed since the last frame into GPU textures (after BeginFrame).
    void UploadStreamedTextures();
    WorldStreamingSubsystem* GetWorldStreaming() const { return m_worldStreaming.get(); }
    rhi::TextureStreamer* GetTextureStreamer() const { return m_textureStreamer; }
    rhi::TextureStreamUploadQueue* GetStreamedTextures() const { return m_streamedTextures.get(); }
    const glm::vec3& GetStreamingCamera() const { return m_streamingCamera; }

private:
    void EnsureSceneContent();
    bool ReadRunMode();
    void ResolveSavedDirectory();
    bool StartJobSystem();
    bool CreateWindowIfNeeded();
    void StartPhysics();
    void StartDestruction();
    void StepClothAndRopes();
    void StartUserSettings();
    void FindPackagedGame();
    void OpenFirstProject();
    void ReadLoopOptions();
    void PaceFrame(double frameStart);
    void DestroyWorld();

    // Run mode.
    bool m_renderTest = false;
    std::string m_renderTestOption;
    int m_renderTestExitCode = 0;
    bool m_gameMode = false;
    bool m_server = false;
    bool m_listen = false;
    bool m_headless = false;
    bool m_touchControls = false;
    int32_t m_mobileTier = -1;
    std::string m_savedDirectory;
    std::string m_pakPath;
    std::string m_pakProjectName;
    bool m_initialized = false;

    // Services.
    platform::Window m_window;
    bool m_windowCreated = false;
    std::unique_ptr<core::World> m_world;
    std::unique_ptr<rhi::Renderer> m_renderer;
    rhi::FrameView m_frameView;  // rebuilt by scene extraction every frame; kept for its lists
    std::unique_ptr<WorldStreamingSubsystem> m_worldStreaming;
    rhi::TextureStreamer* m_textureStreamer = nullptr;  // owned by m_worldStreaming
    std::shared_ptr<rhi::TextureStreamUploadQueue> m_streamedTextures;
    std::unique_ptr<rhi::RendererStreamedTextures> m_streamedTextureGpu;
    glm::vec3 m_streamingCamera{0.0f};
    // The renderer as the render assets see it, and the animated meshes played on it.
    std::unique_ptr<rhi::RendererAssetHost> m_renderAssetHost;
    rhi::Renderer* m_renderAssetRenderer = nullptr;  // the renderer m_renderAssetHost adapts
    std::unique_ptr<rhi::AnimatedMeshRuntime> m_animatedMeshRuntime;
    bool m_sceneContentChecked = false;
    // The window pixel size the renderer was last sized for.
    int32_t m_rendererWindowWidth = 0;
    int32_t m_rendererWindowHeight = 0;
    std::unique_ptr<asset::DlcMountManager> m_dlcMountManager;
    std::unique_ptr<physics::PhysicsWorld> m_physicsWorld;
    std::unique_ptr<physics::FractureManager> m_fractureManager;
    std::unique_ptr<gameplay::ShatterDestructibleManager> m_destructibleManager;
    std::unique_ptr<physics::ClothSimulator> m_clothSimulator;
    std::unique_ptr<physics::RopeSimulator> m_ropeSimulator;

    // Timing.
    SimulationClock m_clock;
    double m_frameDelta = 0.0;
    double m_previousFrameTime = 0.0;
    uint64_t m_totalSteps = 0;
    uint64_t m_framesCompleted = 0;
    uint64_t m_frameLimit = 0;
    uint64_t m_loopFrameCounter = 0;
    double m_startTime = 0.0;
    double m_bootTime = 0.0;
    double m_lastHeartbeat = 0.0;
    bool m_simulatingThisFrame = false;
    bool m_simulationPaused = false;
    bool m_loopRunning = false;
    bool m_quit = false;
    std::string m_screenshotPath;
    bool m_framePacing = true;

    // Pacing and statistics.
    double m_frameCap = 0.0;
    double m_userFrameCap = 0.0;
    double m_nextFrameDeadline = 0.0;
    int32_t m_lastThermalState = -1;
    FrameStatsWindow m_frameStats;

    // "--exec" queue.
    std::deque<std::string> m_execQueue;
    uint64_t m_execResumeFrame = 0;

    // Scene to load at the end of the simulation phase.
    std::string m_pendingScenePath;

    // User-settings autosave.
    std::string m_lastWrittenSettings;
    float m_settingsSaveTimer = 0.0f;

    // Text typed since the last UI frame.
    std::string m_uiText;
};

}  // namespace zorv::app
