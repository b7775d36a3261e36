#pragma once
// What the game reads over the mounted files: the DLC delta overlay, checked
// against the configured key before any mount. Started after the save games.

#include <memory>
#include <string>

#include "app/engine/EngineModule.h"

namespace zorv::asset {
class DlcMountManager;
}

namespace zorv::app {

class ContentModule final : public EngineModule {
public:
    ContentModule();
    ~ContentModule() override;

    bool Start(Engine& engine) override;
    // Every system holding something loaded from that file drops or reloads it.
    void AssetFileChanged(Engine& engine, const std::string& path) override;
    // The dlc.* commands.
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    StopStage GetStopStage() const override { return StopStage::Simulation; }
    void Stop(Engine& engine) override;
    // Null before start and after stop.
    asset::DlcMountManager* DlcMounts() const { return m_dlcMountManager.get(); }

private:
    std::unique_ptr<asset::DlcMountManager> m_dlcMountManager;
};

}  // namespace zorv::app
