// The real engine with "--online-url": it selects the HTTP provider, probes
// the server at start-up, signs in and unlocks through it, and its log never
// holds the API key or the token.

#include <gtest/gtest.h>

#include "tests/cli/CliSupport.h"
#include "tests/online/FakeOnlineServer.h"

namespace {

using namespace zorv::test;

// A fake server in the test process answers the real engine and records each request. The test
// then compares both sides: the replies in the engine's log and the requests the server saw.
TEST(CliOnlineHttp, EngineTalksToTheServerNamedOnTheCommandLine) {
    FakeOnlineServer server;
    // The token in this reply is one the test can recognise. It has to come back in the unlock
    // request's authorization header and must not turn up in the log.
    server.On("POST /v1/auth/signin", {200, R"({"token":"tok-cli-7"})", {}});
    server.On("POST /v1/achievements/unlock", {200, "{}", {}});
    Workspace ws;
    // The key goes in through the environment, which has to be set before the program is launched.
    // That leaves the command line free of it.
    ws.extraEnv["ZORV_ONLINE_API_KEY"] = "cli-key-42";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    ASSERT_EQ(RunProgram(program,
                         {"--headless", "--frames=3", "--online-url=" + server.Url(),
                          "--exec=online signin alice Alice;online ach.unlock first_boot"},
                         ws, ws.root)
                  .exitCode,
              0);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // The lines must appear in this order, with others allowed between them. Sign-in comes before
    // the unlock because the unlock uses its token.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Online subsystem live: provider 'ZorvOnline'",
                                 "--exec: online signin alice Alice -> signed in as Alice (alice)",
                                 "--exec: online ach.unlock first_boot -> unlocked first_boot",
                                 "[App] Online subsystem shut down"},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(log, "unreachable"));
    EXPECT_FALSE(ContainsAny(log, "cli-key-42"));
    EXPECT_FALSE(ContainsAny(log, "tok-cli-7"));

    const std::vector<SeenRequest> seen = server.Requests();
    // Three requests are the probe, the sign-in and the unlock, so a repeated one would fail here.
    // The assertion also guards the indexing below.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].target, "/v1/health");
    EXPECT_EQ(seen[1].target, "/v1/auth/signin");
    // Bodies are compared as plain text, so the order of the keys and the lack of spaces count as
    // well.
    EXPECT_EQ(seen[1].body, R"({"displayName":"Alice","uid":"alice"})");
    EXPECT_EQ(seen[2].target, "/v1/achievements/unlock");
    // The console command gives just the id; the engine itself adds a maxProgress of 1.
    EXPECT_EQ(seen[2].body, R"({"id":"first_boot","maxProgress":1})");
    EXPECT_EQ(seen[2].authorization, "Bearer tok-cli-7");
    // The key goes with each request, including the first probe, which is sent before anyone has
    // signed in.
    for (const SeenRequest& request : seen) EXPECT_EQ(request.apiKey, "cli-key-42") << request.target;
    EXPECT_FALSE(fs::exists(ws.root / "bin" / "Saved" / "Online")) << "the local provider was not built";
}

// A key on the command line still works, with a warning, and stays out of the log.
TEST(CliOnlineHttp, KeyFromTheCommandLineIsSentButNeverLogged) {
    // No console commands are given, so the start-up probe is the single request the server should
    // see, and it is enough to show which key was sent.
    FakeOnlineServer server;
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    ASSERT_EQ(RunProgram(program,
                         {"--headless", "--frames=2", "--online-url=" + server.Url(), "--online-api-key=flag-key-9"},
                         ws, ws.root)
                  .exitCode,
              0);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(log, "[App] Online API key taken from --online-api-key, which other local users can read"));
    EXPECT_FALSE(ContainsAny(log, "flag-key-9"));
    const std::vector<SeenRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].apiKey, "flag-key-9");
}

// Neither a dead server nor a refused address may stop the engine: both runs must exit with 0 and
// still report the provider as live.
TEST(CliOnlineHttp, UnreachableOrRefusedServersLeaveTheProviderRegistered) {
    // The fake server lives just long enough to give its address. Once the inner scope ends it is
    // destroyed, so the engine gets a well-formed local address where it no longer answers.
    std::string gone;
    {
        FakeOnlineServer closed;
        gone = closed.Url();
    }
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=2", "--online-url=" + gone}, ws, ws.root).exitCode, 0);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Core] HttpOnlineProvider: transport error (url: " + gone + ", status: 0)",
                                 "[App] Online server '" + gone +
                                     "' unreachable at startup; provider registered, will retry on demand",
                                 "[App] Online subsystem live: provider 'ZorvOnline'"},
                                &missing))
        << missing;

    // The engine refuses this address itself, because plain http is accepted for loopback hosts
    // alone. The test therefore needs no reply from that host.
    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=2", "--online-url=http://example.com:8080"}, ws, ws.root)
                  .exitCode,
              0);
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Core] HttpOnlineProvider: refusing plain http to non-loopback host 'example.com'",
                                 "[App] Online subsystem live: provider 'ZorvOnline'"},
                                &missing))
        << missing;
}

}  // namespace
