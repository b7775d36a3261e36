// The sequencer in the windowed editor, driven from --exec: a transform track
// bound to the crate gets keys, previews on it and is saved; the game then
// plays the saved file and moves the crate through the keys frame by frame; a
// sequence asking for 1e30 seconds loads clamped in both; the screen's picture
// matches its baseline.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

constexpr const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Crate", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": true}}]})";

// Where the crate stands, as the script API sees it.
constexpr const char* kWhere =
    "lua local x,y,z=zorv.getPosition(zorv.findEntity(\"Crate\")) return string.format(\"%.4f %.4f %.4f\",x,y,z)";

constexpr const char* kHuge = R"({"type": "levelSequence", "duration": 1e30, "fps": 30,
  "tracks": [{"type": 0, "name": "Far", "target": "Crate", "keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 1e30, "p": [1, 0, 0]}]}]})";

std::string Join(const std::vector<std::string>& commands) {
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    return exec;
}

std::vector<float> Position(const std::string& reply) {
    float x = 0, y = 0, z = 0;
    if (std::sscanf(reply.c_str(), "%f %f %f", &x, &y, &z) != 3) return {};
    return {x, y, z};
}

class SequencerRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        std::ofstream(ws.root / "Level.json", std::ios::binary) << kScene;
        std::ofstream(ws.root / "huge.zorvseq", std::ios::binary) << kHuge;
    }
    Workspace ws;
    fs::path program;
};

TEST_F(SequencerRun, AKeyedTrackIsPreviewedSavedAndPlayedByTheGameFrameByFrame) {
    // x runs 0 -> 6 over the first half second (0.2 a frame at 60 steps a second), holds,
    // then z runs 0 -> 4 between 1 and 1.5 s.
    const std::string exec = Join({
        "wait 3", "editor.open Level.json", "editor.menu Window Sequencer (Level Sequence)", "wait 2",
        "editor.sequencer addtrack Transform", "editor.sequencer select 0", "editor.sequencer set target Crate",
        "editor.sequencer duration 2", "editor.sequencer addkey 0", "editor.sequencer set pos 0 0 0",
        "editor.sequencer addkey 0.5", "editor.sequencer set pos 6 0 0", "editor.sequencer addkey 1",
        "editor.sequencer set pos 6 0 0", "editor.sequencer addkey 1.5", "editor.sequencer set pos 6 0 4",
        "editor.sequencer scrub 0.75", "wait 2", kWhere, "editor.sequencer save slide.zorvseq", "editor.sequencer state",
        "editor.sequencer open huge.zorvseq", "wait 5", "editor.sequencer state", "editor.sequencer close", "wait 2", kWhere, "quit"});
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=400", "--fixed-frame-time", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"editor.menu Window Sequencer (Level Sequence) -> pressed Sequencer (Level Sequence)",
                                 "editor.sequencer addtrack Transform -> added track 0",
                                 "editor.sequencer set target Crate -> set target",
                                 "editor.sequencer addkey 1.5 -> added item 3 to track 0",
                                 // The preview put the crate on the hold between the keys in the editor's level.
                                 std::string(kWhere) + " -> 6.0000 0.0000 0.0000", "Level Sequence saved: slide.zorvseq",
                                 "editor.sequencer save slide.zorvseq -> saved slide.zorvseq",
                                 "editor.sequencer state -> 1 tracks, 0.75s / 2.00s (frame 23/60), stopped, looping, selected 0/3",
                                 "Sequence (document): duration 1e+30 s out of range, clamped to 86400 s",
                                 "editor.sequencer open huge.zorvseq -> opened huge.zorvseq (1 tracks, 0.00s / 86400.00s (frame 0/2592000)",
                                 "editor.sequencer state -> 1 tracks, 0.00s / 86400.00s (frame 0/2592000), stopped",
                                 // The long sequence's first key put the crate back at the start.
                                 "editor.sequencer close -> closed", std::string(kWhere) + " -> 0.0000 0.0000 0.0000"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Sequence"});

    const json saved = json::parse(std::ifstream(ws.root / "slide.zorvseq"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["type"], "levelSequence");
    EXPECT_EQ(saved["duration"], 2.0);
    ASSERT_EQ(saved["tracks"].size(), 1u);
    EXPECT_EQ(saved["tracks"][0]["target"], "Crate");
    ASSERT_EQ(saved["tracks"][0]["keys"].size(), 4u);
    EXPECT_EQ(saved["tracks"][0]["keys"][3]["p"], json::parse("[6.0, 0.0, 4.0]"));

    // The game plays the file: ten frames in a row on the ramp, then the hold and the end.
    std::vector<std::string> commands = {"seq.play slide.zorvseq"};
    for (int i = 0; i < 10; ++i) commands.insert(commands.end(), {kWhere, "wait 1"});
    commands.insert(commands.end(), {"wait 30", kWhere, "wait 60", kWhere, "seq.play huge.zorvseq", "wait 3", "quit"});
    const std::vector<std::string> played = RunForLog(
        ws, program,
        {"--headless", "--frames=300", "--fixed-frame-time", "--project=" + (ws.root / "Workspace.zorvproj").string(),
         "--scene=Level.json", "--exec=" + Join(commands)});
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(ExecReply(played, "seq.play slide.zorvseq"), "playing slide.zorvseq") << ExecTrail(played);
    // The workspace's log holds the editor's run first: the game's replies are the last twelve.
    std::vector<std::string> where = ExecReplies(played, kWhere);
    ASSERT_EQ(where.size(), 2u + 12u) << ExecTrail(played);
    where.erase(where.begin(), where.begin() + 2);
    std::vector<std::vector<float>> at;
    for (const std::string& reply : where) {
        at.push_back(Position(reply));
        ASSERT_EQ(at.back().size(), 3u) << reply;
    }
    for (size_t i = 1; i < 10; ++i) {
        // One fixed step a frame: 0.2 further along x each frame, on the ground.
        EXPECT_NEAR(at[i][0] - at[i - 1][0], 0.2f, 1e-3f) << where[i - 1] << " then " << where[i];
        EXPECT_EQ(at[i][1], 0.0f) << where[i];
        EXPECT_EQ(at[i][2], 0.0f) << where[i];
    }
    EXPECT_EQ(where[10], "6.0000 0.0000 0.0000");  // about 0.67 s: the hold
    EXPECT_EQ(where[11], "6.0000 0.0000 4.0000");  // about 1.67 s: past the last key
    // A mod's sequence of 1e30 s is read clamped in the game too.
    EXPECT_TRUE(ContainsInOrder(played,
                                {"Sequence huge.zorvseq: duration 1e+30 s out of range, clamped to 86400 s",
                                 "seq.play huge.zorvseq -> playing huge.zorvseq"},
                                &missing))
        << missing << "\n" << ExecTrail(played, {"Sequence"});

    // Play-in-editor plays the saved file too: about 0.75 s in, the crate stands on the hold.
    const std::vector<std::string> pie = RunForLog(
        ws, program,
        {"--window=0,0,640,360", "--frames=80", "--fixed-frame-time",
         "--exec=" + Join({"wait 3", "editor.open Level.json", "editor.play", "wait 2", "seq.play slide.zorvseq", "wait 45", kWhere,
                           "editor.stop", "wait 2", "quit"})});
    ASSERT_FALSE(pie.empty());
    const std::vector<std::string> inEditor = ExecReplies(pie, kWhere);
    ASSERT_EQ(inEditor.size(), 2u + 12u + 1u) << ExecTrail(pie);
    EXPECT_EQ(inEditor.back(), "6.0000 0.0000 0.0000") << ExecTrail(pie, {"Sequence"});
}

// The screen with a sequence of two tracks, a selected key and the playhead at 1.5 s.
TEST_F(SequencerRun, TheScreenMatchesItsBaseline) {
    std::ofstream(ws.root / "shot.zorvseq", std::ios::binary) << R"({"type": "levelSequence", "duration": 6, "fps": 30, "tracks": [
  {"type": 0, "name": "Slide", "target": "Crate", "keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 2, "p": [3, 0, 0]}, {"t": 4.5, "p": [3, 0, 2]}]},
  {"type": 2, "name": "Music", "secs": [{"a": 1, "b": 3.5, "v": 0.8, "clip": "Audio/theme.wav"}]},
  {"type": 3, "name": "Cues", "keys": [{"t": 2.5, "n": "door"}]}]})";
    const fs::path shot = ws.root / "sequencer.png";
    // The scene comes with the start, so no load notice lies over the screen.
    const std::string exec = Join({"wait 3", "editor.sequencer open shot.zorvseq",
                                   "editor.sequencer select 0 1", "editor.sequencer scrub 1.5", "wait 6"});
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--scene=Level.json", "--frames=24", "--fixed-frame-time",
                                "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.sequencer select 0 1"), "selected 0/1") << ExecTrail(log);

    Image image, baseline;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 576);
    // The timeline (x 260.., y 132..): its dark background, the selected key's gold and the track colours.
    size_t gold = 0, blue = 0;
    for (int y = 132; y < 300; ++y) {
        for (int x = 260; x < 1024 - 280; ++x) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
            // Gold (1, 0.85, 0.3) and the transform blue (0.3, 0.55, 0.85), however the device encodes them.
            gold += p[0] > 200 && p[1] > 150 && p[2] + 60 < p[1];
            blue += p[2] > 150 && p[0] + 60 < p[2];
        }
    }
    EXPECT_GT(gold, 100u) << "the selected key and the playhead";
    EXPECT_GT(blue, 200u) << "the transform keys";
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "sequencer_screen.png", baseline));
    ASSERT_EQ(baseline.width, image.width);
    ASSERT_EQ(baseline.height, image.height);
    TakeStatusBarFrom(baseline, image);
    EXPECT_LT(DifferingShare(image, baseline, 24), 0.005);
}

}  // namespace
