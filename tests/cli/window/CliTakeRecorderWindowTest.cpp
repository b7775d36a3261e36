// The Take Recorder in the running editor: a take of an entity moved while
// recording is saved, cleared, loaded back, scrubbed into the level and
// exported as a level sequence that the game then plays.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Drives one take through the editor in a first run and plays the result in a headless second run.
// Both runs share the workspace folder, which carries the level, the take file and the exported
// sequence from step to step. The first run's log shows the replies, the JSON on disk shows what
// was recorded, and the second run shows that the exported sequence moves the crate. The commands
// build on one another, so their order matters: the take is saved before it is cleared, and loaded
// again before it is scrubbed and exported.
constexpr const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Crate", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})";

// Where the crate stands, as the script API sees it.
constexpr const char* kWhere =
    "lua local x,y,z=zorv.getPosition(zorv.findEntity(\"Crate\")) return string.format(\"%.4f %.4f %.4f\",x,y,z)";

TEST(CliTakeRecorderWindow, ATakeIsSavedLoadedScrubbedAndPlaysAsASequence) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Level.json", std::ios::binary) << kScene;
    // The three waits of 2 between record and stop match the 6 frames in the last state reply. The
    // two translations leave the crate at x = 2, so reading 0 after the scrub shows that the
    // loaded take's first frame was applied to the level.
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=300", "--fixed-frame-time",
         std::string("--exec=wait 3;editor.open Level.json;editor.select Crate;editor.panel Take Recorder;editor.take record;wait 2;"
         "editor.translate 1 0 0;wait 2;editor.translate 1 0 0;wait 2;"
         "editor.take stop;editor.take save take.take;editor.take save ../outside.take;editor.take clear;"
         "editor.take load nothing.take;editor.take load take.take;editor.take scrub 0;") + kWhere + ";"
         "editor.take export crate.zorvseq;editor.take state;" + std::string(kQuitDroppingEdits)});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"editor.take record -> recording, not playing, 0 frames",
                                 "editor.take stop -> not recording, not playing,",
                                 "TakeRecorder: saved", "editor.take save take.take -> saved take.take",
                                 "editor.take save ../outside.take -> ",
                                 "editor.take clear -> not recording, not playing, 0 frames",
                                 "TakeRecorder: failed to read", "editor.take load nothing.take -> not loaded: nothing.take",
                                 "TakeRecorder: loaded", "editor.take scrub 0 -> not recording, not playing,",
                                 std::string(kWhere) + " -> 0.0000 0.0000 0.0000",
                                 "Take Recorder: wrote LevelSequence with 1 tracks to crate.zorvseq",
                                 "editor.take export crate.zorvseq -> exported crate.zorvseq",
                                 "editor.take state -> not recording, not playing, 6 frames, frame 0"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    // The log check accepts whatever reply the save outside the folder gives; this line is what
    // shows that no file landed beside the workspace.
    EXPECT_FALSE(fs::exists(ws.root.parent_path() / "outside.take"));

    // The saved take holds the crate's three positions in order.
    const json take = json::parse(std::ifstream(ws.root / "take.take"));
    // Repeats in a row are dropped, so frames at 0, 0, 1, 1, 2, 2 become 0, 1, 2, while a jump
    // back to an earlier place would stay visible.
    std::vector<float> xs;
    for (const json& frame : take["frames"]) {
        for (const json& entry : frame["entries"]) {
            const float x = entry["pos"][0].get<float>();
            if (xs.empty() || xs.back() != x) xs.push_back(x);
        }
    }
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 1.0f, 2.0f}));
    const json sequence = json::parse(std::ifstream(ws.root / "crate.zorvseq"));
    // Asserted, not just expected, because the next line indexes track 0.
    ASSERT_EQ(sequence["tracks"].size(), 1u);
    EXPECT_EQ(sequence["tracks"][0]["target"], "Crate");

    // The game plays the exported sequence: the crate moves through the take's places.
    const std::vector<std::string> played = RunForLog(
        ws, program,
        {"--headless", "--frames=100", "--fixed-frame-time", "--project=" + (ws.root / "Workspace.zorvproj").string(),
         "--scene=Level.json", "--exec=seq.play crate.zorvseq;wait 20;" + std::string(kWhere) + ";quit"});
    // The editor run never saved the level, so Level.json still has the crate at 0 and the 2 comes
    // from the sequence. The wait of 20 outlasts the six-frame take, so the crate is read at its
    // last place.
    EXPECT_TRUE(ContainsInOrder(played, {"seq.play crate.zorvseq -> playing crate.zorvseq",
                                         std::string(kWhere) + " -> 2.0000 0.0000 0.0000"},
                                &missing))
        << missing << "\n" << ExecTrail(played);
}

}  // namespace
