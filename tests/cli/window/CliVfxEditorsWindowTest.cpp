// The VFX module, emitter and system editors in the windowed editor, driven
// from --exec: each opens a document, edits and saves it; the saved system
// dropped into the level plays through the VFX manager over frames; a drag in
// the preview orbits its camera; the preview's picture matches its baseline.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

std::string Join(const std::vector<std::string>& commands) {
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    return exec;
}

json ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return json::parse(in, nullptr, false);
}

// The number before `suffix` in `text` (the last digits before it), or -1.
long NumberBefore(const std::string& text, const std::string& suffix) {
    const size_t at = text.find(suffix);
    if (at == std::string::npos || at == 0) return -1;
    size_t from = at;
    while (from > 0 && std::isdigit(static_cast<unsigned char>(text[from - 1]))) --from;
    return from == at ? -1 : std::stol(text.substr(from, at - from));
}

class VfxEditorsRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::create_directories(ws.root / "FX");
        std::ofstream(ws.root / "Level.json", std::ios::binary) << R"({"version": 1, "entities": []})";
    }
    Workspace ws;
    fs::path program;
};

TEST_F(VfxEditorsRun, EachEditorSavesItsDocumentAndTheSavedSystemPlaysInTheLevel) {
    const std::vector<std::string> commands = {
        "wait 3", "editor.open Level.json",
        "editor.vfxmod open FX/Rise.zorvmod", "editor.vfxmod type 5", "editor.vfxmod set vecA 0 2 0",
        "editor.vfxmod save", "editor.vfxmod close",
        "editor.vfxemit open FX/Spark.zorvemit", "editor.vfxemit set spawnRate 90", "editor.vfxemit module add",
        "editor.vfxemit module type 6", "editor.vfxemit module set scalarA -3", "editor.vfxemit save", "editor.vfxemit close",
        "editor.vfx open FX/Fire.zorvvfx", "editor.vfx emitter set name Fire", "editor.vfx emitter set spawnRate 60",
        "editor.vfx emitter set spawnBurst 20", "editor.vfx emitter add", "editor.vfx emitter set renderer 1",
        "wait 10", "editor.vfx preview",
        // A left drag inside the preview (below y 256 in a 1024 x 576 window) orbits its camera.
        "input.mouse 600 420", "wait 1", "input.mouse 600 420 left down", "wait 1", "input.mouse 700 420", "wait 1",
        "input.mouse 700 420 left up", "wait 1", "editor.vfx preview",
        "editor.vfx save", "editor.vfx close", "wait 2",
        "editor.viewport drop asset 390 300 FX/Fire.zorvvfx", "editor.play", "wait 30", "fx.stats", "wait 20", "fx.stats",
        // The Particle Debugger sees the level's system and pauses it through its owner.
        "editor.panel Particle Debugger show", "editor.vfxdebug list", "editor.vfxdebug pause 0", "wait 3",
        "editor.vfxdebug list", "editor.stop", kQuitDroppingEdits};
    const std::vector<std::string> log =
        // One simulation step per frame, so the counts after a number of frames do not depend on the machine's speed.
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=250", "--fixed-frame-time", "--exec=" + Join(commands)});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.vfxmod open FX/Rise.zorvmod -> opened FX/Rise.zorvmod (Initial Velocity)",
         "[App] --exec: editor.vfxmod type 5 -> type Add Velocity", "[Editor] Particle Module saved: FX/Rise.zorvmod"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"vfx"});
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.vfxmod save -> saved FX/Rise.zorvmod", "[App] --exec: editor.vfxmod close -> closed",
         "[App] --exec: editor.vfxemit open FX/Spark.zorvemit -> opened FX/Spark.zorvemit (NewEmitter, 0 modules, selected -1)",
         "[App] --exec: editor.vfxemit module type 6 -> type Gravity",
         "[App] --exec: editor.vfxemit save -> saved FX/Spark.zorvemit", "[App] --exec: editor.vfxemit close -> closed",
         "[App] --exec: editor.vfx open FX/Fire.zorvvfx -> opened FX/Fire.zorvvfx (1 emitters, selected 0, module -1)",
         "[App] --exec: editor.vfx emitter add -> added (2 emitters, selected 1, module -1)",
         "[Editor] Particle System saved: FX/Fire.zorvvfx", "[App] --exec: editor.vfx close -> closed",
         "[Editor] Spawned entity 'Fire' from drag-drop: FX/Fire.zorvvfx"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"vfx"});

    // The preview ran and drew particles; the drag turned the camera by 100 / 200 radians.
    const std::string before = ExecReply(log, "editor.vfx preview", 0);
    const std::string after = ExecReply(log, "editor.vfx preview", 1);
    EXPECT_GT(NumberBefore(before, ", drawn"), 0) << before;
    EXPECT_NE(before.find("yaw 0.60 pitch 0.40 dist 4.00"), std::string::npos) << before;
    EXPECT_NE(after.find("yaw 0.10 pitch 0.40 dist 4.00"), std::string::npos) << after;

    const json module = ReadJson(ws.root / "FX" / "Rise.zorvmod");
    ASSERT_TRUE(module.is_object());
    EXPECT_EQ(module["type"], 5);
    EXPECT_EQ(module["vecA"], json::array({0.0, 2.0, 0.0}));
    const json emitter = ReadJson(ws.root / "FX" / "Spark.zorvemit");
    ASSERT_TRUE(emitter.is_object());
    EXPECT_EQ(emitter["spawnRate"], 90.0);
    ASSERT_EQ(emitter["modules"].size(), 1u);
    EXPECT_EQ(emitter["modules"][0]["scalarA"], -3.0);
    const json system = ReadJson(ws.root / "FX" / "Fire.zorvvfx");
    ASSERT_TRUE(system.is_object());
    ASSERT_EQ(system["emitters"].size(), 2u);
    EXPECT_EQ(system["emitters"][0]["name"], "Fire");
    EXPECT_EQ(system["emitters"][1]["renderer"], 1);

    // The level's instance in play: alive particles at both looks, and sprites drawn.
    const std::string first = ExecReply(log, "fx.stats", 0);
    const std::string second = ExecReply(log, "fx.stats", 1);
    EXPECT_NE(first.find("vfx: 1 instance(s), "), std::string::npos) << first;
    EXPECT_GE(NumberBefore(first, " alive; trails"), 20) << first;  // the burst at least
    EXPECT_GT(NumberBefore(second, " alive; trails"), NumberBefore(first, " alive; trails")) << second;
    EXPECT_GT(NumberBefore(second, " sprite(s)"), 0) << second;

    const std::string listed = ExecReply(log, "editor.vfxdebug list", 0);
    EXPECT_EQ(listed.rfind("0: Fire - FX/Fire.zorvvfx (", 0), 0u) << listed;
    EXPECT_EQ(ExecReply(log, "editor.vfxdebug pause 0"), "paused 0");
    const std::string paused = ExecReply(log, "editor.vfxdebug list", 1);
    EXPECT_NE(paused.find(" alive, paused)"), std::string::npos) << paused;
}

// The preview of the default system, paused after a fixed number of frames:
// its region against the baseline, and properties that hold on any device.
TEST_F(VfxEditorsRun, ThePausedPreviewOfTheDefaultSystemMatchesItsBaseline) {
    const fs::path shot = ws.root / "vfx.png";
    const std::string exec = "wait 3;editor.vfx open;wait 45;editor.vfx pause;editor.vfx preview;wait 8";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,1024,576", "--frames=80", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string preview = ExecReply(log, "editor.vfx preview");
    ASSERT_EQ(preview.rfind("alive ", 0), 0u) << ExecTrail(log, {"vfx"});
    EXPECT_NE(preview.find(", paused, "), std::string::npos) << preview;
    EXPECT_GT(NumberBefore(preview, ", drawn"), 10) << preview;

    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 576);
    // The preview: x 240.., y 256.. (32 of header, 224 of details), 320 high.
    const int x0 = 240, y0 = 256, w = 1024 - 240, h = 320;
    size_t background = 0, warm = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
            // The background (0.07, 0.07, 0.09): dark, a touch of blue.
            background += p[0] < 30 && p[1] < 30 && p[2] < 40 && p[2] >= p[0];
            // Sparks start gold (1, 0.85, 0.25) and fade to red: warm, red above blue.
            warm += p[0] > 120 && p[0] > p[2] + 60;
        }
    }
    const double area = double(w) * h;
    EXPECT_GT(background / area, 0.8) << "the preview's background";
    EXPECT_GT(warm, 20u) << "sparks drawn";

    Image baseline;
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "vfx_system_preview.png", baseline));
    ASSERT_EQ(baseline.width, image.width);
    ASSERT_EQ(baseline.height, image.height);
    EXPECT_LT(DifferingShareIn(image, baseline, x0, y0, w, h, 24), 0.01);
}

// The content browser's grid: a system file gets a baked picture, a broken
// one and a system named with an upper-case extension get none.
TEST(CliVfxThumbnailsWindow, TheGridShowsABakedPictureOfASystemFile) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path fx = ws.root / "projects/Game/Assets/FX";
    fs::create_directories(fx);
    std::ofstream(fx / "sparks.zorvvfx", std::ios::binary) << R"({"type": "vfxSystem", "emitters": [{"name": "S", "spawnRate": 40}]})";
    std::ofstream(fx / "broken.zorvvfx", std::ios::binary) << "{ nope";
    std::ofstream(fx / "LOUD.ZORVVFX", std::ios::binary) << R"({"emitters": [{"name": "L"}]})";
    const std::string exec =
        "wait 2;editor.panel Content Browser;editor.content.folders open Assets/FX;editor.content view grid;wait 6;"
        "editor.content thumbnails";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=14", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.content thumbnails"), "1 thumbnail(s) in projects/Game/Assets/FX/")
        << ExecTrail(log, {"Content Browser", "Thumbnail"});
    size_t warnings = 0;
    for (const std::string& line : log) warnings += line.find("BakeVFXThumbnailFromFile: JSON parse failed for '") != std::string::npos;
    EXPECT_EQ(warnings, 1u) << "tried once, not every frame";
}

// "GPU Preview" in the system editor's header hands the document to the
// renderer's GPU particle simulation: the pool then holds each emitter's
// particles, as many as the system asks for.
TEST_F(VfxEditorsRun, GpuPreviewHandsTheSystemToTheRenderersGpuParticles) {
    // In the 1024 x 576 window the header's buttons start at x 380: Save, Save As..., Open...,
    // Pause, Reset and Reset View, then GPU Preview about x 854 to 964.
    const std::vector<std::string> commands = {
        "wait 3", "editor.open Level.json", "editor.vfx open FX/Jets.zorvvfx", "editor.vfx emitter add",
        "editor.vfx save", "wait 2", "editor.drawn GPU Preview", "r.particles.gpu", "input.mouse 909 16", "wait 1",
        "input.mouse 909 16 left down", "wait 1", "input.mouse 909 16 left up", "wait 2", "r.particles.gpu", kQuitDroppingEdits};
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=60", "--fixed-frame-time", "--exec=" + Join(commands)});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.drawn GPU Preview"), "GPU Preview") << ExecTrail(log, {"vfx"});
    const json system = ReadJson(ws.root / "FX" / "Jets.zorvvfx");
    ASSERT_TRUE(system.is_object());
    ASSERT_EQ(system["emitters"].size(), 2u);
    long expected = 0;
    for (const json& emitter : system["emitters"]) expected += emitter.value("maxParticles", 0L);
    expected = std::min(expected, 4096L);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(ExecReply(log, "r.particles.gpu", 0), "r.particles.gpu = 0 particle(s)");
    EXPECT_EQ(ExecReply(log, "r.particles.gpu", 1), "r.particles.gpu = " + std::to_string(expected) + " particle(s)")
        << ExecTrail(log, {"vfx", "particle"});
}

}  // namespace
