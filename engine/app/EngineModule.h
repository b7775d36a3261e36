#pragma once
// One subsystem's place in the engine: its own state and the steps the engine
// runs for it. `Engine` calls them in its documented start-up, frame and
// shutdown order; a module never starts, steps or stops another.

namespace zorv::app {

class Engine;

class EngineModule {
public:
    virtual ~EngineModule() = default;

    // false only when the run cannot go on; the module has logged why.
    virtual bool Start(Engine& engine) = 0;
    // Silent work start-up may run ahead of Start, beside other steps; Start
    // then logs as it always does.
    virtual void Prepare(Engine& engine) {}
    // Once per fixed simulation step, after the world's systems.
    virtual void FixedStep(Engine& engine, double step) {}
    // Once per frame, after the simulation phase.
    virtual void Frame(Engine& engine, double frameDelta) {}
    // The render phase of a frame.
    virtual void Render(Engine& engine) {}
    // At its place in the shutdown order, while the world still exists.
    virtual void Stop(Engine& engine) {}
    // After the world is gone: state the world's systems referred to.
    virtual void Release() {}
};

}  // namespace zorv::app
