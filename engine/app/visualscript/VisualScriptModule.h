#pragma once
// Visual scripts in the engine, the server and the packaged runtime: the one
// visual-script runtime, its "VisualScriptUpdate" system on the world, the
// host services it calls (impulses, sounds, input actions, breakpoint stops)
// and the blueprint debugger's console commands.

#include <memory>
#include <string>

#include "app/engine/EngineModule.h"

namespace zorv::editor {
class VisualScriptRuntime;
}

namespace zorv::app {

class VisualScriptModule final : public EngineModule {
public:
    VisualScriptModule();
    ~VisualScriptModule() override;

    // Needs the engine's world; without one there is nothing to run and it stays empty.
    bool Start(Engine& engine) override;
    // The commands go; the runtime stays until the world and its system are gone.
    StopStage GetStopStage() const override { return StopStage::Simulation; }
    void Stop(Engine& engine) override;
    void Release() override;

    // Null before Start, without a world, and after Release.
    // The visual script runtime.
    void Publish(ModulePublisher& publisher) override;
    editor::VisualScriptRuntime* Runtime() const { return m_runtime.get(); }
    // A saved or changed document: its instances are remade on the next step.
    void DocumentChanged(const std::string& path);

private:
    std::unique_ptr<editor::VisualScriptRuntime> m_runtime;
};

}  // namespace zorv::app
