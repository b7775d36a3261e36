// The Sample project as shipped, in the editor with the mouse and keys: the
// scene is drawn in the viewport panel at the panel's own size and aspect, so
// the Front view's crate stands at the panel's middle and the first picture
// shows the crate; the statistics lines carry the renderer's figures; Frame
// Selection frames a tall mesh by its own bounds; motion before a right press
// is no look, and a right press that flew the camera opens no menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

// The view-mode combo and its "Front" row, the World Outliner's "Crate" row, and
// the Content Browser's row of the model the test adds to the project (1280 x 720).
constexpr int kViewComboX = 890, kViewComboY = 118, kFrontRowX = 867, kFrontRowY = 204;
constexpr int kCrateRowX = 1043, kCrateRowY = 272;
constexpr int kModelRowX = 240, kModelRowY = 688;

std::string Click(int x, int y) {
    std::ostringstream s;
    s << "input.mouse " << x << " " << y << ";wait 2;input.mouse " << x << " " << y << " left down;wait 2;input.mouse " << x << " "
      << y << " left up;wait 2;";
    return s.str();
}

std::string Key(const std::string& key) { return "input.key " + key + " down;wait 2;input.key " + key + " up;wait 2;"; }

const std::string kFrontView = Click(kViewComboX, kViewComboY) + Click(kFrontRowX, kFrontRowY) + "wait 4;";
const std::string kDeleteTheCrate = Click(kCrateRowX, kCrateRowY) + "input.mouse 480 300;wait 2;" + Key("Delete") + "wait 4;";

// A pillar 0.4 x 3 x 0.4 m standing on its origin.
constexpr const char* kPillar =
    "v -0.2 0 -0.2\nv -0.2 0 0.2\nv 0.2 0 -0.2\nv 0.2 0 0.2\nv -0.2 3 -0.2\nv -0.2 3 0.2\nv 0.2 3 -0.2\nv 0.2 3 0.2\n"
    "f 1 3 4\nf 1 4 2\nf 5 6 8\nf 5 8 7\nf 1 5 7\nf 1 7 3\nf 2 4 8\nf 2 8 6\nf 1 2 6\nf 1 6 5\nf 3 7 8\nf 3 8 4\n";

int FramesFor(const std::string& exec) {
    int frames = 8;
    std::istringstream commands(exec);
    for (std::string command; std::getline(commands, command, ';');) {
        if (command.rfind("wait", 0) != 0) continue;
        frames += command.size() > 5 ? std::stoi(command.substr(5)) : 1;
    }
    return frames;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// "rect x y w h", the viewport panel's rectangle as the editor reports it.
bool ParseRect(const std::string& reply, Rect& out) {
    std::istringstream in(reply);
    std::string word;
    return static_cast<bool>(in >> word >> out.x >> out.y >> out.w >> out.h) && word == "rect" && out.w > 0 && out.h > 0;
}

const unsigned char* At(const Image& image, int x, int y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; }

struct Pixels {
    std::vector<int> xs, ys;
    size_t Count() const { return xs.size(); }
    static int Median(std::vector<int> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
};

// The pixels of the panel's scene, below its toolbar, where two pictures differ: what the second run removed.
Pixels Difference(const Image& a, const Image& b, const Rect& panel) {
    Pixels out;
    for (int y = panel.y + 30; y < std::min({a.height, b.height, panel.y + panel.h}); ++y) {
        for (int x = panel.x; x < std::min({a.width, b.width, panel.x + panel.w}); ++x) {
            const unsigned char *p = At(a, x, y), *q = At(b, x, y);
            if (std::abs(p[0] - q[0]) > 12 || std::abs(p[1] - q[1]) > 12 || std::abs(p[2] - q[2]) > 12) {
                out.xs.push_back(x);
                out.ys.push_back(y);
            }
        }
    }
    return out;
}

class ViewportRectangleOnTheSample : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        const fs::path project = ws.root / "projects" / "Sample";
        fs::create_directories(project.parent_path());
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, project, fs::copy_options::recursive);
        const fs::path prefs = ws.root / "userdata" / "Quarnel";
        fs::create_directories(prefs);
        std::ofstream(prefs / "editor_prefs.json") << R"({"showLauncherOnStartup": false})";
    }
    Image Run(const std::string& name, const std::string& exec, std::vector<std::string>& log,
              const std::vector<std::string>& extra = {}) {
        fs::remove(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json");
        fs::remove(ws.EngineLog());
        const fs::path shot = ws.root / (name + ".png");
        std::vector<std::string> args = {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720", "--fixed-frame-time",
                                         "--frames=" + std::to_string(FramesFor(exec)), "--screenshot=" + shot.string(),
                                         "--exec=" + exec};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = RunProgram(program, args, ws, ws.root, kSlowDeviceRun);
        EXPECT_FALSE(r.timedOut) << name;
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.out << r.err;
        log = ws.LogMessages(ws.EngineLog());
        Image image;
        EXPECT_TRUE(LoadImage(shot, image)) << shot;
        if (image.width != 1280 || image.height != 720) ADD_FAILURE() << name << ": no 1280 x 720 picture";
        return image;
    }
    // The size the renderer made its scene targets at last.
    static std::string SceneTargetSize(const std::vector<std::string>& log) {
        std::string size;
        const std::regex made(R"(HDR render target created \(([0-9]+x[0-9]+),)");
        std::smatch m;
        for (const std::string& line : log)
            if (std::regex_search(line, m, made)) size = m[1];
        return size;
    }

    Workspace ws;
    fs::path program;
};

TEST_F(ViewportRectangleOnTheSample, TheFirstPictureShowsTheCrateAndTheFrontViewDrawsItAtThePanelsMiddle) {
    std::vector<std::string> firstLog, log;
    const Image first = Run("first", "wait 8;editor.viewport rect;", firstLog);
    const Image firstWithout = Run("first-without", "wait 8;" + kDeleteTheCrate, log);
    const Image front = Run("front", "wait 8;" + kFrontView + "editor.viewport rect;", log);
    const Image frontWithout = Run("front-without", "wait 8;" + kFrontView + kDeleteTheCrate, log);
    if (HasFailure()) return;
    Rect panel;
    ASSERT_TRUE(ParseRect(ExecReply(firstLog, "editor.viewport rect"), panel)) << ExecTrail(firstLog);
    // The scene is rendered at the panel's size, not the window's.
    EXPECT_EQ(SceneTargetSize(firstLog), std::to_string(panel.w) + "x" + std::to_string(panel.h)) << ExecTrail(firstLog, {"HDR"});

    // The crate, as drawn: what deleting it took away, well inside the panel.
    const Pixels opening = Difference(first, firstWithout, panel);
    ASSERT_GT(opening.Count(), 100u) << "the first picture does not show the crate";
    const int openX = Pixels::Median(opening.xs), openY = Pixels::Median(opening.ys);
    EXPECT_NEAR(openX, panel.x + panel.w / 2, panel.w / 4) << "the first picture's crate at " << openX << " " << openY;
    EXPECT_GT(openY, panel.y + 40) << "the crate is under the toolbar";
    EXPECT_LT(openY, panel.y + panel.h - 20) << "the crate is below the panel's lower edge";

    const Pixels crate = Difference(front, frontWithout, panel);
    ASSERT_GT(crate.Count(), 50u) << "the Front view does not show the crate";
    // Its upper rows: below them its shadow reaches out to one side.
    const int top = *std::min_element(crate.ys.begin(), crate.ys.end());
    std::vector<int> upper;
    for (size_t i = 0; i < crate.Count(); ++i)
        if (crate.ys[i] < top + 8) upper.push_back(crate.xs[i]);
    const int x = Pixels::Median(upper), y = Pixels::Median(crate.ys);
    EXPECT_NEAR(x, panel.x + panel.w / 2, 4) << "the Front view's crate at " << x << " " << y;
    // Half a metre up, 16.5 m ahead of a camera at the ground: a little above the panel's middle.
    EXPECT_GT(y, panel.y + panel.h / 3);
    EXPECT_LT(y, panel.y + panel.h / 2);
}

TEST_F(ViewportRectangleOnTheSample, TheStatisticsLinesCarryTheRenderersFiguresAndASlowRateIsRed) {
    std::vector<std::string> log;
    const std::string exec =
        "stat.game;stat.scenerendering;stat.ecs;wait 10;editor.drawn FPS  ;editor.drawn Frame ;editor.drawn Draws ;editor.drawn Entities ;"
        "editor.viewport layout;";
    const Image image = Run("stats", exec, log, {"--max-fps=10"});
    if (HasFailure()) return;
    std::smatch m;
    const std::string fps = ExecReply(log, "editor.drawn FPS  ");
    ASSERT_TRUE(std::regex_search(fps, m, std::regex(R"((^|; )FPS +([0-9]+\.[0-9]) +([0-9]+\.[0-9]{2}) ms(;|$))"))) << fps;
    EXPECT_LT(std::stod(m[2]), 30.0) << "a run capped at 10 frames a second";
    const std::string unit = ExecReply(log, "editor.drawn Frame ");
    ASSERT_TRUE(std::regex_search(unit, m, std::regex(R"((^|; )Frame +[0-9.]+  Game +[0-9.]+  Draw +([0-9.]+)  GPU +([0-9.]+)(;|$))")))
        << unit;
    EXPECT_GT(std::stod(m[2]), 0.0) << "the draw submission takes time: " << unit;
    EXPECT_GT(std::stod(m[3]), 0.0) << "the GPU's frame time is measured: " << unit;
    const std::string scene = ExecReply(log, "editor.drawn Draws ");
    ASSERT_TRUE(std::regex_search(scene, m, std::regex(R"((^|; )Draws +([0-9]+)   Tris +([0-9]+)(;|$))"))) << scene;
    EXPECT_GE(std::stoi(m[2]), 2) << "the ground and the crate: " << scene;
    EXPECT_GE(std::stoi(m[3]), 14) << scene;
    EXPECT_NE(ExecReply(log, "editor.drawn Entities ").find("Entities     4   Archetypes "), std::string::npos)
        << ExecReply(log, "editor.drawn Entities ");

    // The FPS line, first under the toolbar, is drawn red.
    std::smatch bar;
    const std::string layout = ExecReply(log, "editor.viewport layout");
    ASSERT_TRUE(std::regex_search(layout, bar, std::regex(R"(^toolbar ([0-9]+) ([0-9]+) [0-9]+ ([0-9]+))"))) << layout;
    const int left = std::stoi(bar[1]), top = std::stoi(bar[2]) + std::stoi(bar[3]);
    size_t red = 0;
    for (int y = top; y < top + 24; ++y) {
        for (int x = left; x < left + 240; ++x) {
            const unsigned char* p = At(image, x, y);
            red += p[0] > 190 && p[1] < 140 && p[2] < 140;
        }
    }
    EXPECT_GT(red, 20u) << "the FPS line below 30 frames a second is not red";
}

TEST_F(ViewportRectangleOnTheSample, FrameSelectionFramesATallMeshByItsOwnBounds) {
    std::ofstream(ws.root / "projects" / "Sample" / "pillar.obj") << kPillar;
    std::ostringstream drag;
    drag << "input.mouse " << kModelRowX << " " << kModelRowY << ";wait 2;input.mouse " << kModelRowX << " " << kModelRowY
         << " left down;wait 2;input.mouse " << kModelRowX + 20 << " " << kModelRowY - 40 << ";wait 2;input.mouse 400 380;wait 2;"
         << "input.mouse 420 400;wait 2;input.mouse 420 400 left up;wait 6;";
    std::vector<std::string> log;
    // The ground point under the drop, where the pillar's foot lands.
    (void)Run("framed", "wait 8;editor.viewport point 420 400;" + drag.str() + "editor.selection;input.mouse 480 300;wait 2;" + Key("F") +
                            "wait 2;editor.drawn Camera:;",
              log);
    if (HasFailure()) return;
    ASSERT_EQ(ExecReply(log, "editor.selection"), "pillar*") << ExecTrail(log);
    std::smatch m;
    const std::string foot = ExecReply(log, "editor.viewport point 420 400");
    ASSERT_TRUE(std::regex_search(foot, m, std::regex(R"(^point (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)$)"))) << foot;
    const double fx = std::stod(m[1]), fy = std::stod(m[2]), fz = std::stod(m[3]);
    const std::string camera = ExecReply(log, "editor.drawn Camera:");
    ASSERT_TRUE(std::regex_search(camera, m,
                                  std::regex(R"(Camera: \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\)  Yaw=(-?[0-9]+) Pitch=(-?[0-9]+))")))
        << camera;
    const double px = std::stod(m[1]), py = std::stod(m[2]), pz = std::stod(m[3]);
    const double yaw = std::stod(m[4]) * 0.017453292, pitch = std::stod(m[5]) * 0.017453292;
    const double dx = std::sin(yaw) * std::cos(pitch), dy = -std::sin(pitch), dz = std::cos(yaw) * std::cos(pitch);
    // How far a point lies from the camera's line of sight.
    const auto offSight = [&](double x, double y, double z) {
        const double vx = x - px, vy = y - py, vz = z - pz;
        const double along = vx * dx + vy * dy + vz * dz;
        return std::sqrt(std::max(0.0, vx * vx + vy * vy + vz * vz - along * along));
    };
    // The readout rounds the angles to degrees and the position to 0.1 m.
    EXPECT_LT(offSight(fx, fy + 1.5, fz), 0.25) << "the pillar's middle is not where the camera looks: " << camera << " / " << foot;
    EXPECT_GT(offSight(fx, fy, fz), 1.0) << "the camera looks at the pillar's foot: " << camera << " / " << foot;
}

TEST_F(ViewportRectangleOnTheSample, MotionBeforeARightPressIsNoLookAndAPressThatFlewOpensNoMenu) {
    std::vector<std::string> log;
    // The pointer crosses the viewport and the button goes down at its end, in one frame.
    (void)Run("press", "wait 8;input.mouse 300 300;wait 2;input.mouse 480 300;input.mouse 480 300 right down;wait 2;"
                       "editor.drawn Camera:;input.mouse 480 300 right up;wait 2;" + Key("Escape") +
                       // Flying with W alone, the pointer still: the release is the end of a flight, not a click.
                       "input.mouse 480 300 right down;wait 2;input.key W down;wait 6;input.key W up;wait 1;"
                       "input.mouse 480 300 right up;wait 3;editor.drawn Place Entity;editor.drawn Camera:;",
              log);
    if (HasFailure()) return;
    const std::string pressed = ExecReply(log, "editor.drawn Camera:", 0);
    EXPECT_NE(pressed.find("Yaw=0 Pitch=17"), std::string::npos) << "the motion before the press turned the camera: " << pressed;
    EXPECT_EQ(ExecReply(log, "editor.drawn Place Entity"), "no drawn text contains Place Entity")
        << "the release after flying opened the viewport menu\n" << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Camera:", 1).find("(0.0, 10.0, -15.0)"), std::string::npos)
        << "W did not fly the camera: " << ExecReply(log, "editor.drawn Camera:", 1);
}

}  // namespace
