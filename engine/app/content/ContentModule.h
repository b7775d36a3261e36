#pragma once
// What the game reads over the mounted files: the DLC delta overlay (checked
// against the configured key before any mount), the engine's string table and
// the runtime data tables. Started after the experiments, stopped after online.

#include <memory>

#include "app/engine/EngineModule.h"

namespace zorv::asset {
class DlcMountManager;
class StringTable;
}

namespace zorv::app {

class ContentModule final : public EngineModule {
public:
    ContentModule();
    ~ContentModule() override;

    bool Start(Engine& engine) override;
    // "loc", "datatable" and the dlc.* commands.
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    StopStage GetStopStage() const override { return StopStage::Simulation; }
    void Stop(Engine& engine) override;
    // Null before start and after stop.
    asset::DlcMountManager* DlcMounts() const { return m_dlcMountManager.get(); }

private:
    void StartLocalization(Engine& engine);
    void StopLocalization();

    std::unique_ptr<asset::DlcMountManager> m_dlcMountManager;
    std::unique_ptr<asset::StringTable> m_stringTable;  // the built-in "Engine" table
};

}  // namespace zorv::app
