// What content makes carries the source at the root of the chain that made
// it, whichever way it was made, and stopping sources removes all of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/ContentSources.h"
#include "world/ContentSpawnLedger.h"
#include "world/Prefab.h"
#include "world/World.h"

namespace zorv::core {
namespace {

bool ContainsAll(test::CapturedLog& log, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        bool found = false;
        for (const auto& line : log.Lines()) found = found || line.message.find(part) != std::string::npos;
        if (!found) return false;
    }
    return true;
}

struct Source {
    uint32_t id = kNoContentSource;
    int halts = 0;
    Source() {
        id = content_sources::Add("Script 'a.lua'", "its callbacks no longer run", [this](World&) {
            ++halts;
            return size_t{0};
        });
    }
    ~Source() { content_sources::Forget(id); }
};

TEST(ContentSources, WhatAMadeEntitysContentMakesIsChargedToTheSourceThatMadeIt) {
    World world;
    Source spawner, blueprint;
    const EntityID level = world.CreateEntity();
    EntityID made, again, outside;
    {
        const ContentSourceScope scope(world, level, spawner.id);
        made = world.CreateEntity();
        const ContentSourceScope nested(world, made, blueprint.id);  // a blueprint on what the script made
        again = CreateContentEntity(world, "a new entity");
    }
    World other;
    {
        const ContentSourceScope scope(other, EntityID{}, blueprint.id);
        outside = world.CreateEntity();  // a scope marks only its own world
    }
    EXPECT_EQ(content_sources::Of(world, level), kNoContentSource);
    EXPECT_EQ(content_sources::Of(world, made), spawner.id);
    EXPECT_EQ(content_sources::Of(world, again), spawner.id);
    EXPECT_EQ(content_sources::Of(world, outside), kNoContentSource);
    // A forgotten source's entities are charged to what runs for them now.
    const uint32_t gone = content_sources::Add("Blueprint 'b.zorvbp'", "it no longer runs", {});
    EntityID orphan;
    {
        const ContentSourceScope scope(world, level, gone);
        orphan = world.CreateEntity();
    }
    content_sources::Forget(gone);
    EXPECT_EQ(content_sources::ChargedFor(world, orphan, blueprint.id), blueprint.id);
}

TEST(ContentSources, StoppingSourcesHaltsThemAndRemovesEverythingTheyMade) {
    World world;
    Source a, b, kept;
    std::vector<EntityID> madeByA;
    {
        const ContentSourceScope scope(world, EntityID{}, a.id);
        for (int i = 0; i < 3; ++i) madeByA.push_back(world.CreateEntity());
        world.AddComponent(madeByA[0], ScriptComponent{});
        world.AddComponent(madeByA[1], AIControllerComponent{});
    }
    {
        const ContentSourceScope scope(world, madeByA[2], b.id);  // charged to a
        world.CreateEntity();
    }
    {
        const ContentSourceScope scope(world, EntityID{}, b.id);
        world.AddComponent(world.CreateEntity(), BlueprintComponent{});
    }
    {
        const ContentSourceScope scope(world, EntityID{}, kept.id);
        world.CreateEntity();
    }
    const EntityID level = world.CreateEntity();

    const std::vector<content_sources::Census> census = content_sources::TakeCensus(world);
    ASSERT_EQ(census.size(), 3u);
    for (const auto& [source, behaviours] : census) EXPECT_EQ(behaviours, source == a.id ? 2u : source == b.id ? 1u : 0u);

    const std::vector<size_t> removed = content_sources::Stop(world, {a.id, b.id});
    EXPECT_EQ(removed, (std::vector<size_t>{4, 1}));
    EXPECT_EQ(a.halts, 1);
    EXPECT_EQ(b.halts, 1);
    EXPECT_EQ(kept.halts, 0);
    EXPECT_EQ(world.GetEntityCount(), 2u) << "the level's own and what the kept source made";
    EXPECT_TRUE(world.IsAlive(level));
}

TEST(ContentSources, ALedgerThatJoinedIsStoppedForGoodWithAllItMade) {
    World world;
    ContentSpawnLedger ledger;
    ledger.content = "Blueprint 'Blueprints/a.zorvbp'";
    ledger.JoinSources();
    ledger.BeginRun();
    {
        const ContentSpawnScope spawning(world, ledger);
        const ContentSourceScope source(world, EntityID{}, ledger.Source());
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(CreateContentEntity(world, "a new entity").IsValid());
    }
    EXPECT_EQ(content_sources::NameOf(ledger.Source()), "Blueprint 'Blueprints/a.zorvbp'");
    EXPECT_EQ(content_sources::Stop(world, {ledger.Source()}), (std::vector<size_t>{5}));
    EXPECT_TRUE(ledger.Stopped());
    EXPECT_EQ(world.GetEntityCount(), 0u);
}

// A stopped source's content asks for nothing more: whatever it or what it
// made would spawn is refused, a prefab before its file is read.
TEST(ContentSources, AStoppedSourcesSpawnsAreRefusedBeforeAnythingIsRead) {
    World world;
    Source spawner;
    EntityID made;
    {
        const ContentSourceScope scope(world, EntityID{}, spawner.id);
        made = world.CreateEntity();
    }
    world.AddComponent(made, ScriptComponent{});
    content_sources::Stop(world, {spawner.id});
    EXPECT_TRUE(content_sources::Stopped(spawner.id));
    test::CapturedLog log;
    const ContentSourceScope scope(world, EntityID{}, spawner.id);
    EXPECT_FALSE(CreateContentEntity(world, "a new entity").IsValid());
    EXPECT_FALSE(InstantiatePrefab(world, "Prefabs/none.prefab").IsValid());
    EXPECT_EQ(world.GetEntityCount(), 0u);
    size_t refusals = 0;
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find("cannot open"), std::string::npos) << "the prefab was not read";
        refusals += line.message.find("Script 'a.lua': refusing") != std::string::npos;
    }
    EXPECT_EQ(refusals, 1u) << "told once for the source";
}

// A host that waits has the spawns past its step's shared bound held back,
// not refused: its run goes on next step, and the spawn is made then.
TEST(ContentSources, SpawnsPastTheStepsSharedBoundWaitForTheNextStep) {
    World world;
    ContentSpawnStep step{100, "all blueprints", true};
    ContentSpawnLedger first, second;
    for (ContentSpawnLedger* ledger : {&first, &second}) ledger->step = &step;
    step.Begin();
    first.BeginRun();
    second.BeginRun();
    EXPECT_TRUE(first.Admit(world, 80, "'a'"));
    EXPECT_FALSE(second.Admit(world, 40, "'b'"));
    EXPECT_TRUE(second.Waiting());
    EXPECT_FALSE(second.RunStopped()) << "held back, not stopped";
    EXPECT_TRUE(second.Admit(world, 20, "'c'")) << "what still fits is made";
    EXPECT_FALSE(second.MayAsk()) << "a full step asks for nothing, before reading it";
    EXPECT_TRUE(second.Waiting());
    step.Begin();
    EXPECT_TRUE(second.MayAsk());
    EXPECT_TRUE(second.Admit(world, 40, "'b'"));
    // More than a whole step is refused: waiting would never end.
    EXPECT_FALSE(first.Admit(world, 101, "'d'"));
    EXPECT_FALSE(first.Waiting());
    EXPECT_TRUE(first.RunStopped());
}

// What a step finally refuses is told source by source, up to a limit; the
// rest are counted and said in one line.
TEST(ContentSources, AStepsRefusalsAreToldSourceBySourceUpToALimit) {
    World world;
    ContentSpawnStep step{10, "all blueprints", true};
    std::vector<std::unique_ptr<ContentSpawnLedger>> ledgers;
    test::CapturedLog log;
    step.Begin();
    for (int i = 0; i < 20; ++i) {
        ledgers.push_back(std::make_unique<ContentSpawnLedger>());
        ledgers.back()->content = "Blueprint 'b" + std::to_string(i) + ".zorvbp'";
        ledgers.back()->step = &step;
        ledgers.back()->BeginRun();
        // More than a whole step: refused, not held back.
        EXPECT_FALSE(ledgers.back()->Admit(world, 11, "'Prefabs/room.prefab'"));
    }
    step.Begin();
    size_t told = 0, summed = 0;
    for (const auto& line : log.Lines()) {
        told += line.message.find(": refusing 'Prefabs/room.prefab'") != std::string::npos;
        summed += line.message == "12 more refused spawns of all blueprints in the last step were not told one by one";
    }
    EXPECT_EQ(told, kRefusalLinesPerStep);
    EXPECT_EQ(summed, 1u);
    EXPECT_TRUE(ContainsAll(log, {"Blueprint 'b0.zorvbp': refusing", "Blueprint 'b7.zorvbp': refusing"}));
}

}  // namespace
}  // namespace zorv::core
