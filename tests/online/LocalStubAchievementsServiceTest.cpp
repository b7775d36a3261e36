// The offline achievements service: progress rules, the per-user file and
// following the signed-in user.

#include <gtest/gtest.h>

#include "online/LocalStubAchievementsService.h"
#include "online/LocalStubIdentityService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Fixture with two usable definitions and nobody signed in. The service keeps a pointer to
// identity, so the member order matters: the folder is built first and destroyed last, and
// identity outlives achievements.
class Achievements : public ::testing::Test {
protected:
    void SetUp() override {
        achievements.DefineAchievement({"explorer", "World Explorer", "Travel 1000 metres across the world.", 1000});
        // A target of zero is the edge case for clamping progress and for what Unlock stores.
        achievements.DefineAchievement({"zero", "Zero", "", 0});
        // An empty id is not accepted as a definition, so two remain.
        achievements.DefineAchievement({"", "ignored", "", 1});
    }
    zorv::test::LocalServiceFolder folder;
    LocalStubIdentityService identity{folder.Root()};
    LocalStubAchievementsService achievements{folder.Root(), &identity};
};

TEST_F(Achievements, SignedOutRefusesAndReportsEmptyStates) {
    EXPECT_EQ(achievements.GetDefinitions().size(), 2u);
    EXPECT_FALSE(achievements.Unlock("explorer"));
    EXPECT_FALSE(achievements.SetProgress("explorer", 5));
    EXPECT_FALSE(achievements.IsUnlocked("explorer"));
    EXPECT_EQ(achievements.GetProgress("explorer"), 0u);
    // States come one per definition and in the order of definition, even when signed out; later
    // tests rely on that order when they index the result.
    const std::vector<AchievementState> states = achievements.GetStates();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].id, "explorer");
    EXPECT_EQ(states[1].id, "zero");
    // None of the refused calls may leave anything on disk.
    EXPECT_FALSE(folder.Exists("achievements"));
}

TEST_F(Achievements, ProgressRules) {
    ASSERT_TRUE(identity.SignIn("p1", "P"));
    struct Step {
        const char* id;
        int progress;  // -1: Unlock
        bool result;
        std::uint32_t stored;
        bool unlocked;
    };
    // Explorer has a target of 1000: 250 stays locked, 5000 is cut to 1000 and unlocks, 10 lowers
    // the stored progress without locking again, and Unlock sets it back to 1000. For a target of
    // 0, progress 1 is stored uncut and unlocks, and Unlock then stores 0. An undefined id is
    // refused and stores nothing.
    const Step steps[] = {
        {"explorer", 250, true, 250, false}, {"explorer", 5000, true, 1000, true}, {"explorer", 10, true, 10, true},
        {"explorer", -1, true, 1000, true},  {"zero", 1, true, 1, true},          {"zero", -1, true, 0, true},
        {"never", 1, false, 0, false},       {"never", -1, false, 0, false},
    };
    std::uint64_t firstUnlock = 0;
    for (const Step& s : steps) {
        const bool result = s.progress < 0 ? achievements.Unlock(s.id) : achievements.SetProgress(s.id, s.progress);
        EXPECT_EQ(result, s.result) << s.id << " " << s.progress;
        EXPECT_EQ(achievements.GetProgress(s.id), s.stored) << s.id << " " << s.progress;
        EXPECT_EQ(achievements.IsUnlocked(s.id), s.unlocked) << s.id << " " << s.progress;
        // Explorer was defined first, so it is element 0. Its time is taken at the step with 5000
        // and compared again at the two steps after it.
        if (std::string(s.id) == "explorer" && s.unlocked) {
            const std::uint64_t at = achievements.GetStates()[0].unlockedAt;
            if (firstUnlock == 0) firstUnlock = at;
            EXPECT_EQ(at, firstUnlock) << "a repeated unlock keeps the first time";
        }
    }
    const std::string file = folder.Read("achievements/p1.json");
    // Position 0 means the file has to begin with this text. The progress is 1000 because Unlock
    // was the last step that changed explorer.
    EXPECT_EQ(file.find("{\n  \"states\": [\n    {\n      \"id\": \"explorer\",\n      \"progress\": 1000,"), 0u) << file;
    EXPECT_NE(file.find("\"type\": \"onlineAchievements\",\n  \"uid\": \"p1\",\n  \"version\": 1\n}"), std::string::npos);
}

TEST_F(Achievements, FollowsTheSignedInUser) {
    ASSERT_TRUE(identity.SignIn("a", "A"));
    ASSERT_TRUE(achievements.SetProgress("explorer", 7));
    // Changes the user without signing out first. The service has to notice the new uid by itself:
    // b starts at 0, and a's 7 is back after the return although b stored 9 in between.
    ASSERT_TRUE(identity.SignIn("b", "B"));
    EXPECT_EQ(achievements.GetProgress("explorer"), 0u);
    ASSERT_TRUE(achievements.SetProgress("explorer", 9));
    ASSERT_TRUE(identity.SignIn("a", "A"));
    EXPECT_EQ(achievements.GetProgress("explorer"), 7u);
}

// A file this build cannot read is kept aside, so the next unlock never replaces it.
TEST_F(Achievements, FilesOfAnotherShapeAreKeptAsideNotOverwritten) {
    zorv::test::CapturedLog log;
    // Three ways to miss the expected shape: the right type with "states" as an object instead of
    // an array, another type name, and an array at the top level.
    const std::string shapes[] = {
        R"({"type":"onlineAchievements","uid":"u","states":{"explorer":{"unlocked":true}}})",
        R"({"type":"achievements","states":[{"id":"explorer","unlocked":true}]})",
        R"([{"id":"explorer","unlocked":true}])",
    };
    for (const std::string& shape : shapes) {
        folder.Put("achievements/u.json", shape);
        ASSERT_TRUE(identity.SignIn("u", "U"));
        // The unreadable file does not block the user: the service starts from no states, and the
        // unlock writes a new file in its place.
        EXPECT_TRUE(achievements.Unlock("explorer")) << shape;
        EXPECT_EQ(folder.Read("achievements/u.json.corrupt"), shape);
        EXPECT_NE(folder.Read("achievements/u.json").find("\"onlineAchievements\""), std::string::npos) << shape;
        identity.SignOut();
        EXPECT_FALSE(achievements.IsUnlocked("explorer"));  // signed out: the next sign-in reads the file again
    }
    // One warning for each of the three shapes.
    EXPECT_EQ(log.Count("LocalStubAchievementsService::EnsureLoaded: parse '"), 3u);
}

TEST_F(Achievements, StoredStatesAsTheyAre) {
    zorv::test::CapturedLog log;
    // Damage inside the array is handled per element. The number 5 is no state and causes the
    // warning and the kept copy, while the elements around it are still loaded, including the one
    // after it.
    folder.Put("achievements/u.json",
               "{\"type\":\"onlineAchievements\",\"states\":[{\"id\":\"explorer\",\"progress\":3},"
               "{\"id\":\"undefined\",\"unlocked\":true},{\"id\":\"explorer\",\"progress\":4},5,{\"id\":\"zero\"}]}");
    ASSERT_TRUE(identity.SignIn("u", "U"));
    EXPECT_EQ(achievements.GetProgress("explorer"), 4u) << "the later element wins";
    // Reading a stored state needs no definition, but changing it does, so the same id answers
    // true here and is refused by Unlock.
    EXPECT_TRUE(achievements.IsUnlocked("undefined"));
    EXPECT_FALSE(achievements.Unlock("undefined"));
    EXPECT_EQ(log.Count("LocalStubAchievementsService::EnsureLoaded: parse '"), 1u);
    EXPECT_TRUE(folder.Exists("achievements/u.json.corrupt")) << "the damaged file is kept";
    // Any accepted change writes the whole file, so this one shows what happens to the states it
    // does not touch.
    ASSERT_TRUE(achievements.SetProgress("zero", 0));
    const std::string file = folder.Read("achievements/u.json");
    EXPECT_NE(file.find("\"undefined\""), std::string::npos) << "states without a definition are written back";
    // Still two: the stored state without a definition is kept in the file but is not reported
    // here.
    EXPECT_EQ(achievements.GetStates().size(), 2u);
}

}  // namespace
