#pragma once
// Lua in the engine: the game's script engine with the world, physics, input
// and audio handed over, the host hooks bound to the engine, the script systems
// in the world and the "lua" console command. Started after audio in every
// program; stopped right after the network, before the services the hooks reach.

#include <memory>
#include <string>
#include <vector>

#include "app/engine/EngineModule.h"

namespace zorv::scripting {
class ScriptEngine;
struct ScriptHostHooks;
}  // namespace zorv::scripting

namespace zorv::app {

class ScriptModule final : public EngineModule {
public:
    ScriptModule();
    ~ScriptModule() override;

    // A Lua state that cannot start is logged; the engine runs on without scripts.
    bool Start(Engine& engine) override;
    uint64_t StepsAtBound() const override;
    // What content cost in the frame is judged at its end.
    void EndFrame(Engine& engine, double frameStart, double frameDelta) override;
    StopStage GetStopStage() const override { return StopStage::Scripts; }
    void Stop(Engine& engine) override;
    // Null while the Lua state is not running.
    // The script engine.
    void Publish(ModulePublisher& publisher) override;
    scripting::ScriptEngine* Scripts() const { return m_scripts.get(); }

private:
    std::unique_ptr<scripting::ScriptEngine> m_scripts;
};

// The hooks of the zorv API, each bound to the engine (the engine outlives them).
scripting::ScriptHostHooks MakeScriptHostHooks(Engine& engine);
// The "lua" command's reply for the argument words.
std::string RunLuaConsoleCommand(scripting::ScriptEngine* scripts, const std::vector<std::string>& args);

}  // namespace zorv::app
