// The windows reach the running engine through the one set of services the
// editor is started with, and find them gone once the editor releases them.

#include <string>

#include "visualscript/VisualScriptRuntime.h"
#include "effects/VFXManager.h"
#include "rhi/assets/TextureStreamer.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor::frames {
namespace {

class EngineServicesEditor : public EditorFrames {
protected:
    void SetUp() override {
        streamer.Register(7, "textures/rock.png", {});
        runtime.ToggleBreakpoint("Scripts/door.bp", 3);
        // Streaming starts after the editor: none at first.
        auto streaming = std::make_shared<zorv::test::FakeStreaming>();
        streaming->textures = [this] { return runningStreamer; };
        engineServices.streaming = streaming;
        engineServices.scripts = std::make_shared<zorv::test::FakeScripts>([this] { return &runtime; });
        vfxSource = [this] { return &vfx; };
        EditorFrames::SetUp();
    }
    rhi::TextureStreamer streamer;
    rhi::TextureStreamer* runningStreamer = nullptr;
    VisualScriptRuntime runtime;
    rhi::VFXManager vfx;
};

TEST_F(EngineServicesEditor, TheWindowsUseTheEngineServicesUntilTheEditorReleasesThem) {
    struct Row {
        const char* command;
        const char* withEngine;  // the reply starts with this
        const char* released;
    };
    const Row rows[] = {
        {"editor.texstream status", "registered 1;", "no TextureStreamer bound"},
        {"editor.bpdebug status", "running; 1 breakpoints", "no blueprint runtime"},
        // The effects manager rides with the engine's services and goes with them.
        {"editor.vfxdebug list", "no systems listed", "editor.vfxdebug: no VFX manager (the renderer is not running)"},
    };
    Step();
    EXPECT_EQ(Console("editor.texstream status"), "no TextureStreamer bound");
    // Asked on each use: the streamer that starts later is the one the window shows.
    runningStreamer = &streamer;
    for (const Row& row : rows) EXPECT_EQ(Console(row.command).rfind(row.withEngine, 0), 0u) << Console(row.command);
    app->ReleaseEngineServices();
    Step();
    for (const Row& row : rows) EXPECT_EQ(Console(row.command), row.released) << row.command;
}

TEST_F(EditorFrames, TheViewportNavMeshWiresFollowTheProfilersSwitchWhileTheEditorRuns) {
    EXPECT_FALSE(app->NavMeshWireframe());
    EXPECT_EQ(Console("editor.profiler navmesh on"), "NavMesh Wireframe on");
    EXPECT_TRUE(app->NavMeshWireframe());
    EXPECT_EQ(Console("editor.profiler navmesh off"), "NavMesh Wireframe off");
    EXPECT_FALSE(app->NavMeshWireframe());
    (void)Console("editor.profiler navmesh on");
    // The window is gone with the stopped editor: nothing answers for it.
    app->Shutdown();
    EXPECT_FALSE(app->NavMeshWireframe());
}

}  // namespace
}  // namespace zorv::editor::frames
