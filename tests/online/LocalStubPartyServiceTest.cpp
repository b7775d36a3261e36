// The offline party service: creation, invites, leadership and messages,
// shared by the local accounts of one folder.

#include <gtest/gtest.h>

#include "online/LocalStubIdentityService.h"
#include "online/LocalStubPartyService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Walks several local accounts through one party service: creating parties, inviting, joining,
// leaving and sending messages. The calls carry no user of their own, so As switches the identity
// service to the account that the following lines act for. Parties, invites and messages live in
// one shared parties.json, which is how one account sees what another did. Party ids start at 1,
// and CreateParty returns 0 when it is refused.
class Parties : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE requires it.
    void As(const char* uid) { ASSERT_TRUE(identity.SignIn(uid, uid)); }
    // Gives the uids in party order with "*" after the leader, such as "a*", "b", or an empty list
    // when the user is in no party.
    std::vector<std::string> Members() {
        std::vector<std::string> out;
        if (const std::optional<Party> p = parties.GetCurrentParty())
            for (const PartyMember& m : p->members) out.push_back(m.uid + (m.isLeader ? "*" : ""));
        return out;
    }
    zorv::test::LocalServiceFolder folder;
    LocalStubIdentityService identity{folder.Root()};
    LocalStubPartyService parties{folder.Root(), &identity};
};

TEST_F(Parties, InvitesLeadershipAndDeletion) {
    EXPECT_EQ(parties.CreateParty(), 0u) << "signed out";
    As("a");
    ASSERT_EQ(parties.CreateParty(), 1u);
    EXPECT_EQ(parties.CreateParty(), 0u) << "already in a party";
    // Neither the user's own uid nor an empty one can be invited.
    EXPECT_FALSE(parties.InviteToParty("a", "self"));
    EXPECT_FALSE(parties.InviteToParty("", ""));
    EXPECT_TRUE(parties.InviteToParty("b", "B"));
    EXPECT_TRUE(parties.InviteToParty("c", "C"));
    As("b");
    ASSERT_EQ(parties.GetPendingInvites().size(), 1u);
    EXPECT_TRUE(parties.AcceptInvite(1));
    EXPECT_TRUE(parties.InviteToParty("c", "C")) << "any member invites; it replaces the earlier invite";
    As("c");
    const std::vector<PartyInvite> invites = parties.GetPendingInvites();
    // c was invited by a and then by b to the same party. One invite remains, and it names b.
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].inviterUid, "b");
    EXPECT_TRUE(parties.AcceptInvite(1));
    EXPECT_EQ(Members(), (std::vector<std::string>{"a*", "b", "c"}));
    As("a");
    EXPECT_TRUE(parties.LeaveParty());
    EXPECT_FALSE(parties.LeaveParty());
    As("b");
    EXPECT_EQ(Members(), (std::vector<std::string>{"b*", "c"})) << "leadership passes to the earliest member";
    // This invite is left open on purpose of the last check: b and then c leave, the party
    // disappears, and d must find nothing pending.
    EXPECT_TRUE(parties.InviteToParty("d", "D"));
    EXPECT_TRUE(parties.LeaveParty());
    As("c");
    EXPECT_TRUE(parties.LeaveParty());
    As("d");
    EXPECT_TRUE(parties.GetPendingInvites().empty()) << "the last member leaving deletes the party's invites";
    EXPECT_EQ(parties.CreateParty(), 2u) << "ids are never reused";
}

TEST_F(Parties, AcceptingOneInviteKeepsOthersAndMissingPartiesDropTheirs) {
    As("p");
    ASSERT_EQ(parties.CreateParty(), 1u);
    ASSERT_TRUE(parties.InviteToParty("x", "X"));
    As("q");
    ASSERT_EQ(parties.CreateParty(), 2u);
    ASSERT_TRUE(parties.InviteToParty("x", "X"));
    As("x");
    ASSERT_EQ(parties.GetPendingInvites().size(), 2u);
    // The argument is a party id, not a position in the list. Joining party 2 leaves the invite to
    // party 1 pending.
    EXPECT_TRUE(parties.AcceptInvite(2));
    EXPECT_EQ(parties.GetPendingInvites().size(), 1u);
    EXPECT_FALSE(parties.AcceptInvite(1)) << "already in a party";
    // x has to be out of party 2 before the last checks, or they would be refused for membership
    // instead of for the missing party.
    EXPECT_TRUE(parties.LeaveParty());
    As("p");
    ASSERT_TRUE(parties.LeaveParty());  // party 1 and its invites go
    As("x");
    EXPECT_FALSE(parties.AcceptInvite(1));
    EXPECT_FALSE(parties.AcceptInvite(99));
}

TEST_F(Parties, MessagesOfTheCurrentParty) {
    As("a");
    EXPECT_FALSE(parties.SendPartyMessage("nobody hears"));
    ASSERT_EQ(parties.CreateParty(), 1u);
    // An empty text is accepted and stored like any other message.
    for (const char* text : {"1", "2", "3", "", "5"}) ASSERT_TRUE(parties.SendPartyMessage(text));
    std::vector<std::string> texts;
    for (const PartyMessage& m : parties.GetPartyMessages(2)) texts.push_back(m.text);
    // The limit takes the newest two but keeps them in the order sent, and 0 means no limit.
    EXPECT_EQ(texts, (std::vector<std::string>{"", "5"}));
    EXPECT_EQ(parties.GetPartyMessages(0).size(), 5u);

    // Everything is in the shared file: a new service sees it.
    LocalStubPartyService again(folder.Root(), &identity);
    EXPECT_EQ(again.GetPartyMessages(0).size(), 5u);
    EXPECT_EQ(again.GetCurrentParty()->id, 1u);
}

TEST_F(Parties, StoredCountersAndFailedSaves) {
    zorv::test::CapturedLog log;
    // The stored counter says 2 while party 5 exists, so the next id must be 6 to stay clear of
    // ids in use.
    folder.Put("parties.json",
               "{\"type\":\"onlineParties\",\"nextId\":2,\"parties\":[{\"id\":5,\"members\":[{\"uid\":\"z\",\"isLeader\":true}]},"
               "{\"id\":0,\"members\":[]}],\"invites\":[{\"partyId\":5,\"inviteeUid\":\"\"}]}");
    // The test works through this service, built once the file is in place, and not through the
    // fixture's own.
    LocalStubPartyService stored(folder.Root(), &identity);
    As("n");
    EXPECT_EQ(stored.CreateParty(), 6u) << "the counter never goes below the highest id in use";
    EXPECT_TRUE(stored.LeaveParty());

    // Leaving the party saved a regular file, which must go before a folder can take its name.
    std::filesystem::remove(folder.root / "parties.json");
    std::filesystem::create_directories(folder.root / "parties.json");  // nothing can be put there
    EXPECT_EQ(stored.CreateParty(), 0u);
    // The failed save must also take back the new party in memory, or n would appear to be in one
    // that was never stored.
    EXPECT_FALSE(stored.GetCurrentParty().has_value());
    EXPECT_TRUE(log.Has("LocalStubPartyService::SaveToDisk: open '"));
    std::filesystem::remove(folder.root / "parties.json");
    EXPECT_EQ(stored.CreateParty(), 7u) << "a refused creation used no id";
}

}  // namespace
