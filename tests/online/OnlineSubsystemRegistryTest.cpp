// The registry's non-owning pointer, and a provider's default services.

#include <gtest/gtest.h>

#include "online/IOnlineProvider.h"
#include "online/LocalOnlineProvider.h"
#include "online/OnlineSubsystemRegistry.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Checks that the registry only borrows the provider it is given, and that a provider which
// overrides no service getter offers none. This small provider sets a caller's bool in its
// destructor, which shows whether replacing or clearing the registry pointer destroyed it. The
// local provider is then checked for the opposite case, where each getter returns a service.
class NamedOnly final : public IOnlineProvider {
public:
    explicit NamedOnly(bool* destroyed) : m_destroyed(destroyed) {}
    ~NamedOnly() override { *m_destroyed = true; }
    std::string GetName() const override { return "named"; }
    bool IsAvailable() override { return false; }

private:
    bool* m_destroyed;
};

TEST(OnlineSubsystemRegistry, HoldsWithoutOwning) {
    EXPECT_EQ(OnlineSubsystemRegistry::Get(), nullptr);
    // The flags are declared outside the block because the destructors write to them when the
    // block ends.
    bool aGone = false, bGone = false;
    {
        NamedOnly a(&aGone), b(&bGone);
        OnlineSubsystemRegistry::Set(&a);
        EXPECT_EQ(OnlineSubsystemRegistry::Get(), &a);
        OnlineSubsystemRegistry::Set(&b);
        EXPECT_EQ(OnlineSubsystemRegistry::Get(), &b);
        EXPECT_FALSE(aGone);
        // The pointer is cleared while both providers still exist; otherwise the registry would
        // keep a dangling pointer after the block.
        OnlineSubsystemRegistry::Set(nullptr);
        EXPECT_EQ(OnlineSubsystemRegistry::Get(), nullptr);
        EXPECT_FALSE(bGone);
    }
}

TEST(OnlineProvider, BaseOffersNoService) {
    bool gone = false;
    NamedOnly p(&gone);
    EXPECT_EQ(p.GetIdentityService(), nullptr);
    EXPECT_EQ(p.GetAchievementsService(), nullptr);
    EXPECT_EQ(p.GetLeaderboardsService(), nullptr);
    EXPECT_EQ(p.GetCloudSaveService(), nullptr);
    EXPECT_EQ(p.GetFriendsService(), nullptr);
    EXPECT_EQ(p.GetPartyService(), nullptr);
    EXPECT_EQ(p.GetMatchmakingService(), nullptr);
    EXPECT_EQ(p.GetSessionService(), nullptr);
    EXPECT_EQ(p.GetIapService(), nullptr);
    EXPECT_EQ(p.GetVoiceService(), nullptr);
}

TEST(LocalOnlineProvider, NameAvailabilityAndStableServices) {
    zorv::test::LocalServiceFolder folder;
    // The save path does not exist, so construction must cope with that and must not create it;
    // the last check looks for its first folder.
    LocalOnlineProvider provider(folder.Root() + "/does/not/exist");
    EXPECT_EQ(provider.GetName(), "LocalStub");
    EXPECT_TRUE(provider.IsAvailable());
    ASSERT_NE(provider.GetIdentityService(), nullptr);
    ASSERT_NE(provider.GetAchievementsService(), nullptr);
    ASSERT_NE(provider.GetLeaderboardsService(), nullptr);
    ASSERT_NE(provider.GetCloudSaveService(), nullptr);
    ASSERT_NE(provider.GetFriendsService(), nullptr);
    ASSERT_NE(provider.GetIapService(), nullptr);
    ASSERT_NE(provider.GetPartyService(), nullptr);
    ASSERT_NE(provider.GetMatchmakingService(), nullptr);
    ASSERT_NE(provider.GetSessionService(), nullptr);
    ASSERT_NE(provider.GetVoiceService(), nullptr);
    // Two null results would also compare equal, so this means something only after the null
    // checks above.
    EXPECT_EQ(provider.GetIdentityService(), provider.GetIdentityService());
    EXPECT_EQ(provider.GetAchievementsService(), provider.GetAchievementsService());
    EXPECT_FALSE(folder.Exists("does")) << "building the provider writes nothing";
}

}  // namespace
