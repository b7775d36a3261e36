// The level viewport of the Sample project as shipped (its scene has an active
// camera entity), used with the mouse and keys: the picture is the editor
// camera's, so Top view and flying change it and the readout describes it; a
// right drag that turned the camera opens no menu; a model dragged from the
// Content Browser lands under the cursor and is picked anywhere on its body;
// the crate is picked where it is drawn and its gizmo is drawn on it. The scene
// is drawn in the viewport panel at the panel's size and aspect: the Front
// view's crate stands at the panel's middle and the first picture shows the
// crate, from the editor's first frame on; the statistics lines carry the renderer's figures; Frame Selection
// frames a tall mesh by its own bounds; the gizmo follows a dragged crate;
// motion before a right press is no look, and a press that flew the camera opens no menu; a held press on an
// Outliner row shows it selected in the press's frame, and moving it drags the row. An editor in the background
// or idle with Realtime off draws few frames, and its figures count them; with Realtime off it draws none of an
// unchanged scene, and in the background a frame dearer than the period is followed by rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"
#include "tests/cli/window/CliSampleEditor.h"

namespace {

using namespace zorv::test;

// In the 1280 x 720 window: the scene's part of the level viewport, clear of
// its toolbar, stats lines, axis gizmo and realtime button.
constexpr int kSceneX = 345, kSceneY = 135, kSceneW = 535, kSceneH = 305;
// The World Outliner's "Crate" row, the view-mode combo and its "Top" row, and
// the Content Browser's row of the model the test adds to the project.
constexpr int kCrateRowX = 1043, kCrateRowY = 272, kSunRowY = 298;
constexpr int kViewComboX = 890, kViewComboY = 118, kTopRowX = 861, kTopRowY = 175, kFrontRowX = 867, kFrontRowY = 204;
constexpr int kModelRowX = 240, kModelRowY = 662;

std::string Click(int x, int y) {
    std::ostringstream s;
    s << "input.mouse " << x << " " << y << ";wait 2;input.mouse " << x << " " << y << " left down;wait 2;input.mouse " << x << " "
      << y << " left up;wait 2;";
    return s.str();
}

std::string Key(const std::string& key) { return "input.key " + key + " down;wait 2;input.key " + key + " up;wait 2;"; }

// The crate picked in the Outliner, framed with F over the viewport, the wheel
// backing off, and the selection cleared: the crate stands in the viewport's middle.
std::string FrameTheCrate() {
    return "wait 8;" + Click(kCrateRowX, kCrateRowY) + "input.mouse 480 300;wait 2;" + Key("F") +
           "wait 4;input.mouse 480 300 wheel -5;wait 4;editor.select;wait 2;";
}

// The model's row dragged from the Content Browser and let go at (x, y).
std::string DragModelTo(int x, int y) {
    std::ostringstream s;
    s << "input.mouse " << kModelRowX << " " << kModelRowY << ";wait 2;input.mouse " << kModelRowX << " " << kModelRowY
      << " left down;wait 2;input.mouse " << kModelRowX + 20 << " " << kModelRowY - 40 << ";wait 2;input.mouse " << (kModelRowX + x) / 2
      << " " << (kModelRowY + y) / 2 << ";wait 2;input.mouse " << x << " " << y << ";wait 2;input.mouse " << x << " " << y
      << " left up;wait 6;";
    return s.str();
}

// A pillar 0.4 x 3 x 0.4 m standing on its origin.
constexpr const char* kPillar =
    "v -0.2 0 -0.2\nv -0.2 0 0.2\nv 0.2 0 -0.2\nv 0.2 0 0.2\nv -0.2 3 -0.2\nv -0.2 3 0.2\nv 0.2 3 -0.2\nv 0.2 3 0.2\n"
    "f 1 3 4\nf 1 4 2\nf 5 6 8\nf 5 8 7\nf 1 5 7\nf 1 7 3\nf 2 4 8\nf 2 8 6\nf 1 2 6\nf 1 6 5\nf 3 7 8\nf 3 8 4\n";

// The frames an --exec line waits, and a few more: the last one is the picture.
int FramesFor(const std::string& exec) {
    int frames = 8;
    std::istringstream commands(exec);
    for (std::string command; std::getline(commands, command, ';');) {
        if (command.rfind("wait", 0) != 0) continue;
        frames += command.size() > 5 ? std::stoi(command.substr(5)) : 1;
    }
    return frames;
}

struct Pixel {
    int x = 0, y = 0;
};

const unsigned char* At(const Image& image, int x, int y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; }

bool Differs(const Image& a, const Image& b, int x, int y) {
    const unsigned char *p = At(a, x, y), *q = At(b, x, y);
    return std::abs(p[0] - q[0]) > 4 || std::abs(p[1] - q[1]) > 4 || std::abs(p[2] - q[2]) > 4;
}

// The median of the pixels of the crate's grey sides inside the scene's part of the viewport.
bool CrateSides(const Image& image, Pixel& out) {
    std::vector<int> xs, ys;
    for (int y = kSceneY; y < kSceneY + kSceneH; ++y) {
        for (int x = 0; x < kSceneX + kSceneW; ++x) {
            const unsigned char* p = At(image, x, y);
            const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            if (high < 120 && low > 70 && high - low < 10) {
                xs.push_back(x);
                ys.push_back(y);
            }
        }
    }
    if (xs.size() < 200) return false;
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    out = {xs[xs.size() / 2], ys[ys.size() / 2]};
    return true;
}

const std::string kFrontView = Click(kViewComboX, kViewComboY) + Click(kFrontRowX, kFrontRowY) + "wait 4;";
const std::string kDeleteTheCrate = Click(kCrateRowX, kCrateRowY) + "input.mouse 480 300;wait 2;" + Key("Delete") + "wait 4;";

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// "rect x y w h", the viewport panel's rectangle as the editor reports it.
bool ParseRect(const std::string& reply, Rect& out) {
    std::istringstream in(reply);
    std::string word;
    return static_cast<bool>(in >> word >> out.x >> out.y >> out.w >> out.h) && word == "rect" && out.w > 0 && out.h > 0;
}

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

// The size the renderer made its scene targets at last.
std::string SceneTargetSize(const std::vector<std::string>& log) {
    std::string size;
    const std::regex made(R"(HDR render target created \(([0-9]+x[0-9]+),)");
    std::smatch m;
    for (const std::string& line : log)
        if (std::regex_search(line, m, made)) size = m[1];
    return size;
}


class ViewportOnTheSample : public ::testing::Test {
protected:
    void SetUp() override { program = InstallSampleEditor(ws); }
    // One run of the editor on the project: the frame after `exec` as a picture (or the
    // frame `frames`, when given), and the log.
    Image Run(const std::string& name, const std::string& exec, std::vector<std::string>& log,
              const std::vector<std::string>& extra = {}, int frames = 0) {
        std::vector<std::string> args = {"--fixed-frame-time", "--frames=" + std::to_string(frames > 0 ? frames : FramesFor(exec)),
                                         "--exec=" + exec};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunSampleEditor(ws, program, name, args, log);
    }
    double SceneChange(const Image& a, const Image& b) const { return DifferingShareIn(a, b, kSceneX, kSceneY, kSceneW, kSceneH, 12); }

    Workspace ws;
    fs::path program;
};

TEST_F(ViewportOnTheSample, TopViewAndFlyingChangeThePictureTheReadoutDescribesAndALookOpensNoMenu) {
    std::vector<std::string> plainLog, topLog, flyLog;
    const Image plain = Run("plain", "wait 8;editor.drawn Camera:;", plainLog);
    const Image top = Run("top", "wait 8;" + Click(kViewComboX, kViewComboY) + Click(kTopRowX, kTopRowY) + "wait 4;editor.drawn Camera:;", topLog);
    // Right button held: W flies forward, then the mouse turns the camera while the pointer is held still.
    const Image fly = Run("fly",
                          "wait 8;input.mouse 480 300;wait 2;input.mouse 480 300 right down;wait 2;input.key W down;wait 30;input.key W up;"
                          "wait 1;input.mouse 540 300;wait 2;input.mouse 600 300;wait 2;input.mouse 600 300 right up;wait 3;"
                          "editor.drawn Place Entity;editor.drawn Camera:;input.mouse 480 300;wait 2;input.mouse 480 300 right down;wait 2;"
                          "input.mouse 480 300 right up;wait 3;editor.drawn Place Entity;" + Key("Escape"),
                          flyLog);
    if (HasFailure()) return;

    EXPECT_NE(ExecReply(plainLog, "editor.drawn Camera:").find("Camera: (0.0, 10.0, -15.0)  Yaw=0 Pitch=17"), std::string::npos)
        << ExecTrail(plainLog);
    EXPECT_NE(ExecReply(topLog, "editor.drawn Camera:").find("Pitch=90"), std::string::npos) << ExecTrail(topLog);
    // The picture follows the camera the readout describes.
    EXPECT_GT(SceneChange(plain, top), 0.3) << "Top view left the picture as it was";
    const std::string flown = ExecReply(flyLog, "editor.drawn Camera:");
    EXPECT_EQ(flown.find("(0.0, 10.0, -15.0)"), std::string::npos) << flown << "\n" << ExecTrail(flyLog);
    EXPECT_GT(SceneChange(plain, fly), 0.05) << "flying left the picture as it was: " << flown;
    EXPECT_EQ(ExecReply(flyLog, "editor.drawn Place Entity", 0), "no drawn text contains Place Entity")
        << "the right drag that turned the camera opened the viewport menu";
    EXPECT_EQ(ExecReply(flyLog, "editor.drawn Place Entity", 1), "Place Entity") << "a right click opens the viewport menu";
}

TEST_F(ViewportOnTheSample, AModelLandsUnderTheCursorAndThingsArePickedWhereTheyAreDrawn) {
    std::ofstream(ws.root / "projects" / "Sample" / "pillar.obj") << kPillar;
    const Pixel cursor{420, 400};
    std::vector<std::string> log;
    // The sun behind the camera: the model's shadow, which meets its foot, falls away up the picture, so the
    // lowest row the drop changed is the foot's.
    const std::string sun = "r.sun.elevation 60;r.sun.azimuth 270;";
    const Image framed = Run("framed", sun + FrameTheCrate(), log);
    const Image dropped =
        Run("dropped", sun + FrameTheCrate() + DragModelTo(cursor.x, cursor.y) + "editor.selection;editor.select;wait 4;", log);
    if (HasFailure()) return;
    EXPECT_EQ(ExecReply(log, "editor.selection"), "pillar*") << ExecTrail(log, {"Spawned"});

    // The pillar as drawn: what the drop changed right of the stats lines.
    std::vector<Pixel> body;
    for (int y = kSceneY; y < kSceneY + kSceneH; ++y)
        for (int x = kSceneX; x < kSceneX + kSceneW; ++x)
            if (Differs(framed, dropped, x, y)) body.push_back({x, y});
    ASSERT_GT(body.size(), 500u) << "the dropped model is not drawn in the viewport";
    // Its foot, the lowest row of the body near the cursor, is at the cursor.
    std::vector<bool> rows(static_cast<size_t>(kSceneY + kSceneH), false);
    for (const Pixel& p : body)
        if (std::abs(p.x - cursor.x) <= 30) rows[static_cast<size_t>(p.y)] = true;
    int foot = cursor.y - 30;
    while (foot + 1 < kSceneY + kSceneH && rows[static_cast<size_t>(foot + 1)]) ++foot;
    double footX = 0.0, count = 0.0;
    for (const Pixel& p : body) {
        if (p.y < cursor.y - 30 || p.y > cursor.y - 5) continue;
        footX += p.x;
        ++count;
    }
    // The shadow meeting the foot blurs a few rows below it (its filter's reach).
    EXPECT_NEAR(foot, cursor.y, 12) << "the model's foot is drawn at y " << foot;
    ASSERT_GT(count, 0.0);
    EXPECT_NEAR(footX / count, cursor.x, 8.0) << "the model's foot is drawn at x " << footX / count;

    // Two metres up the pillar, far from its origin, and on the crate where it is drawn.
    double upX = 0.0, up = 0.0;
    for (const Pixel& p : body) {
        if (p.y != cursor.y - 150) continue;
        upX += p.x;
        ++up;
    }
    ASSERT_GT(up, 0.0) << "the pillar does not reach 150 px above its foot";
    // The crate as the Sample's own sun lights it, as the picking run draws it.
    Pixel crate;
    ASSERT_TRUE(CrateSides(Run("plain", FrameTheCrate(), log), crate)) << "the crate is not drawn in the viewport";
    const Image picked = Run("picked",
                             FrameTheCrate() + DragModelTo(cursor.x, cursor.y) + Click(static_cast<int>(upX / up), cursor.y - 150) +
                                 "editor.selection;" + Click(crate.x, crate.y) + "editor.selection;input.mouse 900 600;wait 2;",
                             log);
    if (HasFailure()) return;
    EXPECT_EQ(ExecReply(log, "editor.selection", 0), "pillar*") << "the pillar's body above its foot";
    EXPECT_EQ(ExecReply(log, "editor.selection", 1), "Crate*") << "the crate at " << crate.x << " " << crate.y << "\n" << ExecTrail(log);
    // Its gizmo: the X handle's red (not hovered: the mouse has left the viewport), drawn by the crate.
    size_t red = 0;
    for (int y = std::max(kSceneY, crate.y - 150); y < std::min(kSceneY + kSceneH, crate.y + 150); ++y) {
        for (int x = std::max(0, crate.x - 150); x < std::min(kSceneX + kSceneW, crate.x + 150); ++x) {
            const unsigned char* p = At(picked, x, y);
            red += p[0] > 200 && p[1] < 120 && p[2] < 120;
        }
    }
    EXPECT_GT(red, 30u) << "the crate's gizmo is not drawn on it (crate at " << crate.x << " " << crate.y << ")";
}

TEST_F(ViewportOnTheSample, TheFirstPictureShowsTheCrateAndTheFrontViewDrawsItAtThePanelsMiddle) {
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
    const int x = Pixels::Median(upper);
    EXPECT_NEAR(x, panel.x + panel.w / 2, 4) << "the Front view's crate at " << x << ", its top at " << top;
    // A metre tall, 16.5 m ahead of a camera at the ground: its top a little above the panel's middle.
    EXPECT_GT(top, panel.y + panel.h / 3);
    EXPECT_LT(top, panel.y + panel.h / 2);
}

// The editor's first frame already draws the scene at the panel's size: the
// scene part of its picture is that of a settled frame, not a window-sized
// scene squeezed under the panels, and no frame renders at the window's size.
TEST_F(ViewportOnTheSample, TheFirstFrameDrawsTheSceneAtThePanelsSize) {
    std::vector<std::string> firstLog, settledLog;
    const Image first = Run("frame-1", "", firstLog, {}, 1);
    const Image settled = Run("frame-8", "", settledLog, {}, 8);
    if (HasFailure()) return;
    const std::string size = SceneTargetSize(firstLog);
    EXPECT_NE(size, "1280x720") << ExecTrail(firstLog, {"HDR"});
    EXPECT_EQ(size, SceneTargetSize(settledLog));
    EXPECT_LT(SceneChange(first, settled), 0.05) << "the first frame's scene is not the settled one";
}

TEST_F(ViewportOnTheSample, TheStatisticsLinesCarryTheRenderersFiguresAndASlowRateIsRed) {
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

TEST_F(ViewportOnTheSample, FrameSelectionFramesATallMeshByItsOwnBounds) {
    std::ofstream(ws.root / "projects" / "Sample" / "pillar.obj") << kPillar;
    std::vector<std::string> log;
    // The ground point under the drop, where the pillar's foot lands.
    (void)Run("framed", "wait 8;editor.viewport point 420 400;" + DragModelTo(420, 400) + "editor.selection;input.mouse 480 300;wait 2;" + Key("F") +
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

TEST_F(ViewportOnTheSample, MotionBeforeARightPressIsNoLookAndAPressThatFlewOpensNoMenu) {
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
    EXPECT_EQ(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn Camera:", 1)).find("(0.0, 10.0, -15.0)"), std::string::npos)
        << "W did not fly the camera: " << ExecReply(log, "editor.drawn Camera:", 1);
}

TEST_F(ViewportOnTheSample, AOneFrameClickOnAnOutlinerRowIsDrawnSelectedInTheFrameItCameIn) {
    // The press and the release reach the editor in one frame, the thirteenth (after
    // twelve frames of waits), and that frame's own picture already shows the row as
    // it stays: the UI reads the release in a later pass of the same frame.
    const std::string at = std::to_string(kCrateRowX) + " " + std::to_string(kCrateRowY);
    const std::string hover = "wait 10;input.mouse " + at + ";wait 2;";
    const std::string click = "input.mouse " + at + " left down;input.mouse " + at + " left up;";
    std::vector<std::string> log;
    const Image before = Run("hover", hover, log, {}, 13);
    const Image clicked = Run("click", hover + click, log, {}, 13);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"left up", "Selected entity"}, &missing)) << missing << "\n" << ExecTrail(log, {"Selected"});
    const Image settled = Run("settled", hover + click + "wait 5;", log, {}, 18);
    if (HasFailure()) return;
    // The row left of the pointer, clear of the tooltip that opens under it.
    const auto row = [](const Image& a, const Image& b) {
        return DifferingShareIn(a, b, kCrateRowX - 80, kCrateRowY - 8, 70, 10, 12);
    };
    EXPECT_GT(row(before, settled), 0.3) << "a selected row looks as it did before the click";
    EXPECT_LT(row(clicked, settled), 0.02) << "the frame the click came in does not show the row as it stays";
}

TEST_F(ViewportOnTheSample, AHeldPressOnAnOutlinerRowIsDrawnSelectedInItsFrameAndAPressThatMovesDragsTheRow) {
    // The press reaches the editor in the thirteenth frame and the release four frames later, as a
    // hand holds a click; the press's own frame already shows the row as it stays, not as a drag.
    const std::string at = std::to_string(kCrateRowX) + " " + std::to_string(kCrateRowY);
    const std::string hover = "wait 10;input.mouse " + at + ";wait 2;";
    const std::string held = "input.mouse " + at + " left down;wait 4;input.mouse " + at + " left up;wait 5;";
    std::vector<std::string> log;
    const Image before = Run("hover", hover, log, {}, 13);
    const Image pressed = Run("pressed", hover + held, log, {}, 13);
    const Image settled = Run("released", hover + held, log);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"left down", "Selected entity", "left up"}, &missing))
        << missing << " (the press did not select the row before its release)\n" << ExecTrail(log, {"Selected"});
    // The crate's row pressed and moved down onto the sun's row: the crate becomes the sun's child.
    const std::string sun = std::to_string(kCrateRowX) + " " + std::to_string(kSunRowY);
    const std::vector<std::string> drag = RunForLog(
        ws, program,
        {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720", "--fixed-frame-time", "--frames=40",
         "--exec=" + hover + "input.mouse " + at + " left down;wait 2;input.mouse " + std::to_string(kCrateRowX) + " " +
             std::to_string(kCrateRowY + 10) + ";wait 2;input.mouse " + sun + ";wait 2;input.mouse " + sun +
             " left up;wait 4;"},
        kSlowDeviceRun);
    if (HasFailure()) return;
    const auto row = [](const Image& a, const Image& b) {
        return DifferingShareIn(a, b, kCrateRowX - 80, kCrateRowY - 8, 70, 10, 12);
    };
    EXPECT_GT(row(before, settled), 0.3) << "a selected row looks as it did before the press";
    EXPECT_LT(row(pressed, settled), 0.02) << "the frame the press came in does not show the row as it stays";
    EXPECT_TRUE(ContainsAny(drag, "Reparented entity")) << "dragging the crate's row onto the sun's did nothing\n"
                                                       << ExecTrail(drag, {"Reparent"});
}

TEST_F(ViewportOnTheSample, TheGizmoFollowsTheCrateWhileItsHandleIsDragged) {
    // The crate picked in the Outliner; its X handle (red, from the crate's middle to about x 533) is grabbed
    // at x 520 and dragged 80 px right, the button still held when the picture is taken.
    const std::string grab = Click(kCrateRowX, kCrateRowY) + "input.mouse 520 355;wait 2;input.mouse 520 355 left down;wait 2;";
    std::vector<std::string> log;
    const Image before = Run("grabbed", "wait 8;" + grab, log);
    const Image during = Run("dragged", "wait 8;" + grab + "input.mouse 560 355;wait 2;input.mouse 600 355;wait 3;", log);
    if (HasFailure()) return;
    // The handle being dragged is drawn yellow: where it starts is the gizmo's middle.
    const auto handleStart = [](const Image& image) {
        int least = image.width;
        for (int y = 330; y < 380; ++y)
            for (int x = 300; x < 900; ++x) {
                const unsigned char* p = At(image, x, y);
                if (p[0] > 200 && p[1] > 170 && p[2] < 110) least = std::min(least, x);
            }
        return least;
    };
    const int start = handleStart(before), moved = handleStart(during);
    ASSERT_LT(start, 900) << "no dragged handle drawn at the press";
    ASSERT_LT(moved, 900) << "no dragged handle drawn during the drag";
    EXPECT_NEAR(moved - start, 80, 12) << "the gizmo stayed where the drag began (" << start << " -> " << moved << ")";
}

// During Play the viewport shows the game camera's picture: the selected
// crate's gizmo is not drawn over it, and a drag where its X handle would be
// moves nothing; once Play stops, the gizmo is drawn on the crate again.
TEST_F(ViewportOnTheSample, DuringPlayTheGizmoIsNotDrawnAndADragWhereItWasMovesNothing) {
    const std::string select = Click(kCrateRowX, kCrateRowY) + "input.mouse 900 600;wait 2;";
    const std::string play = Key("F5") + "wait 6;";
    // Where the edit-mode drag of TheGizmoFollowsTheCrateWhileItsHandleIsDragged grabs the X handle.
    const std::string drag = "input.mouse 520 355;wait 2;input.mouse 520 355 left down;wait 2;input.mouse 560 355;wait 2;"
                             "input.mouse 600 355;wait 2;input.mouse 600 355 left up;wait 2;input.mouse 900 600;wait 4;";
    std::vector<std::string> log;
    const Image unselected = Run("play-unselected", "wait 8;" + play + drag + "editor.drawn Playing;", log);
    const Image selected = Run("play-selected", "wait 8;" + select + play + drag + "editor.drawn Playing;editor.selection;", log);
    if (HasFailure()) return;
    EXPECT_EQ(ExecReply(log, "editor.drawn Playing"), "Playing") << ExecTrail(log, {"Play"});
    EXPECT_EQ(ExecReply(log, "editor.selection"), "Crate*") << "the crate stays selected during Play";
    // The gizmo drawn, or the crate moved by the drag, would change the game camera's picture.
    EXPECT_LT(SceneChange(unselected, selected), 0.002) << "the selected crate's gizmo or the drag shows in the game's picture";
    const Image stopped = Run("stopped", "wait 8;" + select + play + drag + "input.key LeftShift down;wait;" + Key("F5") +
                                             "input.key LeftShift up;wait 4;editor.drawn Playing;",
                              log);
    if (HasFailure()) return;
    EXPECT_EQ(ExecReply(log, "editor.drawn Playing"), "no drawn text contains Playing") << ExecTrail(log, {"Play"});
    // The X handle's red by the crate, as in the edit-mode picture of its gizmo.
    size_t red = 0;
    for (int y = 300; y < 410; ++y)
        for (int x = 420; x < 560; ++x) {
            const unsigned char* p = At(stopped, x, y);
            red += p[0] > 200 && p[1] < 120 && p[2] < 120;
        }
    EXPECT_GT(red, 30u) << "the gizmo is not drawn on the selected crate once Play stopped";
}

// The "Frame stats" lines a run logged after the reply to `from` and before the reply to `to`: their frame rates.
std::vector<double> FrameRatesBetween(const std::vector<std::string>& log, const std::string& from, const std::string& to) {
    std::vector<double> rates;
    bool inside = false;
    const std::regex line(R"(Frame stats \([0-9.]+ s\): ([0-9]+) frames, ([0-9.]+) fps)");
    std::smatch m;
    for (const std::string& text : log) {
        if (text.find("[App] --exec: " + from + " ->") != std::string::npos) inside = true;
        if (text.find("[App] --exec: " + to + " ->") != std::string::npos) inside = false;
        if (inside && std::regex_search(text, m, line)) rates.push_back(std::stod(m[2]));
    }
    return rates;
}

// An editor whose window lost the focus draws a few frames a second, and with
// Realtime off an idle editor draws nothing: the frame figures count frames
// drawn, not the loop's turns between them.
TEST(CliEditorBackground, AnUnfocusedOrIdleEditorDrawsFewFramesAndItsFiguresCountThem) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,640,360", "--frame-stats=1", "--frames=300",
         "--exec=wait 10;input.focus off;wait 120;input.focus on;wait 5;editor.viewport toolbar realtime;wait 160;editor.viewport state"},
        kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "input.focus off"), "focus lost") << ExecTrail(log);
    const std::vector<double> background = FrameRatesBetween(log, "input.focus off", "input.focus on");
    ASSERT_FALSE(background.empty()) << "no frame figures while the window was in the background\n" << ExecTrail(log, {"Frame stats"});
    // The first second may hold the frames drawn before the focus went.
    for (size_t i = 1; i < background.size(); ++i) EXPECT_LE(background[i], 5.0) << ExecTrail(log, {"Frame stats"});
    EXPECT_GT(background.back(), 0.0) << "the background window still draws";
    EXPECT_NE(ExecReply(log, "editor.viewport state").find("realtime off"), std::string::npos) << ExecTrail(log);
    // Idle with Realtime off, frames are drawn only for the command that switched it: at most a second of few frames.
    const std::vector<double> idle = FrameRatesBetween(log, "editor.viewport toolbar realtime", "editor.viewport state");
    for (size_t i = 1; i < idle.size(); ++i) EXPECT_LE(idle[i], 5.0) << ExecTrail(log, {"Frame stats"});
}

// The frames drawn and the loop's turns of a run, as the line it logs on ending gives them.
struct DrawnOfTurns {
    long drawn = -1, turns = -1;
};
DrawnOfTurns DrawnOnDemand(const std::vector<std::string>& log) {
    const std::regex line(R"(Drawn on demand: ([0-9]+) of ([0-9]+) frames drawn)");
    std::smatch m;
    DrawnOfTurns figures;
    for (const std::string& text : log)
        if (std::regex_search(text, m, line)) figures = {std::stol(m[1]), std::stol(m[2])};
    return figures;
}

// The Sample in the editor, with Realtime on or off in the user's preferences.
class EditorInTheBackground : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        fs::create_directories(ws.root / "projects");
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
        fs::create_directories(ws.root / "userdata" / "Quarnel");
    }
    std::vector<std::string> Run(bool realtime, const std::vector<std::string>& args) {
        const fs::path prefs = ws.root / "userdata" / "Quarnel";
        std::ofstream(prefs / "editor_prefs.json") << R"({"showLauncherOnStartup": false})";
        std::ofstream(prefs / "editor_layout_prefs.json") << R"({"vpRealtime": )" << (realtime ? "true" : "false") << "}";
        fs::remove(ws.EngineLog());
        std::vector<std::string> all = {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720"};
        all.insert(all.end(), args.begin(), args.end());
        return RunForLog(ws, program, all, kSlowDeviceRun);
    }
    Workspace ws;
    fs::path program;
};

// Realtime off: ten seconds of the program's clock (600 turns of its fixed step) in the background
// with nothing changing draw no picture, and input that comes then is drawn in its own frame.
TEST_F(EditorInTheBackground, WithRealtimeOffAnUnchangedSceneIsDrawnByNothingAndInputDrawsAtOnce) {
    const std::string exec = "--exec=wait 10;input.focus off;editor.viewport state;wait 630;input.mouse 600 300;wait 100";
    const DrawnOfTurns settled = DrawnOnDemand(Run(false, {"--fixed-frame-time", "--frames=40", exec}));
    const std::vector<std::string> log = Run(false, {"--fixed-frame-time", "--frames=640", exec});
    const DrawnOfTurns idle = DrawnOnDemand(log);
    const DrawnOfTurns input = DrawnOnDemand(Run(false, {"--fixed-frame-time", "--frames=642", exec}));
    if (HasFailure()) return;
    EXPECT_EQ(ExecReply(log, "input.focus off"), "focus lost") << ExecTrail(log);
    EXPECT_NE(ExecReply(log, "editor.viewport state").find("realtime off"), std::string::npos) << ExecTrail(log);
    ASSERT_EQ(idle.turns, 640) << ExecTrail(log, {"Drawn on demand"});
    ASSERT_GT(settled.drawn, 0);
    EXPECT_EQ(idle.drawn, settled.drawn) << "frames drawn over 600 turns of an unchanged scene in the background";
    EXPECT_GE(input.drawn, idle.drawn + 1) << "the pointer's motion in the background was not drawn in its frame";
}

// Realtime on, in the background: a frame costs about as much as the background period on the software
// device, or more. The window draws at most four frames a second and spends at most half its time on
// them, by the program's own clock and figures, and a drawn frame is never followed at once by another.
TEST_F(EditorInTheBackground, WithRealtimeOnItDrawsAtMostFourFramesASecondAndHalfItsTime) {
    const std::vector<std::string> log =
        Run(true, {"--frame-stats=1", "--frames=300", "--exec=wait 10;input.focus off;wait 400"});
    if (HasFailure()) return;
    const DrawnOfTurns figures = DrawnOnDemand(log);
    ASSERT_EQ(figures.turns, 300) << ExecTrail(log, {"Drawn on demand"});
    // Ten turns before the focus goes and a few after it settle; in the background every drawn frame
    // is followed by at least one turn that draws nothing.
    EXPECT_LE(figures.drawn, 20 + (300 - 20) / 2) << figures.drawn << " of " << figures.turns << " turns drawn";
    const std::regex line(R"(Frame stats \(([0-9.]+) s\): ([0-9]+) frames, [0-9.]+ fps \| .* busy avg ([0-9.]+) )");
    double seconds = 0.0, frames = 0.0, busy = 0.0;
    bool background = false, first = true;
    std::smatch m;
    for (const std::string& text : log) {
        if (text.find("[App] --exec: input.focus off ->") != std::string::npos) background = true;
        if (!background || !std::regex_search(text, m, line)) continue;
        // The first window may hold frames drawn before the focus went.
        if (std::exchange(first, false)) continue;
        seconds += std::stod(m[1]);
        frames += std::stod(m[2]);
        busy += std::stod(m[2]) * std::stod(m[3]) / 1000.0;
    }
    ASSERT_GT(seconds, 2.0) << "no frame figures while the window was in the background\n" << ExecTrail(log, {"Frame stats"});
    EXPECT_GT(frames, 0.0) << "the background window drew nothing";
    EXPECT_LE(frames / seconds, 4.4) << ExecTrail(log, {"Frame stats"});
    EXPECT_LE(busy / seconds, 0.6) << "share of the time spent drawing\n" << ExecTrail(log, {"Frame stats"});
}

}  // namespace
