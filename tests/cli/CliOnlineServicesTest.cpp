// The engine's local online services driven from "--exec": one run changes
// leaderboards, cloud saves, presence, friends, parties, sessions, purchases,
// matchmaking and voice; the next run sees what the files keep and starts the
// in-memory services afresh. Damaged or oversized files are kept aside.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Turns console lines into one option, with "online" before each and a semicolon after it. The
// lines "voice" and "party" give "--exec=online voice;online party;quit". A line must not contain
// a semicolon, since that would split it in two. The final quit ends the run once the commands are
// done.
std::string Exec(const std::vector<std::string>& lines) {
    std::string option = "--exec=";
    for (const std::string& line : lines) option += "online " + line + ";";
    return option + "quit";
}

// Reads the log of the workspace's engine run, so it has to be called after the program has
// exited. Lines not listed may stand between the wanted ones.
void ExpectLogInOrder(const Workspace& ws, const std::vector<std::string>& wanted) {
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), wanted, &missing)) << missing;
}

// Two runs share one workspace. The first fills the services and the second, a new process, can
// know about them just from the files left on disk. Its replies therefore show what is kept and
// what starts afresh.
TEST(CliOnlineServices, ServicesAnswerTheConsoleAndKeepTheirFilesForTheNextRun) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The order of the commands matters: a leaderboard is defined before a score goes in, a party
    // exists before the invitation, and a product is registered before it is bought. Two gems are
    // bought and one is consumed, which leaves one for the second run to find.
    const RunResult first = RunProgram(program,
                                       {"--headless", "--frames=30",
                                        Exec({"signin alice Alice", "lb.define arena Arena", "lb.submit arena 120",
                                              "cloud.upload slot1 hello world", "presence Busy", "friend.add bob Bob",
                                              "recent.add bob Bob", "party.create", "party.invite bob Bob",
                                              "party.say see you there", "session.create mode=ctf map=dock max=4",
                                              "iap.register gems consumable", "iap.buy gems", "iap.buy gems",
                                              "iap.consume gems 1", "mm.queue solo 1", "mm.process",
                                              "voice.enable on", "voice.mode open"})},
                                       ws, ws.root);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The match line stands before the reply to mm.process because the match is formed while that
    // command runs. The upload counts 11 bytes for "hello world", five letters, a space and five
    // letters.
    ExpectLogInOrder(ws, {"[App] Online subsystem live: provider 'LocalStub'",
                          "--exec: online signin alice Alice -> signed in as Alice (alice)",
                          "--exec: online lb.define arena Arena -> leaderboard arena defined (descending)",
                          "--exec: online lb.submit arena 120 -> score 120 submitted to arena (rank 1)",
                          "--exec: online cloud.upload slot1 hello world -> uploaded slot1 (11 bytes)",
                          "--exec: online presence Busy -> presence set to Busy",
                          "--exec: online friend.add bob Bob -> friend added: Bob (bob)",
                          "--exec: online recent.add bob Bob -> recent player added: Bob (bob)",
                          "--exec: online party.create -> party 1 created",
                          "--exec: online party.invite bob Bob -> invited bob",
                          "--exec: online party.say see you there -> message sent",
                          "--exec: online session.create mode=ctf map=dock max=4 -> session 1 created",
                          "--exec: online iap.register gems consumable -> registered gems (consumable)",
                          "--exec: online iap.buy gems -> purchased gems: tx-1",
                          "--exec: online iap.buy gems -> purchased gems: tx-2",
                          "--exec: online iap.consume gems 1 -> consumed 1 of gems",
                          "--exec: online mm.queue solo 1 -> queued ticket-1",
                          "[App] Matchmaking: match-1 formed for 'solo' with alice",
                          "--exec: online mm.process -> matches formed: 1",
                          "--exec: online voice.enable on -> voice: enabled, PushToTalk",
                          "--exec: online voice.mode open -> voice: enabled, OpenMic, mic live, push-to-talk released, "
                          "transmitting, 0 peers",
                          "[App] Online subsystem shut down"});

    const fs::path online = ws.root / "bin" / "Saved" / "Online";
    // Leaderboards, parties and sessions are shared by all players, so each has a single file.
    // Identity, friends, purchases and cloud saves are kept per player under the id alice.
    for (const char* file : {"leaderboards.json", "parties.json", "sessions.json", "identity/alice.json",
                             "friends/alice.json", "iap/alice.json", "cloud/alice/slot1.bin", "cloud/alice/slot1.meta.json"})
        EXPECT_TRUE(fs::is_regular_file(online / file)) << file;
    EXPECT_EQ(ReadWholeFile(online / "cloud/alice/slot1.bin"), "hello world");
    // Counts regular files and leaves out directories. The eight are those named above, so one
    // leftover temporary file would make it nine.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(online)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 8u) << "every write replaced its file whole, leaving nothing beside it";

    // Bob signs in first and meets what Alice left for others: her presence, score, invitation and
    // session. Alice then signs in again in the same run and reads back what belongs to her.
    const RunResult second = RunProgram(
        program,
        {"--headless", "--frames=30",
         Exec({"signin bob Bob", "presence.of alice", "lb.top arena", "lb.submit arena 150", "party.invites",
               "party.accept 1", "party", "session.find ctf", "session.join 1", "mm.tickets", "voice",
               "signin alice Alice", "cloud.download slot1", "friend.list", "recent.list", "iap.register gems consumable",
               "iap.entitlements", "iap.buy gems", "party.messages", "lb.around arena 1"})},
        ws, ws.root);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Bob's 150 takes rank 1 because the board is descending, which moves Alice's 120 to second
    // place. The session shows 1/4 players as it is listed before Bob joins. One gem is left of
    // the two bought, and the next purchase is tx-3, so the numbering goes on from the saved file.
    // Voice is back to disabled and push-to-talk, although the first run left it enabled with an
    // open microphone.
    ExpectLogInOrder(ws, {"--exec: online signin bob Bob -> signed in as Bob (bob)",
                          "--exec: online presence.of alice -> presence of alice: Busy",
                          "--exec: online lb.top arena -> top of arena:",
                          "  1. Alice (alice): 120",
                          "--exec: online lb.submit arena 150 -> score 150 submitted to arena (rank 1)",
                          "--exec: online party.invites -> invites:",
                          "  party 1 from Alice (alice)",
                          "--exec: online party.accept 1 -> joined party 1",
                          "--exec: online party -> party 1:",
                          "  Alice (alice) [leader]",
                          "  Bob (bob)",
                          "--exec: online session.find ctf -> sessions:",
                          "  session 1: ctf on dock, 1/4 players, public",
                          "--exec: online session.join 1 -> joined session 1",
                          "--exec: online mm.tickets -> tickets:",
                          "--exec: online voice -> voice: disabled, PushToTalk, mic live, push-to-talk released, silent, "
                          "0 peers",
                          "--exec: online signin alice Alice -> signed in as Alice (alice)",
                          "--exec: online cloud.download slot1 -> downloaded slot1 (11 bytes): hello world",
                          "--exec: online friend.list -> friends:",
                          "  Bob (bob)",
                          "--exec: online recent.list -> recent players:",
                          "  Bob (bob) seen ",
                          "--exec: online iap.entitlements -> entitlements:",
                          "  gems x1",
                          "--exec: online iap.buy gems -> purchased gems: tx-3",
                          "--exec: online party.messages -> messages:",
                          "  Alice: see you there",
                          "--exec: online lb.around arena 1 -> around the player on arena:",
                          "  1. Bob (bob): 150",
                          "  2. Alice (alice): 120"});
    // The queue lives in memory only: the second run lists no tickets.
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // The colon belongs to the search text: it looks for the entry of a listed ticket, so other
    // mentions of the ticket's name would not count.
    EXPECT_FALSE(ContainsAny(log, "ticket-1:"));
}

// The dedicated server and the packaged-game runtime start the same local
// provider and answer the same words.
TEST(CliOnlineServices, ServerAndRuntimeReachTheLocalServices) {
    // Holds what differs between the two programs. The server needs a free port of its own, and
    // the runtime has to be told to run headless.
    struct Run {
        const char* program;
        std::vector<std::string> extra;
    };
    for (const Run& run : {Run{ZORV_SERVER_EXE, {FreeServerPortOption()}}, Run{ZORV_RUNTIME_EXE, {"--headless"}}}) {
        // Each pass gets a fresh workspace. With a shared one, the second program would read the
        // first one's files, and its session would no longer be number 1.
        Workspace ws;
        const fs::path program = ws.Install(run.program);
        std::vector<std::string> args = run.extra;
        args.push_back("--frames=30");
        args.push_back(Exec({"signin host Host", "lb.define wins", "lb.submit wins 3", "session.create mode=duel max=2"}));
        const RunResult result = RunProgram(program, args, ws, ws.root);
        // A failed exit ends the whole test, so the runtime is not tried after a server that did
        // not run through. The program's name in the message tells which one it was.
        ASSERT_EQ(result.exitCode, 0) << run.program << "\n" << result.err;
        ExpectLogInOrder(ws, {"[App] Online subsystem live: provider 'LocalStub'",
                              "--exec: online lb.submit wins 3 -> score 3 submitted to wins (rank 1)",
                              "--exec: online session.create mode=duel max=2 -> session 1 created",
                              "[App] Online subsystem shut down"});
        const fs::path online = ws.root / "bin" / "Saved" / "Online";
        EXPECT_TRUE(fs::is_regular_file(online / "leaderboards.json")) << run.program;
        EXPECT_TRUE(fs::is_regular_file(online / "sessions.json")) << run.program;
    }
}

// Files of the shared services that the local services cannot read: each is
// reported once, kept aside whole, and the next change writes a sound file.
TEST(CliOnlineServices, DamagedAndOversizedFilesAreKeptAsideAndTheServicesGoOn) {
    // The damaged files are put in place before the engine starts, in the directory where it will
    // look for them. The commands then touch each service once, and the test checks the warning,
    // the copy kept aside and the newly written file.
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path online = ws.root / "bin" / "Saved" / "Online";
    fs::create_directories(online / "iap");
    // The warning text stops just before the file's path, because the path depends on the
    // workspace and is added when the log is checked.
    struct Damaged {
        const char* file;
        std::string content;
        std::string warning;
    };
    // Three different kinds of damage: a document cut off in the middle, a sound document whose
    // session entry is a number instead of an object, and an array where an object is expected at
    // the top level.
    const std::vector<Damaged> damaged = {
        {"leaderboards.json", R"({"type": "onlineLeaderboards", "leaderboards": {"arena": )",
         "LocalStubLeaderboardsService::LoadFromDisk: parse '"},
        {"sessions.json", R"({"type": "onlineSessions", "nextId": 4, "sessions": [7]})",
         "LocalStubSessionService::LoadFromDisk: parse '"},
        {"parties.json", R"([{"id": 1}])", "LocalStubPartyService::LoadFromDisk: parse '"},
    };
    for (const Damaged& d : damaged) std::ofstream(online / d.file, std::ios::binary) << d.content;
    // Larger than any document the services read; sparse, so it costs no disk.
    { std::ofstream(online / "iap" / "a.json"); }
    // The file is created empty first because resize_file works on an existing one. 65 MiB is
    // 68,157,440 bytes, and the purchase service must report it as unreadable or too large.
    fs::resize_file(online / "iap" / "a.json", 65ull * 1024 * 1024);

    // The sign-in uses the id "a", which makes iap/a.json the purchase file that gets loaded. The
    // other commands each make their service read its own damaged file and then write a new one.
    const RunResult run = RunProgram(program,
                                     {"--headless", "--frames=30",
                                      Exec({"signin a A", "lb.define arena", "lb.submit arena 5", "session.create mode=x",
                                            "party.create", "iap.register gem consumable", "iap.buy gem"})},
                                     ws, ws.root);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    for (const Damaged& d : damaged) {
        const fs::path path = online / d.file;
        // The warning has to name the full path, and the check after it expects the name of the
        // copy, so that someone reading the log can find both files.
        EXPECT_TRUE(ContainsAny(log, "[Core] " + d.warning + path.string() + "' failed: ")) << d.file;
        EXPECT_TRUE(ContainsAny(log, "(kept as '" + path.string() + ".corrupt')")) << d.file;
        // The copy must match the damaged content exactly, so the data can still be examined or
        // repaired by hand.
        EXPECT_EQ(ReadWholeFile(path.string() + ".corrupt"), d.content) << d.file;
    }
    EXPECT_TRUE(ContainsAny(log, "[Core] LocalStubIapService::EnsureLoaded: parse '" + (online / "iap/a.json").string() +
                                     "' failed: unreadable or too large"));
    // The new session gets number 4: nextId is taken over from the damaged file even though its
    // session list could not be read. The parties file had no such field, so parties start again
    // at 1, and purchases start again at tx-1.
    ExpectLogInOrder(ws, {"--exec: online lb.submit arena 5 -> score 5 submitted to arena (rank 1)",
                          "--exec: online session.create mode=x -> session 4 created",
                          "--exec: online party.create -> party 1 created",
                          "--exec: online iap.buy gem -> purchased gem: tx-1"});
    EXPECT_NE(ReadWholeFile(online / "leaderboards.json").find("\"arena\""), std::string::npos);
    // After session 4 the saved counter must stand at 5, which shows that the carried-over number
    // was also written back.
    EXPECT_NE(ReadWholeFile(online / "sessions.json").find("\"nextId\": 5"), std::string::npos);
    EXPECT_NE(ReadWholeFile(online / "parties.json").find("\"onlineParties\""), std::string::npos);
    // A document with one purchase is far below 4096 bytes, so this size shows that the 65 MiB
    // file was replaced and not added to.
    EXPECT_LT(fs::file_size(online / "iap" / "a.json"), 4096u);
}

}  // namespace
