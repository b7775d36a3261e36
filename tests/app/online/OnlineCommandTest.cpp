// The "online" command over the local provider.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>

#include "app/online/OnlineCommand.h"
#include "core/ConsoleSystem.h"
#include "online/IAchievementsService.h"
#include "online/LocalOnlineProvider.h"
#include "online/OnlineSubsystemRegistry.h"

namespace {

using zorv::online::OnlineSubsystemRegistry;

// The fixture builds a local provider over a fresh folder but leaves it out of the registry,
// because the test first needs the reply given when none is registered.
class OnlineCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() / ("zorv_onlinecmd_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        provider = std::make_unique<zorv::online::LocalOnlineProvider>(root.string());
        // The last number is the progress that unlocks the achievement: coins needs 10, so a
        // progress of 12 unlocks it and the list then shows 10.
        provider->GetAchievementsService()->DefineAchievement({"first_boot", "First Boot", "", 1});
        provider->GetAchievementsService()->DefineAchievement({"coins", "Coins", "", 10});
        zorv::app::RegisterOnlineCommand();
    }
    void TearDown() override {
        // The registry was given a plain pointer, so it is cleared before the provider is
        // destroyed. The folder goes last, once no provider is using it.
        OnlineSubsystemRegistry::Set(nullptr);
        provider.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string Run(const std::string& line) { return zorv::core::ConsoleSystem::Instance().Execute(line); }

    std::filesystem::path root;
    std::unique_ptr<zorv::online::LocalOnlineProvider> provider;
};

TEST_F(OnlineCommand, RepliesInOrder) {
    // This has to run before Set, while the registry is still empty.
    EXPECT_EQ(Run("online"), "no online provider registered");
    OnlineSubsystemRegistry::Set(provider.get());
    const std::string signedOut =
        "provider: LocalStub (available)\nidentity: signed out\nachievements: 0/2 unlocked\nservices: leaderboards cloud friends party matchmaking sessions iap voice";
    // The rows share one provider and build on each other. Unlocking first_boot is refused while
    // signed out and works after the sign-ins. A new sign-in replaces the current user without a
    // sign-out, so status names p1, the last of the three. The same refusal text also answers an
    // id that was not defined, as with nope.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"online", signedOut},
        {"online whatever", signedOut},
        {"online ach.unlock first_boot", "unlock failed (signed in?)"},
        {"online signin alice", "signed in as Developer (alice)"},
        {"online signin", "signed in as Developer (dev_user)"},
        {"online signin p1 Player", "signed in as Player (p1)"},
        {"online ach.unlock", "usage: online ach.unlock <id>"},
        {"online ach.unlock first_boot", "unlocked first_boot"},
        {"online ach.unlock nope", "unlock failed (signed in?)"},
        {"online ach.progress coins", "usage: online ach.progress <id> <n>"},
        {"online ach.progress coins 5x", "progress coins = 5x"},
        {"online ach.progress coins 12", "progress coins = 12 (unlocked)"},
        {"online ach.list", "achievements:\n  coins: progress=10 [UNLOCKED]\n  first_boot: progress=1 [UNLOCKED]\n"},
        {"online status",
         "provider: LocalStub (available)\nidentity: signed in as Player (p1)\nachievements: 2/2 unlocked\nservices: leaderboards cloud friends party matchmaking sessions iap voice"},
        {"online signout", "signed out"},
    };
    for (const auto& [line, reply] : cases) EXPECT_EQ(Run(line), reply) << line;
}

}  // namespace
