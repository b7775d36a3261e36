// Real processes over 127.0.0.1: a dedicated server and headless clients.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <thread>
#include <regex>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/UdpSocket.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"

using namespace zorv::test;

namespace {

// Four client processes meet one server that has two slots. The test reads the server's public key
// from its log, pins it in the clients, and starts the next client only after the previous one has
// its player id. So "one" is player 1 and "two" is player 2 in the later checks.
TEST(CliNetwork, ServerAdmitsTwoPinnedClientsRefusesAWrongKeyAndDeniesAThird) {
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    // The port is picked before any process starts, because the server's and the clients' command
    // lines both need it. A result of 0 ends the test at the next line.
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = "--connect=127.0.0.1:" + std::to_string(port);

    Process host(ws, server,
                 {"--port=" + std::to_string(port), "--max-connections=2",
                  "--server-identity=" + (ws.root / "id.key").string(), "--frames=100000", "--exec=net.reptest 3 1"},
                 "server");
    // The frame count of 100000 lets the server outlast the clients, so it ends through Stop at
    // the bottom of the test and not by running out of frames.
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.WaitFor("Dedicated server listening on UDP " + std::to_string(port))) << host.Output();
    std::smatch match;
    // A named copy is needed because std::smatch keeps iterators into the searched string.
    // Searching a temporary would leave the match pointing at freed text, and the library rejects
    // that overload.
    const std::string hostOut = host.Output();
    ASSERT_TRUE(std::regex_search(hostOut, match, std::regex("Server public key: ([0-9a-f]{64})")));
    const std::string key = match[1];
    // The mask keeps the nine read, write and execute bits and drops others such as set-uid. What
    // remains must be 0600: the identity holds the server's private seed, so group and others get
    // no access.
    EXPECT_EQ(fs::status(ws.root / "id.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Each client calls the engine's test RPC once connected; the server logs who said what.
    auto client = [&](const std::string& name) {
        // The wait puts the RPC well after the connection is up. net.status comes last, so once
        // its reply is in the output the reply to net.rpctest is there too.
        return std::vector<std::string>{"--headless", "--game", address, "--server-key=" + key, "--frames=600",
                                        "--exec=wait 240;net.rpctest hello from " + name + ";net.status"};
    };
    Process first(ws, engine, client("one"), "client1");
    ASSERT_TRUE(first.WaitFor("Connected to server, assigned playerID=1")) << first.Output();
    // Started only after the first client has its id. Launching both at once would let either one
    // become player 1.
    Process second(ws, engine, client("two"), "client2");
    ASSERT_TRUE(second.WaitFor("Connected to server, assigned playerID=2")) << second.Output();

    std::string wrongKey = key;
    // Changes one digit and keeps the length and the hex alphabet, so the key is well formed but
    // different. A key starting with 7 then starts with 0, and one starting with 0 starts with 1.
    wrongKey[0] = wrongKey[0] == '0' ? '1' : '0';
    // The refusal comes from the client itself, which compares the key the server presents with
    // its pinned one. Both slots are taken by now, yet the output must show the key mismatch and
    // no player id.
    Process impostor(ws, engine, {"--headless", "--game", address, "--server-key=" + wrongKey, "--frames=60"},
                     "wrongkey");
    Process third(ws, engine, {"--headless", "--game", address, "--server-key=" + key, "--frames=600"}, "client3");
    // The denial depends on both earlier clients still holding their slots, so this wait comes
    // before the test waits for either of them to exit.
    ASSERT_TRUE(third.WaitFor("denied by the server (full)")) << third.Output();
    // Being turned away is not a program failure: the denied client and the one with the wrong key
    // both end with exit code 0.
    EXPECT_EQ(third.Wait(), 0);
    EXPECT_EQ(impostor.Wait(), 0);
    EXPECT_NE(impostor.Output().find("Server key " + key + " does not match the pinned key " + wrongKey +
                                     " - refusing to connect"),
              std::string::npos)
        << impostor.Output();
    EXPECT_EQ(impostor.Output().find("assigned playerID"), std::string::npos);

    // The server's moving entities reach both clients as deltas.
    for (Process* p : {&first, &second}) {
        // Waiting for the reply to the script's last command makes the copy below complete enough
        // for the checks that follow it.
        ASSERT_TRUE(p->WaitFor("--exec: net.status -> role=client")) << p->Output();
        const std::string out = p->Output();
        EXPECT_NE(out.find("-> net.rpctest: sent to the server"), std::string::npos) << out;
        // The match now points into this pass's own copy of the output. The first deltasApplied in
        // it belongs to net.status, since the session summary is written later, at shutdown.
        ASSERT_TRUE(std::regex_search(out, match, std::regex("deltasApplied=([0-9]+)")));
        // More than one applied delta shows a continuing stream of updates, not a single change
        // after the entities first arrived.
        EXPECT_GT(std::stoi(match[1]), 1);
        EXPECT_NE(out.find("(pinned)"), std::string::npos);
        EXPECT_EQ(p->Wait(), 0);
        // Each client's summary at shutdown, and its one channel to the server.
        const std::string all = p->Output();
        // Values that depend on timing are left open and the rest are exact. A client replicates
        // nothing outwards, so its out, deltas and bytesOut counts are 0, while its in and
        // deltasApplied counts must start with a digit from 1 to 9. The closing group requires the
        // line to end there.
        EXPECT_TRUE(std::regex_search(
            all, std::regex("Network session summary: sent=[0-9]+B recv=[0-9]+B rejectedDatagrams=[0-9]+ "
                            "datagrams=[0-9]+/[0-9]+ sendFailures=0 fragmentGroupsDropped=[0-9]+ resends=[0-9]+ "
                            "replication out=0 \\(0 entities, last 0\\) in=[1-9][0-9]* \\([0-9]+ entities, last [0-9]+\\) "
                            "deltas=0 bytesOut=0 deltasApplied=[1-9][0-9]*(\\n|$)")))
            << all;
        // The pattern allows one channel entry and then the end of the line, so a second channel
        // would make it fail.
        EXPECT_TRUE(std::regex_search(
            all, std::regex("Reliable channels at shutdown: [0-9]+: rtt [0-9]+\\.[0-9]ms resendAfter [0-9]+ms resends [0-9]+(\\n|$)")))
            << all;
        EXPECT_EQ(all.find("SIMULATED("), std::string::npos);
    }
    // The client process has exited, but the server logs the disconnect in its own time. Waiting
    // for that line also gives the server time to log the RPC texts checked next.
    ASSERT_TRUE(host.WaitFor("Connection 2 (player 2) disconnected: Disconnected")) << host.Output();
    EXPECT_NE(host.Output().find("(player 1): 'hello from one'"), std::string::npos) << host.Output();
    EXPECT_NE(host.Output().find("(player 2): 'hello from two'"), std::string::npos) << host.Output();
    EXPECT_EQ(host.Output().find("Unknown RPC received"), std::string::npos);
    // Stop comes before the last check because the shutdown line is written while the server
    // closes down.
    EXPECT_EQ(host.Stop(), 0);
    EXPECT_NE(host.Output().find("Network manager shut down"), std::string::npos);
}

// The sample project with its crate replicated under a scene network id, as the
// editor gives one; server and client both open it.
fs::path SampleWithReplicatedCrate(const Workspace& ws) {
    // The sample is copied into the workspace first, so the edit below leaves the source project
    // as it was. The server and the client are given the same copy, and so agree on the crate's
    // network id.
    const fs::path project = ws.root / "projects" / "Sample";
    fs::create_directories(project);
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, project, fs::copy_options::recursive);
    const fs::path scenePath = project / "Scenes" / "Main.json";
    nlohmann::json scene = nlohmann::json::parse(ReadWholeFile(scenePath));
    // An entity without a name yields the empty string and is passed over. Assigning through the
    // key adds "Replicated" where the entity lacks it and overwrites it where it exists.
    for (nlohmann::json& entity : scene["entities"])
        if (entity.value("Name", "") == "Crate") entity["Replicated"] = 0x40000000u;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any process opens the scene.
    std::ofstream(scenePath, std::ios::binary | std::ios::trunc) << scene.dump(2);
    return project / "Sample.zorvproj";
}

// After the server restarts, the reconnected client drops what the old
// session made and keeps its own level: the crate stays whole.
TEST(CliNetwork, AReconnectAfterAServerRestartKeepsTheClientsOwnLevel) {
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string project = "--project=" + SampleWithReplicatedCrate(ws).string();
    // Both servers get the same port, identity file and project; only the startup command differs.
    // The shared identity file matters because the client keeps the key it pinned from the first
    // server and would refuse another one.
    auto serverArgs = [&](const std::string& exec) {
        return std::vector<std::string>{"--port=" + std::to_string(port),
                                        "--server-identity=" + (ws.root / "id.key").string(), project,
                                        "--frames=100000", "--exec=" + exec};
    };
    const std::string listening = "Dedicated server listening on UDP " + std::to_string(port);
    // Held by pointer so that the test can destroy the first server before it starts the second on
    // the same port.
    auto first = std::make_unique<Process>(ws, server, serverArgs("net.reptest 3"), "server1");
    ASSERT_TRUE(first->WaitFor(listening)) << first->Output();
    std::smatch match;
    const std::string hostOut = first->Output();
    ASSERT_TRUE(std::regex_search(hostOut, match, std::regex("Server public key: ([0-9a-f]{64})")));

    // The client saves its world every half second, so the test reads it as it is after the reconnect.
    std::string saves;
    // Four hundred rounds of half a second give about 200 seconds of saves, more than the test's
    // timed waits add up to.
    for (int i = 0; i < 400; ++i) saves += "wait 30;save world;";
    Process client(ws, engine,
                   {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(port),
                    "--server-key=" + std::string(match[1]), project, "--frames=100000",
                    "--exec=" + saves},
                   "client");
    ASSERT_TRUE(client.WaitFor("Connected to server, assigned playerID=1")) << client.Output();
    const fs::path saved = ws.root / "bin" / "Saved" / "SaveGames" / "world.sav";
    // With exceptions turned off, text that does not parse, such as a save caught halfway through
    // writing, gives a discarded value instead of a throw. The helper below then finds no ids in
    // it and the polling loop tries again.
    auto savedWorld = [&] { return nlohmann::json::parse(ReadWholeFile(saved), nullptr, false); };
    // Replicated ids in the client's saved world: the crate's, and the old server's three entities.
    auto replicatedIds = [&](const nlohmann::json& world) {
        // The ids keep the order of the saved entities, and duplicates stay in the list. The exact
        // comparison near the end of the test therefore also catches a crate that was saved twice.
        std::vector<std::uint32_t> ids;
        if (world.is_object() && world.contains("entities"))
            for (const nlohmann::json& entity : world["entities"])
                if (entity.contains("Replicated")) ids.push_back(entity["Replicated"].get<std::uint32_t>());
        return ids;
    };
    // Four ids are expected: the crate's and one for each of the three entities made by
    // "net.reptest 3". The restart must wait for them, or there would be nothing from the old
    // session to drop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (replicatedIds(savedWorld()).size() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(replicatedIds(savedWorld()).size(), 4u) << client.Output();

    // A new server on the same port and identity, with none of the old one's entities.
    EXPECT_EQ(first->Stop(), 0);
    // Stopping and then destroying the old process comes before the new one is launched, because
    // the new server has to bind the same UDP port.
    first.reset();
    // Running net.status in place of net.reptest means this server makes no test entities, so one
    // found later in the client's world must be left over from the old session.
    Process second(ws, server, serverArgs("net.status"), "server2");
    ASSERT_TRUE(second.WaitFor(listening)) << second.Output();
    // The client has to notice that its server is gone and connect again by itself, so this wait
    // gets 40 seconds. The count must be 3 and not 4: the crate has a replicated id too, but
    // belongs to the client's own level.
    ASSERT_TRUE(client.WaitFor("New session (generation 2): dropped ", std::chrono::seconds(40))) << client.Output();
    EXPECT_NE(client.Output().find("New session (generation 2): dropped 3 replicated entities from the old one"),
              std::string::npos);
    // Two saves after that line: the later one holds the new session's world.
    const std::size_t at = client.Output().find("New session (generation 2)");
    // Counts the save lines after the session message. The offset is used again on newer copies of
    // the output, which works because output is added at the end. Searching from one past each hit
    // keeps the loop moving forward.
    const auto savesAfter = [&] {
        const std::string out = client.Output();
        std::size_t count = 0;
        for (std::size_t pos = out.find("-> saved 'world'", at); pos != std::string::npos;
             pos = out.find("-> saved 'world'", pos + 1))
            ++count;
        return count;
    };
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (savesAfter() < 2 && std::chrono::steady_clock::now() < later)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(savesAfter(), 2u) << client.Output();

    const nlohmann::json world = savedWorld();
    // A save read halfway would be a discarded value, so the test stops here with the raw text
    // before it indexes into the entities.
    ASSERT_TRUE(world.is_object()) << ReadWholeFile(saved);
    // The whole list is compared, so the three old ids must be gone and the crate's id must appear
    // exactly once.
    EXPECT_EQ(replicatedIds(world), std::vector<std::uint32_t>{0x40000000u}) << world.dump(1);
    std::size_t crates = 0;
    for (const nlohmann::json& entity : world["entities"]) {
        if (entity.value("Name", "") != "Crate") continue;
        ++crates;
        // The fallback of 0 differs from the wanted id, so a missing field fails the check. The
        // fallback of 99 for meshID, where 0 is wanted, works the same way.
        EXPECT_EQ(entity.value("Replicated", 0u), 0x40000000u);
        // An assertion rather than an expectation, because the entity is const and indexing a
        // const JSON object with a missing key is undefined.
        ASSERT_TRUE(entity.contains("MeshComponent")) << entity.dump();
        EXPECT_EQ(entity["MeshComponent"].value("meshID", 99u), 0u);
        EXPECT_TRUE(entity.contains("MaterialParams")) << entity.dump();
        // Exact comparison is sound here, since 0.5 has an exact binary form and survives being
        // written and read as JSON.
        EXPECT_EQ(entity["Transform"]["position"][1].get<double>(), 0.5);
    }
    EXPECT_EQ(crates, 1u) << world.dump(1);
    EXPECT_EQ(client.Stop(), 0);
    EXPECT_EQ(second.Stop(), 0);
}

// Both programs must check their key material before doing any network work and exit with 1. The
// client half needs no server at its address, because the malformed key alone ends the run.
TEST(CliNetwork, MalformedKeyOrIdentityStopsTheStart) {
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    RunResult badKey = RunProgram(engine, {"--headless", "--game", "--connect=127.0.0.1:9", "--server-key=abcd"}, ws,
                                  ws.root, std::chrono::seconds(60));
    EXPECT_EQ(badKey.exitCode, 1);
    EXPECT_NE(badKey.out.find("--server-key must be 64 hex characters; got 'abcd'"), std::string::npos) << badKey.out;

    // The inner braces close the stream, so the text is on disk before the server opens the file.
    const fs::path identity = ws.root / "broken.key";
    { std::ofstream(identity) << "not a key\n"; }
    RunResult broken = RunProgram(server, {"--port=" + std::to_string(FreeUdpPort()), "--server-identity=" + identity.string()},
                                  ws, ws.root, std::chrono::seconds(60));
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.out.find("is not a 64-hex-digit seed; refusing to start"), std::string::npos) << broken.out;
    // The bad file must be left as it was. Writing a new identity over it would change the
    // server's public key, and clients that pinned the old one would then refuse to connect.
    EXPECT_EQ(ReadWholeFile(identity), "not a key\n");
}

// One server serves its health, status and metrics documents while a second is started on the same
// health port. The first must still be running at that moment, since it is what holds the port.
TEST(CliNetwork, ServerHealthEndpointAnswersOnLoopbackAndATakenPortStopsTheStart) {
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const std::uint16_t udpPort = FreeUdpPort();
    const std::uint16_t healthPort = FreeTcpPort();
    ASSERT_NE(healthPort, 0);
    // The open project's name reaches the documents, a double quote included.
    const fs::path project = ws.root / "projects" / "Arena";
    fs::create_directories(project);
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, project, fs::copy_options::recursive);
    std::string projectText = ReadWholeFile(project / "Sample.zorvproj");
    // The 16 is the length of the text "name": "Sample" with its quotes, colon and space. The
    // replacement carries JSON escapes, so the parsed project name is Ops "Arena" with real
    // quotes. If the text were absent, replace would throw and fail the test.
    projectText.replace(projectText.find("\"name\": \"Sample\""), 16, R"("name": "Ops \"Arena\"")");
    std::ofstream(project / "Sample.zorvproj", std::ios::binary | std::ios::trunc) << projectText;
    Process host(ws, server,
                 {"--port=" + std::to_string(udpPort), "--health-port=" + std::to_string(healthPort),
                  "--project=" + (project / "Sample.zorvproj").string()},
                 "health-server");
    ASSERT_TRUE(host.Started());

    httplib::Client client("127.0.0.1", healthPort);
    client.set_connection_timeout(1);
    client.set_read_timeout(5);
    std::string healthBody;
    // This one deadline covers both polling loops, so the /status loop gets whatever the /health
    // loop leaves of the 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (healthBody.empty() && std::chrono::steady_clock::now() < deadline) {
        // Until the server listens, the request gives an empty result, which tests false and is
        // tried again after 20 ms. A reply with another status code is retried as well.
        if (httplib::Result health = client.Get("/health"); health && health->status == 200) healthBody = health->body;
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(healthBody.empty()) << host.Output();
    const nlohmann::json verdict = nlohmann::json::parse(healthBody);
    EXPECT_EQ(verdict["status"], "ok");
    EXPECT_EQ(verdict["role"], "server");
    EXPECT_NE(host.Output().find("Health endpoint listening on http://127.0.0.1:" + std::to_string(healthPort)),
              std::string::npos);

    // The snapshot taken before the project opened may still be the published one.
    nlohmann::json doc;
    while (std::chrono::steady_clock::now() < deadline) {
        httplib::Result status = client.Get("/status");
        // No retry on failure here: the endpoint has already answered once, so a request without a
        // reply ends the test.
        ASSERT_TRUE(status);
        doc = nlohmann::json::parse(status->body);
        if (!doc["game"]["project"].get<std::string>().empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(doc["network"]["role"], "server");
    EXPECT_EQ(doc["network"]["listening"], true);
    EXPECT_EQ(doc["network"]["port"], udpPort);
    EXPECT_EQ(doc["network"]["serverKey"].get<std::string>().size(), 64u);
    EXPECT_EQ(doc["engine"]["headless"], true);
    EXPECT_EQ(doc["game"]["project"], "Ops \"Arena\"");
    EXPECT_EQ(doc["game"]["gameModule"], "");
    httplib::Result metrics = client.Get("/metrics");
    ASSERT_TRUE(metrics);
    // The newlines on both sides make this match a whole line, so a longer value such as 10 would
    // not pass.
    EXPECT_NE(metrics->body.find("\nzorv_up 1\n"), std::string::npos) << metrics->body;
    EXPECT_NE(metrics->body.find("\nzorv_net_listening 1\n"), std::string::npos);
    // Prometheus text escapes a quote inside a label value with a backslash. The raw string
    // therefore holds the backslashes, unlike the parsed project name compared above.
    EXPECT_NE(metrics->body.find(R"(role="server",project="Ops \"Arena\"",module=""} 1)"), std::string::npos)
        << metrics->body;

    // This server gets a UDP port of its own, so the health port is the one thing the two servers
    // contend for.
    RunResult taken = RunProgram(server, {"--port=" + std::to_string(FreeUdpPort()), "--health-port=" + std::to_string(healthPort)},
                                 ws, ws.root, std::chrono::seconds(60));
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_NE(taken.out.find("could not bind 127.0.0.1:" + std::to_string(healthPort) + " - cannot start"),
              std::string::npos) << taken.out;

    EXPECT_EQ(host.Stop(), 0);
    EXPECT_NE(host.Output().find("Health endpoint stopped"), std::string::npos);
}

// An unusable number is treated more mildly than a port that is taken: 70000 is above 65535, so
// the engine logs it, runs without the endpoint and still exits with 0.
TEST(CliNetwork, OutOfRangeHealthPortOnlyWarns) {
    Workspace ws;
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    RunResult run = RunProgram(engine, {"--headless", "--game", "--frames=3", "--health-port=70000"}, ws, ws.root,
                               std::chrono::seconds(60));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("--health-port=70000 out of range (1-65535); health endpoint disabled"), std::string::npos);
}

}  // namespace

namespace {

// The first number after `label` in `text`; -1 when absent.
long long NumberAfter(const std::string& text, const std::string& label) {
    // The label becomes part of a regular expression, so a caller must escape special characters
    // such as the bar. With the label "received", the text "received 95" gives 95; exactly one
    // space must stand between the two.
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(label + " ([0-9]+)"))) return -1;
    return std::stoll(match[1]);
}

}  // namespace

// One client talks (a test tone in place of its silent null-backend
// microphone), the dedicated server relays, the other client plays it.
TEST(CliNetwork, VoiceFromOneClientReachesTheOtherThroughTheServerRelay) {
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    Process host(ws, server,
                 {"--port=" + std::to_string(port), "--server-identity=" + (ws.root / "id.key").string(),
                  "--frames=100000"},
                 "server");
    ASSERT_TRUE(host.WaitFor("Dedicated server listening on UDP " + std::to_string(port))) << host.Output();
    EXPECT_TRUE(host.WaitFor("[Network] Voice: relay (no audio)")) << host.Output();
    std::smatch match;
    const std::string hostOut = host.Output();
    ASSERT_TRUE(std::regex_search(hostOut, match, std::regex("Server public key: ([0-9a-f]{64})")));
    const std::vector<std::string> common = {"--headless", "--game",
                                             "--connect=127.0.0.1:" + std::to_string(port),
                                             "--server-key=" + std::string(match[1])};

    // Works on a copy, so the shared options stay the same for the listener and the talker.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    // The listener reports every half second until the test has seen the whole
    // tone arrive, so how long the talker takes to start does not matter.
    std::string reports;
    for (int i = 0; i < 400; ++i) reports += "wait 30;voice.status;voice.net;";
    Process listener(ws, engine, with({"--frames=100000", "--exec=" + reports}), "listener");
    // The listener must be in the session before the talker starts, or the beginning of the tone
    // would have nobody to reach.
    ASSERT_TRUE(listener.WaitFor("Connected to server, assigned playerID=")) << listener.Output();
    // The two waits add up to 320, which leaves the final voice.status room within the 330 frames.
    // The wait of 200 is about 3.3 seconds, longer than the two-second tone and the 0.4 seconds of
    // hangover after it, so the status shows the final counts.
    Process talker(ws, engine,
                   with({"--frames=330", "--exec=voice.Allowed 1;voice.Enabled 1;voice.mode open;wait 120;"
                                         "voice.inject 2 440;voice.mute 12 0;voice.mute 12 00;"
                                         "voice.mute abc;voice.mute;wait 200;voice.status"}),
                   "talker");
    EXPECT_EQ(talker.Wait(std::chrono::seconds(60)), 0);
    const std::string talked = talker.Output();
    EXPECT_NE(talked.find("[Network] Voice: client (microphone off until voice is turned on)"), std::string::npos);
    EXPECT_NE(talked.find("Voice: microphone 'NULL Capture Device' open (16000 Hz mono)"), std::string::npos)
        << talked;
    ASSERT_NE(talked.find("--exec: voice.status -> mic on"), std::string::npos) << talked;
    // Only the exact word 0 unmutes; a speaker id is a whole number or the usage.
    for (const char* reply : {"--exec: voice.mute 12 0 -> unmuted 12", "--exec: voice.mute 12 00 -> muted 12",
                              "--exec: voice.mute -> usage: voice.mute <speaker id> [0|1]"})
        EXPECT_NE(talked.find(reply), std::string::npos) << reply << "\n" << talked;
    // The wording of this refusal is left open: there must be a reply, and it must not say that
    // anything was muted.
    EXPECT_NE(talked.find("--exec: voice.mute abc -> "), std::string::npos) << talked;
    EXPECT_EQ(talked.find("--exec: voice.mute abc -> muted"), std::string::npos) << talked;
    // Two seconds of tone are 100 frames, then the open mic's 20-frame hangover.
    const long long sent = NumberAfter(talked, "\\| captured [0-9]+ sent");
    // A missing count comes back as -1 and fails here too.
    EXPECT_GE(sent, 100);

    // The listener's latest report, with its voice.net line from the same frame.
    struct Report {
        // The -1 defaults mean that nothing has been reported, and NumberAfter gives the same
        // value for a missing field, so an empty report cannot pass for a real count of zero.
        long long received = -1, played = -1, concealed = -1;
        std::string status, net;
    };
    auto latest = [&listener] {
        Report report;
        const std::vector<std::string> lines = SplitLines(listener.Output());
        // Writing the bound as i + 1 keeps the look at the next line in range and also holds for
        // empty output. Later pairs overwrite earlier ones, so the last complete pair wins, and a
        // status line whose voice.net line has not arrived yet is skipped.
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].find("--exec: voice.status -> ") == std::string::npos ||
                lines[i + 1].find("--exec: voice.net -> ") == std::string::npos)
                continue;
            report.status = lines[i];
            report.net = lines[i + 1];
        }
        report.received = NumberAfter(report.status, "received");
        report.played = NumberAfter(report.status, "played");
        report.concealed = NumberAfter(report.status, "concealed");
        return report;
    };
    // Allows for a tenth of the frames being lost on the way. With 120 sent the limit is 108, both
    // for frames received and for frames played from real data.
    auto heardEnough = [&](const Report& r) {
        return r.received >= sent * 9 / 10 && r.played - r.concealed >= sent * 9 / 10;
    };
    Report heard = latest();
    // At 20 ms a poll, 3000 polls allow at least a minute. The loop ends early once enough has
    // been heard, and the checks below then use that same report.
    for (int polls = 0; polls < 3000 && !heardEnough(heard); ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        heard = latest();
    }
    EXPECT_EQ(listener.Stop(), 0);
    ASSERT_FALSE(heard.status.empty()) << listener.Output();
    EXPECT_GE(heard.received, sent * 9 / 10) << heard.status;
    // Decoded (not concealed) frames carry the talker's voice.
    EXPECT_GE(heard.played - heard.concealed, sent * 9 / 10) << heard.status;
    EXPECT_NE(heard.status.find("speakers 1"), std::string::npos) << heard.status;
    // The listener's microphone was never turned on, so it must have sent nothing. Its received
    // count must equal the one in the status line, which is why the two lines are read as a pair.
    EXPECT_NE(heard.net.find("--exec: voice.net -> sent 0 (0 bytes), received " + std::to_string(heard.received) + ","),
              std::string::npos)
        << heard.net;
    EXPECT_EQ(host.Stop(), 0);
}
