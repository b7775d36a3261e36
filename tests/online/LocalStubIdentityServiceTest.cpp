// The offline identity service: sign-in, the per-user file and the friends list.

#include <gtest/gtest.h>

#include "online/LocalStubIdentityService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Exercises sign-in, sign-out and the friends list, together with the file each user has under
// "identity". Signing in reads that file if there is one, and what it holds decides the display
// name and the friends that later calls report. Changes to the friends list are written at once,
// and a change that can't be written is refused. The tests put files in place before a sign-in,
// then compare the user, the list and any copy that was kept aside.
class Identity : public ::testing::Test {
protected:
    zorv::test::LocalServiceFolder folder;
    LocalStubIdentityService identity{folder.Root()};
};

TEST_F(Identity, SignInAndOut) {
    EXPECT_FALSE(identity.IsSignedIn());
    EXPECT_FALSE(identity.SignIn("", "Nobody"));
    ASSERT_TRUE(identity.SignIn("alice", "Alice"));
    EXPECT_FALSE(identity.SignIn("", "Mallory")) << "a refused sign-in keeps the user whole";
    const OnlineUser user = identity.GetLocalUser();
    EXPECT_EQ(user.uid, "alice");
    EXPECT_EQ(user.displayName, "Alice");
    EXPECT_TRUE(user.valid);
    identity.SignOut();
    const OnlineUser none = identity.GetLocalUser();
    EXPECT_TRUE(none.uid.empty() && none.displayName.empty() && !none.valid);
    EXPECT_FALSE(identity.AddFriend("bob", "Bob"));
    EXPECT_FALSE(identity.RemoveFriend("bob"));
    EXPECT_TRUE(identity.GetFriends().empty());
    // Signing in and out without changing a friend writes nothing, so the folder does not exist
    // yet.
    EXPECT_FALSE(folder.Exists("identity"));
}

TEST_F(Identity, FriendsAreWrittenAndReadBack) {
    // The slash in this uid must not act as a folder separator. It becomes "_2f" in the file name,
    // giving a_2fb.json, while the "uid" field keeps the original text.
    ASSERT_TRUE(identity.SignIn("a/b", "A"));
    EXPECT_TRUE(identity.AddFriend("bob", "Bob"));
    // The uid alone decides whether someone is already a friend; a different display name does not
    // make a new entry.
    EXPECT_FALSE(identity.AddFriend("bob", "Robert"));
    EXPECT_TRUE(identity.AddFriend("carol", "Carol"));
    EXPECT_TRUE(identity.RemoveFriend("bob"));
    EXPECT_FALSE(identity.RemoveFriend("bob"));
    // Adding bob again after the removal puts him at the end, so carol now comes first in the file
    // and in the list.
    EXPECT_TRUE(identity.AddFriend("bob", "Bob"));
    // Compares the whole file, so a change of key order, indentation or version number shows up
    // here.
    EXPECT_EQ(folder.Read("identity/a_2fb.json"),
              "{\n  \"displayName\": \"A\",\n  \"friends\": [\n    {\n      \"displayName\": \"Carol\",\n      \"uid\": "
              "\"carol\"\n    },\n    {\n      \"displayName\": \"Bob\",\n      \"uid\": \"bob\"\n    }\n  ],\n  "
              "\"type\": \"onlineIdentity\",\n  \"uid\": \"a/b\",\n  \"version\": 1\n}");
    identity.SignOut();
    ASSERT_TRUE(identity.SignIn("a/b", "Other name"));
    EXPECT_EQ(identity.GetLocalUser().displayName, "A") << "the stored name wins";
    const std::vector<OnlineUser> friends = identity.GetFriends();
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].uid, "carol");
    EXPECT_EQ(friends[1].uid, "bob");
}

TEST_F(Identity, StoredFilesOfEveryShape) {
    zorv::test::CapturedLog log;
    struct Case {
        const char* content;
        std::vector<std::string> friends;
        const char* name;
        bool keptAside;
    };
    // An entry without a uid is skipped and the file still counts as good. A "friends" value that
    // is no array rejects the file, stored name included, while a bad element inside the array
    // keeps what came before it: x and the name stay, z is lost. A stored uid must match the user,
    // but may be absent.
    const Case cases[] = {
        {"{\"type\":\"onlineIdentity\",\"friends\":[{\"uid\":\"x\"},{\"displayName\":\"no id\"},{\"uid\":\"y\"}]}",
         {"x", "y"}, "Given", false},
        // Valid JSON of another kind is kept aside too: the next save would replace it.
        {"{\"type\":\"other\",\"displayName\":\"Stored\",\"friends\":[{\"uid\":\"x\"}]}", {}, "Given", true},
        {"{\"type\":\"onlineIdentity\",\"displayName\":\"Stored\",\"friends\":{\"uid\":\"x\"}}", {}, "Given", true},
        {"[]", {}, "Given", true},
        {"{\"type\":\"onlineIdentity\",\"displayName\":\"Stored\",\"friends\":[{\"uid\":\"x\"},5,{\"uid\":\"z\"}]}",
         {"x"}, "Stored", true},
        {"{\"type\":\"onlineIdentity\",\"uid\":\"someone else\",\"friends\":[{\"uid\":\"x\"}]}", {}, "Given", true},
        {"{\"type\":\"onlineIdentity\"", {}, "Given", true},
    };
    for (const Case& c : cases) {
        folder.Put("identity/u.json", c.content);
        // Without this, a copy left by the previous case would satisfy the check for this one.
        std::filesystem::remove(folder.root / "identity" / "u.json.corrupt");
        // The same uid signs in for each case with no sign-out between, so SignIn has to read the
        // file again even for the current user.
        ASSERT_TRUE(identity.SignIn("u", "Given"));
        std::vector<std::string> uids;
        for (const OnlineUser& f : identity.GetFriends()) uids.push_back(f.uid);
        EXPECT_EQ(uids, c.friends) << c.content;
        EXPECT_EQ(identity.GetLocalUser().displayName, c.name) << c.content;
        EXPECT_EQ(folder.Exists("identity/u.json.corrupt"), c.keptAside) << c.content;
    }
}

TEST_F(Identity, AFailedSaveIsAFailedChange) {
    zorv::test::CapturedLog log;
    ASSERT_TRUE(identity.SignIn("u", "U"));
    ASSERT_TRUE(identity.AddFriend("a", "A"));
    // A folder in the file's place: nothing can be put there.
    std::filesystem::remove(folder.root / "identity" / "u.json");
    // AddFriend has written a regular file, so it had to be removed before a folder could take its
    // name.
    std::filesystem::create_directories(folder.root / "identity" / "u.json");
    EXPECT_FALSE(identity.AddFriend("b", "B"));
    EXPECT_FALSE(identity.RemoveFriend("a"));
    EXPECT_TRUE(log.Has("LocalStubIdentityService::SaveToDisk: open '" + folder.Root() + "/identity/u.json' failed"));
    // Both refusals must leave the list alone: b was not kept and a was not lost.
    ASSERT_EQ(identity.GetFriends().size(), 1u);
    EXPECT_EQ(identity.GetFriends()[0].uid, "a");
}

}  // namespace
