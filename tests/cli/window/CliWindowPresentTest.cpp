// How the editor's frames reach its window on a software device: through the
// window's shared-memory framebuffer, or through the device's surface when
// ZORV_PRESENT_SURFACE=1 asks for it. Either way the window holds the
// editor's drawing, read back from the X server while the editor runs. Through
// the framebuffer the scene is drawn before the UI and the UI only where it
// changed; the frames are those the surface's whole redraws give.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace zorv::test;

// The distinct colours of the screen's rectangle, as the X server holds them.
size_t ScreenColours(int x, int y, int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    std::set<unsigned long> colours;
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) colours.insert(XGetPixel(image, px, py));
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return colours.size();
}

struct PresentCase {
    const char* name;
    const char* surfaceSetting;  // ZORV_PRESENT_SURFACE, or null
    const char* created;         // the swap chain's line
};

class CliWindowPresent : public ::testing::TestWithParam<PresentCase> {};

TEST_P(CliWindowPresent, TheWindowHoldsTheEditorsDrawing) {
    const PresentCase& c = GetParam();
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    if (c.surfaceSetting) ws.extraEnv["ZORV_PRESENT_SURFACE"] = c.surfaceSetting;
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "Sample", fs::copy_options::recursive);
    const fs::path log = ws.EngineLog();
    size_t colours = 0;
    const RunResult r = RunProgram(
        program, {"--project=Sample/Sample.zorvproj", "--window=0,0,640,360", "--exec=wait 3;echo frames shown"}, ws, ws.root,
        kSlowDeviceRun, [&](pid_t pid) {
            // The marker comes after three frames were shown; the editor then keeps its window until ended.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
            while (std::chrono::steady_clock::now() < deadline &&
                   ReadWholeFile(log).find("--exec: echo frames shown") == std::string::npos) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            colours = ScreenColours(0, 0, 640, 360);
            ::kill(pid, SIGTERM);
        });
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = ws.LogMessages(log);
    EXPECT_TRUE(ContainsAny(lines, c.created)) << (device ? device : "") << "\n" << ExecTrail(lines, {"Swap chain"});
    // Panels, text and the Sample's scene: far more than a blank or cleared window's one colour.
    EXPECT_GT(colours, 200u) << (device ? device : "");
}

// Rows picked, a menu opened, hovered and closed again, the pointer over one row
// and then another: the last frame is
// the same either way, but for what a run's own clock writes (the viewport's
// frame readout, the log's times, the status bar's message).
TEST(CliWindowPresentPicture, TheFramebuffersFramesAreTheSurfacesFrames) {
    const std::string exec =
        "wait 8;input.mouse 1043 272;wait 2;input.mouse 1043 272 left down;wait 1;input.mouse 1043 272 left up;wait 3;"
        "input.mouse 380 15;wait 2;input.mouse 380 15 left down;wait 1;input.mouse 380 15 left up;wait 3;"
        "input.mouse 430 280;wait 3;input.key Escape down;wait 1;input.key Escape up;wait 3;"
        "input.mouse 1043 300;wait 2;input.mouse 1043 300 left down;wait 1;input.mouse 1043 300 left up;wait 2;"
        "input.mouse 600 250;wait 3;input.mouse 1043 243;wait 3;input.mouse 1043 214;wait 3";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "Sample", fs::copy_options::recursive);
    const auto run = [&](const char* name, bool surface) {
        if (surface) ws.extraEnv["ZORV_PRESENT_SURFACE"] = "1";
        else ws.extraEnv.erase("ZORV_PRESENT_SURFACE");
        fs::remove(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json");
        const fs::path shot = ws.root / (std::string(name) + ".png");
        const RunResult r = RunProgram(program,
                                       {"--project=Sample/Sample.zorvproj", "--window=0,0,1280,720", "--fixed-frame-time",
                                        "--frames=66", "--screenshot=" + shot.string(), "--exec=" + exec},
                                       ws, ws.root, kSlowDeviceRun);
        EXPECT_FALSE(r.timedOut) << name;
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
        Image image;
        EXPECT_TRUE(LoadImage(shot, image)) << shot;
        return image;
    };
    const Image surface = run("surface", true);
    Image framebuffer = run("framebuffer", false);
    ASSERT_EQ(framebuffer.width, 1280);
    ASSERT_EQ(surface.width, 1280);
    TakeStatusBarFrom(surface, framebuffer);
    TakeRectFrom(surface, framebuffer, 0, 370, 340, 26);    // "FPS: 15  (65.12 ms)"
    TakeRectFrom(surface, framebuffer, 490, 570, 480, 85);  // the Console's last lines
    EXPECT_EQ(DifferingShare(surface, framebuffer, 1), 0.0);
    // The runs did what the hand did: the Sun's row is drawn picked (the selection's blue).
    const unsigned char* row = &framebuffer.rgba[(size_t(300) * 1280 + 1150) * 4];
    EXPECT_GT(int(row[2]), int(row[0]) + 40) << "the Sun's row is not drawn selected";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliWindowPresent,
    ::testing::Values(
        PresentCase{"WindowFramebuffer", nullptr, "[Rendering] Swap chain created (640x360, 2 images, shown through the window's framebuffer)"},
        PresentCase{"DeviceSurface", "1", "transform identity, image 640x360)"}),
    [](const ::testing::TestParamInfo<PresentCase>& info) { return std::string(info.param.name); });

}  // namespace
