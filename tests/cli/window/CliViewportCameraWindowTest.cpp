// The level viewport of the Sample project as shipped (its scene has an active
// camera entity), used with the mouse and keys: the picture is the editor
// camera's, so Top view and flying change it and the readout describes it; a
// right drag that turned the camera opens no menu; a model dragged from the
// Content Browser lands under the cursor and is picked anywhere on its body;
// the crate is picked where it is drawn and its gizmo is drawn on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

// In the 1280 x 720 window: the scene's part of the level viewport, clear of
// its toolbar, stats lines, axis gizmo and realtime button.
constexpr int kSceneX = 345, kSceneY = 135, kSceneW = 535, kSceneH = 305;
// The World Outliner's "Crate" row, the view-mode combo and its "Top" row, and
// the Content Browser's row of the model the test adds to the project.
constexpr int kCrateRowX = 1043, kCrateRowY = 272;
constexpr int kViewComboX = 890, kViewComboY = 118, kTopRowX = 861, kTopRowY = 175;
constexpr int kModelRowX = 240, kModelRowY = 688;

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

class ViewportOnTheSample : public ::testing::Test {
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
    // One run of the editor on the project: the frame after `exec` as a picture, and the log.
    Image Run(const std::string& name, const std::string& exec, std::vector<std::string>& log) {
        // Every run starts from the same preferences: the last run's view mode and camera are not kept.
        fs::remove(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json");
        fs::remove(ws.EngineLog());
        const fs::path shot = ws.root / (name + ".png");
        const RunResult r = RunProgram(program,
                                       {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720", "--fixed-frame-time",
                                        "--frames=" + std::to_string(FramesFor(exec)), "--screenshot=" + shot.string(), "--exec=" + exec},
                                       ws, ws.root, kSlowDeviceRun);
        EXPECT_FALSE(r.timedOut) << name;
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.out << r.err;
        log = ws.LogMessages(ws.EngineLog());
        Image image;
        EXPECT_TRUE(LoadImage(shot, image)) << shot;
        if (image.width != 1280 || image.height != 720) ADD_FAILURE() << name << ": no 1280 x 720 picture";
        return image;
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
    const Image framed = Run("framed", FrameTheCrate(), log);
    const Image dropped = Run("dropped", FrameTheCrate() + DragModelTo(cursor.x, cursor.y) + "editor.selection;editor.select;wait 4;", log);
    if (HasFailure()) return;
    EXPECT_EQ(ExecReply(log, "editor.selection"), "pillar*") << ExecTrail(log, {"Spawned"});

    // The pillar as drawn: what the drop changed right of the stats lines.
    std::vector<Pixel> body;
    for (int y = kSceneY; y < kSceneY + kSceneH; ++y)
        for (int x = kSceneX; x < kSceneX + kSceneW; ++x)
            if (Differs(framed, dropped, x, y)) body.push_back({x, y});
    ASSERT_GT(body.size(), 500u) << "the dropped model is not drawn in the viewport";
    // Its foot, the lowest row of the body near the cursor (below it, apart, lies its shadow), is at the cursor.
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
    EXPECT_NEAR(foot, cursor.y, 8) << "the model's foot is drawn at y " << foot;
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
    Pixel crate;
    ASSERT_TRUE(CrateSides(framed, crate)) << "the crate is not drawn in the viewport";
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

}  // namespace
