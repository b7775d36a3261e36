// The engine's typed module lookup: every module of the list is found by its
// class, each class names one module, and a module the run does not carry
// (the interpreter before start-up) is absent rather than another module.

#include <gtest/gtest.h>

#include <set>

#include "app/AudioModule.h"
#include "app/ContentModule.h"
#include "app/Engine.h"
#include "app/FramePacingModule.h"
#include "app/HealthModule.h"
#include "app/NetworkModule.h"
#include "app/OnlineModule.h"
#include "app/PhysicsModule.h"
#include "app/ProjectModule.h"
#include "app/RenderModule.h"
#include "app/ScreensModule.h"
#include "app/TelemetryModule.h"
#include "app/UIModule.h"
#include "app/UserSettingsModule.h"
#include "app/VoiceModule.h"

namespace {

using namespace zorv::app;

class NotInTheList final : public EngineModule {
public:
    bool Start(Engine&) override { return true; }
};

TEST(EngineModuleList, EachClassFindsItsOwnModule) {
    Engine engine;
    const std::set<const EngineModule*> found = {
        engine.Find<PhysicsModule>(),  engine.Find<OnlineModule>(),   engine.Find<UserSettingsModule>(),
        engine.Find<TelemetryModule>(), engine.Find<ContentModule>(),  engine.Find<NetworkModule>(),
        engine.Find<HealthModule>(),    engine.Find<RenderModule>(),   engine.Find<UIModule>(),
        engine.Find<ScreensModule>(),   engine.Find<FramePacingModule>(), engine.Find<AudioModule>(),
        engine.Find<VoiceModule>(),     engine.Find<ProjectModule>(),
    };
    EXPECT_EQ(found.size(), 14u);
    EXPECT_EQ(found.count(nullptr), 0u);
    EXPECT_EQ(&engine.Get<AudioModule>(), engine.Find<AudioModule>());
    EXPECT_EQ(engine.Find<NotInTheList>(), nullptr);
}

TEST(EngineModuleList, TwoEnginesKeepTheirOwnModules) {
    Engine first;
    Engine second;
    EXPECT_NE(&first.Get<FramePacingModule>(), &second.Get<FramePacingModule>());
    first.Get<FramePacingModule>().SetUserFrameCap(30.0);
    EXPECT_EQ(second.Get<FramePacingModule>().GetUserFrameCap(), 0.0);
}

}  // namespace
