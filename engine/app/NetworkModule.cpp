/*
 * Ties the start and stop of the engine's networking to a module; a failed network start becomes
 * the module's own failure.
 */
#include "app/NetworkModule.h"

#include "app/Engine.h"
#include "app/EngineNetwork.h"

namespace zorv::app {

bool NetworkModule::Start(Engine& engine) {
    return StartEngineNetwork(engine.GetOptions().network, engine.GetSavedDirectory(), *engine.GetWorld());
}

void NetworkModule::Stop(Engine&) { StopEngineNetwork(); }

}  // namespace zorv::app
