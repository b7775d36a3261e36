// The engine with a window and a renderer, run from a fresh workspace: what
// only a rendered frame does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// A dynamic ball at rest height 0 above a kill plane at -5; the scene's own
// gravity (when it overrides) points up.
std::string FallScene(bool overrideGravity) {
    // Both scenes carry the same upward gravity vector and the same kill plane; only the override
    // flag differs, so a different outcome can come only from the flag. With a downward pull of
    // 9.81, the ball covers the 5 units in about sqrt(2 * 5 / 9.81) = 1.01 s, inside the two
    // seconds that RunProject simulates.
    return std::string(R"({"version": 2, "worldSettings": {"overrideGravity": )") +
           (overrideGravity ? "true" : "false") + R"(, "gravity": [0, 9.81, 0], "killZEnabled": true, "killZ": -5},
  "entities": [{"id": 0, "Name": "Ball",
    "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
    "RigidBody": {"motionType": 2, "mass": 1, "shape": {"type": 0, "radius": 0.5}}}]})";
}

// The outcome of a finished run together with the messages of its log, which RunEngine reads only
// after the process has ended.
struct Rendered {
    RunResult result;
    std::vector<std::string> log;
};

// Installs the program and prepares the environment its window needs. A test that wants a
// different environment must change extraEnv after this call, because the copies made here would
// overwrite earlier values.
fs::path InstallEngine(Workspace& ws) {
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The X server and the Vulkan driver choice of the test's own environment.
    for (const char* name : {"DISPLAY", "XAUTHORITY", "VK_ICD_FILENAMES", "VK_DRIVER_FILES", "VK_LOADER_LAYERS_ENABLE"}) {
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    }
    fs::create_directories(ws.root / "runtime");
    // XDG_RUNTIME_DIR is expected to be accessible to its owner alone. With replace, the mode
    // becomes exactly the owner's bits, whatever the umask left for group and others.
    fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();
    return program;
}

// Installs and runs in one step with the workspace root as the working folder, so relative paths
// in the arguments start there. Files the engine should find must be written before this call.
// Tests that need to act while the engine runs call InstallEngine and RunProgram themselves.
Rendered RunEngine(Workspace& ws, const std::vector<std::string>& args) {
    const fs::path program = InstallEngine(ws);
    Rendered r;
    r.result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    r.log = ws.LogMessages(ws.EngineLog());
    return r;
}

// The frame cap makes every frame last at least 1/30 s, so 60 frames simulate
// at least two seconds whatever the machine's speed.
Rendered RunProject(Workspace& ws, const std::string& sceneText, const std::vector<std::string>& extra = {}) {
    // Writes the scene and a project that names it as the startup scene, then runs it as a game.
    // Existing folders are no error, so a caller may have put further files under projects/Fall
    // first.
    const fs::path folder = ws.root / "projects" / "Fall";
    fs::create_directories(folder / "Scenes");
    std::ofstream(folder / "Scenes" / "Fall.json", std::ios::binary) << sceneText;
    std::ofstream(folder / "Fall.zorvproj", std::ios::binary)
        << R"({"name": "Fall", "settings": {"startupScene": "Scenes/Fall.json"}})";
    // The entity count is taken after 60 frames, at least 60 / 30 = 2 s of simulation, and quit
    // then ends the run. The limit of 200 frames only matters if the command list does not get
    // that far.
    std::vector<std::string> args = {"--game", "--project=projects/Fall/Fall.zorvproj", "--window=0,0,320,240", "--max-fps=30",
                                     "--frames=200", "--exec=wait 60;stat.entities;quit"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunEngine(ws, args);
}

// Runs the same scene twice, each time in its own workspace, so that the log of one run cannot
// satisfy a check meant for the other.
TEST(CliWindow, SceneGravityOverrideChangesTheFallingBodysPath) {
    Workspace falls;
    const Rendered down = RunProject(falls, FallScene(false));
    ASSERT_FALSE(down.result.timedOut);
    ASSERT_EQ(down.result.exitCode, 0) << down.result.out << down.result.err;
    ASSERT_TRUE(ContainsAny(down.log, "Renderer initialized (Vulkan)"));
    std::string missing;
    // The order matters: the removal has to be logged before the count. A count of 0 alone would
    // also fit a scene that had loaded without its ball.
    EXPECT_TRUE(ContainsInOrder(down.log, {"[App] Kill Z: removed 1 body below y = -5",
                                           "[App] --exec: stat.entities -> Entities: 0"},
                                &missing))
        << missing;

    // With the override on, the ball accelerates away from the plane below it. The count of 1
    // shows both that the scene was loaded and that the ball survived.
    Workspace rises;
    const Rendered up = RunProject(rises, FallScene(true));
    ASSERT_EQ(up.result.exitCode, 0) << up.result.out << up.result.err;
    EXPECT_FALSE(ContainsAny(up.log, "Kill Z"));
    EXPECT_TRUE(ContainsAny(up.log, "[App] --exec: stat.entities -> Entities: 1"));
}

// Options a rendered run reads: none may be dropped without a word.
TEST(CliWindow, MobileTierAndTouchControlsAreReadAndAnswered) {
    Workspace bad;
    const Rendered r = RunEngine(bad, {"--window=0,0,320,240", "--frames=3", "--mobile-tier=ultra", "--touch-controls"});
    ASSERT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    std::string missing;
    // An unknown tier is answered and then ignored: the complaint comes before the renderer
    // starts, and the run still ends with exit code 0. The touch option on the same command line
    // must take effect all the same.
    EXPECT_TRUE(ContainsInOrder(r.log, {"[App] --mobile-tier=ultra: expected low|medium|high|off",
                                        "[Rendering] Renderer initialized (Vulkan)",
                                        "[App] Touch input: overlay enabled (desktop: mouse emulates finger 0)"},
                                &missing))
        << missing;
    // The refused value must not select a tier, so the line announcing one is absent and the atlas
    // below has its full size: 4096 * 4096 texels of 4 bytes are 64 MB, and 32 x 32 slots of 128
    // texels make 1024.
    EXPECT_FALSE(ContainsAny(r.log, "Mobile render tier "));
    EXPECT_TRUE(ContainsAny(r.log, "[Rendering] RVT GPU atlas ready (4096^2 RGBA8 = 64 MB, 1024 slots)."));

    Workspace low;
    const Rendered l = RunEngine(low, {"--window=0,0,320,240", "--frames=3", "--mobile-tier=low"});
    ASSERT_EQ(l.result.exitCode, 0) << l.result.out << l.result.err;
    // The counterpart of the refused value: a valid name is announced and no complaint appears.
    // The atlas shrinks to 1024 * 1024 * 4 bytes, which is 4 MB.
    EXPECT_TRUE(ContainsAny(l.log, "[App] Mobile render tier Low: "));
    EXPECT_FALSE(ContainsAny(l.log, "expected low|medium|high|off"));
    // The lite tier's smaller virtual-texture atlas: 8 x 8 slots of 128 texels.
    EXPECT_TRUE(ContainsAny(l.log, "[Rendering] RVT GPU atlas ready (1024^2 RGBA8 = 4 MB, 64 slots)."));
    // Local shadows by tier: 64-texel tiles and faces on Low, 512 and 256 above it.
    EXPECT_TRUE(ContainsAny(
        l.log, "[Rendering] Spot shadow atlas created (16 tiles of 64x64), point shadow atlas (24 faces of 64x64)"));
    // The next tier up marks the boundary: the number of tiles and faces stays at 16 and 24, and
    // only their sizes grow, from 64 to 512 for spot tiles and to 256 for point faces.
    Workspace medium;
    const Rendered m = RunEngine(medium, {"--window=0,0,320,240", "--frames=3", "--mobile-tier=medium"});
    ASSERT_EQ(m.result.exitCode, 0) << m.result.out << m.result.err;
    EXPECT_TRUE(ContainsAny(
        m.log, "[Rendering] Spot shadow atlas created (16 tiles of 512x512), point shadow atlas (24 faces of 256x256)"));
}

// A window beyond the display would need a swap chain the device cannot back.
TEST(CliWindow, WindowLargerThanTheDisplayIsClamped) {
    Workspace ws;
    const Rendered r = RunEngine(ws, {"--window=0,0,20000,20000", "--frames=3"});
    ASSERT_FALSE(r.result.timedOut);
    EXPECT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    std::string missing;
    // These lines follow the run from the window request to the shutdown, so a start that broke
    // off halfway would be caught. The first stops at the opening bracket because the display's
    // size depends on the machine.
    EXPECT_TRUE(ContainsInOrder(r.log, {"[PAL] --window=0,0,20000,20000: larger than the display (",
                                        "[PAL] Window created: ",
                                        "[App] Runtime managers initialized (weather, camera, music, audio, decals, cloth, rope)",
                                        "[Rendering] Renderer initialized (Vulkan)",
                                        "[Editor] Custom Gui framework initialized (dpiScale=",
                                        "[Editor] Editor initialized with 6 panels", "[App] Engine shutdown complete"},
                                &missing))
        << missing;
    // No shader sources beside the installed program, nor below the working folder: the watch says it cannot start.
    EXPECT_TRUE(ContainsInOrder(r.log,
                                {"[Core] Hot-reload: cannot watch 'engine/rhi/private/vulkan/shaders' (No such file or "
                                 "directory); nothing there is reloaded",
                                 "[App] Hot-reload system initialized"},
                                &missing))
        << missing;
    // "Window created: " above matches any size, so this is the check that the requested size was
    // really reduced.
    EXPECT_FALSE(ContainsAny(r.log, "Window created: 20000x20000"));
    EXPECT_FALSE(ContainsAny(r.log, "Vulkan error"));
}

// Without a graphics driver nothing can be drawn: the start stops with exit code 1.
TEST(CliWindow, NoVulkanDriverStopsTheStart) {
    Workspace ws;
    const fs::path program = InstallEngine(ws);
    // This has to follow InstallEngine, which copies the test's own driver settings into extraEnv.
    // VK_ICD_FILENAMES is the Vulkan loader's older variable for the same choice; with it erased,
    // the file that does not exist is the only driver named.
    ws.extraEnv["VK_DRIVER_FILES"] = (ws.root / "missing_icd.json").string();
    ws.extraEnv.erase("VK_ICD_FILENAMES");
    const RunResult result = RunProgram(program, {"--window=0,0,320,240", "--frames=3"}, ws, ws.root, std::chrono::seconds(60));
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    // The reason must reach standard error, where someone starting the program from a shell sees
    // it. The log check below adds that the main loop was not reached.
    EXPECT_NE(result.err.find("ZorvEngine: No Vulkan driver: the window was created without Vulkan support; cannot start"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Entering main loop"));
}

// The texture commands need the renderer's built-in test textures.
TEST(CliWindow, TestCasterTextureCommandsUseTheRenderersTextures) {
    Workspace ws;
    // A binary PPM: the header gives 2 x 2 pixels with a maximum of 255, and 2 * 2 * 3 = 12 bytes
    // of colour follow. It lies in the workspace root, the run's working folder, so the command
    // can name it without a path.
    std::ofstream(ws.root / "tile.ppm", std::ios::binary) << std::string("P6\n2 2\n255\n") + std::string(12, '\x7f');
    // A caster is added first because the later commands set its materials. One loadtex names a
    // file that does not exist, and commands follow it on purpose, to show that a failure does not
    // stop the list.
    const Rendered r = RunEngine(ws, {"--window=0,0,320,240", "--frames=3",
                                      "--exec=r.vsm.testcaster.add 0 1 0;r.vsm.testcaster.aotex 1;"
                                      "r.vsm.testcaster.loadtex normal tile.ppm;r.vsm.testcaster.loadtex nope.png;"
                                      "r.vsm.testcaster.detailalbedo 1 4;r.vsm.testcaster.layerblend 0.5;"
                                      "r.vsm.testcaster.normaltex 1;r.vsm.testcaster.hairgradient 0;"
                                      "r.vsm.testcaster.heighttex 1 0.05"});
    ASSERT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    std::string missing;
    // The answers echo the values as parsed and formatted, for example 4 as "tiling 4.0" and 0.5
    // as "0.50". The loaded texture's ID is left open, so the check does not depend on how many
    // textures were created before it.
    EXPECT_TRUE(ContainsInOrder(
        r.log, {"-> r.vsm.testcaster.add (0.00, 1.00, 0.00) mesh=0 (total casters = 1)",
                "-> r.vsm.testcaster.aotex = checker", "-> r.vsm.testcaster.loadtex: normal <- tile.ppm (ID ",
                "-> r.vsm.testcaster.loadtex: failed to load nope.png", "-> r.vsm.testcaster.detailalbedo = checker (tiling 4.0)",
                "-> r.vsm.testcaster.layerblend = 0.50", "-> r.vsm.testcaster.normaltex = wavy",
                "-> r.vsm.testcaster.hairgradient = off", "-> r.vsm.testcaster.heighttex = domes (scale 0.05)"},
        &missing))
        << missing;
}



// Editing a shader source under a running editor recompiles it and rebuilds its
// pipelines: a lone source, a scene shader and a file the scene shaders include.
// The editor is started from a project's folder; the sources it watches are the
// engine's own, found from the program's path (a copy of them beside the
// workspace's bin folder, where a build in the source tree has them).
TEST(CliWindow, EditedShaderSourceRebuildsItsPipelines) {
    Workspace ws;
    const fs::path shaders = ws.root / "engine" / "rhi" / "private" / "vulkan" / "shaders";
    fs::create_directories(shaders);
    // The test appends to these files, so it works on a copy and leaves the source tree unchanged.
    // The copy must be complete before the editor starts, or the copying itself could be taken for
    // edits.
    fs::copy(ZORV_SHADER_SOURCE_DIR, shaders, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path program = InstallEngine(ws);
    const fs::path project = ws.root / "Projects" / "Game";
    fs::create_directories(project);
    std::ofstream(project / "Game.zorvproj", std::ios::binary) << R"({"name": "Game", "settings": {}})";
    const std::string folder = shaders.generic_string();
    // A device without bindless textures draws the scene with its own pair of shaders.
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    // Only the device name "system" selects the pair without bindless textures; an unset variable
    // or another name counts as bindless.
    const bool bindless = !(device && std::string(device) == "system");
    // The file edited and the shader reported can differ: with bindless textures, editing
    // scene.frag is expected to reload scene_full.frag. Without them, both names are
    // scene_nonbindless.frag.
    const std::string sceneFile = bindless ? "scene.frag" : "scene_nonbindless.frag";
    const std::string sceneShader = bindless ? "scene_full.frag" : "scene_nonbindless.frag";
    // Each edit waits for the previous one's rebuild, so each gets its own reload.
    struct Edit {
        // Both pointers are borrowed. One entry points into sceneFile, which therefore has to
        // outlive the array and stay unmodified while the edits run.
        const char* file;
        const char* rebuilt;
    };
    const Edit edits[] = {
        {"sky.frag", "Hot-reload: sky pipeline rebuilt from the shader library"},
        {sceneFile.c_str(), "Hot-reload: scene pipeline rebuilt from the shader library"},
        {"atmosphere_common.glsl", "Hot-reload: atmosphere pipeline rebuilt from the shader library"},
    };
    // Both are set by the callback while the editor runs and read after RunProgram returns. They
    // separate a watch that did not start (watched is false) from a rebuild that did not arrive
    // (done is below 3).
    bool watched = false;
    size_t done = 0;
    const RunResult result =
        RunProgram(program, {"--window=0,0,320,240", "--project=Game.zorvproj"}, ws, project, std::chrono::seconds(300),
                   [&](pid_t pid) {
            // No file is touched before the watch is reported as running, since a change made
            // earlier could go unnoticed and the wait for its rebuild would run out.
            watched = WaitForLogLine(ws, "Hot-reload system initialized", std::chrono::seconds(120));
            for (const Edit& edit : edits) {
                if (!watched) break;
                // Appending a comment changes the file but leaves the shader's meaning intact, so
                // it still compiles. The stream closes at the end of the statement, before the
                // wait begins.
                std::ofstream(shaders / edit.file, std::ios::binary | std::ios::app) << "\n// edited\n";
                // A rebuild that does not come within 60 seconds ends the loop, so the remaining
                // edits do not use up the run's time limit. The editor is still asked to end.
                if (!WaitForLogLine(ws, edit.rebuilt, std::chrono::seconds(60))) break;
                ++done;
            }
            ::kill(pid, SIGTERM);
        });
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_TRUE(watched);
    EXPECT_EQ(done, std::size(edits));
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Core] Hot-reload: watching '" + folder + "' for 4 extensions",
                                 "[App] Hot-reload system initialized",
                                 "[Core] Hot-reload: reloading '" + folder + "/sky.frag'",
                                 "[RHI] ShaderLibrary: loaded shader 'sky.frag'",
                                 "[Rendering] Hot-reload: sky pipeline rebuilt from the shader library",
                                 "[Rendering] Shaders reloaded via hot-reload",
                                 "[Core] Hot-reload: reloading '" + folder + "/" + sceneFile + "'",
                                 "[RHI] ShaderLibrary: reloaded '" + sceneShader + "'",
                                 "[Rendering] Hot-reload: scene pipeline rebuilt from the shader library",
                                 "[Rendering] Shaders reloaded via hot-reload",
                                 "[Core] Hot-reload: reloading '" + folder + "/atmosphere_common.glsl'",
                                 "[Rendering] Hot-reload: atmosphere pipeline rebuilt from the shader library",
                                 "[Rendering] Shaders reloaded via hot-reload"},
                                &missing))
        << missing;
    // Only the pipelines that read a changed file are rebuilt.
    size_t rebuilds = 0;
    // The comparison yields a bool, which adds 1 for a matching line and 0 for the others. Three
    // edits must give exactly three rebuilds; a fourth would mean that a pipeline was rebuilt for
    // a file it does not read.
    for (const std::string& line : log) {
        rebuilds += line.find("pipeline rebuilt from the shader library") != std::string::npos;
    }
    EXPECT_EQ(rebuilds, std::size(edits));
    EXPECT_FALSE(ContainsAny(log, "Vulkan error"));
    EXPECT_FALSE(ContainsAny(log, "could not be rebuilt from its source"));
}

// Mesh settings, materials, blueprints, sequences, models, skeletons, texture
// settings and widget files edited under the open project's folder reach their caches under the
// names the project gives them; the current folder is not watched.
TEST(CliWindow, EditedAssetFilesInvalidateTheirCachedAssets) {
    Workspace ws;
    const fs::path program = InstallEngine(ws);
    const fs::path project = ws.root / "projects" / "Arena";
    fs::create_directories(project / "Models");
    std::ofstream(project / "Arena.zorvproj", std::ios::binary) << R"({"name": "Arena", "settings": {}})";
    // The engine's line is compared as text, so the path is put into the same form first: dot
    // parts removed and forward slashes throughout.
    const std::string watching = "Hot-reload: watching '" + project.lexically_normal().generic_string() + "' for 30 extensions";
    bool watched = false, invalidated = false;
    const RunResult result = RunProgram(
        program, {"--window=0,0,320,240", "--project=projects/Arena/Arena.zorvproj"}, ws, ws.root,
        std::chrono::seconds(240), [&](pid_t pid) {
            watched = WaitForLogLine(ws, watching, std::chrono::seconds(120));
            if (watched) {
                // The working folder gets a Models folder of its own beside the projects folder.
                // If it were watched as well, outside.zorvmat would turn up in the log.
                fs::create_directories(ws.root / "Models");
                std::ofstream(ws.root / "Models" / "outside.zorvmat", std::ios::binary) << "{}";
                // Settings files stand for the asset they belong to: rock.obj.meshsettings is
                // expected as "Models/rock.obj" and rock.png.texsettings as "Models/rock.png",
                // though neither asset exists here. The skeleton hero.glb.zorvskel is an asset
                // itself and keeps its full name. The contents are placeholders, as only the
                // reported names are checked.
                std::ofstream(project / "Models" / "rock.obj.meshsettings", std::ios::binary) << "{}";
                std::ofstream(project / "Models" / "stone.matinst", std::ios::binary) << "{}";
                std::ofstream(project / "Models" / "intro.zorvseq", std::ios::binary) << "{}";
                std::ofstream(project / "Models" / "hero.glb", std::ios::binary) << "x";
                std::ofstream(project / "Models" / "hero.glb.zorvskel", std::ios::binary) << "{}";
                std::ofstream(project / "Models" / "rock.png.texsettings", std::ios::binary) << "{}";
                std::ofstream(project / "Models" / "menu.zorvwidget", std::ios::binary) << "{}";
                std::ofstream(project / "Models" / "notes.txt", std::ios::binary) << "x";
                invalidated = true;
                for (const char* asset : {"Models/stone.matinst", "Models/rock.obj", "Models/intro.zorvseq",
                                          "Models/hero.glb", "Models/hero.glb.zorvskel", "Models/rock.png",
                                          "Models/menu.zorvwidget"}) {
                    // The flag starts as true and the && skips the wait once one asset has failed,
                    // so a broken watch costs a single 60-second wait instead of seven.
                    invalidated = invalidated && WaitForLogLine(ws, std::string("Hot-reload: '") + asset + "' changed",
                                                                std::chrono::seconds(60));
                }
            }
            ::kill(pid, SIGTERM);
        });
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_TRUE(watched);
    EXPECT_TRUE(invalidated);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_FALSE(ContainsAny(log, "notes.txt"));
    // Written before the project's files, so it would have been seen first.
    EXPECT_FALSE(ContainsAny(log, "outside.zorvmat"));
    EXPECT_FALSE(ContainsAny(log, "Hot-reload: watching '.'"));
    // Written when the watch is given up, so it also shows that SIGTERM led to an orderly end and
    // did not just kill the process.
    EXPECT_TRUE(ContainsAny(log, "Hot-reload: no longer watching '" + project.lexically_normal().generic_string() + "'"));
}

// A blueprint saved under a running engine is read again, and its entity runs the new graph.
TEST(CliWindow, SavedBlueprintRunsOnTheNextStep) {
    Workspace ws;
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Scenes");
    fs::create_directories(game / "Blueprints");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(game / "Scenes" / "Main.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Scripted",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "Blueprint": "Blueprints/hello.zorvbp"}]})";
    // Builds the whole graph around one string: node 1 triggers node 2 through pin 0, and node 3
    // feeds the text into its pin 1. The text goes into the JSON unescaped, so it must not contain
    // quotes or backslashes.
    auto document = [](const std::string& text) {
        return R"({"type": "blueprint", "version": 1, "nodes": [{"id": 1, "type": "On Create"},
          {"id": 2, "type": "Print Log"}, {"id": 3, "type": "String", "value": ")" + text + R"("}],
          "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1}]})";
    };
    std::ofstream(game / "Blueprints" / "hello.zorvbp", std::ios::binary) << document("first version");
    const fs::path program = InstallEngine(ws);
    bool first = false, second = false;
    const RunResult result = RunProgram(
        program, {"--game", "--window=0,0,320,240", "--project=game/Game.zorvproj"}, ws, ws.root, std::chrono::seconds(240),
        [&](pid_t pid) {
            // Two conditions must hold before the file is replaced: the first graph has run, so
            // there is something to replace, and the project is being watched, so the replacement
            // is noticed.
            first = WaitForLogLine(ws, "[VisualScript] first version", std::chrono::seconds(120)) &&
                    WaitForLogLine(ws, "Hot-reload: watching '" + game.lexically_normal().generic_string() + "' for 30 extensions",
                                   std::chrono::seconds(60));
            if (first) {
                // Written whole and renamed into place, as the engine's own writers do.
                std::ofstream(game / "Blueprints" / "hello.zorvbp.new", std::ios::binary) << document("second version");
                // A rename within one folder replaces the target in a single step on POSIX
                // systems, so a reader finds either the complete old graph or the complete new
                // one.
                fs::rename(game / "Blueprints" / "hello.zorvbp.new", game / "Blueprints" / "hello.zorvbp");
                second = WaitForLogLine(ws, "[VisualScript] second version", std::chrono::seconds(60));
            }
            ::kill(pid, SIGTERM);
        });
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_TRUE(first);
    EXPECT_TRUE(second);
    std::string missing;
    // The line in the middle ties the second message to the reload: the change must be reported
    // after the first graph ran and before the new one does.
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Scripting] [VisualScript] first version",
                                 "[App] Hot-reload: 'Blueprints/hello.zorvbp' changed; its cached asset is invalidated",
                                 "[Scripting] [VisualScript] second version"},
                                &missing))
        << missing;
}

// A behaviour tree saved under a running engine rebuilds its agent, which then runs the new tree.
TEST(CliWindow, SavedBehaviorTreeRebuildsItsAgent) {
    Workspace ws;
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Scenes");
    fs::create_directories(game / "AI");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(game / "Scenes" / "Main.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Guard",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "AIController": {"behaviorTree": "AI/guard.zorvbt"}}]})";
    // Log once, then wait for ever.
    auto document = [](const std::string& text) {
        // Node 1 is linked to both the logging node and the waiting node. The two versions differ
        // only in the logged text, so "second tree" can only come from the saved file.
        return R"({"nodes": [{"id": 1, "btType": 1}, {"id": 2, "btType": 6, "pos": [0, 0], "params": {"logMessage": ")" +
               text + R"("}}, {"id": 3, "btType": 5, "pos": [1, 0], "params": {"waitDuration": 1000}}],
          "links": [{"from": 1, "to": 2}, {"from": 1, "to": 3}]})";
    };
    std::ofstream(game / "AI" / "guard.zorvbt", std::ios::binary) << document("first tree");
    const fs::path program = InstallEngine(ws);
    bool first = false, second = false;
    const RunResult result = RunProgram(
        program, {"--game", "--window=0,0,320,240", "--project=game/Game.zorvproj"}, ws, ws.root, std::chrono::seconds(240),
        [&](pid_t pid) {
            // The bracket closes whatever tag stands in front of the message, so the check does
            // not depend on the tag's wording.
            first = WaitForLogLine(ws, "] first tree", std::chrono::seconds(120)) &&
                    WaitForLogLine(ws, "Hot-reload: watching '" + game.lexically_normal().generic_string() + "' for 30 extensions",
                                   std::chrono::seconds(60));
            if (first) {
                std::ofstream(game / "AI" / "guard.zorvbt.new", std::ios::binary) << document("second tree");
                // The new tree is complete under its temporary name before it takes the old one's
                // place, so the engine cannot load half a file.
                fs::rename(game / "AI" / "guard.zorvbt.new", game / "AI" / "guard.zorvbt");
                second = WaitForLogLine(ws, "] second tree", std::chrono::seconds(60));
            }
            ::kill(pid, SIGTERM);
        });
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_TRUE(first);
    EXPECT_TRUE(second);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"] first tree",
                                 "[App] Hot-reload: 'AI/guard.zorvbt' changed; its cached asset is invalidated",
                                 "] second tree"},
                                &missing))
        << missing;
}

}  // namespace

namespace {

// Two entities play effects from the scene: a good file and one refused for a
// wrong-typed key, which is reported once however many steps try it again.
std::string EffectScene() {
    // Fills in one entity that differs from the others only in its id and effect path. Entities 1
    // and 2 share the broken file, so the single report has to hold across entities as well as
    // across steps.
    auto entity = [](int id, const char* path) {
        return std::string(R"({"id": )") + std::to_string(id) +
               R"(, "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "VFX": {"path": ")" +
               path + R"("}})";
    };
    return R"({"version": 2, "entities": [)" + entity(0, "Effects/sparks.zorvvfx") + ", " +
           entity(1, "Effects/broken.zorvvfx") + ", " + entity(2, "Effects/broken.zorvvfx") + "]}";
}

TEST(CliWindow, SceneEffectsPlayAndARefusedFileIsReportedOnce) {
    Workspace ws;
    const fs::path folder = ws.root / "projects" / "Fall";
    // The effects go into the folder where RunProject later places its project file, because the
    // scene names them relative to the project.
    fs::create_directories(folder / "Effects");
    std::ofstream(folder / "Effects" / "sparks.zorvvfx", std::ios::binary)
        << R"({"type": "vfxSystem", "duration": 5, "loop": true, "emitters": [{"name": "Sparks", "spawnRate": 30}]})";
    // The file is valid JSON of the right type; only maxParticles is a string where a number is
    // required. The refusal must name the emitter, the key and both types.
    std::ofstream(folder / "Effects" / "broken.zorvvfx", std::ios::binary)
        << R"({"type": "vfxSystem", "emitters": [{"name": "Broken", "maxParticles": "lots"}]})";
    const Rendered r = RunProject(ws, EffectScene());
    ASSERT_FALSE(r.result.timedOut);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(r.log,
                                {"[App] Particle system registered with force manager (2 global forces)",
                                 "[App] VFX manager initialised + ECS bridge registered",
                                 "[Rendering] VFX Effects/broken.zorvvfx: not a particle system file (emitter 0 "
                                 "\"maxParticles\": type must be number, but is string)"},
                                &missing))
        << missing;
    // One line in total covers two rules: the broken file is reported once although two entities
    // use it, and the good file, whose path would match too, causes no message.
    EXPECT_EQ(std::count_if(r.log.begin(), r.log.end(),
                            [](const std::string& m) { return m.find("VFX Effects/") != std::string::npos; }),
              1);
}

// The grass gradient on the newest test caster: its refusals in their order,
// "0" alone switching it off, and the caster's other material values kept.
TEST(CliWindow, TheGrassGradientGoesOnTheNewestLiveCaster) {
    Workspace ws;
    // The commands pass through every state in turn: no caster, a missing argument, on, off, a
    // second caster, the newest caster destroyed, and the list cleared. They share one run because
    // each answer depends on what the earlier commands left behind.
    const Rendered r = RunEngine(
        ws, {"--window=0,0,320,240", "--frames=3",
             "--exec=r.vsm.testcaster.grassgradient 1;r.vsm.testcaster.add 0 1 0;r.vsm.testcaster.grassgradient;"
             "r.vsm.testcaster.detailalbedo 1 4;r.vsm.testcaster.grassgradient 1;r.vsm.testcaster.detailalbedo 0;"
             "r.vsm.testcaster.grassgradient 0 1;r.vsm.testcaster.grassgradient off;r.vsm.testcaster.grassgradient 00;"
             "r.vsm.testcaster.add 2 1 0 0;r.vsm.testcaster.grassgradient 1;create_entity probe;destroy_entity 1;"
             "r.vsm.testcaster.grassgradient 1;r.vsm.testcaster.add clear;r.vsm.testcaster.grassgradient 1"});
    ASSERT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    std::string missing;
    const std::string name = "r.vsm.testcaster.grassgradient";
    // Only the first argument counts, and only the exact text "0" means off: "0 1" switches the
    // gradient off, while "off" and "00" switch it on. After entity 1 is destroyed, the older
    // caster is not used in its place; the command refuses. Clearing then removes 1, the caster
    // still alive.
    EXPECT_TRUE(ContainsInOrder(
        r.log,
        {name + " 1 -> " + name + ": no caster to set", "-> r.vsm.testcaster.add (0.00, 1.00, 0.00) mesh=0 (total casters = 1)",
         name + " -> usage: " + name + " <0|1>", "-> r.vsm.testcaster.detailalbedo = checker (tiling 4.0)",
         name + " 1 -> " + name + " = on",
         // The gradient changed the albedo texture only: the detail tiling set before stays.
         "-> r.vsm.testcaster.detailalbedo = none (tiling 4.0)", name + " 0 1 -> " + name + " = off",
         name + " off -> " + name + " = on", name + " 00 -> " + name + " = on",
         "-> r.vsm.testcaster.add (2.00, 1.00, 0.00) mesh=0 (total casters = 2)", name + " 1 -> " + name + " = on",
         // The two casters are the world's first entities: index 1 is the newest.
         "create_entity probe -> Created entity 2", "destroy_entity 1 -> Entity destroyed",
         name + " 1 -> " + name + ": last caster not alive", "-> r.vsm.testcaster.add cleared (1 removed)",
         name + " 1 -> " + name + ": no caster to set"},
        &missing))
        << missing;
}

}  // namespace
