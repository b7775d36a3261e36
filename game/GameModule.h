#pragma once
// Game logic compiled into the program, created by name for the project that
// asks for it and driven by the engine's frame loop until it is replaced or the engine stops.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rhi/DebugLine.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class Renderer;
}
namespace zorv::physics {
class PhysicsWorld;
class ClothSimulator;
class RopeSimulator;
}
namespace zorv::audio {
class AudioGraph;
}
namespace zorv::screens {
class ScreenManager;
}
namespace zorv::gameplay {
class CameraManager;
}
namespace zorv::rhi {
class WeatherSystem;
class ParticleManager;
class ParticleForceManager;
class VFXManager;
class DecalManager;
}
namespace zorv::audio {
class AudioEngine;
class MusicPlayer;
}
namespace zorv::platform {
class Window;
}
namespace zorv::app {
class Engine;
}
namespace zorv::editor {
class VisualScriptRuntime;
}

namespace zorv::game {

// The engine's services for one Initialize call; a module that needs them later keeps a copy.
struct GameContext {
    core::World* world = nullptr;
    rhi::Renderer* renderer = nullptr;          // null when headless
    physics::PhysicsWorld* physicsWorld = nullptr;
    screens::ScreenManager* screens = nullptr;  // null when headless and in render tests
    audio::AudioGraph* audioGraph = nullptr;    // the procedural graph the mixer plays; null on a server
    physics::ClothSimulator* cloth = nullptr;   // cloth and ropes are visual: null when headless
    physics::RopeSimulator* ropes = nullptr;
    app::Engine* engine = nullptr;
    std::string savedDir;
    // The open project's folder as it was named (from the current folder, or in a pak);
    // the names of its content start with it.
    std::string projectFolder;
    int32_t mobileTier = -1;  // -1 none, 0 low, 1 medium, 2 high
    std::optional<std::string> crowdOverride;  // the "--peds" text as given; absent without the option
    std::function<void()> requestQuit;
    bool allowQuit = true;
    gameplay::CameraManager* cameras = nullptr;
    rhi::WeatherSystem* weather = nullptr;
    audio::AudioEngine* audio = nullptr;        // buses, mute and solo; null on a server
    audio::MusicPlayer* music = nullptr;        // tracks, fades and timed entries, stepped every frame; null on a server
    platform::Window* window = nullptr;  // null when headless
    // The window rectangle the game's screens are drawn into (x, y, width, height in pixels):
    // the whole window in a game, the level viewport in the editor. Unset when headless.
    std::function<std::array<float, 4>()> gameViewport;
    // Effects: all null when headless.
    rhi::ParticleManager* particles = nullptr;
    rhi::ParticleForceManager* particleForces = nullptr;
    rhi::VFXManager* vfx = nullptr;
    rhi::DecalManager* decals = nullptr;
    editor::VisualScriptRuntime* visualScripts = nullptr;  // null when the program runs no visual scripts
    // Whether the tools ask for the navigation mesh's wireframe among the debug lines; empty: never.
    std::function<bool()> navMeshWireframe;
};

class IGameModule {
public:
    virtual ~IGameModule() = default;
    // false rejects the module: it is destroyed without Shutdown.
    virtual bool Initialize(const GameContext& context) = 0;
    // Once per fixed step, after that step's systems.
    virtual void Update(double step) = 0;
    // After each step of the input state: each fixed step's, after Update, or
    // in a frame that holds none, each the frame takes. Menus take that step's keys and clicks here.
    virtual void InputStep() {}
    // Once per frame, after the fixed steps.
    virtual void DrawHud() {}
    virtual void OnSimulationTime(double totalSeconds) {}
    // Rendered frames only.
    virtual void CollectDebugLines(std::vector<DebugLine>& lines) {}
    // Must remove every system and subscription the module installed.
    virtual void Shutdown() {}
};

}  // namespace zorv::game
