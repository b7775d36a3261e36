/*
 * Starts the A/B experiments for one user id and offers their console command when its block is
 * registered.
 */
#include "app/experiments/ExperimentsModule.h"

#include <string>

#include "app/engine/Engine.h"
#include "app/online/EngineOnline.h"
#include "app/experiments/ExperimentCommand.h"
#include "app/engine/ModuleRegistry.h"
#include "core/Experiments.h"
#include "core/InstallId.h"

namespace zorv::app {

void ExperimentsModule::RegisterCommands(Engine&, CommandBlock block, ModuleCommands& commands) {
    if (block == CommandBlock::Experiments) commands.Take([] { RegisterExperimentCommand(); });
}

bool ExperimentsModule::Start(Engine& engine) {
    std::string user = SignedInOnlineUserId(engine.Published<online::IOnlineProvider>());
    // The id is loaded or created only when no online user id came back, so a signed-in start does
    // not touch it here.
    if (user.empty()) user = core::LoadOrCreateInstallId(engine.GetSavedDirectory());
    (void)core::StartExperiments(core::Experiments::Instance(), user);
    // The outcome of starting the experiments is dropped, so it cannot fail the module's start.
    return true;
}

namespace {
const RegisteredModule<ExperimentsModule> kRegisteredExperimentsModule("Experiments", {"Online", "Telemetry"});
}  // namespace

}  // namespace zorv::app
