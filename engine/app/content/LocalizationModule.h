#pragma once
// The engine's texts and tables: its built-in string table (registered for
// every screen's lookups, in the "--locale" given) and the runtime data tables
// (the CSV files beside the program, then the built-in weapons). Started right
// after the online provider, stopped with the simulation.

#include <memory>

#include "app/engine/EngineModule.h"

namespace zorv::asset {
class StringTable;
}

namespace zorv::app {

class LocalizationModule final : public EngineModule {
public:
    LocalizationModule();
    ~LocalizationModule() override;

    bool Start(Engine& engine) override;
    // "loc" and "datatable".
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    StopStage GetStopStage() const override { return StopStage::Simulation; }
    void Stop(Engine& engine) override;

private:
    std::unique_ptr<asset::StringTable> m_stringTable;  // the built-in "Engine" table
};

}  // namespace zorv::app
