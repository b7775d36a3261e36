// The DigitalHuman rig commands of a headless engine run: their replies, face
// rigs found under the open project, paths that leave it refused, a rig
// placed in the world ticked by the running simulation, and live-capture
// frames fed by hand.

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "CliSupport.h"

namespace zorv::test {
namespace {

// One program run carries the whole script of console commands, and the checks then read the
// replies from Engine.log. The commands share one registry of rigs, so each reply depends on those
// before it and the order in the script matters.
TEST(CliDigitalHuman, RigCommandsReplyAndAPlacedRigIsTickedByTheSimulation) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Faces");
    fs::create_directories(game / "Humans");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game"})";
    std::ofstream(game / "Faces" / "ada.json")
        << R"({"name": "ada", "vertices": [[0, 0, 0], [0.1, 0, 0]], "morphs": [{"name": "Eye_Blink_L", "deltas": [[0, 0.01, 0], [0, 0, 0]]}]})";
    // Face-rig paths resolve under the project, not the working directory.
    std::ofstream(game / "Humans" / "ada.json") << R"({"name": "ada", "face_rig": "Faces/ada.json"})";
    // The target of this path is a real file, written on the next line, so the expected refusal
    // comes from the path itself and not from a file that cannot be opened.
    std::ofstream(game / "Humans" / "escape.json") << R"({"name": "eve", "face_rig": "../outside.json"})";
    std::ofstream(ws.root / "outside.json") << R"({"name": "o", "vertices": [], "morphs": []})";

    // Command paths start at the workspace root, hence the "game/" prefix, while the descriptors'
    // face_rig paths start at the project folder. Spawning the same descriptor twice gives the
    // keys ada and ada_1. Removing ada_1 frees that key, so the later place takes it again. The
    // wait of 10 leaves the placed rig frames of simulation before its tick count is read, and
    // must fit within the 30 frames of the run.
    const RunResult r = RunProgram(program,
                                   {"--headless", "--frames=30", "--project=game/Game.zorvproj",
                                    "--exec=r.mh.list;r.mh.spawn game/Humans/ada.json;r.mh.spawn game/Humans/ada.json;"
                                    "r.mh.list;r.mh.tick ada;r.mh.tick ada 0.5;r.mh.tick nobody;r.mh.remove ada_1;"
                                    "r.mh.remove ada_1;r.mh.spawn game/Humans/escape.json;r.mh.spawn game/none.json;"
                                    "r.mh.spawn;r.mh.place game/Humans/ada.json;wait 10;r.mh.tick ada_1;r.mh.list"},
                                   ws, ws.root);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // The replies to place and to the last tick are cut off before the entity number and the tick
    // count, which the test does not fix. The two checks below look at the rest of those lines.
    EXPECT_TRUE(ContainsInOrder(
        messages,
        {"[App] --exec: r.mh.list -> (no registered DigitalHumans)", "[App] --exec: r.mh.spawn game/Humans/ada.json -> spawned 'ada'",
         "[App] --exec: r.mh.spawn game/Humans/ada.json -> spawned 'ada_1'",
         "[App] --exec: r.mh.list -> 2 registered: ada, ada_1",
         "[App] --exec: r.mh.tick ada -> ticked 'ada' by 0.0166667s (tick=1)",
         "[App] --exec: r.mh.tick ada 0.5 -> ticked 'ada' by 0.5s (tick=2)",
         "[App] --exec: r.mh.tick nobody -> unknown key: nobody", "[App] --exec: r.mh.remove ada_1 -> removed 'ada_1'",
         "[App] --exec: r.mh.remove ada_1 -> unknown key: ada_1",
         "[App] --exec: r.mh.spawn game/Humans/escape.json -> spawn failed: descriptor: face rig path must stay inside "
         "the project (no absolute or \"..\" path): '../outside.json'",
         "[App] --exec: r.mh.spawn game/none.json -> spawn failed: could not open file: game/none.json",
         "[App] --exec: r.mh.spawn -> usage: r.mh.spawn <descriptor.path>",
         // Headless: no renderer to draw the face.
         "[App] --exec: r.mh.place game/Humans/ada.json -> placed 'ada_1' (entity ",
         "[App] --exec: r.mh.tick ada_1 -> ticked 'ada_1' by 0.0166667s (tick=",
         "[App] --exec: r.mh.list -> 2 registered: ada, ada_1"},
        &missing))
        << "missing or out of order: " << missing;
    // The text before and after the entity number must stand in the same message, which the
    // ordered check cannot tell.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("placed 'ada_1' (entity ") != std::string::npos && m.find(", not drawn)") != std::string::npos;
    }));
    // The placed rig's entity was ticked by the fixed steps of the ten frames before the command.
    const auto tick = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
        // ada_1 is ticked by command only once, after it was placed, so the first match is the
        // placed rig's reply.
        return m.find("r.mh.tick ada_1 -> ") != std::string::npos;
    });
    ASSERT_NE(tick, messages.end());
    const size_t at = tick->find("(tick=");
    // The command's own tick counts as 1, so only a higher count shows that the simulation ticked
    // the rig as well. The offset 6 is the length of "(tick=", and the conversion stops at the
    // closing parenthesis.
    EXPECT_GT(std::stoul(tick->substr(at + 6)), 1u) << *tick;
}

// No project is named here, so the descriptor's face_rig path starts at the workspace root, like
// the paths in the commands.
TEST(CliDigitalHuman, LiveCaptureFramesDriveARigAndOnlyNewerOnesAreKept) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "dh");
    std::ofstream(ws.root / "dh" / "face.json")
        << R"({"name": "f", "vertices": [[0, 0, 0]], "morphs": [{"name": "Jaw_Open", "deltas": [[0, -1, 0]]}]})";
    std::ofstream(ws.root / "dh" / "ada.json") << R"({"name": "ada", "face_rig": "dh/face.json"})";
    // The sequence is spliced in unquoted, so it reaches the program as a JSON number. The text
    // must hold no semicolon, since that separates the commands of --exec.
    auto frame = [](const std::string& sequence, const std::string& name) {
        return R"({"subject":"cam","sequence":)" + sequence + R"(,"timestamp":0,"controls":[{"name":")" + name +
               R"(","weight":1}]})";
    };
    // One byte more than the 63 a control name may have. Its frame has sequence 1, which is newer
    // than the 0 kept before it, so the name alone gets it refused.
    const std::string longName(64, 'n');
    const RunResult r = RunProgram(
        program,
        {"--headless", "--frames=3",
         "--exec=r.mh.spawn dh/ada.json;r.mh.live ada;r.mh.live bob " + frame("1", "Jaw_Open") + ";r.mh.live ada " +
             frame("4294967295", "Jaw_Open") + ";r.mh.live ada " + frame("4294967200", "Jaw_Open") + ";r.mh.live ada " +
             frame("0", "Jaw_Open") + ";r.mh.live ada " + frame("1", longName) + ";r.mh.live ada {\"subject\": \"cam\"}" +
             ";r.mh.bind ada jawOpen Jaw_Open;r.mh.bind ada x Nope;r.mh.save ada saved;r.mh.save ada /tmp/x;"
             "r.mh.spawn saved/ada.json"},
        ws, ws.root);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The reply prints the kept frame as JSON written anew, not the text that was sent: the keys
    // come in alphabetical order, and the weight 1 and timestamp 0 read 1.0 and 0.0. After a
    // dropped frame it still shows the earlier one.
    const std::string latest = R"({"controls":[{"name":"Jaw_Open","weight":1.0}],"sequence":)";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        ws.LogMessages(ws.EngineLog()),
        {"[App] --exec: r.mh.live ada -> usage: r.mh.live <key> <frame.json>",
         "-> unknown key: bob",
         "-> live 'ada' <- " + latest + R"(4294967295,"subject":"cam","timestamp":0.0})",
         // 4294967200 is behind 4294967295; 0 follows it across the wrap.
         "-> live 'ada' <- " + latest + R"(4294967295,"subject":"cam","timestamp":0.0} (frame 4294967200 dropped, 1 so far))",
         "-> live 'ada' <- " + latest + R"(0,"subject":"cam","timestamp":0.0})",
         "-> live frame refused: livecapture frame: control entry 'name' longer than 63 bytes",
         "-> live frame refused: livecapture frame: 'sequence' missing or not an unsigned integer",
         // A capture source's own control name drives a morph once bound.
         "[App] --exec: r.mh.bind ada jawOpen Jaw_Open -> bound 'jawOpen' to morph 0 of 'ada'",
         "[App] --exec: r.mh.bind ada x Nope -> no morph 'Nope' in 'ada'",
         "[App] --exec: r.mh.save ada saved -> saved 'ada' to saved/ada.json",
         "[App] --exec: r.mh.save ada /tmp/x -> save failed: the folder must stay inside the project",
         "[App] --exec: r.mh.spawn saved/ada.json -> spawned 'ada_1'"},
        &missing))
        << "missing or out of order: " << missing;
    // The saved pair is the rig as loaded.
    EXPECT_EQ(ReadWholeFile(ws.root / "saved" / "ada_face.json"),
              R"({"morphs":[{"deltas":[[0.0,-1.0,0.0]],"name":"Jaw_Open"}],"name":"f","vertices":[[0.0,0.0,0.0]]})");
    // The saved descriptor names its face file by the path from the root, not from its own folder,
    // which is what lets the last spawn load the pair. As ada is still registered, that copy
    // becomes ada_1.
    EXPECT_NE(ReadWholeFile(ws.root / "saved" / "ada.json").find(R"("face_rig": "saved/ada_face.json")"),
              std::string::npos);
}

}  // namespace
}  // namespace zorv::test
