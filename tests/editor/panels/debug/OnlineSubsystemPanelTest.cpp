// The Online window: what it shows with no provider, with a provider that
// offers nothing and over the local services; its buttons and switches
// reaching the services; the two-second snapshot; the bounds on what a
// hostile provider sends; then the window and its command in a running editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/panels/debug/OnlineSubsystemPanel.h"
#include "online/IAchievementsService.h"
#include "online/ICloudSaveService.h"
#include "online/IFriendsService.h"
#include "online/IIdentityService.h"
#include "online/ILeaderboardsService.h"
#include "online/IPartyService.h"
#include "online/ISessionService.h"
#include "online/IVoiceService.h"
#include "online/LocalOnlineProvider.h"
#include "online/OnlineSubsystemRegistry.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/online/LocalServiceFolder.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using online::CloudSaveInfo;
using online::LeaderboardEntry;
using online::LeaderboardInfo;
using online::OnlineSubsystemRegistry;

// Installs a provider for one test and never leaves the registry pointing at it.
struct Installed {
    // Only a pointer is handed over, so declare the provider before this object: it is then
    // destroyed later, after the registry has been cleared.
    explicit Installed(online::IOnlineProvider* provider) { OnlineSubsystemRegistry::Set(provider); }
    // Clears the registry and does not restore an earlier provider, so two of these must not be
    // nested.
    ~Installed() { OnlineSubsystemRegistry::Set(nullptr); }
};

// A provider offering none of the services.
class BareProvider : public online::IOnlineProvider {
public:
    // The service getters are left to the base class, and the tests below count on those answering
    // that there is no service.
    std::string GetName() const override { return "Bare"; }
    bool IsAvailable() override { return false; }
};

// Boards and slots as a misbehaving server might send them.
class ScriptedBoards : public online::ILeaderboardsService {
public:
    std::vector<LeaderboardInfo> boards;
    std::vector<LeaderboardEntry> entries;  // every board's
    uint32_t rank = 0;
    // Mutable because GetTopScores is const; it gains one entry per call, so its length also tells
    // how often the panel asked.
    mutable std::vector<uint32_t> limitsAsked;
    void DefineLeaderboard(std::string_view, std::string_view, bool) override {}
    std::vector<LeaderboardInfo> ListLeaderboards() const override { return boards; }
    bool SubmitScore(std::string_view, int64_t) override { return false; }
    std::vector<LeaderboardEntry> GetTopScores(std::string_view, uint32_t count) const override {
        limitsAsked.push_back(count);
        return entries;  // ignores the limit
    }
    std::vector<LeaderboardEntry> GetScoresAroundPlayer(std::string_view, uint32_t) const override { return {}; }
    uint32_t GetPlayerRank(std::string_view) const override { return rank; }
};

// Actions report failure and List returns the scripted slots as they are, so a limit on names or
// on their number can only come from the panel.
class ScriptedCloud : public online::ICloudSaveService {
public:
    std::vector<CloudSaveInfo> slots;
    std::vector<std::string> deleted;
    bool Upload(std::string_view, const std::vector<uint8_t>&) override { return false; }
    std::optional<std::vector<uint8_t>> Download(std::string_view) override { return std::nullopt; }
    std::vector<CloudSaveInfo> List() override { return slots; }
    std::optional<CloudSaveInfo> GetInfo(std::string_view) override { return std::nullopt; }
    bool Delete(std::string_view slot) override {
        deleted.emplace_back(slot);
        return false;
    }
};

class ScriptedProvider : public online::IOnlineProvider {
public:
    // Held by value, so the pointers given out below stay valid as long as the provider does.
    ScriptedBoards boards;
    ScriptedCloud cloud;
    std::string name = "Scripted";
    std::string GetName() const override { return name; }
    bool IsAvailable() override { return true; }
    online::ILeaderboardsService* GetLeaderboardsService() override { return &boards; }
    online::ICloudSaveService* GetCloudSaveService() override { return &cloud; }
};

// The labels must match the headers as drawn, since OpenAll clicks each one; that there are ten
// also explains the counts of one and nine "not provided" texts further down.
const char* const kHeaders[] = {"Identity", "Achievements", "Leaderboards", "Cloud Saves", "Friends",
                                "Parties",  "Matchmaking",  "Sessions",     "IAP",         "Voice"};

class OnlineFrames : public ui::test::GuiFrames {
protected:
    double now = 100.0;
    core::World world;
    // The clock is a lambda over now, so a test ages the snapshot by adding to now, without
    // waiting.
    OnlineSubsystemPanel panel{[this] { return now; }};

    void Draw() {
        Frame([&] {
            gui.Begin("Online", {0.0f, 0.0f, width, height}, 1 | 2);  // no title, as docked
            panel.Draw(world, gui);
            gui.End();
        });
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const ui::TextCmd* t : Texts()) texts.push_back(t->text);
        return texts;
    }
    bool Drawn(const std::string& text) const { return FindText(text) != nullptr; }
    size_t DrawnCount(const std::string& text) const {
        const std::vector<std::string> shown = Shown();
        return static_cast<size_t>(std::count(shown.begin(), shown.end(), text));
    }
    // Goes for the last text with the label, and ClickFirst for the first, which matters where a
    // label is drawn more than once, as Refresh is. Both run their frames through Draw.
    bool Click(const std::string& label) {
        return ClickLastText(label, [this] { Draw(); });
    }
    // Hover, press and release on the first text reading `label`, a frame each.
    bool ClickFirst(const std::string& label) {
        return ClickFirstMatching([&](const ui::TextCmd& t) { return t.text == label; }, [this] { Draw(); });
    }
    void OpenAll() {
        // Set before the first click, because an opened section pushes the headers after it
        // further down.
        height = 4000.0f;  // every section fits
        // ASSERT_TRUE ends only this helper when a header is missing; the calling test goes on.
        for (const char* header : kHeaders) ASSERT_TRUE(Click(header)) << header;
        Draw();
    }
};

TEST_F(OnlineFrames, WithoutAProviderOnlyTheTitleAndTheHintShow) {
    // The registry is shared by the whole process, so the empty state is set rather than assumed.
    OnlineSubsystemRegistry::Set(nullptr);
    Draw();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Online Subsystem",
                                                 "(no provider \xE2\x80\x94 OnlineSubsystemRegistry::Set was never called)"}));
    EXPECT_FALSE(panel.SignInTestUser());
    EXPECT_FALSE(panel.SignOut());
    panel.RefreshCaches();
    // Filled means that a refill has run, not that anything was found: without a provider it is
    // true with no boards.
    EXPECT_TRUE(panel.CachesFilled());
    EXPECT_TRUE(panel.Boards().empty());
}

TEST_F(OnlineFrames, AProviderWithoutServicesShowsNotProvidedUnderEveryHeader) {
    BareProvider bare;
    Installed installed(&bare);
    OpenAll();
    EXPECT_TRUE(Drawn("Provider: Bare  (unavailable)"));
    // One longer text and nine short ones make ten, one for each header opened.
    EXPECT_EQ(DrawnCount("not provided by this provider"), 1u);
    EXPECT_EQ(DrawnCount("not provided"), 9u);
    for (const char* absent : {"Refresh", "Delete", "Voice enabled", "Sign In as Test User", "Signed out"})
        EXPECT_FALSE(Drawn(absent)) << absent;
    EXPECT_TRUE(panel.CachesFilled()) << "the open list sections still refill once";
    EXPECT_FALSE(panel.SignInTestUser());
    EXPECT_FALSE(panel.SignOut());
}

class LocalOnlineFrames : public OnlineFrames {
protected:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // registry is cleared, then the provider goes, then its folder.
    test::LocalServiceFolder folder;
    online::LocalOnlineProvider local{folder.Root() + "/Online"};
    Installed installed{&local};
};

TEST_F(LocalOnlineFrames, SignInShowsTheTestUserAndTheListsFollowTheServices) {
    OpenAll();
    EXPECT_TRUE(Drawn("Provider: LocalStub  (available)"));
    EXPECT_TRUE(Drawn("Signed out"));
    EXPECT_TRUE(Drawn("(editor / Editor User)"));
    EXPECT_TRUE(Drawn("No leaderboards defined yet (the game defines them)."));
    EXPECT_TRUE(Drawn("No cloud saves for the signed-in user."));
    EXPECT_TRUE(Drawn("Not in a party"));
    EXPECT_TRUE(Drawn("Not in a session"));

    ASSERT_TRUE(Click("Sign In as Test User"));
    EXPECT_TRUE(local.GetIdentityService()->IsSignedIn());
    EXPECT_EQ(local.GetIdentityService()->GetLocalUser().uid, "editor");
    // The clock has not moved since the first frame, so the new text can come only from a snapshot
    // taken by the sign-in.
    Draw();
    EXPECT_TRUE(Drawn("Signed in as Editor User (editor)")) << "the forced snapshot, no waiting";

    // The game's state, then the window's refresh.
    online::ILeaderboardsService& boards = *local.GetLeaderboardsService();
    boards.DefineLeaderboard("arena", "Arena", true);
    // The empty display name makes the id the title, and without a score the board gets the "no
    // scores" line and no rank.
    boards.DefineLeaderboard("laps", "", false);
    ASSERT_TRUE(boards.SubmitScore("arena", -120));
    ASSERT_TRUE(local.GetCloudSaveService()->Upload("a", {1, 2, 3}));
    ASSERT_TRUE(local.GetCloudSaveService()->Upload("b", {1, 2, 3, 4, 5}));
    const uint64_t party = local.GetPartyService()->CreateParty();
    ASSERT_NE(party, 0u);
    online::SessionSettings settings;
    settings.gameMode = "ctf";
    const uint64_t session = local.GetSessionService()->CreateSession(settings);
    ASSERT_NE(session, 0u);
    Draw();
    EXPECT_FALSE(Drawn("Arena  (arena, highest first)")) << "the lists change only on demand";
    ASSERT_TRUE(ClickFirst("Refresh"));  // the leaderboards' button refills both lists
    // Two sources are brought up to date here: Refresh has refilled the boards and slots, while
    // the party, invite and session lines come from the snapshot, which a plain frame retakes only
    // after more than two seconds.
    now += 2.5;
    Draw();
    for (const std::string& line : {std::string("Arena  (arena, highest first)"), std::string("    1.  Editor User   -120"),
                                    std::string("    signed-in user's rank: 1"), std::string("laps  (laps, lowest first)"),
                                    std::string("    no scores"), std::string("a   3 bytes"), std::string("b   5 bytes"),
                                    "In party " + std::to_string(party) + " (1 members)", std::string("Pending invites: 0"),
                                    std::string("Public sessions: 1"),
                                    "In session " + std::to_string(session) + " (1 members)"})
        EXPECT_TRUE(Drawn(line)) << line;
    EXPECT_EQ(DrawnCount("    signed-in user's rank: 1"), 1u) << "no rank line for an empty board";

    ASSERT_TRUE(Click("Sign Out"));
    EXPECT_FALSE(local.GetIdentityService()->IsSignedIn());
    Draw();
    EXPECT_TRUE(panel.CloudSlots().empty()) << "the open lists refilled for nobody";
    EXPECT_TRUE(Drawn("Signed out"));
    EXPECT_TRUE(Drawn("No cloud saves for the signed-in user."));
}

TEST_F(LocalOnlineFrames, DeleteRemovesThatSlotAndDrawsNoFurtherSlotsThatFrame) {
    // Signed in first, because the saves belong to the signed-in user.
    ASSERT_TRUE(panel.SignInTestUser());
    online::ICloudSaveService& cloud = *local.GetCloudSaveService();
    for (const char* slot : {"first", "second", "third"}) ASSERT_TRUE(cloud.Upload(slot, {7}));
    height = 4000.0f;
    ASSERT_TRUE(Click("Cloud Saves"));
    // The uploads went straight to the service, so these three came in when the section was
    // opened.
    ASSERT_EQ(panel.CloudSlots().size(), 3u);
    // Rows are taken by position from the panel, so the test does not depend on the order in which
    // the service lists its slots.
    const std::string firstRow = panel.CloudSlots()[0].name + "   1 bytes";
    const std::string lastRow = panel.CloudSlots()[2].name + "   1 bytes";

    // Press and release on the first row's button; find the frame in which it acted.
    Draw();
    const ui::TextCmd* button = FindText("Delete");
    ASSERT_NE(button, nullptr);
    // The mouse is driven by hand because Click runs several frames, and the test has to look at
    // the very one in which the delete acted. The offsets, 3 to the right and half the text size
    // down, put the pointer inside the label.
    MoveMouse(button->position.x + 3.0f, button->position.y + button->size * 0.5f);
    Draw();
    Press();
    Draw();
    // Works whether the button acts on press or on release: three slots left after the press mean
    // that it waits for the release.
    if (panel.CloudSlots().size() == 3u) {
        Release();
        Draw();
    }
    ASSERT_EQ(panel.CloudSlots().size(), 2u);
    EXPECT_TRUE(Drawn(firstRow));
    EXPECT_FALSE(Drawn(lastRow)) << "the list stops in the frame of the delete";
    // The row is the name followed by spaces and the size, so the text up to the first space is
    // the slot name; this holds because none of the three names has a space.
    EXPECT_FALSE(cloud.GetInfo(firstRow.substr(0, firstRow.find(' '))).has_value());
    // Ends a press that is still held; the next frame then draws the shortened list in full.
    Release();
    Draw();
    EXPECT_FALSE(Drawn(firstRow));
    EXPECT_TRUE(Drawn(lastRow));
}

TEST_F(LocalOnlineFrames, VoiceSwitchesActAtOnceAndShowWithTheNextSnapshot) {
    online::IVoiceService& voice = *local.GetVoiceService();
    // A known start, so the texts below do not rest on the service's defaults.
    voice.SetEnabled(false);
    voice.SetLocalMuted(false);
    height = 4000.0f;
    ASSERT_TRUE(Click("Voice"));
    EXPECT_TRUE(Drawn("Enabled:        no"));
    EXPECT_TRUE(Drawn("Local mic muted: no"));
    EXPECT_TRUE(Drawn("Transmitting:    no"));
    EXPECT_TRUE(Drawn("Peers tracked:   0"));

    ASSERT_TRUE(Click("Voice enabled"));
    EXPECT_TRUE(voice.IsEnabled()) << "the service is told at once";
    ASSERT_TRUE(Click("Local mic muted"));
    EXPECT_TRUE(voice.IsLocalMuted());
    voice.AddPeer("p1");
    // A snapshot at most every two seconds: until then the window keeps the old one.
    now += 2.0;
    // Exactly 2.0 seconds after the snapshot is still too early, so the old texts stay; the
    // further step to 2.01 passes the limit and a new snapshot is taken.
    Draw();
    EXPECT_TRUE(Drawn("Enabled:        no"));
    EXPECT_TRUE(Drawn("Peers tracked:   0"));
    now += 0.01;
    Draw();
    EXPECT_TRUE(Drawn("Enabled:        yes"));
    EXPECT_TRUE(Drawn("Local mic muted: yes"));
    EXPECT_TRUE(Drawn("Transmitting:    no")) << "muted";
    EXPECT_TRUE(Drawn("Peers tracked:   1"));
    EXPECT_EQ(panel.Shown().voiceEnabled, true);
}

TEST_F(LocalOnlineFrames, TheSnapshotCountsWhatTheServicesHold) {
    ASSERT_TRUE(panel.SignInTestUser());
    local.GetAchievementsService()->DefineAchievement({"a1", "A1", "", 1});
    local.GetAchievementsService()->DefineAchievement({"a2", "A2", "", 1});
    ASSERT_TRUE(local.GetAchievementsService()->Unlock("a2"));
    ASSERT_TRUE(local.GetFriendsService()->AddRecentPlayer("bob", "Bob"));
    local.GetVoiceService()->SetEnabled(true);
    local.GetVoiceService()->SetLocalMuted(false);
    local.GetVoiceService()->SetMode(online::VoiceMode::OpenMic);
    // Taken straight from the services, without a frame or the two-second wait.
    const OnlineStatusSnapshot s = panel.TakeSnapshot();
    EXPECT_TRUE(s.hasProvider && s.available && s.signedIn);
    EXPECT_TRUE(s.identityProvided && s.achievementsProvided && s.leaderboardsProvided && s.cloudSavesProvided &&
                s.friendsProvided && s.partiesProvided && s.matchmakingProvided && s.sessionsProvided &&
                s.purchasesProvided && s.voiceProvided);
    EXPECT_EQ(s.userId, "editor");
    EXPECT_EQ(s.displayName, "Editor User");
    EXPECT_EQ(s.achievementDefinitions, 2u);
    EXPECT_EQ(s.achievementsUnlocked, 1u);
    EXPECT_EQ(s.recentPlayers, 1u);
    // Zero stands for no party and no session, although both services are provided.
    EXPECT_EQ(s.partyId, 0u);
    EXPECT_EQ(s.sessionId, 0u);
    EXPECT_TRUE(s.voiceEnabled && s.openMic && s.transmitting) << "open mic, enabled, not muted";
}

// Invited twice, in no party yet.
class InvitedParty : public online::IPartyService {
public:
    std::uint64_t CreateParty() override { return 0; }
    std::optional<online::Party> GetCurrentParty() const override { return std::nullopt; }
    bool LeaveParty() override { return false; }
    bool InviteToParty(std::string_view, std::string_view) override { return false; }
    // Two invites beside an empty GetCurrentParty require the snapshot to count invites even when
    // there is no party to describe.
    std::vector<online::PartyInvite> GetPendingInvites() const override { return {{7, "a", "A", "me", 1}, {9, "b", "B", "me", 2}}; }
    bool AcceptInvite(std::uint64_t) override { return false; }
    bool SendPartyMessage(std::string_view) override { return false; }
    std::vector<online::PartyMessage> GetPartyMessages(std::uint32_t) const override { return {}; }
};

class InvitedProvider : public BareProvider {
public:
    InvitedParty party;
    online::IPartyService* GetPartyService() override { return &party; }
};

// One line per field group, so a table can say what each provider leaves at zero.
std::string Describe(const OnlineStatusSnapshot& s) {
    const auto b = [](bool v) { return v ? "1" : "0"; };
    // The services digits run identity, achievements, leaderboards, cloud saves, friends, parties,
    // matchmaking, sessions, purchases, voice, so 0000010000 is a provider with parties alone. A
    // new snapshot field has to be added here and to the expected texts, or no case would notice
    // it. The lambda b returns a const char*, and the leading std::string is what makes the chain
    // of + legal.
    return std::string("provider ") + b(s.hasProvider) + " '" + s.providerName + "' " + b(s.available) + " | services " +
           b(s.identityProvided) + b(s.achievementsProvided) + b(s.leaderboardsProvided) + b(s.cloudSavesProvided) +
           b(s.friendsProvided) + b(s.partiesProvided) + b(s.matchmakingProvided) + b(s.sessionsProvided) +
           b(s.purchasesProvided) + b(s.voiceProvided) + " | user " + b(s.signedIn) + " '" + s.userId + "' '" + s.displayName +
           "' | party " + std::to_string(s.partyId) + " " + std::to_string(s.partyMembers) + " " +
           std::to_string(s.pendingInvites) + " | counts " + std::to_string(s.achievementDefinitions) + " " +
           std::to_string(s.achievementsUnlocked) + " " + std::to_string(s.recentPlayers) + " " + std::to_string(s.queuedTickets) +
           " " + std::to_string(s.publicSessions) + " " + std::to_string(s.sessionId) + " " + std::to_string(s.sessionMembers) +
           " " + std::to_string(s.catalogProducts) + " " + std::to_string(s.entitlements) + " | voice " + b(s.voiceEnabled) +
           b(s.localMicMuted) + b(s.transmitting) + b(s.openMic) + " " + std::to_string(s.voicePeers);
}

TEST_F(OnlineFrames, AServiceAProviderLacksLeavesItsFieldsAtZero) {
    test::LocalServiceFolder folder;
    online::LocalOnlineProvider local{folder.Root() + "/Online"};
    BareProvider bare;
    InvitedProvider invited;
    struct Case {
        const char* what;
        online::IOnlineProvider* provider;
        std::string expected;
    };
    // Nine counts, four voice flags and the number of voice peers, in the order Describe writes
    // them.
    const std::string zeros = " | counts 0 0 0 0 0 0 0 0 0 | voice 0000 0";
    const Case cases[] = {
        {"no provider", nullptr, "provider 0 '' 0 | services 0000000000 | user 0 '' '' | party 0 0 0" + zeros},
        {"no identity service", &bare, "provider 1 'Bare' 0 | services 0000000000 | user 0 '' '' | party 0 0 0" + zeros},
        {"invited, in no party", &invited, "provider 1 'Bare' 0 | services 0000010000 | user 0 '' '' | party 0 0 2" + zeros},
        // Signed out: the services are there, the user texts stay empty.
        {"signed out", &local, "provider 1 'LocalStub' 1 | services 1111111111 | user 0 '' '' | party 0 0 0" + zeros},
    };
    for (const Case& c : cases) {
        // Lives for one round of the loop, so the registry is empty again before the next provider
        // goes in.
        Installed installed(c.provider);
        EXPECT_EQ(Describe(panel.TakeSnapshot()), c.expected) << c.what;
    }
}

TEST_F(OnlineFrames, NamesFallBackAndWhatAProviderSendsIsBounded) {
    ScriptedProvider scripted;
    scripted.name = std::string(100000, 'N');
    const std::string huge(100000, 'x');
    scripted.boards.boards = {{"untitled", "", true}, {"timed", "Time Trial", false}};
    for (int i = 0; i < 15; ++i) scripted.boards.entries.push_back({"u" + std::to_string(i), i == 0 ? "" : "P" + std::to_string(i), 1000 - i, 0});
    scripted.boards.entries[1].displayName = huge;
    // One byte over the limit is the shortest name that must go. It is dropped and not cut, since
    // a shortened name would no longer identify the slot to delete.
    scripted.cloud.slots = {{std::string(OnlineSubsystemPanel::kMaxSlotNameBytes + 1, 's'), 0, 9, ""}, {"keep", 0, 4, huge}};
    Installed installed(&scripted);
    height = 4000.0f;
    ASSERT_TRUE(Click("Leaderboards"));

    EXPECT_TRUE(Drawn("untitled  (untitled, highest first)")) << "an empty display name: titled by the id";
    EXPECT_TRUE(Drawn("Time Trial  (timed, lowest first)"));
    // Twice, because both boards return the same entries.
    EXPECT_EQ(DrawnCount("    1.  u0   1000"), 2u) << "an empty entry name: the user id";
    EXPECT_EQ(DrawnCount("    10.  P9   991"), 2u);
    EXPECT_FALSE(Drawn("    11.  P10   990")) << "at most ten entries, whatever the service sent";
    ASSERT_EQ(panel.Boards().size(), 2u);
    EXPECT_EQ(panel.Boards()[0].entries.size(), OnlineSubsystemPanel::kEntriesPerBoard);
    EXPECT_EQ(panel.Boards()[0].entries[1].displayName.size(), OnlineSubsystemPanel::kKeptTextBytes);
    // One request for ten entries per board: the several frames drawn by the click caused a single
    // refill.
    EXPECT_EQ(scripted.boards.limitsAsked, (std::vector<uint32_t>{10, 10}));
    EXPECT_FALSE(Drawn("    signed-in user's rank: 0")) << "rank 0: no line";
    EXPECT_EQ(panel.Shown().providerName.size(), OnlineSubsystemPanel::kKeptTextBytes);
    // A line can join two kept texts, such as a title and an id, so the bound is twice the length
    // kept for one.
    for (const std::string& shown : Shown()) EXPECT_LE(shown.size(), 2 * OnlineSubsystemPanel::kKeptTextBytes);

    // The Cloud Saves section was not opened in this test: opening Leaderboards filled both lists.
    ASSERT_EQ(panel.CloudSlots().size(), 1u) << "a name too long to delete by is left out";
    EXPECT_EQ(panel.CloudSlots()[0].name, "keep");

    // Many boards and slots: only as many as the window keeps.
    scripted.boards.boards.assign(1000, {"b", "B", true});
    scripted.cloud.slots.assign(1000, {"s", 0, 1, ""});
    ASSERT_TRUE(Click("Refresh"));
    // The thousand boards share one id, yet the list reaches its limit: entries are counted, not
    // merged by id.
    EXPECT_EQ(panel.Boards().size(), OnlineSubsystemPanel::kMaxBoards);
    EXPECT_EQ(panel.CloudSlots().size(), OnlineSubsystemPanel::kMaxSlots);
}

// The window in a running editor, driven through its command.
class OnlineWindow : public frames::EditorFrames {
protected:
    test::LocalServiceFolder folder;
    std::unique_ptr<online::LocalOnlineProvider> local = std::make_unique<online::LocalOnlineProvider>(folder.Root());
    // Runs before the members are destroyed, so the registry lets go of local while it still
    // exists, and before the editor is taken down.
    void TearDown() override {
        OnlineSubsystemRegistry::Set(nullptr);
        EditorFrames::TearDown();
    }
};

TEST_F(OnlineWindow, TheCommandDrivesTheProviderAndTheWindowShowsIt) {
    using frames::Console;
    // Nothing is installed yet; status and signin word the missing provider differently.
    EXPECT_EQ(Console("editor.online status"), "no provider");
    EXPECT_EQ(Console("editor.online signin"), "no online provider");
    OnlineSubsystemRegistry::Set(local.get());
    // The status reply is the window's snapshot too, so no two-second wait.
    EXPECT_TRUE(Console("editor.online status").starts_with("provider LocalStub (available), signed out"));
    EXPECT_EQ(Console("editor.panel Online"), "shown Online");
    Step();
    EXPECT_NE(FindText("Online Subsystem"), nullptr);
    EXPECT_NE(FindText("Provider: LocalStub  (available)"), nullptr);

    EXPECT_EQ(Console("editor.online signin"), "signed in as Editor User (editor)");
    EXPECT_TRUE(local->GetIdentityService()->IsSignedIn());
    ASSERT_TRUE(ClickLastText("Identity", [this] { Step(); }));
    EXPECT_NE(FindText("Signed in as Editor User (editor)"), nullptr);

    local->GetLeaderboardsService()->DefineLeaderboard("arena", "Arena", true);
    ASSERT_TRUE(local->GetLeaderboardsService()->SubmitScore("arena", 42));
    ASSERT_TRUE(local->GetCloudSaveService()->Upload("slot1", {1, 2}));
    // The score and the upload went straight to the services, so the refresh comes before boards
    // and slots are read.
    EXPECT_EQ(Console("editor.online refresh"), "1 leaderboards, 1 cloud saves");
    EXPECT_EQ(Console("editor.online boards"), "Arena (arena): 1. Editor User 42 (rank 1)");
    EXPECT_EQ(Console("editor.online slots"), "slot1 2 bytes");

    struct Case {
        const char* line;
        const char* reply;
    };
    // The lines run in this order on one provider: slot1 is deleted while the user is still signed
    // in, and signout comes last. A missing slot name gets its own usage line, an unknown word or
    // switch value the full one.
    for (const Case& c : std::vector<Case>{
             {"editor.online delete nope", "cloud save nope not deleted"},
             {"editor.online delete slot1", "deleted cloud save slot1, 0 left"},
             {"editor.online delete", "usage: editor.online delete <slot>"},
             {"editor.online voice on", "voice chat enabled"},
             {"editor.online mute on", "local mic muted"},
             {"editor.online voice maybe", "usage: editor.online status | signin | signout | refresh | boards | slots | "
                                           "delete <slot> | voice on|off | mute on|off"},
             {"editor.online bogus", "usage: editor.online status | signin | signout | refresh | boards | slots | "
                                     "delete <slot> | voice on|off | mute on|off"},
             {"editor.online signout", "signed out"}}) {
        EXPECT_EQ(Console(c.line), c.reply) << c.line;
    }
    // Asked of the services themselves, so a command that only words its reply well does not pass.
    EXPECT_FALSE(local->GetCloudSaveService()->GetInfo("slot1").has_value());
    EXPECT_TRUE(local->GetVoiceService()->IsEnabled());
    EXPECT_TRUE(local->GetVoiceService()->IsLocalMuted());
    EXPECT_FALSE(local->GetIdentityService()->IsSignedIn());
    const std::string status = Console("editor.online status");
    EXPECT_TRUE(status.starts_with("provider LocalStub (available), signed out")) << status;
    // The voice and mute switches outlast the sign-out.
    EXPECT_TRUE(status.ends_with(", voice on, mic muted")) << status;
    Step();
    EXPECT_NE(FindText("Signed out"), nullptr);
}

}  // namespace
}  // namespace zorv::editor
