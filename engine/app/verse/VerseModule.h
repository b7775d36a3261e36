#pragma once
// Verse scripting in the engine and the server: one native registry with the
// ECS natives bound to the engine's world and the standard natives (Print goes
// to the log), the script host that the editor's verse panel drives, and the
// "verse" console command. Nothing of it runs in the frame: verse runs only
// when its owner calls it.

#include <memory>
#include <string>
#include <vector>

#include "app/engine/EngineModule.h"

namespace zorv::core {
class World;
}  // namespace zorv::core

namespace zorv::verse {
struct NativeRegistry;
class ScriptHost;
}  // namespace zorv::verse

namespace zorv::app {

// The "verse" console command: loads the file (a fresh module each time),
// runs its top level and calls the function when one is named. Failures are
// logged once and replied as "error: " + the host's text. What the file makes
// in `world` is bounded as content's spawns are; a failed run leaves none of it.
std::string RunVerseConsoleCommand(verse::ScriptHost* host, const std::vector<std::string>& args,
                                   core::World* world = nullptr);

class VerseModule final : public EngineModule {
public:
    VerseModule();
    ~VerseModule() override;

    // Needs the engine's world; without one there is nothing to bind and it stays empty.
    bool Start(Engine& engine) override;
    // The natives point at the world, so they go before it.
    StopStage GetStopStage() const override { return StopStage::Scripts; }
    void Stop(Engine& engine) override;

    verse::ScriptHost* Host() const { return m_host.get(); }
    const verse::NativeRegistry* Natives() const { return m_natives.get(); }

private:
    std::unique_ptr<verse::NativeRegistry> m_natives;
    std::unique_ptr<verse::ScriptHost> m_host;  // destroyed before the registry it reads
};

}  // namespace zorv::app
