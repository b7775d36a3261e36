// Effects in a rendered run: the demo's torch and campfire emit into pools of
// their own and its ground decals are drawn, a scene's ParticleEmitters get
// pools at load and emit and its Decals are drawn, ribbon trails draw as
// filled camera-facing strips, and painted foliage is drawn in the editor.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>


#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

struct Windowed {
    RunResult result;
    std::vector<std::string> log;
};

Windowed RunWindowed(Workspace& ws, const std::vector<std::string>& args) {
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    Windowed r;
    r.result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    r.log = ws.LogMessages(ws.EngineLog());
    return r;
}

// The reply of "fx.stats" from --exec.
std::string StatsLine(const std::vector<std::string>& log) {
    for (const std::string& line : log) {
        if (line.find("--exec: fx.stats -> ") != std::string::npos) return line;
    }
    return {};
}

// The number in front of `label` in the stats reply ("156 alive"), -1 when absent.
long CountBefore(const std::string& stats, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(stats, m, std::regex("(\\d+) " + label))) return -1;
    return std::stol(m[1].str());
}

TEST(CliEffectsWindow, DemoEmittersFeedTheirPoolsAndItsDecalsAreDrawn) {
    Workspace ws;
    fs::copy(ZORV_DEMO_PROJECT_DIR, ws.root / "Demo", fs::copy_options::recursive);
    const Windowed r = RunWindowed(ws, {"--project=Demo/DemoGame.zorvproj", "--game", "--window=0,0,320,240", "--max-fps=30", "--frames=60",
                                   "--exec=wait 30;fx.stats;quit"});
    ASSERT_FALSE(r.result.timedOut);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(r.log,
                                {"[App] Demo game ready! Entities: ", "[App] Demo particle emitters created (torch, campfire)",
                                 "[App] Demo cloth created (12x8 banner, pinned top)",
                                 "[App] Demo rope created (20 segments, 8m, both ends pinned)",
                                 "[App] Demo decals spawned (1 scorch + 4 dirt patches)",
                                 "[App] --exec: fx.stats -> particles: 2 pool(s), "},
                                &missing))
        << missing;
    const std::string stats = StatsLine(r.log);
    // 40 and 60 particles a second for half a second at least, none dead yet.
    EXPECT_GT(CountBefore(stats, "alive"), 40) << stats;
    EXPECT_GT(CountBefore(stats, "sprite\\(s\\)"), 40) << stats;
    EXPECT_NE(stats.find("decals: 5;"), std::string::npos) << stats;
    EXPECT_EQ(CountBefore(stats, "decal box\\(es\\)"), 5) << stats;
}

// A brazier that emits, an inactive emitter, a scorch decal and a decal whose
// tangent runs along its normal.
void WriteFireProject(const fs::path& folder) {
    fs::create_directories(folder / "Scenes");
    std::ofstream(folder / "Fire.zorvproj") << R"({"name": "Fire", "settings": {"startupScene": "Scenes/Fire.json"}})";
    std::ofstream(folder / "Scenes" / "Fire.json") << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Brazier", "Transform": {"position": [0, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "ParticleEmitter": {"spawnRate": 120, "lifetime": 30, "maxParticles": 64}},
      {"id": 1, "Name": "Still", "Transform": {"position": [2, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "ParticleEmitter": {"active": false, "maxParticles": 32}},
      {"id": 2, "Name": "Scorch", "Transform": {"position": [1, 0.01, 1], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Decal": {"width": 1.5, "height": 1.5, "colour": [0.1, 0.1, 0.1, 0.8]}},
      {"id": 3, "Name": "Flat", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Decal": {"normal": [0, 1, 0], "tangent": [0, 3, 0]}}]})";
}

TEST(CliEffectsWindow, SceneEmittersGetPoolsAtLoadAndEmitAndSceneDecalsAreDrawn) {
    Workspace ws;
    WriteFireProject(ws.root / "Fire");
    const Windowed r = RunWindowed(ws, {"--project=Fire/Fire.zorvproj", "--game", "--window=0,0,320,240", "--max-fps=30", "--frames=60",
                                   "--exec=wait 30;fx.stats;quit"});
    ASSERT_FALSE(r.result.timedOut);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(r.log,
                                {"[App] Scene 'Fire/Scenes/Fire.json' loaded",
                                 "[App] Scene particle emitters: 2 bound (2 new pool(s), 0 reused)",
                                 "[App] Scene decals: 1 laid", "[App] Scene decals: 1 refused (a zero normal or tangent",
                                 "[App] --exec: fx.stats -> particles: 2 pool(s), "},
                                &missing))
        << missing;
    const std::string stats = StatsLine(r.log);
    // 30 capped frames are a second at least: the brazier fills its 64 slots, the inactive one stays empty.
    EXPECT_EQ(CountBefore(stats, "alive"), 64) << stats;
    EXPECT_EQ(CountBefore(stats, "sprite\\(s\\)"), 64) << stats;
    EXPECT_NE(stats.find("decals: 1;"), std::string::npos) << stats;
    EXPECT_EQ(CountBefore(stats, "decal box\\(es\\)"), 1) << stats;
}

// Pixels that differ by more than `tolerance` in any colour channel.
size_t DifferingPixels(const Image& a, const Image& b, int tolerance) {
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// The same frame with and without a three-point trail across the view: the
// ribbon covers an area of the picture, where its outline would be two lines.
TEST(CliEffectsWindow, TrailsDrawAsFilledRibbons) {
    auto shot = [](Workspace& ws, const std::string& trail, Windowed& run) {
        const fs::path png = ws.root / "shot.png";
        run = RunWindowed(ws, {"--game", "--window=0,0,320,240", "--frames=20", "--screenshot=" + png.string(),
                               "--exec=" + trail + "wait 10;fx.stats"});
        Image image;
        EXPECT_TRUE(LoadImage(png, image)) << png;
        return image;
    };
    Workspace plain, trailed;
    Windowed without, with;
    const Image a = shot(plain, "", without);
    const Image b = shot(trailed, "fx.trail.point 0 -3 4 0 1 60;fx.trail.point 0 0 4.5 0 1 60;fx.trail.point 0 3 4 0 1 60;", with);
    ASSERT_EQ(without.result.exitCode, 0) << without.result.out << without.result.err;
    ASSERT_EQ(with.result.exitCode, 0) << with.result.out << with.result.err;
    const std::string stats = StatsLine(with.log);
    EXPECT_NE(stats.find("trails: 1;"), std::string::npos) << stats;
    EXPECT_EQ(CountBefore(stats, "ribbon vertices"), 12) << stats;
    EXPECT_EQ(CountBefore(StatsLine(without.log), "ribbon vertices"), 0);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_GT(DifferingPixels(a, b, 16), size_t(a.width * a.height / 100));
}

}  // namespace

namespace {

// The renderer's cull report (r.cullstats) of a frame with this many instances drawn.
bool CullReports(const std::vector<std::string>& log, int instances) {
    const std::string wanted = ", " + std::to_string(instances) + " instances, ";
    for (const std::string& line : log) {
        if (line.starts_with("[Rendering] [cull] ") && line.find(wanted) != std::string::npos) return true;
    }
    return false;
}

// The editor lays a scene's effects when it opens the scene and again when
// play stops and the scene comes back, taking the same pools.
TEST(CliEffectsWindow, EditorOpenedScenesLayTheirEffects) {
    Workspace ws;
    WriteFireProject(ws.root / "Fire");
    // The play snapshot goes to this run's own temporary folder.
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    const Windowed r = RunWindowed(ws, {"--window=0,0,640,360", "--max-fps=30", "--frames=120",
                                        "--exec=wait 3;editor.open Fire/Scenes/Fire.json;editor.play;wait 30;editor.stop;"
                                        "wait 30;fx.stats;quit"});
    ASSERT_FALSE(r.result.timedOut);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(r.log,
                                {"[App] Scene particle emitters: 2 bound (2 new pool(s), 0 reused)", "[App] Scene decals: 1 laid",
                                 "[App] --exec: editor.open Fire/Scenes/Fire.json -> opened Fire/Scenes/Fire.json",
                                 "[Editor] Play mode snapshot restored",
                                 "[App] Scene particle emitters: 2 bound (0 new pool(s), 2 reused)", "[App] Scene decals: 1 laid",
                                 "[App] --exec: editor.stop -> stopped", "[App] --exec: fx.stats -> particles: 2 pool(s), "},
                                &missing))
        << missing;
    const std::string stats = StatsLine(r.log);
    EXPECT_NE(stats.find("decals: 1;"), std::string::npos) << stats;
}

// Painted foliage in the editor, over the sample scene's ground and crate
// (two drawn instances of its own): each instance an entity the frame draws,
// kept out of the scene file; saved with the scene's side document and drawn
// again when the scene is opened in the next run.
TEST(CliEffectsWindow, PaintedFoliageIsDrawnAndComesBackWithTheScene) {
    Workspace ws;
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    const Windowed painted = RunWindowed(
        ws, {"--window=0,0,640,360", "--frames=200",
             "--exec=wait 3;editor.open Main.json;r.cullstats 1;stat.entities;editor.foliage.type Grass;"
             "editor.foliage.paint 0 0 0 2 1;stat.entities;wait 65;editor.save;quit"});
    ASSERT_FALSE(painted.result.timedOut);
    ASSERT_EQ(painted.result.exitCode, 0) << painted.result.out << painted.result.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(painted.log,
                                {"[App] --exec: stat.entities -> Entities: 4 ",
                                 "[App] --exec: editor.foliage.paint 0 0 0 2 1 -> painted 12 (12 instances)",
                                 "[App] --exec: stat.entities -> Entities: 16 ",
                                 "[Core] Scene saved to 'Main.json' (4 entities)"},
                                &missing))
        << missing;
    EXPECT_TRUE(CullReports(painted.log, 14));

    const Windowed opened = RunWindowed(
        ws, {"--window=0,0,640,360", "--frames=200", "--exec=wait 3;r.cullstats 1;editor.open Main.json;stat.entities;wait 65;quit"});
    ASSERT_EQ(opened.result.exitCode, 0) << opened.result.out << opened.result.err;
    EXPECT_TRUE(ContainsInOrder(opened.log,
                                {"[Editor] Foliage loaded with the scene: 1 types, 12 instances",
                                 "[App] --exec: stat.entities -> Entities: 16 "},
                                &missing))
        << missing;
    EXPECT_TRUE(CullReports(opened.log, 14));
}

}  // namespace
