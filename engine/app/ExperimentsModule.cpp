#include "app/ExperimentsModule.h"

#include <string>

#include "app/Engine.h"
#include "app/EngineOnline.h"
#include "app/OnlineModule.h"
#include "core/Experiments.h"
#include "core/InstallId.h"

namespace zorv::app {

bool ExperimentsModule::Start(Engine& engine) {
    std::string user = SignedInOnlineUserId(engine.Get<OnlineModule>().Provider());
    if (user.empty()) user = core::LoadOrCreateInstallId(engine.GetSavedDirectory());
    (void)core::StartExperiments(core::Experiments::Instance(), user);
    return true;
}

}  // namespace zorv::app
