// The engine's console command groups as tables of typed lines and their
// exact replies, run by "--exec" in the real program: good input, bad input
// and the subsystem that is not there.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "asset/DeltaPak.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One console line and the reply expected for it. RunRows puts a ";" after each line to build a
// single --exec argument, so a line must not contain one itself. ExpectReplies searches the log
// for the line exactly as typed here, spaces and case included.
struct Row {
    std::string line;
    std::string reply;  // the whole reply; several lines where it has them
    bool start = false;  // the reply only begins so: the rest is checked apart
};

// Keeps one run's log in two shapes: "log" for checks on single messages and their order, "text"
// for replies that span several lines.
struct CommandRun {
    RunResult result;
    std::vector<std::string> log;
    std::string text;  // the log's lines joined: a reply of several lines stays whole
};

// Runs the whole table in one program, so a row sees the state that earlier rows left behind. The
// rows "loc" and "loc status" become "--exec=loc;loc status;quit". "args" is a copy, so the
// caller's list stays as it was; a caller that passes its own list must put --headless in it
// again.
CommandRun RunRows(Workspace& ws, const std::vector<Row>& rows, std::vector<std::string> args = {"--headless"},
            const char* exe = ZORV_ENGINE_EXE) {
    const fs::path program = ws.Install(exe);
    std::string exec;
    for (const Row& row : rows) exec += row.line + ";";
    // The default arguments set no frame limit, so the closing "quit" is what ends the run. It has
    // no row and its reply is not checked.
    args.push_back("--exec=" + exec + "quit");
    CommandRun run;
    run.result = RunProgram(program, args, ws, ws.root);
    run.log = ws.LogMessages(ws.EngineLog());
    // The newline added here also marks where a reply ends, which ExpectReplies relies on. A reply
    // that itself ends in a newline, such as the locale status, is therefore followed by two.
    for (const std::string& line : run.log) run.text += line + "\n";
    return run;
}

// Each row's reply follows its line, in the order the rows ran.
void ExpectReplies(const CommandRun& run, const std::vector<Row>& rows) {
    // A failed ASSERT leaves only this helper. The calling test carries on, so checks placed after
    // the call still run on whatever log there is.
    ASSERT_FALSE(run.result.timedOut) << run.result.out;
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    // The end of the last match, from which the next search starts. It lets a table repeat a line
    // with another reply: the second "loc" of the localisation table must be found behind the
    // first, with 0% instead of 100%.
    size_t at = 0;
    for (const Row& row : rows) {
        // The closing newline makes the match cover the whole reply: "[App] --exec: loc set xx-YY
        // -> active locale = xx-YY" fails if more text follows on that line. A row with "start"
        // leaves it off, because the rest of its reply cannot be written down beforehand.
        const std::string wanted = "[App] --exec: " + row.line + " -> " + row.reply + (row.start ? "" : "\n");
        const size_t found = run.text.find(wanted, at);
        EXPECT_NE(found, std::string::npos) << "line: " << row.line << "\nwanted: " << row.reply << "\n"
                                            << ExecTrail(run.log);
        // A missing reply leaves the position alone, so later rows are still searched for from the
        // last good match and one failure does not drag the rest along.
        if (found != std::string::npos) at = found + wanted.size();
    }
}

// Binary mode keeps bytes such as 0x0A unchanged on Windows, where text mode would expand them.
// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns.
void WriteBytes(const fs::path& path, const zorv::asset::ByteVector& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(CliEngineCommandTables, LocalisationReportsSwitchesAndLooksUp) {
    Workspace ws;
    const std::string status = "active locale: en-US\ntables:\n  Engine: 12 keys, 100% complete\n";
    // The rows build on each other. "loc Set de-DE" must leave the locale alone, which the lookup
    // giving "Quit" confirms. After "loc set xx-YY" a known key comes back as its own name, just
    // as an unknown key does, until de-DE is set.
    const std::vector<Row> rows = {
        {"loc", status},
        {"loc status", status},  // any other word is the status
        {"loc Set de-DE", status},  // sub-commands are case-sensitive
        {"loc locales", "locales: de-DE en-US es-ES fr-FR"},
        {"loc lookup ui.common.quit", "ui.common.quit = Quit"},
        {"loc lookup no.such.key", "no.such.key = no.such.key"},
        {"loc set", "usage: loc set <locale>"},
        {"loc lookup", "usage: loc lookup <key>"},
        {"loc set xx-YY", "active locale = xx-YY"},  // a locale no table has is taken
        {"loc", "active locale: xx-YY\ntables:\n  Engine: 12 keys, 0% complete\n"},
        {"loc lookup ui.common.quit", "ui.common.quit = ui.common.quit"},
        {"loc set de-DE", "active locale = de-DE"},
        {"loc lookup ui.common.quit", "ui.common.quit = Beenden"},
    };
    ExpectReplies(RunRows(ws, rows), rows);
}

TEST(CliEngineCommandTables, OnlineDrivesTheLocalProvidersSignInAndAchievements) {
    Workspace ws;
    const std::string services = "services: leaderboards cloud friends party matchmaking sessions iap voice";
    const std::string signedOut = "provider: LocalStub (available)\nidentity: signed out\nachievements: 0/3 unlocked\n" + services;
    // One session from signed out to signed out. "first_boot" is refused before sign-in and
    // unlocked after it, so the later status counts 1/3. The "5x" progress shows up as 5 in the
    // list, and the last row shows that signing out closes achievements again.
    const std::vector<Row> rows = {
        {"online", signedOut},
        {"online whatever", signedOut},
        {"online ach.unlock first_boot", "unlock failed (signed in?)"},  // nobody signed in
        {"online signin", "signed in as Developer (dev_user)"},
        {"online signin alice", "signed in as Developer (alice)"},
        {"online ach.unlock", "usage: online ach.unlock <id>"},
        {"online ach.unlock first_boot", "unlocked first_boot"},
        {"online ach.unlock no_such_id", "unlock failed (signed in?)"},
        {"online ach.progress explorer", "usage: online ach.progress <id> <n>"},
        {"online ach.progress explorer 5x", "progress explorer = 5x"},  // read as 5, echoed as typed
        {"online ach.progress no_such_id 1", "set-progress failed (signed in?)"},
        {"online ach.list",
         "achievements:\n  demolitionist: progress=0\n  explorer: progress=5\n  first_boot: progress=1 [UNLOCKED]\n"},
        {"online status",
         "provider: LocalStub (available)\nidentity: signed in as Developer (alice)\nachievements: 1/3 unlocked\n" +
             services},
        {"online signout", "signed out"},
        {"online ach.progress explorer 6", "set-progress failed (signed in?)"},
    };
    ExpectReplies(RunRows(ws, rows), rows);
}

// A run without networking has no network commands and its voice says it has
// no session; a listen server reports its own key and spawns the replication
// test grid.
TEST(CliEngineCommandTables, NetworkAndVoiceStatusWithAndWithoutASession) {
    {
        Workspace ws;
        // The reply names the command word alone, so the extra words of the second row must not
        // appear in it.
        const std::vector<Row> rows = {
            {"net.status", "Unknown command: net.status"},
            {"net.status extra words", "Unknown command: net.status"},
            {"net.reptest 5", "Unknown command: net.reptest"},
            {"net.profile", "Unknown command: net.profile"},
            {"voice.net", "voice: no network session"},
        };
        ExpectReplies(RunRows(ws, rows), rows);
    }
    Workspace ws;
    // The second number is the share that moves: 10 at 0.25 is 2.5 and is reported as 3, while 7
    // and -1 are held to all and none. Calls add to the world instead of replacing each other:
    // refused and zero counts add nothing, and the three calls of 10 give the 30 entities of
    // "stat.entities".
    const std::vector<Row> rows = {
        {"net.reptest 0", "spawned 0 replicated entities (0 moving)"},
        {"net.reptest -5", "spawned 0 replicated entities (0 moving)"},
        {"net.reptest abc", "net.reptest: count 'abc' is not a whole number"},
        {"net.reptest 5x", "net.reptest: count '5x' is not a whole number"},
        {"net.reptest 10 0.25", "spawned 10 replicated entities (3 moving)"},
        {"net.reptest 10 7", "spawned 10 replicated entities (10 moving)"},
        {"net.reptest 10 -1", "spawned 10 replicated entities (0 moving)"},
        {"stat.entities", "Entities: 30  Archetypes: 3"},
        // A listen server relays voice; nobody talks yet.
        {"voice.net", "sent 0 (0 bytes), received 0, muted 0, talking: | relay: in 0 out 0 (0 bytes), dropped unknown "
                      "0 malformed 0 rate 0 blocked 0, players 1"},
        {"net.status", "role=server transport=udp encrypted=yes serverKey=", true},
    };
    // The port is looked up at run time, so the server does not depend on one fixed number being
    // free on the machine.
    const CommandRun run = RunRows(ws, rows, {"--headless", "--listen", "--port=" + std::to_string(FreeUdpPort())});
    ExpectReplies(run, rows);
    // A server names its own key, keeps the client's pinning out, and shows its snapshot settings.
    const std::string status = ExecReply(run.log, "net.status");
    // regex_match must cover the whole first line of the reply. The key and the session number are
    // given as patterns because the test cannot know them; the counters are fixed at zero because
    // no client connects.
    EXPECT_TRUE(std::regex_match(status, std::regex("role=server transport=udp encrypted=yes serverKey=[0-9a-f]{64} "
                                                    "rejectedDatagrams=0 datagrams=0/0 sendFailures=0 "
                                                    "fragmentGroupsDropped=0 resends=0 connections=0 session=[0-9]+ "
                                                    "snapshotRate=30/s replication=delta sent=0B recv=0B")))
        << status;
    // The reply's second line is looked up in the joined text, anchored to the first. Its snapshot
    // counts stay at zero although 30 replicated entities exist, since there are no connections.
    EXPECT_NE(run.text.find(status + "\n  replication: snapshots out=0 (0 entities, last 0) in=0 (0 entities, last 0) "
                                     "deltas=0 bytesOut=0 deltasApplied=0\n"),
              std::string::npos)
        << ExecTrail(run.log);
}

TEST(CliEngineCommandTables, PhysicsTestsBreakAndDetonateReplacingTheirLastObject) {
    Workspace ws;
    // A position needs all three numbers; with fewer, the command falls back to its own place, (0,
    // 8, 0) for debris and (0, 6, 0) for the box. The calls spawn 24, 1 and 5 pieces, yet the
    // clear after them removes 5, not 30, because each call first drops the debris of the one
    // before.
    const std::vector<Row> rows = {
        {"r.fracture.test clear", "r.fracture.test cleared (0 removed)"},
        {"r.fracture.test 1 2", "r.fracture.test spawned 24 debris fragments at (0.0, 8.0, 0.0)"},  // two words: ignored
        {"r.fracture.test 1 2 3 0", "r.fracture.test spawned 1 debris fragments at (1.0, 2.0, 3.0)"},  // at least one piece
        {"r.fracture.test 1 2 3 5 9", "r.fracture.test spawned 5 debris fragments at (1.0, 2.0, 3.0)"},
        {"r.fracture.test clear", "r.fracture.test cleared (5 removed)"},  // only the last call's debris
        {"r.fracture.test 1 2 3 many", "r.fracture.test: count 'many' is not a whole number"},
        {"r.fracture.test 0 1 0 100000", "r.fracture.test spawned 4096 debris fragments at (0.0, 1.0, 0.0)"},  // bounded
        {"r.shatter.test clear", "r.shatter.test cleared"},
        {"r.shatter.test 1 2 3", "r.shatter.test detonated box at (1.0, 2.0, 3.0): 21 pieces released"},
        {"r.shatter.test 1 2 3", "r.shatter.test detonated box at (1.0, 2.0, 3.0): 21 pieces released"},  // fixed seeds
        {"r.shatter.test 4 5", "r.shatter.test detonated box at (0.0, 6.0, 0.0): 21 pieces released"},
        {"r.shatter.test clear", "r.shatter.test cleared"},
    };
    ExpectReplies(RunRows(ws, rows), rows);
}

// The About window is the editor's: without one its command is not there.
TEST(CliEngineCommandTables, DlcMountTakesAnUnsignedDeltaOnceAndAboutNeedsTheEditor) {
    Workspace ws;
    zorv::asset::DeltaPak delta;
    delta.parentId = "game.pak";
    delta.payload = {'h', 'i'};
    // The 2 is the length of the added file, matching the two payload bytes above; the removal
    // below carries no bytes, so its length is 0.
    delta.entries.push_back({"Data/a.txt", zorv::asset::DeltaEntryKind::Add, 0, 2});
    delta.entries.push_back({"Data/b.txt", zorv::asset::DeltaEntryKind::Remove, 0, 0});
    zorv::asset::ByteVector bytes = zorv::asset::WriteDeltaPak(delta);
    WriteBytes(ws.root / "patch.zdelta", bytes);
    // The good file is already written, so the same buffer can be spoilt for the second one. Only
    // the first byte differs, which ties the BadMagic reply to the header and not to the contents.
    bytes[0] ^= 0xFF;  // no longer "ZDPK"
    WriteBytes(ws.root / "broken.zdelta", bytes);
    const std::string patch = (ws.root / "patch.zdelta").string();
    const std::string broken = (ws.root / "broken.zdelta").string();
    // The order matters: both failing mounts use the label "extra" and must leave it free, or the
    // good mount after them would be refused. The second good mount is then refused for its label
    // alone, and the list still shows one.
    const std::vector<Row> rows = {
        {"dlc.mount", "usage: dlc.mount <label> <file>"},
        {"dlc.mount extra", "usage: dlc.mount <label> <file>"},
        {"dlc.mount extra " + (ws.root / "missing.zdelta").string(),
         "cannot read delta pak: " + (ws.root / "missing.zdelta").string()},
        {"dlc.mount extra " + broken, "bad delta pak (BadMagic): " + broken},
        {"dlc.mount extra " + patch, "mounted 'extra' (2 entries)"},
        {"dlc.mount extra " + patch, "mount failed (label already mounted?): extra"},
        {"dlc.list", "mounted DLC (1): extra"},
        {"editor.about", "Unknown command: editor.about"},
        {"editor.about license", "Unknown command: editor.about"},
    };
    const CommandRun run = RunRows(ws, rows);
    ExpectReplies(run, rows);
    std::string missing;
    // This message is logged by the mount itself and is not a reply, so it cannot be a row. The
    // delta is mounted all the same, as the table shows.
    EXPECT_TRUE(ContainsInOrder(run.log, {"[App] dlc.mount: " + patch + " is not signed"}, &missing)) << missing;
}

// A delta overlays the project's files for every reader: verse reads its
// source through the same file layer, so the newest delta's Add, Modify and
// Remove decide over the loose file until the delta is unmounted.
TEST(CliEngineCommandTables, MountedDeltasWinOverLooseFilesUntilUnmounted) {
    Workspace ws;
    fs::create_directories(ws.root / "Scripts");
    std::ofstream(ws.root / "Scripts" / "loose.verse") << "Main(): int = 1\n";
    // Writes a delta with a single entry whose payload is the whole source, and returns the path
    // for the mount line. A removal passes an empty source, which gives an entry of length 0.
    const auto writeDelta = [&](const std::string& name, const std::string& entry, zorv::asset::DeltaEntryKind kind,
                                const std::string& source) {
        zorv::asset::DeltaPak delta;
        delta.parentId = "game.pak";
        delta.payload.assign(source.begin(), source.end());
        delta.entries.push_back({entry, kind, 0, source.size()});
        WriteBytes(ws.root / name, zorv::asset::WriteDeltaPak(delta));
        return (ws.root / name).string();
    };
    const std::string add =
        writeDelta("add.zdelta", "Scripts/added.verse", zorv::asset::DeltaEntryKind::Add, "Main(): int = 42\n");
    const std::string modify =
        writeDelta("modify.zdelta", "Scripts/loose.verse", zorv::asset::DeltaEntryKind::Modify, "Main(): int = 7\n");
    const std::string remove = writeDelta("remove.zdelta", "Scripts/loose.verse", zorv::asset::DeltaEntryKind::Remove, "");
    // Read the table as layers. "loose.verse" answers 1 from disk, 7 under "m", and cannot be
    // opened under "r"; unmounting "r" and then "m" brings back 7 and then 1. "added.verse" exists
    // only while "a" is mounted. Each answer must change right after its mount or unmount, so a
    // script result kept from an earlier call would fail here.
    const std::vector<Row> rows = {
        {"verse Scripts/added.verse Main", "error: cannot be opened"},
        {"verse Scripts/loose.verse Main", "Main => 1"},
        {"dlc.mount a " + add, "mounted 'a' (1 entries)"},
        {"verse Scripts/added.verse Main", "Main => 42"},
        {"dlc.mount m " + modify, "mounted 'm' (1 entries)"},
        {"verse Scripts/loose.verse Main", "Main => 7"},
        {"dlc.mount r " + remove, "mounted 'r' (1 entries)"},
        {"verse Scripts/loose.verse Main", "error: cannot be opened"},  // the loose file is still there
        {"dlc.list", "mounted DLC (3): a m r"},
        {"dlc.unmount r", "unmounted 'r'"},
        {"verse Scripts/loose.verse Main", "Main => 7"},
        {"dlc.unmount r", "not mounted: r"},
        {"dlc.unmount R", "not mounted: R"},  // labels are case-sensitive
        {"dlc.unmount", "usage: dlc.unmount <label>"},
        {"dlc.unmount m", "unmounted 'm'"},
        {"verse Scripts/loose.verse Main", "Main => 1"},
        {"dlc.unmount a", "unmounted 'a'"},
        {"verse Scripts/added.verse Main", "error: cannot be opened"},
        {"dlc.list", "no DLC mounted"},
    };
    ExpectReplies(RunRows(ws, rows), rows);
}

}  // namespace
