/*
 * Runs the online service as an engine module: the provider obtained at start is kept and handed
 * back at stop.
 */
#include "app/OnlineModule.h"

#include "app/Engine.h"
#include "app/EngineOnline.h"
#include "app/ModuleRegistry.h"
#include "app/OnlineCommand.h"
#include "online/IOnlineProvider.h"

namespace zorv::app {

OnlineModule::OnlineModule() = default;
OnlineModule::~OnlineModule() = default;

void OnlineModule::RegisterCommands(Engine&, CommandBlock block, ModuleCommands& commands) {
    // The other command blocks are passed over, so the command is taken in its own block only.
    if (block == CommandBlock::Online) commands.Take([] { RegisterOnlineCommand(); });
}

bool OnlineModule::Start(Engine& engine) {
    m_provider = StartEngineOnline(engine.GetSavedDirectory(), engine.GetOptions());
    // Start succeeds whatever provider came back.
    return true;
}

void OnlineModule::Stop(Engine&) { StopEngineOnline(m_provider); }

namespace {
const RegisteredModule<OnlineModule> kRegisteredOnlineModule("Online", 700);
}  // namespace

}  // namespace zorv::app
