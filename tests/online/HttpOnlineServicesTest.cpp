// Every service of the HTTP provider against a local back end: the request
// each operation sends (method, target, body), how the answer is read, and
// the operations that must send nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/Sha256.h"
#include "online/HttpOnlineProvider.h"
#include "online/IAchievementsService.h"
#include "online/ICloudSaveService.h"
#include "online/IFriendsService.h"
#include "online/IIapService.h"
#include "online/IIdentityService.h"
#include "online/ILeaderboardsService.h"
#include "online/IMatchmakingService.h"
#include "online/IPartyService.h"
#include "online/ISessionService.h"
#include "online/IVoiceService.h"
#include "tests/online/FakeOnlineServer.h"

namespace {

using namespace zorv::online;
using zorv::test::FakeOnlineServer;
using zorv::test::FakeReply;
using zorv::test::SeenRequest;

std::string B(bool value) { return value ? "true" : "false"; }

// Keeps a missing result apart from an empty one: "none" against "[]".
std::string Bytes(const std::optional<std::vector<std::uint8_t>>& data) {
    return data ? "[" + std::string(data->begin(), data->end()) + "]" : "none";
}

// A back end with a provider connected to it, brought to the state the cases start from: signed in
// or not, one achievement and two products registered, and an empty request record.
struct Fixture {
    // Declared before the provider, so it is built first, when its address is needed, and
    // destroyed last, after the provider is gone.
    FakeOnlineServer server;
    std::unique_ptr<HttpOnlineProvider> provider;

    explicit Fixture(bool signIn) {
        HttpOnlineProviderConfig config;
        config.url = server.Url();
        provider = std::make_unique<HttpOnlineProvider>(config);
        // ASSERT_TRUE cannot be used in a constructor because it returns a value-less return from
        // the function, so a failed sign-in is reported and construction goes on.
        if (signIn) EXPECT_TRUE(provider->GetIdentityService()->SignIn("alice", "Alice"));
        // The cases depend on these ids: "explorer" with its maximum of 1000, "gold" as a product
        // that can be consumed, and "skin" as one that cannot.
        provider->GetAchievementsService()->DefineAchievement({"explorer", "World Explorer", "", 1000});
        provider->GetIapService()->RegisterProduct({"gold", "", "", "", IapProductType::Consumable});
        provider->GetIapService()->RegisterProduct({"skin", "", "", "", IapProductType::Durable});
        // Drops the sign-in from the record, so that the first request seen is the one the tested
        // operation sent.
        server.ClearRequests();
    }
};

// One row of the table: the operation to run, the reply it gets, and what must have been sent and
// returned. Results are turned into text so that operations with different return types fit the
// same row.
struct ServiceCase {
    const char* name;
    // Serves twice, as the key the reply is queued under and as the expected method and target. An
    // operation that sends anything else gets a 404 and also fails the comparison.
    std::string request;  // "METHOD target" sent and answered
    FakeReply reply;
    std::function<std::string(IOnlineProvider&)> run;
    // Empty for the GET and DELETE rows. A POST without arguments sends "{}" instead.
    std::string body;    // the request body sent
    std::string result;  // what the operation returned, as text
};

// An exclamation mark shows a user that is not valid. In the GetFriends case the empty object {}
// still becomes a valid user with empty fields, which gives ":;" after "bob:Bob;".
std::string Users(const std::vector<OnlineUser>& users) {
    std::string out;
    for (const OnlineUser& u : users) out += u.uid + ":" + u.displayName + (u.valid ? ";" : "!;");
    return out;
}

std::string Entries(const std::vector<LeaderboardEntry>& entries) {
    std::string out;
    for (const LeaderboardEntry& e : entries) out += e.uid + ":" + std::to_string(e.score) + ";";
    return out;
}

// Writes id, mode/map, player limit, visibility, custom settings and members, with a star after
// the host. An empty mode and map leave just the slash, as in "5 / max 4 public".
std::string SessionText(const std::optional<Session>& s) {
    if (!s) return "none";
    std::string out = std::to_string(s->id) + " " + s->settings.gameMode + "/" + s->settings.mapName + " max " +
                      std::to_string(s->settings.maxPlayers) +
                      (s->settings.visibility == SessionVisibility::InviteOnly ? " invite" : " public");
    for (const auto& [k, v] : s->settings.customSettings) out += " " + k + "=" + v;
    for (const SessionMember& m : s->members) out += " " + m.uid + (m.isHost ? "*" : "");
    return out;
}

// These values must match kSessionBody field by field; a change in one needs the same change in
// the other.
SessionSettings CtfSettings() {
    SessionSettings settings;
    settings.gameMode = "ctf";
    settings.mapName = "Dunes";
    settings.maxPlayers = 8;
    settings.visibility = SessionVisibility::InviteOnly;
    settings.customSettings["time"] = "10";
    return settings;
}

// The keys stand in alphabetical order at both levels because the request body is compared as
// exact text. The visibility goes out as a word, not as a number.
const std::string kSessionBody =
    R"({"settings":{"customSettings":{"time":"10"},"gameMode":"ctf","mapName":"Dunes","maxPlayers":8,"visibility":"InviteOnly"}})";

// Some rules show only across several rows. Words must match exactly: the presence "busy" reads as
// Offline and the visibility "inviteonly" as public. A presence value outside the enum is sent as
// "Offline". Ids are percent-encoded before they enter a path, so "a /b" becomes "a%20%2Fb" and
// its slash cannot split the path.
std::vector<ServiceCase> Cases() {
    // Used for two downloads: the body "abc" matches this hash, while "abd", of the same length
    // but with another last byte, must be thrown away.
    const std::string threeBytesHash = zorv::core::Sha256::ToHex(zorv::core::Sha256::Hash(std::string_view("abc")));
    // Among the first rows, RemoveFriend takes 204 as success but 202 as failure, since an
    // accepted request is not yet a completed one. Unlock is content with a 200 that has no body
    // at all. SetProgress sends 5000 unchanged although the maximum is 1000, so limiting the value
    // is left to the server.
    return {
        // Identity.
        {"GetFriends", "GET /v1/identity/friends", {200, R"({"friends":[{"uid":"bob","displayName":"Bob"},{}]})", {}},
         [](IOnlineProvider& p) { return Users(p.GetIdentityService()->GetFriends()); }, "", "bob:Bob;:;"},
        {"AddFriend", "POST /v1/identity/friends", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetIdentityService()->AddFriend("bob", "Bob")); },
         R"({"displayName":"Bob","uid":"bob"})", "true"},
        {"RemoveFriend", "DELETE /v1/identity/friends/b%2Fo%20b", {204, "", {}},
         [](IOnlineProvider& p) { return B(p.GetIdentityService()->RemoveFriend("b/o b")); }, "", "true"},
        {"RemoveFriendAccepted", "DELETE /v1/identity/friends/bob", {202, "", {}},
         [](IOnlineProvider& p) { return B(p.GetIdentityService()->RemoveFriend("bob")); }, "", "false"},
        // Achievements.
        {"Unlock", "POST /v1/achievements/unlock", {200, "", {}},
         [](IOnlineProvider& p) { return B(p.GetAchievementsService()->Unlock("explorer")); },
         R"({"id":"explorer","maxProgress":1000})", "true"},
        {"SetProgressUnclamped", "POST /v1/achievements/progress", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetAchievementsService()->SetProgress("explorer", 5000)); },
         R"({"id":"explorer","maxProgress":1000,"progress":5000})", "true"},
        {"GetStates", "GET /v1/achievements/state",
         {200, R"({"states":[{"id":"zzz","progress":4},{"id":"explorer","progress":7},{"id":"explorer","progress":9,"unlocked":true}]})", {}},
         [](IOnlineProvider& p) {
             // The definitions decide which states come back. "zzz" is not defined here and is
             // dropped, "alpha" is absent from the answer and gets progress 0, and of the two
             // "explorer" entries the later one wins, with 9 and unlocked. "alpha" comes first
             // although it was defined last.
             p.GetAchievementsService()->DefineAchievement({"alpha", "Alpha", "", 1});
             std::string out;
             for (const AchievementState& s : p.GetAchievementsService()->GetStates())
                 out += s.id + ":" + std::to_string(s.progress) + (s.unlocked ? "U;" : ";");
             return out;
         },
         "", "alpha:0;explorer:9U;"},
        // Leaderboards.
        {"DefineLeaderboard", "POST /v1/leaderboards/define", {200, "{}", {}},
         [](IOnlineProvider& p) {
             p.GetLeaderboardsService()->DefineLeaderboard("hi", "High", false);
             // The outcome is not looked at, so this fixed text stands in for it and the row
             // checks only the request.
             return std::string("-");
         },
         R"({"descending":false,"displayName":"High","id":"hi"})", "-"},
        {"ListLeaderboards", "GET /v1/leaderboards", {200, R"({"boards":[{"id":"hi","displayName":"High"}]})", {}},
         [](IOnlineProvider& p) {
             const auto boards = p.GetLeaderboardsService()->ListLeaderboards();
             // The answer does not say how the board is sorted, and a missing "descending" reads
             // as true. Any count other than one gives "?", which no row expects, and keeps the
             // index off an empty list.
             return boards.size() == 1 ? boards[0].id + (boards[0].descending ? " desc" : " asc") : "?";
         },
         "", "hi desc"},
        {"SubmitScoreEncoded", "POST /v1/leaderboards/a%20%2Fb/scores", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetLeaderboardsService()->SubmitScore("a /b", -5)); }, R"({"score":-5})",
         "true"},
        {"GetTopScores", "GET /v1/leaderboards/hi/top?n=10",
         {200, R"({"entries":[{"uid":"c","score":30},{"uid":"a","score":-9000000000}]})", {}},
         [](IOnlineProvider& p) { return Entries(p.GetLeaderboardsService()->GetTopScores("hi", 10)); }, "",
         "c:30;a:-9000000000;"},
        {"GetScoresAroundPlayer", "GET /v1/leaderboards/hi/around?count=0", {200, R"({"entries":[{"uid":"a"}]})", {}},
         [](IOnlineProvider& p) { return Entries(p.GetLeaderboardsService()->GetScoresAroundPlayer("hi", 0)); }, "",
         "a:0;"},
        {"GetPlayerRank", "GET /v1/leaderboards/hi/rank", {200, R"({"rank":7})", {}},
         [](IOnlineProvider& p) { return std::to_string(p.GetLeaderboardsService()->GetPlayerRank("hi")); }, "", "7"},
        // Cloud saves.
        {"Upload", "PUT /v1/cloud/slot%201", {201, "", {}},
         [](IOnlineProvider& p) { return B(p.GetCloudSaveService()->Upload("slot 1", {'a', 'b', 'c'})); }, "abc",
         "true"},
        {"DownloadEmpty", "GET /v1/cloud/s", {200, "", {}},
         [](IOnlineProvider& p) { return Bytes(p.GetCloudSaveService()->Download("s")); }, "", "[]"},
        {"DownloadWithMatchingHash", "GET /v1/cloud/s", {200, "abc", {{"X-Zorv-Content-Hash", threeBytesHash}}},
         [](IOnlineProvider& p) { return Bytes(p.GetCloudSaveService()->Download("s")); }, "", "[abc]"},
        {"DownloadWithWrongHash", "GET /v1/cloud/s", {200, "abd", {{"X-Zorv-Content-Hash", threeBytesHash}}},
         [](IOnlineProvider& p) { return Bytes(p.GetCloudSaveService()->Download("s")); }, "", "none"},
        {"Download204", "GET /v1/cloud/s", {204, "", {}},
         [](IOnlineProvider& p) { return Bytes(p.GetCloudSaveService()->Download("s")); }, "", "none"},
        {"List", "GET /v1/cloud", {200, R"({"slots":[{"name":"a","sizeBytes":3,"contentHash":"ff"}]})", {}},
         [](IOnlineProvider& p) {
             // All three fields of the slot are printed, so a field that is not read shows up as a
             // different text.
             const auto slots = p.GetCloudSaveService()->List();
             return slots.size() == 1 ? slots[0].name + " " + std::to_string(slots[0].sizeBytes) + " " +
                                            slots[0].contentHash
                                      : "?";
         },
         "", "a 3 ff"},
        {"GetInfo204", "GET /v1/cloud/s/info", {204, "", {}},
         [](IOnlineProvider& p) {
             // A 204 gives an info object with default values here, hence "[]0", whereas Download
             // turns a 204 into no result.
             const auto info = p.GetCloudSaveService()->GetInfo("s");
             return info ? "[" + info->name + "]" + std::to_string(info->timestamp) : "none";
         },
         "", "[]0"},
        {"Delete", "DELETE /v1/cloud/s", {200, "", {}},
         [](IOnlineProvider& p) { return B(p.GetCloudSaveService()->Delete("s")); }, "", "true"},
        {"DeleteServerError", "DELETE /v1/cloud/s", {500, "", {}},
         [](IOnlineProvider& p) { return B(p.GetCloudSaveService()->Delete("s")); }, "", "false"},
        // Friends and presence.
        {"SetPresence", "POST /v1/presence", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetFriendsService()->SetPresence(Presence::InGame)); },
         R"({"state":"InGame"})", "true"},
        {"SetPresenceOutOfRange", "POST /v1/presence", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetFriendsService()->SetPresence(static_cast<Presence>(9))); },
         R"({"state":"Offline"})", "true"},
        {"GetPresence", "GET /v1/presence/me", {200, R"({"state":"Busy"})", {}},
         [](IOnlineProvider& p) { return std::string(PresenceToString(p.GetFriendsService()->GetPresence())); }, "",
         "Busy"},
        {"GetPresenceUnknownWord", "GET /v1/presence/me", {200, R"({"state":"busy"})", {}},
         [](IOnlineProvider& p) { return std::string(PresenceToString(p.GetFriendsService()->GetPresence())); }, "",
         "Offline"},
        {"GetPresenceOf", "GET /v1/presence/u%201", {200, R"({"state":"Away"})", {}},
         [](IOnlineProvider& p) { return std::string(PresenceToString(p.GetFriendsService()->GetPresenceOf("u 1"))); },
         "", "Away"},
        {"AddRecentPlayer", "POST /v1/recent-players", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetFriendsService()->AddRecentPlayer("bob", "Bob")); },
         R"({"displayName":"Bob","uid":"bob"})", "true"},
        {"GetRecentPlayers", "GET /v1/recent-players?limit=0", {200, R"({"players":[{"uid":"bob","lastSeen":5}]})", {}},
         [](IOnlineProvider& p) {
             // A limit of 0 is sent like any other, and the player in the answer is returned
             // rather than cut off locally.
             const auto players = p.GetFriendsService()->GetRecentPlayers(0);
             return players.size() == 1 ? players[0].uid + "@" + std::to_string(players[0].lastSeen) : "?";
         },
         "", "bob@5"},
        {"ClearRecentPlayers", "DELETE /v1/recent-players", {204, "", {}},
         [](IOnlineProvider& p) { return B(p.GetFriendsService()->ClearRecentPlayers()); }, "", "true"},
        // Parties.
        {"CreateParty", "POST /v1/parties", {200, R"({"id":9})", {}},
         [](IOnlineProvider& p) { return std::to_string(p.GetPartyService()->CreateParty()); }, "{}", "9"},
        {"GetCurrentParty204", "GET /v1/parties/current", {204, "", {}},
         [](IOnlineProvider& p) {
             // A 204 yields a party with id 0 and no members, not an empty optional, so callers
             // have to look at the id to tell whether there is a party.
             const auto party = p.GetPartyService()->GetCurrentParty();
             return party ? std::to_string(party->id) + "/" + std::to_string(party->members.size()) : "none";
         },
         "", "0/0"},
        {"GetCurrentParty", "GET /v1/parties/current",
         {200, R"({"id":4,"members":[{"uid":"a","isLeader":true},{"uid":"b"}]})", {}},
         [](IOnlineProvider& p) {
             const auto party = p.GetPartyService()->GetCurrentParty();
             // The second member has no "isLeader", which reads as false, so only "a" gets the
             // star.
             std::string out = party ? std::to_string(party->id) : "none";
             if (party)
                 for (const PartyMember& m : party->members) out += " " + m.uid + (m.isLeader ? "*" : "");
             return out;
         },
         "", "4 a* b"},
        {"LeaveParty", "POST /v1/parties/leave", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetPartyService()->LeaveParty()); }, "{}", "true"},
        {"InviteToParty", "POST /v1/parties/invites", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetPartyService()->InviteToParty("bob", "Bob")); },
         R"({"inviteeDisplayName":"Bob","inviteeUid":"bob"})", "true"},
        {"GetPendingInvites", "GET /v1/parties/invites",
         {200, R"({"invites":[{"partyId":4,"inviterUid":"c","inviteeUid":"alice"}]})", {}},
         [](IOnlineProvider& p) {
             // The invite lacks the display names and is still accepted; missing texts do not
             // spoil an entry.
             const auto invites = p.GetPartyService()->GetPendingInvites();
             return invites.size() == 1 ? std::to_string(invites[0].partyId) + " " + invites[0].inviterUid : "?";
         },
         "", "4 c"},
        {"AcceptInvite", "POST /v1/parties/invites/42/accept", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetPartyService()->AcceptInvite(42)); }, "{}", "true"},
        {"SendPartyMessageEmpty", "POST /v1/parties/messages", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetPartyService()->SendPartyMessage("")); }, R"({"text":""})", "true"},
        {"GetPartyMessages", "GET /v1/parties/messages?limit=5",
         {200, R"({"messages":[{"fromUid":"b","text":"hi"}]})", {}},
         [](IOnlineProvider& p) {
             // The limit travels in the query, which makes it part of the key the reply is queued
             // under.
             const auto messages = p.GetPartyService()->GetPartyMessages(5);
             return messages.size() == 1 ? messages[0].fromUid + ": " + messages[0].text : "?";
         },
         "", "b: hi"},
        // Matchmaking.
        {"CreateTicket", "POST /v1/matchmaking/tickets", {200, R"({"ticketId":"t-1"})", {}},
         [](IOnlineProvider& p) { return p.GetMatchmakingService()->CreateTicket("ctf", 4); },
         R"({"gameMode":"ctf","maxPlayers":4})", "t-1"},
        {"CancelTicket", "DELETE /v1/matchmaking/tickets/t%201", {204, "", {}},
         [](IOnlineProvider& p) { return B(p.GetMatchmakingService()->CancelTicket("t 1")); }, "", "true"},
        {"GetTicketsDefaultSize", "GET /v1/matchmaking/tickets", {200, R"({"tickets":[{"ticketId":"t-1"}]})", {}},
         [](IOnlineProvider& p) {
             // The ticket in the answer has no player count, and the default read for it is 1.
             const auto tickets = p.GetMatchmakingService()->GetTickets();
             return tickets.size() == 1 ? tickets[0].ticketId + " " + std::to_string(tickets[0].maxPlayers) : "?";
         },
         "", "t-1 1"},
        {"ProcessQueueWithoutCallback", "POST /v1/matchmaking/process",
         {200, R"({"formedCount":3,"myMatches":[{"matchId":"m-1"}]})", {}},
         [](IOnlineProvider& p) { return std::to_string(p.GetMatchmakingService()->ProcessQueue()); }, "{}", "3"},
        {"ProcessQueueCallsBackInOrder", "POST /v1/matchmaking/process",
         {200, R"({"formedCount":1,"myMatches":[{"matchId":"m-1","playerUids":["a","b"]},{"matchId":"m-2"}]})", {}},
         [](IOnlineProvider& p) {
             // Collects the calls in the order they arrive. "m-2" has no player list and is
             // reported with an empty one, which gives "m-1(ab)m-2()".
             std::string calls;
             p.GetMatchmakingService()->SetMatchFoundCallback([&calls](const Match& m) {
                 calls += m.matchId + "(";
                 for (const std::string& uid : m.playerUids) calls += uid;
                 calls += ")";
             });
             // The number returned is the server's "formedCount", here 1 although two matches are
             // listed. The row before it gets 3 with a single match.
             const std::uint32_t formed = p.GetMatchmakingService()->ProcessQueue();
             // The callback refers to a local variable and the provider lives on after this
             // lambda, so it has to be removed before returning.
             p.GetMatchmakingService()->SetMatchFoundCallback({});
             // The text is read right after ProcessQueue, which holds only because the callbacks
             // run inside that call.
             return calls + " " + std::to_string(formed);
         },
         "{}", "m-1(ab)m-2() 1"},
        {"ProcessQueueOddMatchCallsNobody", "POST /v1/matchmaking/process",
         {200, R"({"formedCount":1,"myMatches":[{"matchId":"m-1"},{"matchId":"m-2","playerUids":[5]}]})", {}},
         [](IOnlineProvider& p) {
             // The second match has a number where a player uid belongs. That spoils the whole
             // answer: not even the sound "m-1" is reported, and the result is 0 instead of 1. So
             // all matches must be checked before the first callback runs.
             int calls = 0;
             p.GetMatchmakingService()->SetMatchFoundCallback([&calls](const Match&) { ++calls; });
             const std::uint32_t formed = p.GetMatchmakingService()->ProcessQueue();
             p.GetMatchmakingService()->SetMatchFoundCallback({});
             return std::to_string(calls) + " " + std::to_string(formed);
         },
         "{}", "0 0"},
        // Sessions.
        {"CreateSession", "POST /v1/sessions", {200, R"({"id":12})", {}},
         [](IOnlineProvider& p) { return std::to_string(p.GetSessionService()->CreateSession(CtfSettings())); },
         kSessionBody, "12"},
        {"UpdateSessionZeroPlayersIsSent", "PUT /v1/sessions/current", {200, "{}", {}},
         [](IOnlineProvider& p) {
             SessionSettings settings;
             // An update to 0 players is passed on to the server, while CreateSession refuses the
             // same value without sending anything. The other fields show the defaults: empty
             // texts, no custom settings, and Public.
             settings.maxPlayers = 0;
             return B(p.GetSessionService()->UpdateSession(settings));
         },
         R"({"settings":{"customSettings":{},"gameMode":"","mapName":"","maxPlayers":0,"visibility":"Public"}})",
         "true"},
        {"EndSession", "DELETE /v1/sessions/current", {200, "", {}},
         [](IOnlineProvider& p) { return B(p.GetSessionService()->EndSession()); }, "", "true"},
        {"FindSessionsAll", "GET /v1/sessions", {200, R"({"sessions":[{"id":1},{"id":2}]})", {}},
         [](IOnlineProvider& p) { return std::to_string(p.GetSessionService()->FindSessions("").size()); }, "", "2"},
        {"FindSessionsByMode", "GET /v1/sessions?gameMode=Capture%20Flag",
         {200, R"({"sessions":[{"id":1,"settings":{"gameMode":"Capture Flag","visibility":"InviteOnly","customSettings":{"a":"1"}},"members":[{"uid":"h","isHost":true}]}]})", {}},
         [](IOnlineProvider& p) {
             // The mode goes into the query with its blank encoded as %20; an empty mode, as in
             // the row before, leaves the query out altogether. The answer has no map and no
             // player limit, so the text shows nothing after the slash and the default of 4.
             const auto sessions = p.GetSessionService()->FindSessions("Capture Flag");
             return sessions.size() == 1 ? SessionText(sessions[0]) : "?";
         },
         "", "1 Capture Flag/ max 4 invite a=1 h*"},
        {"JoinSession", "POST /v1/sessions/3/join", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetSessionService()->JoinSession(3)); }, "{}", "true"},
        {"LeaveSession", "POST /v1/sessions/leave", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetSessionService()->LeaveSession()); }, "{}", "true"},
        {"CurrentSessionDefaults", "GET /v1/sessions/current", {200, R"({"id":5,"settings":{"visibility":"inviteonly"}})", {}},
         [](IOnlineProvider& p) { return SessionText(p.GetSessionService()->GetCurrentSession()); }, "",
         "5 / max 4 public"},
        {"CurrentSessionOddCustomSetting", "GET /v1/sessions/current",
         {200, R"({"id":5,"settings":{"customSettings":{"a":1}}})", {}},
         [](IOnlineProvider& p) { return SessionText(p.GetSessionService()->GetCurrentSession()); }, "", "none"},
        // Purchases.
        {"PurchaseDurable", "POST /v1/iap/purchase", {200, R"({"transactionId":"tx-1","purchasedAt":77,"productId":"x"})", {}},
         [](IOnlineProvider& p) {
             // The receipt carries the product that was asked for, "skin", even though the answer
             // says "x". The type in the request comes from the registration made in the fixture,
             // as the caller passes only the id.
             const auto receipt = p.GetIapService()->Purchase("skin");
             return receipt ? receipt->transactionId + " " + receipt->productId + " " +
                                  std::to_string(receipt->purchasedAt)
                            : "none";
         },
         R"({"productId":"skin","type":"durable"})", "tx-1 skin 77"},
        {"PurchaseServerError", "POST /v1/iap/purchase", {503, R"({"transactionId":"tx-1"})", {}},
         [](IOnlineProvider& p) { return p.GetIapService()->Purchase("gold") ? "receipt" : "none"; },
         R"({"productId":"gold","type":"consumable"})", "none"},
        {"HasEntitlementSkipsZero", "GET /v1/iap/entitlements",
         {200, R"({"entitlements":[{"productId":"gold","quantity":0},{"productId":"gold","quantity":2}]})", {}},
         [](IOnlineProvider& p) { return B(p.GetIapService()->HasEntitlement("gold")); }, "", "true"},
        {"Consume", "POST /v1/iap/consume", {200, "{}", {}},
         [](IOnlineProvider& p) { return B(p.GetIapService()->Consume("gold", 2)); },
         R"({"productId":"gold","quantity":2})", "true"},
    };
}

// Runs every row against its own back end. The reply is queued, the operation runs, and then both
// its result and the one recorded request are compared.
TEST(HttpOnlineServices, EachOperationSendsItsRequestAndReadsItsAnswer) {
    for (const ServiceCase& c : Cases()) {
        // A shared back end would mix up rows that use the same key, such as the downloads from
        // "GET /v1/cloud/s", because the last reply of a queue is never removed.
        Fixture f(true);
        // Splits at the first blank: "GET /v1/cloud" gives the method from the first 3 characters
        // and the target from position 4 on. Blanks inside a target are encoded, so no other can
        // get in the way.
        const std::size_t space = c.request.find(' ');
        f.server.On(c.request, c.reply);
        EXPECT_EQ(c.run(*f.provider), c.result) << c.name;
        const std::vector<SeenRequest> seen = f.server.Requests();
        // Has to stop the test when it fails, since the lines below index the first request. It
        // also proves that an error status, such as the 500 or 503 in the table, is not retried.
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].method, c.request.substr(0, space)) << c.name;
        EXPECT_EQ(seen[0].target, c.request.substr(space + 1)) << c.name;
        EXPECT_EQ(seen[0].body, c.body) << c.name;
        // The fixture's sign-in is the first on a new back end, so its token is always "tok-1".
        EXPECT_EQ(seen[0].authorization, "Bearer tok-1") << c.name;
    }
}

TEST(HttpOnlineServices, UploadSendsBytesWithTheirHash) {
    Fixture f(true);
    f.server.On("PUT /v1/cloud/s", {200, "", {}});
    // An empty save is a valid upload; only an empty slot name is refused.
    EXPECT_TRUE(f.provider->GetCloudSaveService()->Upload("s", {}));
    const std::vector<SeenRequest> seen = f.server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].contentType, "application/octet-stream");
    // The hash of zero bytes is a full SHA-256 value like any other, so the header must be present
    // even when there is no content.
    EXPECT_EQ(seen[0].contentHash, zorv::core::Sha256::ToHex(zorv::core::Sha256::Hash(std::string_view())));
}

// Refused before any request: no sign-in, empty ids (which would name a whole
// collection), ids never defined or registered here, a session for nobody.
TEST(HttpOnlineServices, RefusedOperationsSendNothing) {
    const struct {
        const char* name;
        // False for the rows where the absent sign-in is the reason to refuse. The others are
        // signed in, so that only their argument can be the cause.
        bool signedIn;
        // Returns true when the operation reports failure in its own way: false, 0, an empty list
        // or text, no value, or Offline. The achievement states are different, as the local
        // definition is still listed, with progress 0.
        std::function<bool(IOnlineProvider&)> failed;
    } cases[] = {
        {"GetFriendsSignedOut", false, [](IOnlineProvider& p) { return p.GetIdentityService()->GetFriends().empty(); }},
        {"AddFriendEmpty", true, [](IOnlineProvider& p) { return !p.GetIdentityService()->AddFriend("", "X"); }},
        {"RemoveFriendEmpty", true, [](IOnlineProvider& p) { return !p.GetIdentityService()->RemoveFriend(""); }},
        {"UnlockUndefined", true, [](IOnlineProvider& p) { return !p.GetAchievementsService()->Unlock("nope"); }},
        {"UnlockSignedOut", false, [](IOnlineProvider& p) { return !p.GetAchievementsService()->Unlock("explorer"); }},
        {"StatesSignedOut", false,
         [](IOnlineProvider& p) { return p.GetAchievementsService()->GetStates().at(0).progress == 0; }},
        {"AroundSignedOut", false,
         [](IOnlineProvider& p) { return p.GetLeaderboardsService()->GetScoresAroundPlayer("hi", 3).empty(); }},
        {"SubmitEmptyBoard", true, [](IOnlineProvider& p) { return !p.GetLeaderboardsService()->SubmitScore("", 1); }},
        {"UploadEmptySlot", true, [](IOnlineProvider& p) { return !p.GetCloudSaveService()->Upload("", {1}); }},
        {"DeleteEmptySlot", true, [](IOnlineProvider& p) { return !p.GetCloudSaveService()->Delete(""); }},
        {"DownloadSignedOut", false, [](IOnlineProvider& p) { return !p.GetCloudSaveService()->Download("s"); }},
        {"PresenceOfEmpty", true,
         [](IOnlineProvider& p) { return p.GetFriendsService()->GetPresenceOf("") == Presence::Offline; }},
        {"RecentEmpty", true, [](IOnlineProvider& p) { return !p.GetFriendsService()->AddRecentPlayer("", "X"); }},
        {"CreatePartySignedOut", false, [](IOnlineProvider& p) { return p.GetPartyService()->CreateParty() == 0; }},
        {"InviteEmpty", true, [](IOnlineProvider& p) { return !p.GetPartyService()->InviteToParty("", "X"); }},
        {"TicketEmptyMode", true, [](IOnlineProvider& p) { return p.GetMatchmakingService()->CreateTicket("", 2).empty(); }},
        {"CancelEmptyTicket", true, [](IOnlineProvider& p) { return !p.GetMatchmakingService()->CancelTicket(""); }},
        {"ProcessSignedOut", false, [](IOnlineProvider& p) { return p.GetMatchmakingService()->ProcessQueue() == 0; }},
        {"SessionForNobody", true,
         [](IOnlineProvider& p) {
             SessionSettings settings;
             // With 0 players the session has room for nobody. The returned 0 is the id that
             // stands for no session.
             settings.maxPlayers = 0;
             return p.GetSessionService()->CreateSession(settings) == 0;
         }},
        {"PurchaseUnregistered", true, [](IOnlineProvider& p) { return !p.GetIapService()->Purchase("nope"); }},
        {"ConsumeDurable", true, [](IOnlineProvider& p) { return !p.GetIapService()->Consume("skin", 1); }},
    };
    for (const auto& c : cases) {
        Fixture f(c.signedIn);
        EXPECT_TRUE(c.failed(*f.provider)) << c.name;
        // The check that matters most: the fake back end answers 404 to unknown requests, so an
        // operation that did send something could fail in the same way and pass the line above.
        EXPECT_TRUE(f.server.Requests().empty()) << c.name;
    }
}

// Products and achievement definitions are kept in the provider itself, so they can be read
// without signing in and without a request.
TEST(HttpOnlineServices, LocalRegistrationsAndVoiceNeedNoServer) {
    Fixture f(false);
    IIapService* iap = f.provider->GetIapService();
    // A product without an id is ignored; the catalog below still has two entries.
    iap->RegisterProduct({"", "", "", "", IapProductType::Durable});
    // The fixture has already registered "gold" as a consumable with empty texts. The same id
    // replaces that entry instead of adding a third.
    iap->RegisterProduct({"gold", "Gold", "", "", IapProductType::Durable});
    const auto catalog = iap->GetCatalog();
    ASSERT_EQ(catalog.size(), 2u);
    EXPECT_EQ(catalog[0].productId, "gold");
    EXPECT_EQ(catalog[0].text1, "Gold") << "replaced by the later registration";
    EXPECT_EQ(catalog[1].productId, "skin");
    // Holds just the achievement from the fixture, with its maximum of 1000 unchanged.
    const auto definitions = f.provider->GetAchievementsService()->GetDefinitions();
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions[0].maxProgress, 1000u);
    IVoiceService* voice = f.provider->GetVoiceService();
    // The voice service exists but reports itself as disabled, so callers get an object they can
    // ask rather than a null pointer.
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->IsEnabled());
    EXPECT_TRUE(f.server.Requests().empty());
}

}  // namespace
