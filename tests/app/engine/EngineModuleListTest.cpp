// The engine's module list: the registered modules in their start-up order,
// registrations that would take another's name, rank or class refused, and the
// typed lookup: every module of the list is found by its class, each class
// names one module, and a module the run does not carry (the interpreter
// before start-up) is absent rather than another module.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/audio/AudioModule.h"
#include "app/content/ContentModule.h"
#include "app/engine/Engine.h"
#include "app/framepacing/FramePacingModule.h"
#include "app/health/HealthModule.h"
#include "app/engine/ModuleRegistry.h"
#include "app/network/NetworkModule.h"
#include "app/online/OnlineModule.h"
#include "app/physics/PhysicsModule.h"
#include "app/project/ProjectModule.h"
#include "app/render/RenderModule.h"
#include "app/screens/ScreensModule.h"
#include "app/telemetry/TelemetryModule.h"
#include "app/ui/UIModule.h"
#include "app/usersettings/UserSettingsModule.h"
#include "app/voice/VoiceModule.h"

namespace {

using namespace zorv::app;

class NotInTheList final : public EngineModule {
public:
    bool Start(Engine&) override { return true; }
};

// The engine and the server carry all of these, in this order; the runtime the
// same without Verse and DigitalHuman. The frame runs the steps in this order
// and the shutdown stops newest first, so moving one changes both.
TEST(EngineModuleList, RegisteredInTheStartUpOrder) {
    const std::vector<std::string> wanted = {
        "Physics",   "Online",      "Localization", "CrashReport",  "UserSettings", "Telemetry", "Experiments",
        "SaveGames", "Content",     "Gameplay",     "VisualScript", "AI",           "Effects",   "Verse",
        "Network",   "Health",      "Render",       "DigitalHuman", "UI",           "Screens",   "Streaming",
        "FramePacing", "Audio",     "Voice",        "GameSettings", "Script",       "Project",
    };
    std::vector<std::string> names;
    for (const ModuleRegistration& registration : ModuleRegistry::Instance().Registered()) {
        EXPECT_EQ(registration.join, ModuleJoin::WithEngine) << registration.name;
        names.emplace_back(registration.name);
    }
    EXPECT_EQ(names, wanted);
}

TEST(EngineModuleList, ARegistrationTakingANameRankOrClassIsRefused) {
    const size_t before = ModuleRegistry::Instance().Registered().size();
    const auto make = [](Engine&) -> std::unique_ptr<EngineModule> { return std::make_unique<NotInTheList>(); };
    const ModuleRegistration taken[] = {
        {"Physics", 99999, ModuleJoin::WithEngine, ModuleTypeIndex<NotInTheList>(), make},
        {"NotInTheList", 100, ModuleJoin::WithEngine, ModuleTypeIndex<NotInTheList>(), make},
        {"NotInTheList", 99999, ModuleJoin::WithEngine, ModuleTypeIndex<AudioModule>(), make},
        {"NotInTheList", 99999, ModuleJoin::WithEngine, ModuleTypeIndex<NotInTheList>(), nullptr},
    };
    for (const ModuleRegistration& registration : taken)
        EXPECT_FALSE(ModuleRegistry::Instance().Register(registration)) << registration.rank;
    EXPECT_EQ(ModuleRegistry::Instance().Registered().size(), before);
    Engine engine;
    EXPECT_EQ(engine.Find<NotInTheList>(), nullptr);
}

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
