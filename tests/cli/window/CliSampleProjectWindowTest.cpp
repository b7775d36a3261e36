// The sample project as a new user first sees it: its start scene is a ground
// plane, a camera and a light, so the game window shows the ground in its own
// colour, lit by the scene's sun. The packaged runtime on the same project
// has the renderer's face demo but not the character-rig commands.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

struct Color {
    double r = 0, g = 0, b = 0;
    double Luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

// Mean colour of the lower middle of the picture: ground only, clear of the
// crate, its shadow and the HUD's corners.
bool GroundColor(const fs::path& png, Color& out) {
    Image image;
    if (!LoadImage(png, image)) return false;
    const int w = image.width, h = image.height;
    size_t count = 0;
    for (int y = h * 70 / 100; y < h * 92 / 100; ++y) {
        for (int x = w * 25 / 100; x < w * 75 / 100; ++x) {
            const unsigned char* p = image.rgba.data() + (size_t(y) * w + x) * 4;
            out.r += p[0];
            out.g += p[1];
            out.b += p[2];
            ++count;
        }
    }
    if (count == 0) return false;
    out.r /= double(count);
    out.g /= double(count);
    out.b /= double(count);
    return true;
}

fs::path CopySample(Workspace& ws, const std::string& name) {
    const fs::path folder = ws.root / "projects" / name;
    fs::create_directories(folder.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    return folder;
}

struct SampleRun {
    std::vector<std::string> log;
    Color ground;
    Image picture;
};

SampleRun RunGame(Workspace& ws, const fs::path& program, const std::string& project, const std::string& exec = "",
                  const std::string& shotName = "") {
    SampleRun run;
    fs::remove(ws.EngineLog());  // the log keeps earlier runs
    const fs::path shot = ws.root / ((shotName.empty() ? project : shotName) + ".png");
    std::vector<std::string> args = {"--game", "--project=projects/" + project + "/Sample.zorvproj",
                                     "--window=0,0,480,270", "--frames=20", "--screenshot=" + shot.string()};
    if (!exec.empty()) args.push_back("--exec=" + exec);
    const RunResult r = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    run.log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(GroundColor(shot, run.ground)) << shot;
    EXPECT_TRUE(LoadImage(shot, run.picture)) << shot;
    return run;
}

TEST(CliSampleProjectWindow, TheStartSceneDrawsItsGroundPlaneLitByItsSun) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    CopySample(ws, "Sample");
    // The same project with the sun turned down to nothing.
    const fs::path dark = CopySample(ws, "Dark");
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(dark / "Scenes" / "Main.json"));
    bool sun = false;
    for (nlohmann::json& entity : scene["entities"]) {
        if (entity.value("Name", "") != "Sun" || !entity.contains("DirectionalLight")) continue;
        entity["DirectionalLight"]["intensity"] = 0.0;
        sun = true;
    }
    ASSERT_TRUE(sun) << "the start scene has a directional light named Sun";
    std::ofstream(dark / "Scenes" / "Main.json", std::ios::trunc) << scene.dump(2);

    const SampleRun lit = RunGame(ws, program, "Sample");
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(lit.log,
                                {"[App] Project 'Sample' opened (no gameModule set).",
                                 "[Core] Scene loaded from 'projects/Sample/Scenes/Main.json' (4 entities)",
                                 "[App] Scene 'projects/Sample/Scenes/Main.json' loaded",
                                 "[App] project startup: stat.entities -> Entities: 4", "[App] --screenshot: wrote"},
                                &missing))
        << missing;
    const SampleRun unlit = RunGame(ws, program, "Dark");
    EXPECT_TRUE(ContainsAny(unlit.log, "[App] --screenshot: wrote"));

    // The scene's own ground mesh in its green, not the renderer's grey default plane.
    EXPECT_GT(lit.ground.g, lit.ground.r + 8.0) << lit.ground.r << " " << lit.ground.g << " " << lit.ground.b;
    EXPECT_GT(lit.ground.g, lit.ground.b + 8.0) << lit.ground.r << " " << lit.ground.g << " " << lit.ground.b;
    // And the sun lights it.
    EXPECT_GT(lit.ground.Luminance(), unlit.ground.Luminance() + 20.0)
        << lit.ground.Luminance() << " vs " << unlit.ground.Luminance();
}

TEST(CliSampleProjectWindow, TheRuntimeHasTheRendererFaceDemoButNotTheRigCommands) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_RUNTIME_EXE);
    CopySample(ws, "Sample");
    const RunResult r =
        RunProgram(program,
                   {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,320,180", "--frames=12",
                    "--exec=r.mh.demo 1;r.mh.spawn Scenes/Main.json;r.mh.list;wait 5;r.mh.demo 0"},
                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] Scene 'projects/Sample/Scenes/Main.json' loaded",
                                 "[App] --exec: r.mh.demo 1 -> r.mh.demo = 1",
                                 "[App] --exec: r.mh.spawn Scenes/Main.json -> Unknown command: r.mh.spawn",
                                 "[App] --exec: r.mh.list -> Unknown command: r.mh.list",
                                 "[Rendering] r.mh.demo \xE2\x80\x94 spawned synthetic face (2000 verts)",
                                 "[App] --exec: r.mh.demo 0 -> r.mh.demo = 0"},
                                &missing))
        << missing;
}

}  // namespace

// The haze over the ground is kept from frame to frame while the sun stands
// still; once the sun is turned, the picture is the one a game started with
// the sun there draws. A thick haze and no TAA history let every pixel show it.
TEST(CliSampleProjectWindow, AfterTheSunTurnsTheHazeIsThatOfAGameStartedThere) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    CopySample(ws, "Sample");
    const std::string haze = "r.taa 0;r.aerial.density 3000;r.aerial.maxdist 100;r.sun.elevation 35;";
    const SampleRun turned = RunGame(ws, program, "Sample", haze + "r.sun.azimuth 30;wait 10;r.sun.azimuth 150", "turned");
    const SampleRun there = RunGame(ws, program, "Sample", haze + "r.sun.azimuth 150", "there");
    const SampleRun before = RunGame(ws, program, "Sample", haze + "r.sun.azimuth 30", "before");
    ASSERT_FALSE(turned.picture.rgba.empty());
    ASSERT_EQ(turned.picture.rgba.size(), there.picture.rgba.size());
    ASSERT_EQ(before.picture.rgba.size(), there.picture.rgba.size());
    // The turn shows in the picture, so a haze left from the first sun would too.
    EXPECT_GT(DifferingShare(before.picture, there.picture, 2), 0.2);
    EXPECT_LT(DifferingShare(turned.picture, there.picture, 1), 0.001);
}
