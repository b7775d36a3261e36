#pragma once
// The experiments' assignment at start-up: the signed-in online user is the
// experiments' user; without one, the install id.

#include "app/engine/EngineModule.h"

namespace zorv::app {

class ExperimentsModule final : public EngineModule {
public:
    bool Start(Engine& engine) override;
    // "experiment".
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
};

}  // namespace zorv::app
