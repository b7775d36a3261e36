// The engine's module list: the registered modules in the order their needs
// give, registrations that would take another's name or class refused, an order
// that cannot be met refused, and the
// typed lookups: every module of the list is found by its class, each class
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
#include "app/interfaces/EditorSession.h"
#include "app/interfaces/GameScreens.h"
#include "app/interfaces/RenderHooks.h"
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
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceModule.h"

namespace {

using namespace zorv::app;

class NotInTheList final : public EngineModule {
public:
    bool Start(Engine&) override { return true; }
    const int* Count() const { return &m_count; }

private:
    int m_count = 0;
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

TEST(EngineModuleList, ARegistrationTakingANameOrClassIsRefused) {
    const size_t before = ModuleRegistry::Instance().Registered().size();
    const auto make = [](Engine&) -> std::unique_ptr<EngineModule> { return std::make_unique<NotInTheList>(); };
    const ModuleRegistration taken[] = {
        {"Physics", {}, ModuleJoin::WithEngine, ModuleTypeIndex<NotInTheList>(), make},
        {"NotInTheList", {}, ModuleJoin::WithEngine, ModuleTypeIndex<AudioModule>(), make},
        {"NotInTheList", {}, ModuleJoin::WithEngine, ModuleTypeIndex<NotInTheList>(), nullptr},
    };
    for (const ModuleRegistration& registration : taken)
        EXPECT_FALSE(ModuleRegistry::Instance().Register(registration)) << registration.name;
    EXPECT_EQ(ModuleRegistry::Instance().Registered().size(), before);
    EXPECT_TRUE(ModuleRegistry::Instance().OrderProblems().empty());
    Engine engine;
    EXPECT_EQ(engine.Find<NotInTheList>(), nullptr);
}

// Classes of their own, so a registry of the test's holds them beside the program's.
template <int N>
class Stand final : public EngineModule {
public:
    bool Start(Engine&) override { return true; }
};

std::unique_ptr<EngineModule> MakeNothing(Engine&) { return nullptr; }

struct OrderCase {
    const char* what;
    std::vector<ModuleRegistration> registrations;
    std::vector<std::string> order;
    std::vector<std::string> problems;
};

TEST(EngineModuleList, ModulesFollowWhatTheyNameAndAnOrderThatCannotBeMetIsRefused) {
    const auto reg = [](std::string_view name, std::vector<std::string_view> after, uint32_t type,
                        std::vector<std::string_view> before = {}) {
        return ModuleRegistration{name, std::move(after), ModuleJoin::WithEngine, type, &MakeNothing, std::move(before)};
    };
    const uint32_t a = ModuleTypeIndex<Stand<1>>(), b = ModuleTypeIndex<Stand<2>>(), c = ModuleTypeIndex<Stand<3>>(),
                   d = ModuleTypeIndex<Stand<4>>();
    const OrderCase cases[] = {
        {"needs first, then names", {reg("Zeta", {}, a), reg("Alpha", {"Zeta"}, b), reg("Beta", {}, c)}, {"Beta", "Zeta", "Alpha"}, {}},
        {"registration order does not matter", {reg("Beta", {}, c), reg("Alpha", {"Zeta"}, b), reg("Zeta", {}, a)}, {"Beta", "Zeta", "Alpha"}, {}},
        {"a module some programs alone carry starts before one that cannot name it",
         {reg("Late", {"Early"}, a), reg("Early", {}, b), reg("Extra", {"Early"}, c, {"Late"})}, {"Early", "Extra", "Late"}, {}},
        {"an unknown name leaves the module and its followers out",
         {reg("Base", {}, a), reg("Typo", {"Bsae"}, b), reg("Later", {"Typo"}, c)},
         {"Base"},
         {"'Typo' follows 'Bsae', which no module registers", "'Later' follows 'Typo', which is left out"}},
        {"a loop leaves its modules and their followers out",
         {reg("Base", {}, a), reg("Egg", {"Hen"}, b), reg("Hen", {"Egg"}, c), reg("Nest", {"Hen"}, d)},
         {"Base"},
         {"'Egg', 'Hen', 'Nest' wait on each other in a loop, or on a module that does"}},
    };
    for (const OrderCase& test : cases) {
        ModuleRegistry registry;
        for (const ModuleRegistration& registration : test.registrations) EXPECT_TRUE(registry.Register(registration));
        std::vector<std::string> order;
        for (const ModuleRegistration& registration : registry.Registered()) order.emplace_back(registration.name);
        EXPECT_EQ(order, test.order) << test.what;
        EXPECT_EQ(registry.OrderProblems(), test.problems) << test.what;
    }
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
    // A module the run lacks is an answer to check, for the module and for what it holds.
    EXPECT_EQ(engine.Find<NotInTheList>(), nullptr);
    EXPECT_EQ(engine.FindVia(&NotInTheList::Count), nullptr);
    EXPECT_EQ(engine.FindVia(&AudioModule::GetAudioEngine), engine.Find<AudioModule>()->GetAudioEngine());
}

TEST(EngineModuleList, TwoEnginesKeepTheirOwnModules) {
    Engine first;
    Engine second;
    EXPECT_NE(first.Find<FramePacingModule>(), second.Find<FramePacingModule>());
    first.Find<FramePacingModule>()->SetUserFrameCap(30.0);
    EXPECT_EQ(second.Find<FramePacingModule>()->GetUserFrameCap(), 0.0);
}

// What the modules publish is found by its type alone, answered live by the
// module that owns it: null before the module has made it, and null for a type
// no module of the run publishes.
TEST(EngineModuleList, WhatAModulePublishesIsFoundByItsType) {
    Engine engine;
    EXPECT_EQ(engine.Published<EditorSession>(), static_cast<EditorSession*>(engine.Find<UIModule>()));
    EXPECT_EQ(engine.Published<GameScreens>(), static_cast<GameScreens*>(engine.Find<ScreensModule>()));
    EXPECT_EQ(engine.Published<RenderHooks>(), static_cast<RenderHooks*>(engine.Find<RenderModule>()));
    EXPECT_EQ(engine.Published<zorv::rhi::Renderer>(), nullptr) << "no renderer before the module starts";
    EXPECT_EQ(engine.GetRenderer(), nullptr);
    EXPECT_EQ(engine.Published<zorv::audio::AudioEngine>(), engine.Find<AudioModule>()->GetAudioEngine());
    EXPECT_EQ(engine.Published<VoiceControl>(), engine.Find<VoiceModule>()->GetVoiceControl());
    EXPECT_EQ(engine.Published<NotInTheList>(), nullptr);
}

// Several publishers of one type: the first that answers, in the order they
// joined; a module that leaves takes what it published with it.
TEST(EngineModuleList, APublicationGoesWithItsModule) {
    Stand<5> first, second;
    int one = 1, two = 2;
    int* firstAnswer = nullptr;
    Publications publications;
    ModulePublisher(publications, first).Publish<int>([&firstAnswer] { return firstAnswer; });
    ModulePublisher(publications, second).Publish<int>([&two] { return &two; });
    EXPECT_EQ(publications.Find<int>(), &two) << "the first answers null: the next is asked";
    firstAnswer = &one;
    EXPECT_EQ(publications.Find<int>(), &one);
    EXPECT_EQ(publications.Find<float>(), nullptr);
    publications.Withdraw(first);
    EXPECT_EQ(publications.Find<int>(), &two);
    publications.Withdraw(second);
    EXPECT_EQ(publications.Find<int>(), nullptr);
}

}  // namespace
