// The offline session service: hosting, finding, joining and the shared file.

#include <gtest/gtest.h>

#include "online/LocalStubIdentityService.h"
#include "online/LocalStubSessionService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Plays hosts and guests against the session service, with this helper building the settings they
// ask for. As picks the account for the next calls, and Found reduces a search to session ids so
// that its order and content can be compared. Sessions are shared through sessions.json, so a
// second service on the same folder continues from what the first one saved. CreateSession returns
// the new id, or 0 when it is refused, and a refusal uses up no id.
SessionSettings Settings(const char* mode, std::uint32_t players, SessionVisibility v = SessionVisibility::Public) {
    SessionSettings s;
    s.gameMode = mode;
    s.maxPlayers = players;
    s.visibility = v;
    return s;
}

class Sessions : public ::testing::Test {
protected:
    void As(const char* uid) { ASSERT_TRUE(identity.SignIn(uid, uid)); }
    // An empty mode searches without a mode filter.
    std::vector<std::uint64_t> Found(const char* mode) {
        std::vector<std::uint64_t> ids;
        for (const Session& s : sessions.FindSessions(mode)) ids.push_back(s.id);
        return ids;
    }
    zorv::test::LocalServiceFolder folder;
    LocalStubIdentityService identity{folder.Root()};
    LocalStubSessionService sessions{folder.Root(), &identity};
};

TEST_F(Sessions, HostFindJoinLeave) {
    EXPECT_EQ(sessions.CreateSession(Settings("X", 2)), 0u) << "signed out";
    As("h");
    EXPECT_EQ(sessions.CreateSession(Settings("X", 0)), 0u);
    ASSERT_EQ(sessions.CreateSession(Settings("X", 2)), 1u);
    EXPECT_EQ(sessions.CreateSession(Settings("X", 2)), 0u) << "already in one";
    As("i");
    ASSERT_EQ(sessions.CreateSession(Settings("Y", 4, SessionVisibility::InviteOnly)), 2u);
    As("k");
    ASSERT_EQ(sessions.CreateSession(Settings("Xx", 4)), 3u);
    // Session 2 is missing because it is invite-only, not because of its mode.
    EXPECT_EQ(Found(""), (std::vector<std::uint64_t>{1, 3}));
    // The mode must match in full and in case: "X" finds neither "Xx" nor, in the next line,
    // anything for "x".
    EXPECT_EQ(Found("X"), (std::vector<std::uint64_t>{1}));
    EXPECT_TRUE(Found("x").empty());

    As("a");
    EXPECT_TRUE(sessions.JoinSession(1));
    As("b");
    // The host counts as a member, so h and a already fill the two places.
    EXPECT_FALSE(sessions.JoinSession(1)) << "full";
    EXPECT_EQ(Found("X"), (std::vector<std::uint64_t>{1})) << "full sessions are still listed";
    EXPECT_TRUE(sessions.JoinSession(2)) << "invite-only joins by id";
    EXPECT_FALSE(sessions.JoinSession(99));
    // b is in session 2, which i hosts, so this and the next refusal come from not being the host
    // and not from having no session.
    EXPECT_FALSE(sessions.EndSession()) << "not the host";
    EXPECT_FALSE(sessions.UpdateSession(Settings("Z", 4)));
    EXPECT_TRUE(sessions.LeaveSession());
    EXPECT_EQ(sessions.FindSessions("").size(), 2u);

    As("h");
    // h and a are both members, so a limit of 1 is refused, while 2, equal to the member count, is
    // accepted below.
    SessionSettings update = Settings("X", 1);
    EXPECT_FALSE(sessions.UpdateSession(update)) << "below the member count";
    update.maxPlayers = 2;
    update.customSettings = {{"k", "v"}};
    EXPECT_TRUE(sessions.UpdateSession(update));
    EXPECT_EQ(sessions.GetCurrentSession()->settings.customSettings.at("k"), "v");
    EXPECT_TRUE(sessions.LeaveSession()) << "the host leaving ends the session";
    As("a");
    // a never left; the session ended under it when the host did.
    EXPECT_FALSE(sessions.GetCurrentSession().has_value());
}

TEST_F(Sessions, TheFileContinuesTheNumbering) {
    As("h");
    ASSERT_EQ(sessions.CreateSession(Settings("X", 2)), 1u);
    {
        // This service knows session 1 only from the file, and h is still its host there, so
        // EndSession is allowed.
        LocalStubSessionService again(folder.Root(), &identity);
        ASSERT_TRUE(again.GetCurrentSession().has_value());
        EXPECT_TRUE(again.EndSession());
        // The ended session's number is not reused, although no session is left.
        EXPECT_EQ(again.CreateSession(Settings("X", 2)), 2u);
    }
    const std::string file = folder.Read("sessions.json");
    // Ids 1 and 2 have been given out, so 3 is stored as the next. The check after it shows that
    // empty custom settings are still written, as an empty object.
    EXPECT_NE(file.find("\"nextId\": 3"), std::string::npos) << file;
    EXPECT_NE(file.find("\"customSettings\": {},"), std::string::npos) << file;
}

TEST_F(Sessions, StoredShapesAndFailedSaves) {
    zorv::test::CapturedLog log;
    // The first 4 is kept, id 0 and the repeated 4 are skipped, and 7 is kept. Session 8 has a
    // number where a custom setting needs text, which ends the load.
    folder.Put("sessions.json",
               "{\"type\":\"onlineSessions\",\"nextId\":1,\"sessions\":[{\"id\":4,\"settings\":{\"visibility\":\"InviteOnly\"}},"
               "{\"id\":0},{\"id\":4,\"settings\":{\"gameMode\":\"dup\"}},{\"id\":7},"
               "{\"id\":8,\"settings\":{\"customSettings\":{\"k\":3}}}]}");
    LocalStubSessionService stored(folder.Root(), &identity);
    const std::vector<Session> found = stored.FindSessions("");
    ASSERT_EQ(found.size(), 2u) << "id 0 and the second 4 are dropped; the bad entry stopped the load";
    EXPECT_EQ(found[0].id, 4u);
    // The stored entry gives no player limit, so this is the default; the missing mode likewise
    // reads as empty.
    EXPECT_EQ(found[0].settings.maxPlayers, 4u);
    EXPECT_TRUE(found[0].settings.gameMode.empty());
    EXPECT_EQ(log.Count("LocalStubSessionService::LoadFromDisk: parse '"), 1u);
    As("n");
    // The stored counter is 1 and the highest loaded id is 7, so 8 comes next. The entry that
    // failed to load does not hold its number.
    EXPECT_EQ(stored.CreateSession(Settings("X", 2)), 8u) << "the counter never goes below the highest id in use";
    EXPECT_TRUE(stored.EndSession());

    // Ending the session saved a regular file, which must be removed before a folder can be
    // created at that path.
    std::filesystem::remove(folder.root / "sessions.json");
    std::filesystem::create_directories(folder.root / "sessions.json");  // nothing can be put there
    EXPECT_EQ(stored.CreateSession(Settings("X", 2)), 0u);
    // The session that couldn't be saved must not stay in memory as the current one.
    EXPECT_FALSE(stored.GetCurrentSession().has_value());
    EXPECT_TRUE(log.Has("LocalStubSessionService::SaveToDisk: open '"));
}

}  // namespace
