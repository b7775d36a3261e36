#pragma once
// One subsystem's place in the engine: its own state and the steps the engine
// runs for it. `Engine` keeps the modules in one list in start-up order and
// calls these steps from it; a module never starts, steps or stops another.

#include <cstdint>
#include <optional>
#include <string>

#include "app/engine/CommandBlock.h"
#include "app/engine/ModuleCommands.h"
#include "app/engine/Publications.h"

namespace zorv::app {

class Engine;

// When in the shutdown a module's Stop runs. The stages run in this order;
// within a stage the modules stop newest first.
enum class StopStage : uint8_t {
    EndOfRun,    // the game module goes and the run's reports are written, while every service runs
    Sessions,    // network sessions close before the world their systems hold
    Scripts,     // script hosts end before the services their hooks reach; then the user settings are saved
    Services,    // the services the frame used: settings, voice, audio, streaming, UI, renderer, online
    Simulation,  // content overlays and the simulation's own state, while the world still exists
    Last,        // after everything else: what reports the shutdown itself
};

class EngineModule {
public:
    virtual ~EngineModule() = default;

    // false only when the run cannot go on; the module has logged why.
    virtual bool Start(Engine& engine) = 0;
    // Start-up's console step, before any module starts, once for each block
    // in the blocks' order: the module registers the block's commands it owns
    // into `commands`. The engine removes them when the module stops.
    virtual void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {}
    // Silent work start-up may run ahead of Start, beside other steps; Start
    // then logs as it always does.
    virtual void Prepare(Engine& engine) {}
    // First in the shutdown (and on a failed start): work Prepare handed to
    // other threads is done. A module whose Start needs that work waits itself.
    virtual void FinishPrepare(Engine& engine) {}
    // Started once the engine is initialised (the first project sees every service).
    virtual bool StartsAfterInitialization() const { return false; }
    // Once per fixed simulation step, after the world's systems.
    virtual void FixedStep(Engine& engine, double step) {}
    // After each step of the input state (platform::Input): each fixed step's,
    // after the step, or, in a frame that holds none, the frame's and those
    // that follow it until the stream is taken, before Frame. Menus and
    // screens read their keys and clicks here, so they see every press of a
    // slow frame's steps, in order.
    virtual void InputStep(Engine& engine) {}
    // Once per frame, after the simulation phase.
    virtual void Frame(Engine& engine, double frameDelta) {}
    // The render phase of a frame.
    virtual void Render(Engine& engine) {}
    // After the frame is counted: heartbeats, samples and pacing.
    virtual void EndFrame(Engine& engine, double frameStart, double frameDelta) {}
    // First in the shutdown, before anything stops: stop taking new work.
    virtual void Drain(Engine& engine) {}
    virtual StopStage GetStopStage() const { return StopStage::Services; }
    // At its stage of the shutdown order.
    virtual void Stop(Engine& engine) {}
    // After the world is gone: state the world's systems referred to.
    virtual void Release() {}

    // ---- What the loop tells every module, in list order ----
    // The main loop is about to run, before the "--exec" lines.
    virtual void LoopStarts(Engine& engine) {}
    // The host sent the program to the background (true) or brought it back.
    virtual void Suspend(Engine& engine, bool suspended) {}
    // The frame's network phase: `clockDelta` is the clock's time since the
    // last frame (time-outs and retries), `step` the simulation's.
    virtual void NetworkPhase(Engine& engine, double clockDelta, double step) {}
    // After every module's Frame, before the render phase.
    virtual void FrameDone(Engine& engine) {}
    // The editor's play session began (true) or ended.
    virtual void PlayStateChanged(Engine& engine, bool playing) {}
    // A scene file is about to replace the world's content; it may still fail to load.
    virtual void SceneLoading(Engine& engine) {}
    virtual void SceneLoaded(Engine& engine, const std::string& path) {}
    // The landscape of that scene file is in place (or the file has none).
    virtual void LandscapeLoaded(Engine& engine, const std::string& path) {}
    // The window's drawable size changed.
    virtual void WindowResized(Engine& engine, int32_t width, int32_t height) {}
    // An asset file was written (the editor's saves): whatever holds something loaded from it drops or reloads it.
    virtual void AssetFileChanged(Engine& engine, const std::string& path) {}
    // Content steps held at their time bound so far: the fixed steps' catch-up stops at one.
    virtual uint64_t StepsAtBound() const { return 0; }
    // In place of the main loop (the render regression test): the exit code, or
    // nothing when this module runs none.
    virtual std::optional<int> RunInPlaceOfLoop(Engine& engine) { return std::nullopt; }

    // ---- What a module publishes for the loop and the other modules ----
    // As it joins the list: each object through a getter that may answer null
    // (not made yet, stopped); withdrawn when the module leaves the list.
    virtual void Publish(ModulePublisher& publisher) {}

    // What RegisterCommands registered.
    ModuleCommands& Commands() { return m_commands; }

private:
    ModuleCommands m_commands;
};

// A small index per module class, for the engine's typed lookup.
uint32_t NextModuleTypeIndex();
template <class T>
uint32_t ModuleTypeIndex() {
    static const uint32_t index = NextModuleTypeIndex();
    return index;
}

}  // namespace zorv::app
