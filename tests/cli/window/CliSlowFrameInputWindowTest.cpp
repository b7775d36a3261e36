// The editor on the shipped sample at the software device's few frames a
// second, used as a person uses it: a click whose press and release arrive
// inside one frame still selects and presses, a double-click is judged by the
// clicks' own times, the shortcuts work after a material editor session, the
// frame-rate readouts show the frames as they were, and a toast lasts its seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The default layout of a 1280 x 720 editor window, as drawn.
constexpr const char* kWindow = "--window=0,0,1280,720";
constexpr const char* kCrateRow = "1043 271";       // World Outliner
constexpr const char* kCreateEntity = "1035 155";   // World Outliner's button
constexpr const char* kScenesRow = "250 605";       // Content Browser's list
constexpr const char* kMainJsonRow = "258 663";     // the same list inside Scenes
constexpr const char* kPlayButton = "314 43";       // toolbar
// The material editor, a Texture node selected.
constexpr const char* kTilingField = "1150 364";
constexpr const char* kCloseButton = "1219 16";
constexpr const char* kDontSave = "617 403";

// A press and its release sent together: they reach the window in one frame.
std::string Click(const std::string& at) { return "input.mouse " + at + " left down;input.mouse " + at + " left up;"; }
std::string Tap(const std::string& key) { return "input.key " + key + " down;input.key " + key + " up;"; }

fs::path CopySample(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "Sample";
    fs::create_directories(folder.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    return folder;
}

std::vector<std::string> RunSample(Workspace& ws, const std::vector<std::string>& args) {
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    CopySample(ws);
    std::vector<std::string> all = {"--project=projects/Sample/Sample.zorvproj"};
    all.insert(all.end(), args.begin(), args.end());
    return RunForLog(ws, program, all, kSlowDeviceRun);
}

size_t CountLines(const std::vector<std::string>& lines, const std::string& text, size_t from = 0, size_t to = SIZE_MAX) {
    size_t n = 0;
    for (size_t i = from; i < std::min(to, lines.size()); ++i) n += lines[i].find(text) != std::string::npos;
    return n;
}

size_t LineOf(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
}

// At five frames a second every click below comes as a press and release in one frame.
TEST(CliSlowFrameInput, APressAndReleaseInOneFrameSelectARowEnterAFolderAndPressAButton) {
    Workspace ws;
    const std::string exec = "wait 3;" + Click(kCrateRow) + "wait 4;editor.selection;" + Click(kCreateEntity) +
                             "wait 4;editor.drawn Entities:;" + Click(kScenesRow) + "wait 4;editor.drawn Main.json";
    const std::vector<std::string> log = RunSample(ws, {kWindow, "--max-fps=5", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.selection"), "Crate*") << "the outliner row";
    EXPECT_EQ(ExecReply(log, "editor.drawn Entities:"), "Entities: 5") << "the Create Entity button";
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Main.json"), "Main.json")) << "the Scenes folder's list item opened it";
}

// Two clicks sent together are a double-click by their own times, though the
// frames that replay them (a press or release each, 200 ms or more apart) are
// 400 ms apart from release to release; two clicks sent two frames apart are
// two single clicks, however the frames fall.
TEST(CliSlowFrameInput, ADoubleClickIsJudgedByTheClicksOwnTimes) {
    Workspace ws;
    const std::string exec = "wait 3;" + Click(kScenesRow) + "wait 4;" + Click(kMainJsonRow) + "wait 2;" + Click(kMainJsonRow) +
                             "wait 6;editor.selection;" + Click(kMainJsonRow) + Click(kMainJsonRow) + "wait 8;editor.selection";
    const std::vector<std::string> log = RunSample(ws, {kWindow, "--max-fps=5", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string loaded = "Scene loaded from 'projects/Sample/Scenes/Main.json'";
    const size_t first = LineOf(log, "--exec: editor.selection");
    const size_t second = LineOf(log, "--exec: editor.selection", first + 1);
    ASSERT_LT(second, log.size()) << ExecTrail(log);
    EXPECT_EQ(CountLines(log, loaded, 0, first), 1u) << "the start scene only: two clicks 400 ms apart open nothing";
    EXPECT_EQ(CountLines(log, loaded, first, second), 1u) << "the double-click opened the scene\n" << ExecTrail(log, {loaded});
}

// Ctrl+click into a number field of the material editor, Tab on, Close without
// saving: back in the level, Delete, Ctrl+Z and F8 act again. F8's status text
// lasts 3 s and a frame counts at most 1 s of it, so two frames on it is shown
// however slowly they ran.
TEST(CliSlowFrameInput, ShortcutsWorkAfterAMaterialEditorSession) {
    Workspace ws;
    const std::string exec =
        "wait 3;editor.material new;editor.material add Texture;wait 3;input.key LeftCtrl down;" + Click(kTilingField) +
        "input.key LeftCtrl up;wait 3;" + Tap("Tab") + "wait 3;" + Click(kCloseButton) + "wait 4;editor.drawn unsaved changes;" +
        Click(kDontSave) + "wait 4;" + Click(kCrateRow) + "wait 3;" + Tap("Delete") + "wait 3;editor.outliner rows;" +
        "input.key LeftCtrl down;" + Tap("Z") + "input.key LeftCtrl up;wait 4;editor.outliner rows;" + Click(kPlayButton) +
        "wait 8;" + Tap("F8") + "wait 2;editor.drawn Eject;editor.stop";
    const std::vector<std::string> log = RunSample(ws, {kWindow, "--max-fps=5", "--frames=64", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn unsaved changes"), "The new Material has unsaved changes. Save them before closing?"))
        << "the editor's Close was pressed";
    EXPECT_EQ(ExecReply(log, "editor.outliner rows", 0), "Ground:40, MainCamera:58, Sun:57") << "Delete removed the Crate";
    EXPECT_EQ(ExecReply(log, "editor.outliner rows", 1), "Ground:40, MainCamera:58, Crate:40, Sun:57") << "Ctrl+Z undid it";
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Eject"), "Ejected (F8 to possess)")) << "F8 while playing";
}

struct Readout {
    double ms = 0.0;
    int count = 0;
};

// The viewport's, the status bar's and the Profiler's frame times, as drawn,
// against the frames the program counted on its clock over the same span: with
// frames of 300 to 500 ms (the path tracer on the software device) they agree
// within 10 %, where a readout fed the simulation's clamped step says 250 ms.
// The readouts are moving averages of about the last ten frames: the span
// starts once the slow frames have run long enough to leave the start-up's out
// of them, and each readout is read nine frames after the frames it stands for,
// so a machine whose load drifts during the span does not show as a difference.
TEST(CliSlowFrameInput, TheReadoutsFrameTimeIsTheFramesCountedOverASpan) {
    Workspace ws;
    fs::create_directories(ws.root / "userdata" / "Quarnel");
    std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json") << R"({"showFPS": true})";
    // t.maxfps (uncapped) only marks the span's ends in the log.
    constexpr int kSpan = 60, kLag = 9;
    // The Console would show the log's copies of earlier replies among the texts read.
    std::string exec = "r.pt 1;editor.panel Profiler;editor.console show Info off;wait 30;";
    for (int i = 0; i < kSpan + kLag; ++i) {
        if (i == 0 || i == kSpan) exec += "t.maxfps;";
        if (i >= kLag) exec += "editor.drawn ms;";
        exec += "wait 1;";
    }
    const std::vector<std::string> log = RunSample(ws, {kWindow, "--frame-stats=1", "--frames=104", "--exec=" + exec});
    ASSERT_FALSE(log.empty());

    // The program's own count of frames and seconds, from the stats windows inside the span.
    const size_t from = LineOf(log, "--exec: t.maxfps");
    const size_t to = LineOf(log, "--exec: t.maxfps", from + 1);
    ASSERT_LT(to, log.size()) << ExecTrail(log);
    const std::regex window(R"(Frame stats \(([0-9.]+) s\): ([0-9]+) frames)");
    double seconds = 0.0;
    int frames = 0;
    for (size_t i = from; i < to; ++i) {
        std::smatch m;
        if (!std::regex_search(log[i], m, window)) continue;
        seconds += std::stod(m[1]);
        frames += std::stoi(m[2]);
    }
    ASSERT_GT(frames, kSpan / 2) << ExecTrail(log, {"Frame stats"});
    const double counted = 1000.0 * seconds / frames;
    // A machine that draws these frames faster than the clamp cannot show the difference.
    if (counted <= 250.0) GTEST_SKIP() << "frames of " << counted << " ms are inside the simulation's clamp";

    Readout viewport, status, profiler;
    const std::regex viewportLine(R"((^|; )FPS: [0-9]+  \(([0-9.]+) ms\))");
    const std::regex statusLine(R"((^|; )[0-9.]+ FPS \| ([0-9.]+) ms)");
    const std::regex profilerLine(R"((^|; )Frame Time: ([0-9.]+) ms)");
    for (const std::string& reply : ExecReplies(log, "editor.drawn ms")) {
        std::smatch m;
        for (auto [regex, readout] : {std::pair{&viewportLine, &viewport}, std::pair{&statusLine, &status}, std::pair{&profilerLine, &profiler}}) {
            if (!std::regex_search(reply, m, *regex)) continue;
            readout->ms += std::stod(m[2]);
            ++readout->count;
        }
    }
    for (auto [name, readout] : {std::pair{"viewport", &viewport}, std::pair{"status bar", &status}, std::pair{"Profiler", &profiler}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(readout->count, kSpan) << ExecTrail(log, {"editor.drawn"});
        EXPECT_NEAR(readout->ms / readout->count, counted, 0.1 * counted);
    }
}

// Ctrl+Shift+1 stores a camera bookmark and says so in a 4-second toast: drawn
// three frames on (a frame counts at most 1 s of it) and gone after 40 frames of
// at least 200 ms, where a toast aged 1/60 s a frame would stay for 240 frames.
TEST(CliSlowFrameInput, AToastLastsItsSecondsAtAFewFramesASecond) {
    Workspace ws;
    const std::string exec = "wait 3;input.key LeftCtrl down;input.key LeftShift down;" + Tap("Num1") +
                             "input.key LeftShift up;input.key LeftCtrl up;wait 3;editor.drawn bookmark;wait 40;editor.drawn bookmark";
    const std::vector<std::string> log = RunSample(ws, {"--window=0,0,640,360", "--max-fps=5", "--frames=50", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn bookmark", 0), "Camera bookmark 1 stored"));
    EXPECT_EQ(ExecReply(log, "editor.drawn bookmark", 1), "no drawn text contains bookmark");
}

}  // namespace
