// The offline friends service: presence text forms, other users' presence
// and the recent players list.

#include <gtest/gtest.h>

#include "online/LocalStubFriendsService.h"
#include "online/LocalStubIdentityService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Checks the text forms of presence, then drives the friends service through a fixture that ties
// it to an identity service over the same folder. The friends service takes its current user from
// that identity service, so a SignIn between two calls changes whose presence and recent players
// the second call works on. Tests reach stored state from the outside too, by putting or reading
// files under "friends" in the shared folder. A stored file has to be in place before the sign-in
// and the query that read it.
TEST(Presence, TextForms) {
    // The cast 9 matches none of the listed values and is expected to give the Offline text.
    const std::pair<Presence, const char*> cases[] = {{Presence::Offline, "Offline"}, {Presence::Online, "Online"},
                                                      {Presence::Away, "Away"},       {Presence::Busy, "Busy"},
                                                      {Presence::InGame, "InGame"},   {static_cast<Presence>(9), "Offline"}};
    for (const auto& [value, text] : cases) EXPECT_STREQ(PresenceToString(value), text);
    for (const char* text : {"Online", "Away", "Busy", "InGame"}) EXPECT_STREQ(PresenceToString(PresenceFromString(text)), text);
    // Matching is exact, including case. "Offline" and unknown text give the same value, so a
    // caller can't tell them apart from the result.
    for (const char* text : {"", "online", "BUSY", "Offline", "x"}) EXPECT_EQ(PresenceFromString(text), Presence::Offline) << text;
}

class Friends : public ::testing::Test {
protected:
    // Keeps the service's order, so one vector comparison checks both content and order. Display
    // names are dropped and need a check of their own.
    std::vector<std::string> Recent(std::uint32_t limit) {
        std::vector<std::string> out;
        for (const RecentPlayer& p : friends.GetRecentPlayers(limit)) out.push_back(p.uid);
        return out;
    }
    zorv::test::LocalServiceFolder folder;
    // Members are built in declaration order: the folder must come before both services, which
    // take its root, and identity before the service that is given its address.
    LocalStubIdentityService identity{folder.Root()};
    LocalStubFriendsService friends{folder.Root(), &identity};
};

TEST_F(Friends, SignedOutResults) {
    EXPECT_FALSE(friends.SetPresence(Presence::Busy));
    EXPECT_EQ(friends.GetPresence(), Presence::Offline);
    EXPECT_FALSE(friends.AddRecentPlayer("a", "A"));
    EXPECT_TRUE(friends.GetRecentPlayers(0).empty());
    EXPECT_FALSE(friends.ClearRecentPlayers());
    EXPECT_EQ(friends.GetPresenceOf(""), Presence::Offline);
    // Neither the refused changes nor the queries made while signed out may create the folder.
    EXPECT_FALSE(folder.Exists("friends"));
}

TEST_F(Friends, RecentPlayersMostRecentFirst) {
    ASSERT_TRUE(identity.SignIn("me", "Me"));
    for (const char* uid : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(friends.AddRecentPlayer(uid, uid));
    EXPECT_FALSE(friends.AddRecentPlayer("", "nobody"));
    // A limit of 2 gives the two newest. The next two checks show that 0 means no limit and that a
    // limit above the stored count gives what there is.
    EXPECT_EQ(Recent(2), (std::vector<std::string>{"e", "d"}));
    EXPECT_EQ(Recent(0).size(), 5u);
    EXPECT_EQ(Recent(9).size(), 5u);
    ASSERT_TRUE(friends.AddRecentPlayer("b", "Bee"));
    // Adding a known uid moves it instead of duplicating it: e, d, c, b, a becomes b, e, d, c, a,
    // and the new display name replaces the old.
    EXPECT_EQ(Recent(0), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
    EXPECT_EQ(friends.GetRecentPlayers(1)[0].displayName, "Bee");
    ASSERT_TRUE(identity.SignIn("other", "O"));
    EXPECT_TRUE(Recent(0).empty());
    ASSERT_TRUE(identity.SignIn("me", "Me"));
    EXPECT_EQ(Recent(0).size(), 5u);
    EXPECT_TRUE(friends.ClearRecentPlayers());
    EXPECT_TRUE(friends.ClearRecentPlayers());
    EXPECT_TRUE(Recent(0).empty());
}

TEST_F(Friends, PresenceIsSeenByOtherUsers) {
    ASSERT_TRUE(identity.SignIn("A", "A"));
    ASSERT_TRUE(friends.SetPresence(Presence::Busy));
    EXPECT_NE(folder.Read("friends/A.json").find("\"presence\": \"Busy\""), std::string::npos);
    EXPECT_EQ(friends.GetPresenceOf("A"), Presence::Busy);
    ASSERT_TRUE(identity.SignIn("B", "B"));
    EXPECT_EQ(friends.GetPresence(), Presence::Offline);
    EXPECT_EQ(friends.GetPresenceOf("A"), Presence::Busy);
    EXPECT_EQ(friends.GetPresenceOf("nobody"), Presence::Offline);
    // The lower-case text in this file goes through the same exact matching, so the user reads as
    // Offline.
    folder.Put("friends/L.json", "{\"type\":\"onlineFriends\",\"presence\":\"online\"}");
    EXPECT_EQ(friends.GetPresenceOf("L"), Presence::Offline);
}

TEST_F(Friends, DamagedFileAndFailedSave) {
    zorv::test::CapturedLog log;
    // Entry x is kept, the empty uid is skipped, and the bare 7 ends the load, so y is never
    // reached. The presence read before the bad entry stays.
    folder.Put("friends/u.json",
               "{\"type\":\"onlineFriends\",\"presence\":\"Away\",\"recentPlayers\":[{\"uid\":\"x\"},{\"uid\":\"\"},7,{\"uid\":\"y\"}]}");
    ASSERT_TRUE(identity.SignIn("u", "U"));
    EXPECT_EQ(friends.GetPresence(), Presence::Away);
    EXPECT_EQ(Recent(0), (std::vector<std::string>{"x"}));
    EXPECT_EQ(log.Count("LocalStubFriendsService::EnsureLoaded: parse '"), 1u);
    EXPECT_TRUE(folder.Exists("friends/u.json.corrupt"));
    // This needs the path to be free, which it is because loading moved the damaged file to
    // u.json.corrupt. The refused changes below must leave the values in memory as they were.
    std::filesystem::create_directories(folder.root / "friends" / "u.json");  // nothing can be put there
    EXPECT_FALSE(friends.SetPresence(Presence::InGame));
    EXPECT_EQ(friends.GetPresence(), Presence::Away);
    EXPECT_FALSE(friends.AddRecentPlayer("z", "Z"));
    EXPECT_EQ(Recent(0), (std::vector<std::string>{"x"}));
}

}  // namespace
