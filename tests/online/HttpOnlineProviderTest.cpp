// The HTTP provider's request core against a local back end: which addresses
// are accepted, sign-in and its token, one re-authentication on 401, answers
// that must count as failures, and what never reaches the log.

#include <gtest/gtest.h>

#include <memory>

#include "online/HttpOnlineProvider.h"
#include "online/IIdentityService.h"
#include "online/ILeaderboardsService.h"
#include "online/IAchievementsService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/FakeOnlineServer.h"

namespace {

using namespace zorv::online;
using zorv::test::CapturedLog;
using zorv::test::FakeOnlineServer;
using zorv::test::FakeReply;
using zorv::test::SeenRequest;

// Sets only the address and the key; everything else in the config keeps its default.
std::unique_ptr<HttpOnlineProvider> Provider(const std::string& url, const std::string& key = "key-1") {
    HttpOnlineProviderConfig config;
    config.url = url;
    config.apiKey = key;
    return std::make_unique<HttpOnlineProvider>(config);
}

// The fake back end answers any GET ending in "/v1/health", so a wrongly joined path would still
// count as available. Only the comparison with the recorded target catches it. A lone "/" adds
// nothing to the path, while "/api/" keeps its slash and gives "/api//v1/health".
TEST(HttpOnlineProvider, AcceptedAddressesProbeUnderTheirBasePath) {
    FakeOnlineServer server;
    const struct {
        std::string base;
        std::string probe;
    } cases[] = {{"", "/v1/health"}, {"/", "/v1/health"}, {"/api", "/api/v1/health"}, {"/api/", "/api//v1/health"}};
    for (const auto& c : cases) {
        server.ClearRequests();
        // A new provider for each base path, since an earlier one would answer from its cached
        // probe.
        auto provider = Provider(server.Url(c.base));
        EXPECT_TRUE(provider->IsAvailable()) << c.base;
        EXPECT_TRUE(provider->IsAvailable()) << "answered from the cache";
        const std::vector<SeenRequest> seen = server.Requests();
        ASSERT_EQ(seen.size(), 1u) << c.base << ": one probe per 5 seconds";
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].target, c.probe);
        EXPECT_EQ(seen[0].apiKey, "key-1");
        EXPECT_EQ(provider->GetName(), "ZorvOnline");
    }
}

TEST(HttpOnlineProvider, RefusedAddressesLogOnceAndSendNothing) {
    FakeOnlineServer server;
    const std::string port = std::to_string(server.port);
    const char* refused[] = {"HTTP://127.0.0.1:", "http://:", "http://[::1]:", "127.0.0.1:"};
    std::vector<std::string> urls;
    for (const char* prefix : refused) urls.push_back(prefix + port);
    // Ports 0 and 70000 lie outside 1 to 65535, and "x" is no number.
    urls.insert(urls.end(), {"http://127.0.0.1:0", "http://127.0.0.1:70000", "http://127.0.0.1:x",
                             "http://example.com:" + port,                      // plain http off this machine
                             "http://127.0.0.1:" + port + "/api?key=hidden-1",  // a query cannot take the paths
                             "http://127.0.0.1:" + port + "/a b"});
    for (const std::string& url : urls) {
        // Captured before the provider is built, so that a message from its constructor counts
        // too.
        CapturedLog log;
        auto provider = Provider(url);
        EXPECT_FALSE(provider->IsAvailable()) << url;
        EXPECT_FALSE(provider->GetIdentityService()->SignIn("alice", "Alice")) << url;
        EXPECT_TRUE(provider->GetLeaderboardsService()->GetTopScores("hi", 3).empty());
        EXPECT_EQ(log.CountAtLeast(zorv::core::LogLevel::Error), 1u) << url << "\n" << log.Dump();
        // Errors are included in this count, so 1 here together with 1 above means that no warning
        // came on top of the single error, even after three refused calls.
        EXPECT_EQ(log.CountAtLeast(zorv::core::LogLevel::Warning), 1u) << url << "\n" << log.Dump();
        EXPECT_FALSE(log.Contains("hidden-1")) << "the query may carry a key";
    }
    EXPECT_TRUE(server.Requests().empty());
}

// Only the constructor runs here and no operation is called, so the host, whose top-level name is
// reserved and never resolves, does not matter. No logged error means the address was accepted.
TEST(HttpOnlineProvider, PlainHttpOffThisMachineOnlyWhenAllowed) {
    CapturedLog log;
    HttpOnlineProviderConfig config;
    config.url = "http://example.invalid:8080";
    config.allowInsecureHttp = true;
    config.connectTimeoutMs = 200;
    HttpOnlineProvider provider(config);
    EXPECT_EQ(log.CountAtLeast(zorv::core::LogLevel::Error), 0u) << log.Dump();
}

TEST(HttpOnlineProvider, SignInKeepsTheServersUserAndSendsTheToken) {
    FakeOnlineServer server;
    // The answer has a display name but no uid, so one field is taken from the server and the
    // other from the call.
    server.On("POST /v1/auth/signin", {200, R"({"token":"tok-A","displayName":"Alice A."})", {}});
    server.On("GET /v1/identity/friends", {200, R"({"friends":[]})", {}});
    auto provider = Provider(server.Url());
    IIdentityService* identity = provider->GetIdentityService();
    ASSERT_TRUE(identity->SignIn("alice", "Alice"));
    const OnlineUser user = identity->GetLocalUser();
    EXPECT_EQ(user.uid, "alice") << "a missing uid keeps the one signed in with";
    EXPECT_EQ(user.displayName, "Alice A.");
    EXPECT_TRUE(user.valid);
    (void)identity->GetFriends();
    const std::vector<SeenRequest> seen = server.Requests();
    // Exactly two requests: signing in does not send a health probe first.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "/v1/auth/signin");
    // Compared as exact text, so the order of the keys and the lack of blanks matter.
    EXPECT_EQ(seen[0].body, R"({"displayName":"Alice","uid":"alice"})");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[1].authorization, "Bearer tok-A");
    EXPECT_EQ(seen[1].apiKey, "key-1");
}

TEST(HttpOnlineProvider, UnusableSignInAnswersAreRefused) {
    // All of these come with status 200, so the body alone decides. The raw string leaves \r\n as
    // JSON escapes; they become a real line break only when parsed, and such a token would split
    // the Authorization header. In the last answer the token is usable but the uid is a number,
    // which refuses the whole answer.
    const char* answers[] = {
        R"({"token":""})", R"({"uid":"alice"})", "[1,2]", "not json", R"({"token":"a\r\nX-Evil: 1"})",
        R"({"token":"ok","uid":7})",
    };
    for (const char* body : answers) {
        // A new back end for each body, because the last queued reply keeps answering.
        FakeOnlineServer server;
        server.On("POST /v1/auth/signin", {200, body, {}});
        auto provider = Provider(server.Url());
        EXPECT_FALSE(provider->GetIdentityService()->SignIn("alice", "Alice")) << body;
        EXPECT_FALSE(provider->GetIdentityService()->IsSignedIn()) << body;
    }
}

TEST(HttpOnlineProvider, RefusedSignInKeepsThePreviousIdentityWhole) {
    FakeOnlineServer server;
    auto provider = Provider(server.Url());
    IIdentityService* identity = provider->GetIdentityService();
    ASSERT_TRUE(identity->SignIn("alice", "Alice"));
    // Nothing was queued for alice's sign-in, so it got the default token. Bob's attempt now uses
    // up the 403, which leaves "tok-9" for the refresh further down.
    server.On("POST /v1/auth/signin", {403, "", {}});
    server.On("POST /v1/auth/signin", {200, R"({"token":"tok-9"})", {}});
    EXPECT_FALSE(identity->SignIn("bob", "Bob"));
    EXPECT_TRUE(identity->IsSignedIn());
    EXPECT_EQ(identity->GetLocalUser().uid, "alice");

    // The token runs out: the refresh signs in as alice again, never as bob.
    server.ClearRequests();
    server.On("GET /v1/identity/friends", {401, "", {}});
    server.On("GET /v1/identity/friends", {200, R"({"friends":[]})", {}});
    (void)identity->GetFriends();
    const std::vector<SeenRequest> seen = server.Requests();
    // The friends request with its 401, the sign-in, then the friends request again.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].body, R"({"displayName":"Alice","uid":"alice"})");
    EXPECT_EQ(identity->GetLocalUser().uid, "alice");
}

// The provider has to keep the uid and display name of the last successful sign-in, since the
// refresh sends the same body again without the caller's help.
TEST(HttpOnlineProvider, A401RefreshesTheTokenAndRetriesOnce) {
    FakeOnlineServer server;
    auto provider = Provider(server.Url());
    IIdentityService* identity = provider->GetIdentityService();
    ASSERT_TRUE(identity->SignIn("alice", "Alice"));
    server.ClearRequests();
    server.On("GET /v1/identity/friends", {401, "", {}});
    server.On("GET /v1/identity/friends", {200, R"({"friends":[{"uid":"bob","displayName":"Bob"}]})", {}});
    const std::vector<OnlineUser> friends = identity->GetFriends();
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].uid, "bob");
    std::vector<SeenRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].authorization, "Bearer tok-1");
    EXPECT_EQ(seen[1].target, "/v1/auth/signin");
    EXPECT_EQ(seen[1].body, R"({"displayName":"Alice","uid":"alice"})");
    EXPECT_EQ(seen[2].target, "/v1/identity/friends");
    // The retry must carry the new token; sending the request again with "tok-1" would only earn
    // another 401.
    EXPECT_EQ(seen[2].authorization, "Bearer tok-2");

    // A second 401 goes back to the caller: no loop.
    server.ClearRequests();
    // A single queued reply answers both the first try and the retry with 401. The three requests
    // are rank, sign-in and rank again, and the caller gets 0, the value for a failed lookup.
    server.On("GET /v1/leaderboards/hi/rank", {401, "", {}});
    EXPECT_EQ(provider->GetLeaderboardsService()->GetPlayerRank("hi"), 0u);
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(HttpOnlineProvider, A401WithoutSignInOrAfterSignOutIsNotRetried) {
    FakeOnlineServer server;
    server.On("GET /v1/leaderboards/hi/top?n=3", {401, "", {}});
    auto provider = Provider(server.Url());
    EXPECT_TRUE(provider->GetLeaderboardsService()->GetTopScores("hi", 3).empty());
    // Without a stored identity there is nobody to sign in again, so the 401 ends the call after
    // one request.
    EXPECT_EQ(server.Requests().size(), 1u);

    ASSERT_TRUE(provider->GetIdentityService()->SignIn("alice", "Alice"));
    // The fake back end answers 404 to the sign-out, since no reply is queued for it. The local
    // identity is dropped all the same.
    provider->GetIdentityService()->SignOut();
    EXPECT_FALSE(provider->GetIdentityService()->IsSignedIn());
    EXPECT_FALSE(provider->GetIdentityService()->GetLocalUser().valid);
    server.ClearRequests();
    EXPECT_TRUE(provider->GetLeaderboardsService()->GetTopScores("hi", 3).empty());
    const std::vector<SeenRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].authorization, "") << "signed out: no token";
}

// The token has to survive until the sign-out request is built, and may be forgotten only after
// that.
TEST(HttpOnlineProvider, SignOutTellsTheServerWithTheToken) {
    FakeOnlineServer server;
    auto provider = Provider(server.Url());
    provider->GetIdentityService()->SignOut();
    EXPECT_TRUE(server.Requests().empty()) << "signed out already: nothing sent";
    ASSERT_TRUE(provider->GetIdentityService()->SignIn("alice", "Alice"));
    provider->GetIdentityService()->SignOut();
    const std::vector<SeenRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].target, "/v1/auth/signout");
    EXPECT_EQ(seen[1].authorization, "Bearer tok-1");
}

// Server errors and unusable bodies are failures, never success.
TEST(HttpOnlineProvider, ErrorStatusesAndMalformedBodiesCountAsFailure) {
    // The first three bodies would be valid answers, so only their status makes them fail. 42 and
    // "text" are valid JSON but not objects. The last three are objects with an unusable rank: a
    // string, a negative number, and 99999999999, which is above 4294967295, the largest 32-bit
    // unsigned value.
    const FakeReply replies[] = {
        {500, R"({"rank":3})", {}}, {404, R"({"rank":3})", {}}, {302, R"({"rank":3})", {}},
        {200, "not json", {}},      {200, "42", {}},            {200, "\"text\"", {}},
        {200, R"({"rank":"3"})", {}}, {200, R"({"rank":-3})", {}}, {200, R"({"rank":99999999999})", {}},
    };
    for (const FakeReply& reply : replies) {
        FakeOnlineServer server;
        server.On("GET /v1/leaderboards/hi/rank", reply);
        server.On("POST /v1/achievements/unlock", reply);
        auto provider = Provider(server.Url());
        ASSERT_TRUE(provider->GetIdentityService()->SignIn("alice", "Alice"));
        EXPECT_EQ(provider->GetLeaderboardsService()->GetPlayerRank("hi"), 0u) << reply.status << " " << reply.body;
        // Without a definition, Unlock would be refused locally and the reply never used.
        provider->GetAchievementsService()->DefineAchievement({"a", "A", "", 1});
        // Unlock needs status 200 and an object but does not look at the rank, so {"rank":"3"}
        // fails the lookup above and still unlocks. No body in the table is empty, which front()
        // relies on.
        const bool jsonBody = reply.body.front() == '{';
        EXPECT_EQ(provider->GetAchievementsService()->Unlock("a"), reply.status == 200 && jsonBody)
            << reply.status << " " << reply.body;
    }
}

TEST(HttpOnlineProvider, TransportFailuresWarnOnceWithoutTheKey) {
    std::string url;
    {
        FakeOnlineServer gone;
        // The address outlives its server: once the scope ends nothing listens on that port, and
        // connecting fails.
        url = gone.Url();
    }
    CapturedLog log;
    auto provider = Provider(url, "sekrit-key-123");
    EXPECT_FALSE(provider->IsAvailable());
    EXPECT_FALSE(provider->GetIdentityService()->SignIn("alice", "Alice"));
    EXPECT_TRUE(provider->GetLeaderboardsService()->GetTopScores("hi", 1).empty());
    // Status 0 means that no HTTP answer arrived. Three calls fail, but only the first one writes
    // a warning.
    EXPECT_EQ(log.Count("HttpOnlineProvider: transport error (url: " + url + ", status: 0)"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("sign-in failed"), 0u) << "within the 5 seconds of the first warning";
    EXPECT_FALSE(log.Contains("sekrit-key-123"));
}

TEST(HttpOnlineProvider, AnAnswerBeyondTheBoundIsAFailure) {
    FakeOnlineServer server;
    const std::string entry = R"({"uid":"a","score":1},)";
    // Whole entries are appended until the text passes 64 MiB, that is 67108864 bytes.
    std::string huge = R"({"entries":[)";
    while (huge.size() <= (64u << 20)) huge += entry;
    // The last entry has no trailing comma, so the text is valid JSON and its size is the only
    // reason to fail.
    huge += R"({"uid":"z"}]})";
    server.On("GET /v1/leaderboards/hi/top?n=1", {200, huge, {}});
    server.On("GET /v1/leaderboards/lo/top?n=1", {200, R"({"entries":[{"uid":"z"}]})", {}});
    CapturedLog log;
    auto provider = Provider(server.Url());
    EXPECT_TRUE(provider->GetLeaderboardsService()->GetTopScores("hi", 1).empty());
    EXPECT_TRUE(log.Contains("HttpOnlineProvider: answer larger than 64 MiB")) << log.Dump();
    EXPECT_EQ(provider->GetLeaderboardsService()->GetTopScores("lo", 1).size(), 1u) << "the next answer is read again";
}

TEST(HttpOnlineProvider, TextsThatAreNotUtf8AreRefusedBeforeSending) {
    FakeOnlineServer server;
    auto provider = Provider(server.Url());
    // The byte 0xFF never occurs in UTF-8.
    EXPECT_FALSE(provider->GetIdentityService()->SignIn("alice", "bad \xff name"));
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_TRUE(provider->GetIdentityService()->SignIn("alice", "Alice"));
    server.ClearRequests();
    // 0xC3 opens a two-byte sequence whose second byte is absent.
    EXPECT_FALSE(provider->GetIdentityService()->AddFriend("bob", "\xc3"));
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpOnlineProvider, AKeyWithALineBreakIsRefused) {
    FakeOnlineServer server;
    CapturedLog log;
    // The key travels in a request header, where the line break would start a header of its own.
    auto provider = Provider(server.Url(), "key\r\nX-Evil: 1");
    EXPECT_FALSE(provider->IsAvailable());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(log.Contains("the API key holds blanks or control characters")) << log.Dump();
    // The message names the problem without quoting the key.
    EXPECT_FALSE(log.Contains("X-Evil"));
}

}  // namespace
