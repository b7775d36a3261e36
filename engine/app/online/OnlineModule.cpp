/*
 * Ties the online provider to the engine's start and stop: m_provider holds what StartEngineOnline
 * returns until StopEngineOnline gets it, and a file-scope object registers the module.
 */
#include "app/online/OnlineModule.h"

#include "app/engine/Engine.h"
#include "app/online/EngineOnline.h"
#include "app/engine/ModuleRegistry.h"
#include "app/online/OnlineCommand.h"
#include "online/IOnlineProvider.h"

namespace zorv::app {

OnlineModule::OnlineModule() = default;
// Defined here, where IOnlineProvider is a complete type, because unique_ptr needs the full type
// to delete it.
OnlineModule::~OnlineModule() = default;

void OnlineModule::RegisterCommands(Engine&, CommandBlock block, ModuleCommands& commands) {
    if (block == CommandBlock::Online) commands.Take([] { RegisterOnlineCommand(); });
}

bool OnlineModule::Start(Engine& engine) {
    m_provider = StartEngineOnline(engine.GetSavedDirectory(), engine.GetOptions());
    return true;
}

void OnlineModule::Stop(Engine&) { StopEngineOnline(m_provider); }

namespace {
const RegisteredModule<OnlineModule> kRegisteredOnlineModule("Online", {});
}  // namespace

}  // namespace zorv::app
