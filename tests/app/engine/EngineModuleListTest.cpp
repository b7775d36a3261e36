// The engine's module list: the registered modules in the start-up order the
// engine states, registrations that would take another's name or class refused,
// a need that order would break refused, each frame phase's steps in the frame
// loop's order, and the
// typed lookups: every module of the list is found by its class, each class
// names one module, and a module the run does not carry (the interpreter
// before start-up) is absent rather than another module.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "app/engine/ModuleOrder.h"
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
// same without Verse and DigitalHuman. The shutdown stops them newest first, so
// moving one changes both.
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

TEST(EngineModuleList, ModulesStartInTheStatedOrderAndANeedItWouldBreakIsRefused) {
    const auto reg = [](std::string_view name, std::vector<std::string_view> needs, uint32_t type) {
        return ModuleRegistration{name, std::move(needs), ModuleJoin::WithEngine, type, &MakeNothing};
    };
    const uint32_t a = ModuleTypeIndex<Stand<1>>(), b = ModuleTypeIndex<Stand<2>>(), c = ModuleTypeIndex<Stand<3>>(),
                   d = ModuleTypeIndex<Stand<4>>();
    const std::vector<std::string_view> stated = {"Base", "Zeta", "Alpha", "Beta"};
    const OrderCase cases[] = {
        {"the stated order, whatever the registration order",
         {reg("Beta", {}, c), reg("Alpha", {"Zeta"}, b), reg("Zeta", {}, a)}, {"Zeta", "Alpha", "Beta"}, {}},
        {"a module left out of a program moves no other", {reg("Beta", {}, c), reg("Base", {}, a), reg("Alpha", {}, b)},
         {"Base", "Alpha", "Beta"}, {}},
        {"a module the order has no place for is left out", {reg("Base", {}, a), reg("Stray", {}, b)}, {"Base"},
         {"'Stray' has no place in the start-up order"}},
        {"an unknown need leaves the module and those that need it out",
         {reg("Base", {}, a), reg("Zeta", {"Bsae"}, b), reg("Alpha", {"Zeta"}, c), reg("Beta", {"Base"}, d)},
         {"Base", "Beta"},
         {"'Zeta' needs 'Bsae', which no module registers", "'Alpha' needs 'Zeta', which is left out"}},
        {"a need on a later module, or on itself, is refused",
         {reg("Base", {"Alpha"}, a), reg("Zeta", {"Zeta"}, b), reg("Alpha", {}, c)},
         {"Alpha"},
         {"'Base' needs 'Alpha', which the start-up order starts after it",
          "'Zeta' needs 'Zeta', which the start-up order starts after it"}},
    };
    for (const OrderCase& test : cases) {
        ModuleRegistry registry(stated);
        for (const ModuleRegistration& registration : test.registrations) EXPECT_TRUE(registry.Register(registration));
        std::vector<std::string> order;
        for (const ModuleRegistration& registration : registry.Registered()) order.emplace_back(registration.name);
        EXPECT_EQ(order, test.order) << test.what;
        EXPECT_EQ(registry.OrderProblems(), test.problems) << test.what;
    }
}

// Each phase runs the steps the frame loop names in its order, and every other
// module's step of the phase after them: no module's step is left out.
TEST(EngineModuleList, EachFramePhaseRunsItsStepsInTheFrameLoopsOrder) {
    struct Phase {
        FramePhase phase;
        std::vector<std::string> first;
    };
    const Phase phases[] = {
        {FramePhase::Network, {"Network", "Screens", "Voice"}},
        {FramePhase::FixedStep, {"Effects", "Gameplay", "DigitalHuman", "Project"}},
        {FramePhase::Frame, {"Project", "Screens", "Effects", "Gameplay", "Physics", "Audio", "Voice", "UserSettings"}},
        {FramePhase::FrameDone, {"Network"}},
        {FramePhase::Render, {"Render"}},
        {FramePhase::EndFrame, {"Physics", "Telemetry", "Health", "FramePacing"}},
    };
    Engine engine;
    std::multiset<std::string> all;
    for (const ModuleRegistration& registration : ModuleRegistry::Instance().Registered()) all.emplace(registration.name);
    for (const Phase& phase : phases) {
        const std::vector<std::string_view> steps = engine.StepOrder(phase.phase);
        const std::vector<std::string> named(steps.begin(), steps.begin() + std::min(steps.size(), phase.first.size()));
        EXPECT_EQ(named, phase.first) << static_cast<int>(phase.phase);
        EXPECT_EQ(std::multiset<std::string>(steps.begin(), steps.end()), all) << static_cast<int>(phase.phase);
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
