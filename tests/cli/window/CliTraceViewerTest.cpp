// The Trace Viewer window through the program: it opens as a dock window and
// draws the frames' times and zones, zooms, saves the live trace into the
// current folder only, replays it, refuses broken trace files with their
// cause, goes back to the live view and pauses zone recording.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The figures of one "editor.trace status" reply. The counts start at -1, a number the pattern in
// ParseStatus cannot yield, so a reply that did not parse stays distinct from a window that really
// shows 0 zones or bars.
struct Status {
    std::string mode;
    long zones = -1, history = -1, bars = -1, rects = -1;
    std::string recording;
};

// The whole reply has to match, so an added, missing or reordered field makes the parse fail.
// Height, ppm and centre are checked for their form but not kept; centre is the one figure that
// may be negative.
Status ParseStatus(const std::string& reply) {
    static const std::regex pattern(
        R"(^(live|replay) zones=(\d+) history=(\d+) bars=(\d+) rects=(\d+) height=\d+ ppm=[0-9.]+ )"
        R"(centre=-?[0-9.]+ recording=(on|off)$)");
    std::smatch m;
    Status s;
    // The untouched defaults go back: an empty mode and counts of -1. The callers' checks on mode
    // then fail and print the reply itself.
    if (!std::regex_match(reply, m, pattern)) return s;
    s.mode = m[1];
    s.zones = std::stol(m[2]);
    s.history = std::stol(m[3]);
    s.bars = std::stol(m[4]);
    s.rects = std::stol(m[5]);
    s.recording = m[6];
    return s;
}

// One run of the program covers the whole story, and its log is examined afterwards. The order of
// the commands in the string is therefore tied to the indexes used below: a status command added
// or removed shifts status[0] to status[3].
TEST(CliTraceViewer, TheWindowDrawsSavesReplaysAndRefusesBrokenTraces) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // A plain file by this name means that "blocker/x.zorvtrace" has no folder to go into, which
    // makes that save fail on the disk and not on the path rule that "../outside.zorvtrace" meets.
    std::ofstream(ws.root / "blocker") << "a file where a folder would be";
    // Ends in the middle of a string, so it fails as JSON; the next file is well-formed JSON and
    // fails only on its "type".
    std::ofstream(ws.root / "cut.zorvtrace") << R"({"type": "zorvtrace", "zones": [{"name": "Phase 1: In)";
    std::ofstream(ws.root / "wrong.zorvtrace") << R"({"type": "zorvscene", "zones": [], "history": []})";
    {
        // The inner scope closes the stream, so all of the file is on the disk before the program
        // starts.
        std::ofstream huge(ws.root / "huge.zorvtrace");
        huge << R"({"type": "zorvtrace", "zones": [{})";
        // One zone is already written above, so the file holds 1 + 200000 = 200001 zones, the
        // smallest number that is over the limit of 200000.
        for (int i = 0; i < 200000; ++i) huge << ",{}";
        huge << "]}";
    }
    // The four status commands catch, in order, the live view, the replay of the saved trace, the
    // view after four failed opens, and the live view with recording off. The wait ahead of each
    // lets the window draw in the new state first, since the bars and rects it reports come from a
    // draw.
    const std::string exec =
        "wait 2;editor.panel Trace Viewer;wait 2;editor.trace status;editor.trace zoom 2;"
        "editor.trace save trace.zorvtrace;editor.trace save ../outside.zorvtrace;"
        "editor.trace save blocker/x.zorvtrace;"
        "editor.trace open trace.zorvtrace;wait 1;editor.trace status;"
        "editor.trace open cut.zorvtrace;editor.trace open wrong.zorvtrace;editor.trace open huge.zorvtrace;"
        "editor.trace open absent.zorvtrace;wait 1;editor.trace status;"
        "editor.trace live;editor.trace record off;wait 2;editor.trace status;editor.trace zoom x;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());

    std::string missing;
    // Several entries stop short, such as "(zones=", because what follows differs from run to run.
    // For each broken file the profiler's cause has to come before the editor's own failure line.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Trace Viewer -> shown Trace Viewer", "[Editor] Saved trace: trace.zorvtrace",
         "[App] --exec: editor.trace save trace.zorvtrace -> saved trace.zorvtrace",
         "[Editor] Trace save failed: ../outside.zorvtrace: ",
         "[Editor] Trace save failed: blocker/x.zorvtrace",
         "[Editor] Loaded trace: trace.zorvtrace (zones=",
         "[Core] Profiler::LoadTrace: 'cut.zorvtrace' is not valid JSON",
         "[Editor] Trace load failed: cut.zorvtrace",
         "[Core] Profiler::LoadTrace: 'wrong.zorvtrace' refused (its \"type\" is not \"zorvtrace\")",
         "[Editor] Trace load failed: wrong.zorvtrace",
         "[Core] Profiler::LoadTrace: 'huge.zorvtrace' refused (it holds more than 200000 zones)",
         "[Editor] Trace load failed: huge.zorvtrace",
         "[Core] Profiler::LoadTrace: cannot open 'absent.zorvtrace'",
         "[Editor] Trace load failed: absent.zorvtrace",
         "[App] --exec: editor.trace zoom x -> not a number: x",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing;
    // The log line alone would not prove the refusal; the path that "../outside.zorvtrace" names
    // from the workspace root must not exist either.
    EXPECT_FALSE(fs::exists(ws.root.parent_path() / "outside.zorvtrace"));

    const std::vector<std::string> status = ExecReplies(log, "editor.trace status");
    ASSERT_EQ(status.size(), 4u);
    const Status live = ParseStatus(status[0]);
    EXPECT_EQ(live.mode, "live") << status[0];
    EXPECT_GT(live.history, 0) << "the frames' times are recorded while the editor runs";
    // The status comes before this frame's draw, the frame's own times after it.
    EXPECT_GT(live.bars, 0) << status[0];
    // Not an equality: a frame time recorded since the last draw is already in history but has no
    // bar yet.
    EXPECT_LE(live.bars, live.history) << status[0];
    EXPECT_GT(live.zones, 0) << status[0];
    EXPECT_GT(live.rects, 0) << status[0];
    EXPECT_EQ(live.recording, "on");
    const std::vector<std::string> zoom = ExecReplies(log, "editor.trace zoom 2");
    ASSERT_EQ(zoom.size(), 1u);
    EXPECT_NE(zoom[0], status[0]) << "the zoom changed the scale";

    // The replay shows the saved trace: its zones and frames.
    const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(ws.root / "trace.zorvtrace"), nullptr, false);
    // With exceptions turned off, a parse failure gives a discarded value, which is not an object,
    // so a damaged file ends the test here and does not throw.
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["type"], "zorvtrace");
    // Has to stop the test when it fails, because the next check reads element 0.
    ASSERT_FALSE(saved["history"].empty());
    EXPECT_GT(saved["history"][0]["total"].get<double>(), 0.0);
    // Each frame carries its GPU time and its draw calls and triangles.
    double gpu = 0.0;
    uint64_t draws = 0, tris = 0;
    // Takes the highest value over all frames, with 0 for a key that a frame lacks. A single frame
    // with GPU time, draws and triangles is enough, and they may come from different frames.
    for (const auto& frame : saved["history"]) {
        gpu = std::max(gpu, frame.value("gpu", 0.0));
        draws = std::max<uint64_t>(draws, frame.value("draws", uint64_t{0}));
        tris = std::max<uint64_t>(tris, frame.value("tris", uint64_t{0}));
    }
    EXPECT_GT(gpu, 0.0);
    EXPECT_GT(draws, 0u);
    EXPECT_GT(tris, 0u);
    bool phase = false;
    for (const auto& z : saved["zones"]) phase = phase || z["name"] == "Phase 1: Input";
    EXPECT_TRUE(phase) << saved.dump();
    const Status replay = ParseStatus(status[1]);
    EXPECT_EQ(replay.mode, "replay") << status[1];
    // The counts must equal those in the file, so neither the save nor the load dropped a zone or
    // a frame.
    EXPECT_EQ(replay.zones, static_cast<long>(saved["zones"].size()));
    EXPECT_EQ(replay.history, static_cast<long>(saved["history"].size()));
    // A loaded trace does not grow between draws, so here every frame has its bar.
    EXPECT_EQ(replay.bars, replay.history);
    EXPECT_GT(replay.rects, 0);
    EXPECT_TRUE(ContainsAny(log, "[Editor] Loaded trace: trace.zorvtrace (zones=" +
                                     std::to_string(saved["zones"].size()) +
                                     ", history=" + std::to_string(saved["history"].size()) + ")"));

    // Failed loads leave the replay on, with nothing shown.
    const Status emptied = ParseStatus(status[2]);
    EXPECT_EQ(emptied.mode, "replay") << status[2];
    EXPECT_EQ(emptied.zones, 0);
    EXPECT_EQ(emptied.history, 0);
    EXPECT_EQ(emptied.bars, 0);
    EXPECT_EQ(emptied.rects, 0);

    // Live again with recording paused: frame times go on, zones stop.
    const Status paused = ParseStatus(status[3]);
    EXPECT_EQ(paused.mode, "live") << status[3];
    EXPECT_EQ(paused.recording, "off");
    EXPECT_EQ(paused.zones, 0) << status[3];
    EXPECT_EQ(paused.rects, 0) << status[3];
    // Compared with the first status of the same run: more bars now show that frame times kept
    // being added.
    EXPECT_GT(paused.bars, live.bars) << status[3];
}

// A frame of the demo played in the editor while it listens for players, with
// a cinematic running: the trace saved in the project names every phase of the
// frame, and the fixed step's work sits inside the simulation phase.
TEST(CliTraceViewer, APlayedFrameNamesEachPhaseAndTheFixedStepsWork) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "DemoGame";
    // The recursive copy creates the last folder of its target but not that folder's parents.
    fs::create_directories(project.parent_path());
    fs::copy(ZORV_DEMO_PROJECT_DIR, project, fs::copy_options::recursive);
    // The save comes before editor.stop, while the game and the cinematic are still being played.
    const std::string exec =
        "wait 2;editor.panel Trace Viewer;editor.play;seq.test;wait 4;editor.trace save played.zorvtrace;"
        "editor.stop;wait 1";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=16", "--listen", FreeServerPortOption(),
                                "--project=projects/DemoGame/DemoGame.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(ExecReply(log, "editor.trace save played.zorvtrace"), "saved played.zorvtrace") << ExecTrail(log);
    // Relative names resolve against the open project, so the trace lies in the demo's folder and
    // not in the workspace root.
    const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(project / "played.zorvtrace"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    const nlohmann::json& zones = saved["zones"];
    // Gives the index of the first zone with that name, or -1. The nesting checks below compare
    // two such first matches, so they rely on both belonging to the same frame.
    auto find = [&](const std::string& name) {
        for (size_t i = 0; i < zones.size(); ++i)
            if (zones[i]["name"] == name) return static_cast<long>(i);
        return -1L;
    };
    for (const char* phase : {"Phase 1: Input", "Phase 2: Network", "Phase 3: Simulate", "Phase 6: Render"})
        EXPECT_GE(find(phase), 0) << phase << "\n" << zones.dump();
    const long simulate = find("Phase 3: Simulate");
    for (const char* step : {"ECS::RunSystems", "VFXManager::Tick", "SequencePlayer::Tick", "SequenceRuntime::Tick",
                             "GameModule::Update"}) {
        const long at = find(step);
        // Stops the test on -1, which must not be used as an index below.
        ASSERT_GE(at, 0) << step << "\n" << zones.dump();
        const nlohmann::json& z = zones[at];
        const nlohmann::json& phase = zones[simulate];
        // Exactly one level deeper means a direct child. Depth alone would not tell which phase
        // the zone is in, so the times are compared too: in a phase that starts at 2.0 and lasts
        // 5.0, a step at 3.0 lasting 1.5 ends at 4.5, before 7.0.
        EXPECT_EQ(z["depth"].get<int>(), phase["depth"].get<int>() + 1) << step;
        EXPECT_GE(z["start"].get<double>(), phase["start"].get<double>()) << step;
        EXPECT_LE(z["start"].get<double>() + z["dur"].get<double>(),
                  phase["start"].get<double>() + phase["dur"].get<double>())
            << step;
    }
}

// Searches inside the reply for the one field ParseStatus does not keep. Without a match it gives
// -1, which no printed scale can be.
double PixelsPerMs(const std::string& reply) {
    static const std::regex pattern(R"( ppm=([0-9.]+) )");
    std::smatch m;
    return std::regex_search(reply, m, pattern) ? std::stod(m[1]) : -1.0;
}

// The mouse wheel over the zone timeline zooms it by 1.2 a step, about the mouse;
// the wheel elsewhere leaves it alone. The panel is first scrolled to its end,
// so the timeline lies at (1100, 666) however its figures above wrap.
TEST(CliTraceViewer, TheWheelOverTheTimelineZoomsItByStepsOfOnePointTwo) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path shot = ws.root / "trace.png";
    // The first wheel turn scrolls the panel, and the long wait lets that settle before the scale
    // is first read. The five statuses then follow: the start, one step in, a turn off the
    // timeline, two steps out, and the two refused turns.
    const std::string exec =
        "wait 2;editor.panel Trace Viewer;wait 3;input.mouse 1100 450 wheel -20;wait 40;editor.trace status;input.mouse 1100 666 wheel 1;wait 2;editor.trace status;"
        "input.mouse 5 5 wheel 1;wait 2;editor.trace status;input.mouse 1100 666 wheel -2;wait 2;editor.trace status;"
        "input.mouse 1100 666 wheel nan;input.mouse 1100 666 wheel 500;wait 2;editor.trace status;wait 1";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,1280,720", "--frames=64", "--fixed-frame-time", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> status = ExecReplies(log, "editor.trace status");
    ASSERT_EQ(status.size(), 5u) << ExecTrail(log, {"Trace"});
    std::vector<double> ppm;
    for (const std::string& s : status) ppm.push_back(PixelsPerMs(s));
    // Guards the divisions below against a zero scale and an unparsed reply.
    ASSERT_GT(ppm[0], 0.0) << status[0];
    // The ratio is tested because the starting scale is not fixed here; the tolerance covers the
    // limited digits of the printed figures.
    EXPECT_NEAR(ppm[1] / ppm[0], 1.2, 1e-3) << status[0] << "\n" << status[1];
    EXPECT_EQ(ppm[2], ppm[1]) << "the wheel off the timeline does not zoom it";
    // Two steps out divide by 1.2 x 1.2 = 1.44: a scale of 100 goes to 120 after the first turn
    // and to about 83.3 after this one.
    EXPECT_NEAR(ppm[3] / ppm[2], 1.0 / 1.44, 1e-3) << status[3];
    // A turn that is no number, or more than a hand gives, is refused and zooms nothing.
    for (const char* turn : {"input.mouse 1100 666 wheel nan", "input.mouse 1100 666 wheel 500"})
        EXPECT_EQ(ExecReply(log, turn), "usage: input.mouse <x> <y> [left|middle|right down|up]") << turn;
    // Both refused turns come before the last status, so this one comparison covers the two.
    EXPECT_EQ(ppm[4], ppm[3]);
}

}  // namespace
