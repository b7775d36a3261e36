// The city game's console commands and the character-rig commands in headless
// runs of the two programs: which of them each program has, descriptor paths
// found inside the open project, files that are not descriptors refused
// without their bytes, and player profiles that are not profiles reported.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

fs::path CopyPellmoorProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder / "PellmoorSlice.zorvproj";
}

std::string NoiseBytes(size_t count) {
    std::mt19937 random(1234);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::vector<std::string> RunHeadless(Workspace& ws, const char* exe, const std::vector<std::string>& args) {
    fs::remove(ws.EngineLog());  // the log keeps earlier runs
    std::vector<std::string> all = {"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    const RunResult r = RunProgram(ws.Install(exe), all, ws, ws.root);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return ws.LogMessages(ws.EngineLog());
}

// Without a window there is no screen manager and no renderer: the game
// builds no menus and no car meshes, yet its title flow's commands work, so
// a headless run started with g.start plays the city (its traffic takes to
// the roads) as a window's Start Game does; only g.carmesh, which swaps
// meshes, is missing. The rig commands belong to the engine program; the
// packaged runtime leaves the character rig out.
TEST(CliPellmoorCommands, HeadlessRunsStartTheCityAndOnlyTheEngineHasTheRigCommands) {
    Workspace ws;
    const fs::path project = CopyPellmoorProject(ws);
    const std::string exec = "--exec=g.traffic;g.start;g.start;g.addcash 500;g.profile;g.carmesh;wait 150;g.traffic;"
                             "r.mh.list;r.mh.spawn;r.mh.tick;r.mh.remove";
    struct Case {
        const char* exe;
        bool rig;
    };
    for (const Case& c : {Case{ZORV_ENGINE_EXE, true}, Case{ZORV_RUNTIME_EXE, false}}) {
        SCOPED_TRACE(c.exe);
        const std::vector<std::string> log =
            RunHeadless(ws, c.exe, {"--project=" + project.string(), "--frames=160", "--peds=0", exec});
        std::vector<std::string> wanted = {"[App] PellmoorSlice ready.",
                                           "[App] --exec: g.traffic -> g.traffic: 6 traffic cars, 0 on the roads",
                                           "[App] PellmoorSlice: game started",
                                           "[App] --exec: g.start -> g.start: game started",
                                           "[App] --exec: g.start -> g.start: not on the title screen",
                                           "[App] --exec: g.addcash 500 -> g.addcash: +$500 (rank ",
                                           "[App] --exec: g.profile -> rank ",
                                           "[App] --exec: g.carmesh -> Unknown command: g.carmesh",
                                           "[App] --exec: g.traffic -> g.traffic: 6 traffic cars, 6 on the roads"};
        if (c.rig) {
            wanted.insert(wanted.end(), {"[App] --exec: r.mh.list -> (no registered DigitalHumans)",
                                         "[App] --exec: r.mh.spawn -> usage: r.mh.spawn <descriptor.path>",
                                         "[App] --exec: r.mh.tick -> usage: r.mh.tick <key> [<dt>]",
                                         "[App] --exec: r.mh.remove -> usage: r.mh.remove <key>"});
        } else {
            wanted.insert(wanted.end(), {"[App] --exec: r.mh.list -> Unknown command: r.mh.list",
                                         "[App] --exec: r.mh.spawn -> Unknown command: r.mh.spawn",
                                         "[App] --exec: r.mh.tick -> Unknown command: r.mh.tick",
                                         "[App] --exec: r.mh.remove -> Unknown command: r.mh.remove"});
        }
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, wanted, &missing)) << missing << "\n" << ExecTrail(log);
    }
}

// "r.mh.spawn" and "r.mh.place" take paths inside the open project, wherever
// the program was started; a file that is not a descriptor is refused by the
// cause, and none of its bytes reach the reply or the log.
TEST(CliPellmoorCommands, RigDescriptorPathsResolveInsideTheProjectAndForeignFilesAreRefusedUnquoted) {
    Workspace ws;
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Faces");
    fs::create_directories(game / "Humans" / "folder.json");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game"})";
    std::ofstream(game / "Faces" / "ada.json")
        << R"({"name": "ada", "vertices": [[0, 0, 0], [0.1, 0, 0]], "morphs": []})";
    std::ofstream(game / "Humans" / "ada.json") << R"({"name": "ada", "face_rig": "Faces/ada.json"})";
    std::ofstream(game / "Humans" / "noise.bin", std::ios::binary) << NoiseBytes(4096);
    std::ofstream(game / "Humans" / "leak.json") << R"({"name": "MARKER-7f3a secret words without an end)";
    std::ofstream(game / "Humans" / "badface.json") << R"({"name": "bad", "face_rig": "Humans/leak.json"})";
    std::ofstream(ws.root / "outside.json") << R"({"name": "out", "face_rig": "Faces/ada.json"})";
    // Started from elsewhere: the paths are the project's, not the working folder's.
    const fs::path elsewhere = ws.root / "elsewhere";
    fs::create_directories(elsewhere);

    const RunResult r = RunProgram(
        ws.Install(ZORV_ENGINE_EXE),
        {"--headless", "--frames=3", "--project=" + (game / "Game.zorvproj").string(),
         "--exec=r.mh.spawn Humans/ada.json;r.mh.spawn Humans/noise.bin;r.mh.spawn Humans/leak.json;"
         "r.mh.spawn Humans/badface.json;r.mh.spawn Humans/folder.json;r.mh.spawn Humans/none.json;"
         "r.mh.spawn ../outside.json;r.mh.spawn " +
             (ws.root / "outside.json").string() + ";r.mh.place Humans/ada.json;r.mh.place Humans/noise.bin;r.mh.list"},
        ws, elsewhere);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string syntax = "json parse: [json.exception.parse_error.101] parse error at line 1, column ";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: r.mh.spawn Humans/ada.json -> spawned 'ada'",
         "[App] --exec: r.mh.spawn Humans/noise.bin -> spawn failed: json parse: [json.exception.parse_error.",
         "[App] --exec: r.mh.spawn Humans/leak.json -> spawn failed: " + syntax,
         "[App] --exec: r.mh.spawn Humans/badface.json -> spawn failed: face asset JSON parse error: "
         "[json.exception.parse_error.101]",
         "[Asset] VFS: refusing to read 'Humans/folder.json': not a regular file",
         "[App] --exec: r.mh.spawn Humans/folder.json -> spawn failed: could not open file: Humans/folder.json",
         "[App] --exec: r.mh.spawn Humans/none.json -> spawn failed: could not open file: Humans/none.json",
         "[App] --exec: r.mh.spawn ../outside.json -> spawn failed: descriptor path must stay inside the project "
         "(the path leaves its folder (\"..\")): '../outside.json'",
         "-> spawn failed: descriptor path must stay inside the project (the path is absolute): '" +
             (ws.root / "outside.json").string() + "'",
         "[App] --exec: r.mh.place Humans/ada.json -> placed 'ada_1' (entity ",
         "[App] --exec: r.mh.place Humans/noise.bin -> place failed: json parse: [json.exception.parse_error.",
         "[App] --exec: r.mh.list -> 2 registered: ada, ada_1"},
        &missing))
        << missing;
    const std::string noise = NoiseBytes(4096);
    for (const std::string& line : ws.LogMessages(ws.EngineLog())) {
        EXPECT_EQ(line.find("MARKER-7f3a"), std::string::npos) << line;
        EXPECT_EQ(line.find("last read"), std::string::npos) << line;
        // No run of the noise file's first bytes is echoed.
        EXPECT_EQ(line.find(noise.substr(0, 3)), std::string::npos) << line;
    }
}

// A profile that is random bytes, or a folder where the profile file belongs,
// is reported and the defaults stand; the title offers a fresh start.
TEST(CliPellmoorCommands, AProfileOfRandomBytesOrAFolderIsReportedNotLoaded) {
    Workspace ws;
    const fs::path project = CopyPellmoorProject(ws);
    const fs::path profile = ws.root / "bin" / "Saved" / "PellmoorSlice" / "profile.sav";
    const std::vector<std::string> args = {"--project=" + project.string(), "--frames=3", "--peds=0"};

    fs::create_directories(profile.parent_path());
    const std::string noise = NoiseBytes(2048);
    std::ofstream(profile, std::ios::binary) << noise;
    std::vector<std::string> log = RunHeadless(ws, ZORV_RUNTIME_EXE, args);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] === PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
                                 "[App] PellmoorSlice: profile " + profile.string() + " refused (byte ",
                                 "[App]   Road network: 9 nodes, 24 lanes"},
                                &missing))
        << missing;
    EXPECT_TRUE(ContainsAny(log, "is not text; not a profile)"));
    EXPECT_FALSE(ContainsAny(log, "profile loaded"));
    // What it held is kept beside, and the run's save puts a profile in its place.
    EXPECT_EQ(ReadWholeFile(profile.parent_path() / "profile.damaged.sav"), noise);
    EXPECT_EQ(ReadWholeFile(profile).rfind("version 1\ncash 0\n", 0), 0u);

    fs::remove(profile);
    fs::create_directories(profile);
    log = RunHeadless(ws, ZORV_ENGINE_EXE, args);
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] PellmoorSlice: profile " + profile.string() + " refused (not a regular file)",
                                 "[App] PellmoorSlice ready.",
                                 "[App] PellmoorSlice: failed to save profile to " + profile.string()},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(log, "profile loaded"));
    EXPECT_TRUE(fs::is_directory(profile));
}

}  // namespace
