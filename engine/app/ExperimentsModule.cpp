/*
 * Starts the experiments under a user id and registers their console command. The signed-in online
 * user comes first, so the online module must have its provider ready before this starts.
 */
#include "app/ExperimentsModule.h"

#include <string>

#include "app/Engine.h"
#include "app/EngineOnline.h"
#include "app/ExperimentCommand.h"
#include "app/ModuleRegistry.h"
#include "app/OnlineModule.h"
#include "core/Experiments.h"
#include "core/InstallId.h"

namespace zorv::app {

void ExperimentsModule::RegisterCommands(Engine&, CommandBlock block, ModuleCommands& commands) {
    if (block == CommandBlock::Experiments) commands.Take([] { RegisterExperimentCommand(); });
}

bool ExperimentsModule::Start(Engine& engine) {
    std::string user = SignedInOnlineUserId(engine.Get<OnlineModule>().Provider());
    // Only when nobody is signed in does the install id, kept under the saved directory, take its
    // place.
    if (user.empty()) user = core::LoadOrCreateInstallId(engine.GetSavedDirectory());
    (void)core::StartExperiments(core::Experiments::Instance(), user);
    return true;
}

namespace {
const RegisteredModule<ExperimentsModule> kRegisteredExperimentsModule("Experiments", 1100);
}  // namespace

}  // namespace zorv::app
