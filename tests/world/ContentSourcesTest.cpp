// What content makes carries the source at the root of the chain that made
// it, whichever way it was made, and stopping sources removes all of it.

#include <gtest/gtest.h>

#include <vector>

#include "world/Components.h"
#include "world/ContentSources.h"
#include "world/ContentSpawnLedger.h"
#include "world/World.h"

namespace zorv::core {
namespace {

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

}  // namespace
}  // namespace zorv::core
