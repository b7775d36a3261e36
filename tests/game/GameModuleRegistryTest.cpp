/*
 * Checks how the registry maps names to factories and what Create hands back. Two factories share
 * one name and differ only in the tag they give their module, so the tag of a created module shows
 * which registration is in force.
 */
#include <gtest/gtest.h>

#include "game/GameModuleRegistry.h"

namespace zorv::game {
namespace {

class TaggedModule : public IGameModule {
public:
    explicit TaggedModule(int t) : tag(t) {}
    bool Initialize(const GameContext&) override { return true; }
    void Update(double) override {}
    int tag;
};

TEST(GameModuleRegistry, CreatesByExactNameAndTheLastRegistrationWins) {
    GameModuleRegistry registry;
    EXPECT_EQ(registry.Create("RegistryTestGame"), nullptr);
    registry.Register("RegistryTestGame", [] { return std::make_unique<TaggedModule>(1); });
    registry.Register("RegistryTestGame", [] { return std::make_unique<TaggedModule>(2); });
    // A null factory leaves the name unregistered.
    registry.Register("NoFactory", nullptr);
    EXPECT_FALSE(registry.Has("NoFactory"));

    auto first = registry.Create("RegistryTestGame");
    auto second = registry.Create("RegistryTestGame");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The factory runs on every Create, so callers get separate modules.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(static_cast<TaggedModule*>(first.get())->tag, 2);
    EXPECT_TRUE(registry.Has("RegistryTestGame"));
    EXPECT_FALSE(registry.Has("registrytestgame"));
    EXPECT_EQ(registry.Create("registrytestgame"), nullptr);

    // The do-nothing defaults.
    std::vector<DebugLine> lines;
    // TaggedModule does not override these three, so the calls reach the IGameModule versions.
    first->CollectDebugLines(lines);
    first->DrawHud();
    first->Shutdown();
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace zorv::game
