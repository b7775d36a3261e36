// The "online" command's service words over the local provider, and over a
// provider that offers no services.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "app/online/OnlineCommand.h"
#include "core/ConsoleSystem.h"
#include "online/IMatchmakingService.h"
#include "online/IOnlineProvider.h"
#include "online/LocalOnlineProvider.h"
#include "online/OnlineSubsystemRegistry.h"

namespace {

using zorv::online::OnlineSubsystemRegistry;

// Unlike a test that starts without a provider, these tests find one registered already, with
// nobody signed in. Each test gets a new provider over a new folder, so ids such as party 1 or
// ticket-1 start afresh.
class OnlineServiceWords : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() /
               ("zorv_onlinewords_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        provider = std::make_unique<zorv::online::LocalOnlineProvider>(root.string());
        OnlineSubsystemRegistry::Set(provider.get());
        zorv::app::RegisterOnlineCommand();
    }
    void TearDown() override {
        // The registry must let go of the pointer before reset destroys the provider, and the
        // folder is removed only after that.
        OnlineSubsystemRegistry::Set(nullptr);
        provider.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string Run(const std::string& line) { return zorv::core::ConsoleSystem::Instance().Execute(line); }
    // Rows run in order against the same provider, so a row may depend on what earlier ones did.
    // EXPECT_EQ lets the run go on after a mismatch, which means one wrong reply can cause more
    // further down: look at the first failure first.
    void RunAll(const std::vector<std::pair<std::string, std::string>>& cases) {
        for (const auto& [line, reply] : cases) EXPECT_EQ(Run(line), reply) << line;
    }

    std::filesystem::path root;
    std::unique_ptr<zorv::online::LocalOnlineProvider> provider;
};

// Nobody signs in here. The first eight rows are well formed and refused for the state they meet,
// the next six give a usage line, and the last six name the word that could not be read.
TEST_F(OnlineServiceWords, SignedOutWordsAreRefusedAndMissingArgumentsGiveTheUsage) {
    // Wrong arguments are reported although nobody is signed in, so they are checked ahead of the
    // sign-in. Presence names are case-sensitive: Busy is understood and then refused, while busy
    // gives the usage. Numbers must be whole and fit 32 unsigned bits where a range is printed.
    // Players and max start at 1, so 0 is refused, while the count of lb.top may be 0.
    RunAll({
        {"online lb.submit arena 5", "submit failed (signed in? leaderboard defined?)"},
        {"online cloud.upload s x", "upload failed (signed in?)"},
        {"online presence Busy", "set-presence failed (signed in?)"},
        {"online friend.add bob", "add-friend failed (signed in? already a friend?)"},
        {"online party.create", "create-party failed (signed in? in a party?)"},
        {"online session.create", "create-session failed (signed in? in a session?)"},
        {"online mm.queue ctf 2", "queue failed (signed in? already queued?)"},
        {"online iap.buy gems", "purchase failed (signed in? registered? owned?)"},
        {"online lb.submit arena", "usage: online lb.submit <id> <score>"},
        {"online cloud.download", "usage: online cloud.download <slot>"},
        {"online iap.register gems", "usage: online iap.register <id> <durable|consumable> [title]"},
        {"online voice.peer.flag1 p", "usage: online voice.peer.flag1 <id> on|off"},
        {"online voice.mode", "usage: online voice.mode ptt|open"},
        {"online presence busy", "usage: online presence [Offline|Online|Away|Busy|InGame]"},
        {"online lb.submit arena 1e3", "lb.submit: score '1e3' is not a whole number"},
        {"online mm.queue ctf 0", "mm.queue: players '0' is not a whole number in [1, 4294967295]"},
        {"online session.create max=two", "session.create: max 'two' is not a whole number in [1, 4294967295]"},
        {"online session.create ctf", "session settings are key=value words, not 'ctf'"},
        {"online iap.register gems rare", "product type is durable or consumable, not 'rare'"},
        {"online lb.top arena -1", "lb.top: count '-1' is not a whole number in [0, 4294967295]"},
    });
}

// Two users take turns on one provider. What bob sets up (presence, score, party, invite, session)
// stays when alice signs in, which is how one console can play both sides. The board is ascending,
// so lower is better: against bob's 40, alice's 55 ranks second and her later 30 ranks first.
TEST_F(OnlineServiceWords, EachServiceAnswersForTheSignedInUser) {
    // The session is invite-only, so find lists nothing, yet joining by id works and fills it to
    // 2/2. Bob created it, so alice may leave but not end it. Text arguments are split into words
    // and joined by single spaces: the double space in the party message becomes one, and "one
    // two" is 3 + 1 + 3 = 7 bytes. A durable product can be bought once and not consumed, so sword
    // stays at x1.
    RunAll({
        {"online signin bob Bob", "signed in as Bob (bob)"},
        {"online presence InGame", "presence set to InGame"},
        {"online lb.define arena asc", "leaderboard arena defined (ascending)"},
        {"online lb.submit arena 40", "score 40 submitted to arena (rank 1)"},
        {"online party.create", "party 1 created"},
        {"online party.invite alice Alice", "invited alice"},
        {"online session.create mode=ctf max=2 visibility=inviteOnly", "session 1 created"},
        {"online signin alice Alice", "signed in as Alice (alice)"},
        {"online presence.of bob", "presence of bob: InGame"},
        {"online presence", "presence: Offline"},
        {"online lb.submit arena 55", "score 55 submitted to arena (rank 2)"},
        {"online lb.submit arena 30", "score 30 submitted to arena (rank 1)"},
        {"online lb.top arena 1", "top of arena:\n  1. Alice (alice): 30\n"},
        {"online lb.around arena 0", "around the player on arena:\n  1. Alice (alice): 30\n"},
        {"online lb.rank arena", "rank on arena: 1"},
        {"online lb.rank nowhere", "no rank on nowhere (signed in? scored?)"},
        {"online lb.list", "leaderboards:\n  arena: arena (ascending)\n"},
        {"online party.invites", "invites:\n  party 1 from Bob (bob)\n"},
        {"online party.accept 1", "joined party 1"},
        {"online party.say gg  all", "message sent"},
        {"online party.messages 1", "messages:\n  Alice: gg all\n"},
        {"online party", "party 1:\n  Bob (bob) [leader]\n  Alice (alice)\n"},
        {"online session.find", "sessions:\n"},
        {"online session.join 1", "joined session 1"},
        {"online session", "session 1: ctf, 2/2 players, invite-only"},
        {"online session.update mode=ctf max=1", "update-session failed (host? room for the members?)"},
        {"online session.end", "end-session failed (host?)"},
        {"online session.leave", "left the session"},
        {"online friend.add bob Bob B", "friend added: Bob B (bob)"},
        {"online friend.list", "friends:\n  Bob B (bob)\n"},
        {"online friend.remove bob", "friend removed: bob"},
        {"online recent.add carol", "recent player added: carol (carol)"},
        {"online recent.clear", "recent players cleared"},
        {"online recent.list", "recent players:\n"},
        {"online cloud.upload slot one two", "uploaded slot (7 bytes)"},
        {"online cloud.download slot", "downloaded slot (7 bytes): one two"},
        {"online cloud.info nope", "no cloud save nope (signed in?)"},
        {"online cloud.delete slot", "deleted slot"},
        {"online cloud.delete slot", "delete failed (signed in? saved?)"},
        {"online iap.register sword durable Big Sword", "registered sword (durable)"},
        {"online iap.catalog", "catalog:\n  sword (durable): Big Sword\n"},
        {"online iap.buy sword", "purchased sword: tx-1"},
        {"online iap.buy sword", "purchase failed (signed in? registered? owned?)"},
        {"online iap.consume sword 1", "consume failed (signed in? consumable? enough held?)"},
        {"online iap.has sword", "sword: owned"},
        {"online iap.entitlements", "entitlements:\n  sword x1\n"},
    });
}

TEST_F(OnlineServiceWords, MatchmakingFormsMatchesForTheListener) {
    // The callback writes here through a reference, so this vector has to be alive whenever
    // mm.process runs.
    std::vector<std::string> formed;
    // Keeps the match id and the first player of each match. at(0) throws if a match has no
    // players, where an index would be undefined behaviour.
    provider->GetMatchmakingService()->SetMatchFoundCallback(
        [&formed](const zorv::online::Match& m) { formed.push_back(m.matchId + ":" + m.playerUids.at(0)); });
    // One ticket cannot fill a duel for 2, so the first mm.process forms nothing. Signing in as b
    // leaves a's ticket queued, and with both present the second call forms one match. That uses
    // up the tickets, which is why ticket-2 can no longer be cancelled.
    RunAll({
        {"online signin a", "signed in as Developer (a)"},
        {"online mm.queue duel 2", "queued ticket-1"},
        {"online mm.queue duel 2", "queue failed (signed in? already queued?)"},
        {"online mm.process", "matches formed: 0"},
        {"online signin b B", "signed in as B (b)"},
        {"online mm.queue duel 2", "queued ticket-2"},
        {"online mm.tickets", "tickets:\n  ticket-1: Developer (a) duel for 2\n  ticket-2: B (b) duel for 2\n"},
        {"online mm.process", "matches formed: 1"},
        {"online mm.cancel ticket-2", "no ticket ticket-2"},
    });
    // Comparing the whole vector also proves that the callback ran exactly once. Player a queued
    // first and comes first in the match.
    EXPECT_EQ(formed, std::vector<std::string>{"match-1:a"});
}

// No sign-in is needed for these words. In push-to-talk mode, enabling voice is not enough to
// transmit: the key must be held as well, and muting the mic silences it even while the key stays
// held. Peer flags can be set only on a tracked peer. They start off, so after flag2 is switched
// on, flag1 still reads off.
TEST_F(OnlineServiceWords, VoiceStateFollowsTheSwitches) {
    RunAll({
        {"online voice", "voice: disabled, PushToTalk, mic live, push-to-talk released, silent, 0 peers"},
        {"online voice.enable on", "voice: enabled, PushToTalk, mic live, push-to-talk released, silent, 0 peers"},
        {"online voice.ptt on", "voice: enabled, PushToTalk, mic live, push-to-talk held, transmitting, 0 peers"},
        {"online voice.mute on", "voice: enabled, PushToTalk, mic muted, push-to-talk held, silent, 0 peers"},
        {"online voice.mute maybe", "usage: online voice.mute on|off"},
        {"online voice.peer.flag2 p1 on", "no voice peer p1"},
        {"online voice.peer.add p1", "voice peer p1 tracked"},
        {"online voice.peer.flag2 p1 on", "flag2 of p1 = on"},
        {"online voice.peers", "voice peers:\n  p1 flag1=off flag2=on\n"},
        {"online voice.peer.remove p1", "voice peer p1 dropped"},
        {"online voice.peers", "voice peers:\n"},
    });
}

TEST_F(OnlineServiceWords, LongListsAreCappedInTheReply) {
    Run("online signin a");
    // 105 players are five more than the 100 that one reply lists.
    for (int i = 0; i < 105; ++i) Run("online recent.add p" + std::to_string(i));
    const std::string reply = Run("online recent.list");
    EXPECT_NE(reply.find("  ... and 5 more\n"), std::string::npos);
    // One heading, 100 players and the "5 more" line make 102 line ends.
    EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 102);
    // The newest player is listed first, so p104, the last one added, must stand right after the
    // heading and its indent, at position 18.
    EXPECT_EQ(Run("online recent.list 2").find("p104"), std::string("recent players:\n  ").size());
}

TEST_F(OnlineServiceWords, HelpListsEveryWord) {
    const std::string help = Run("online help");
    // Each text includes the indent before the word and the line end after its arguments, so a
    // changed argument list fails as well as a missing word.
    for (const char* word : {"  ach.progress <id> <n>\n", "  lb.submit <id> <score>\n", "  cloud.upload <slot> [text]\n",
                             "  session.join <session id>\n", "  voice.peer.flag1 <id> on|off\n", "  iap.refresh\n"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// A provider that offers none of the services.
class BareProvider final : public zorv::online::IOnlineProvider {
public:
    // Only the name and the availability are overridden. The service getters stay as the interface
    // has them, and the command reports each of those services as missing.
    std::string GetName() const override { return "Bare"; }
    bool IsAvailable() override { return false; }
};

// Every reply names the first service the word could not get. friend.list stops at the identity
// service, before friends, while presence asks for friends first. The provider also says it is
// unavailable, yet the replies still name the service.
TEST_F(OnlineServiceWords, MissingServicesAreNamed) {
    BareProvider bare;
    // Takes the place of the fixture's provider, which stays alive meanwhile.
    OnlineSubsystemRegistry::Set(&bare);
    RunAll({
        {"online friend.list", "no identity service"},
        {"online presence", "no friends service"},
        {"online lb.list", "no leaderboards service"},
        {"online cloud.list", "no cloud-save service"},
        {"online party", "no party service"},
        {"online session", "no session service"},
        {"online mm.tickets", "no matchmaking service"},
        {"online iap.catalog", "no purchases service"},
        {"online voice.enable on", "no voice service"},
    });
    // bare is a local object and is destroyed before TearDown runs, so the registry must stop
    // pointing at it here.
    OnlineSubsystemRegistry::Set(provider.get());
}

}  // namespace
