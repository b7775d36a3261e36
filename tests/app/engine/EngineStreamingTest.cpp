// The engine's world and texture streaming wiring without a renderer: the
// console commands, texture registration, scene loads forgetting the cells,
// the project settings, the status copy the editor reads and shutdown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/editor/StreamingModuleEditorServices.h"
#include "app/engine/Engine.h"
#include "app/streaming/StreamingModule.h"
#include "editor/world/WorldStreamingStatus.h"
#include "game/GameModuleRegistry.h"
#include "core/ConsoleSystem.h"
#include "core/JobSystem.h"
#include "rhi/assets/StreamableTexture.h"
#include "rhi/assets/TestMipChain.h"
#include "rhi/TextureStreamUploadQueue.h"
#include "rhi/assets/TextureStreamer.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/SceneFile.h"
#include "world/World.h"
#include "world/WorldStreamingSettings.h"
#include "world/WorldStreamingSubsystem.h"

namespace {

using zorv::app::Engine;
using zorv::core::ConsoleSystem;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

// Every test begins with the streaming module started on a fresh world, but with no cell folder
// chosen yet. TearDown stops the module while the engine and its world still exist, because
// members are destroyed only afterwards.
class EngineStreaming : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetModeForTesting(true, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        (void)engine.Find<zorv::app::StreamingModule>()->Start(engine);
    }
    void TearDown() override { engine.Find<zorv::app::StreamingModule>()->Stop(engine); }

    zorv::test::CapturedLog log;
    TempFolder dir{"streaming"};
    Engine engine;
};

}  // namespace

TEST_F(EngineStreaming, ConsoleCommandsAreRegisteredAndAnswer) {
    ConsoleSystem& console = ConsoleSystem::Instance();
    EXPECT_EQ(console.Execute("r.worldstream"),
              "r.worldstream disabled (usage: r.worldstream <cellDir> [cellSize] [ring])");
    // A cell size that is not a number does not refuse the command. The answer repeats the folder
    // as typed, while the subsystem stores it without the trailing slash.
    EXPECT_EQ(console.Execute("r.worldstream Cells/ abc"), "r.worldstream enabled: Cells/");
    ASSERT_NE(engine.Find<zorv::app::StreamingModule>()->GetWorldStreaming(), nullptr);
    EXPECT_EQ(engine.Find<zorv::app::StreamingModule>()->GetWorldStreaming()->GetCellFolder(), "Cells");
    // Out-of-range numbers are clamped, not refused: the cell size 0.25 is raised to 1 and the
    // ring 99 is lowered to 8.
    EXPECT_EQ(console.Execute("r.worldstream Cells 0.25 99"), "r.worldstream enabled: Cells");
    EXPECT_EQ(engine.Find<zorv::app::StreamingModule>()->GetWorldStreaming()->GetGrid().Ring(), 8);
    EXPECT_FLOAT_EQ(engine.Find<zorv::app::StreamingModule>()->GetWorldStreaming()->GetCellSize(), 1.0f);
    // Headless: there is no renderer to upload to, and no file is written.
    EXPECT_EQ(console.Execute("r.texstream.test"), "no renderer");
    EXPECT_FALSE(std::filesystem::exists(dir / "StreamTest/demo.zorvtex"));

    // The console is shared by the whole process, so commands left behind by a stopped module
    // would still be there after this engine is gone.
    engine.Find<zorv::app::StreamingModule>()->Stop(engine);
    EXPECT_FALSE(console.HasCommand("r.worldstream"));
    EXPECT_FALSE(console.HasCommand("r.texstream.test"));
    (void)engine.Find<zorv::app::StreamingModule>()->Start(engine);  // TearDown shuts it down again
}

TEST_F(EngineStreaming, RegisteringStreamableTextures) {
    // The text is long enough for a header, so the refusal has to come from its content and not
    // from its length. The failed id must leave no entry in the table.
    WriteTextFile(dir / "bad.zorvtex", "ZTEZ not a texture at all, but long enough to hold a header");
    EXPECT_FALSE(engine.Find<zorv::app::StreamingModule>()->RegisterStreamableTexture(7, dir / "bad.zorvtex"));
    EXPECT_TRUE(log.Contains("Streamable texture register failed (bad header): " + (dir / "bad.zorvtex")));
    EXPECT_EQ(engine.Find<zorv::app::StreamingModule>()->GetStreamedTextures()->textures.count(7), 0u);

    const auto chain = zorv::rhi::MakeTestMipChain(16, 16, 2, 0);
    ASSERT_TRUE(chain && zorv::rhi::SaveStreamableTexture(*chain, dir / "t.zorvtex"));
    ASSERT_TRUE(engine.Find<zorv::app::StreamingModule>()->RegisterStreamableTexture(7, dir / "t.zorvtex"));
    // This reference is read again after the level is delivered, so the entry must stay in place
    // in the table until then.
    const zorv::rhi::StreamedTextureEntry& entry = engine.Find<zorv::app::StreamingModule>()->GetStreamedTextures()->textures.at(7);
    // A full chain from 16 x 16 halves down to a single texel: 16, 8, 4, 2, 1.
    EXPECT_EQ(entry.texture.mips.size(), 5u);
    EXPECT_EQ(entry.gpuTexture, 0u);
    EXPECT_EQ(engine.Find<zorv::app::StreamingModule>()->GetTextureStreamer()->RegisteredCount(), 1u);

    // Without a renderer a delivered level waits in the table; nothing is uploaded.
    zorv::core::JobSystem::Instance().Start(1);
    engine.Find<zorv::app::StreamingModule>()->GetTextureStreamer()->RequestMip(7, 1, 1.0f);
    // PumpFrame returns something to wait on for each load it started. Waiting here, before the
    // job system shuts down, makes the completed count below independent of thread timing.
    for (const auto& c : engine.Find<zorv::app::StreamingModule>()->GetTextureStreamer()->PumpFrame(4)) zorv::core::JobSystem::Instance().Wait(c);
    zorv::core::JobSystem::Instance().Shutdown();
    engine.Find<zorv::app::StreamingModule>()->UploadStreamedTextures();
    // The delivered level is still counted after the upload call, so with no renderer it is
    // neither dropped nor marked as uploaded.
    EXPECT_EQ(engine.Find<zorv::app::StreamingModule>()->GetStreamedTextures()->CompletedCount(), 1u);
    EXPECT_EQ(entry.gpuTexture, 0u);
}

TEST_F(EngineStreaming, SceneLoadsAndProjectSettings) {
    // A separate world that only serves to write the files, so the engine's own world gains
    // entities through streaming and loading alone.
    zorv::core::World author;
    author.AddComponent(author.CreateEntity(), zorv::Transform{});
    ASSERT_TRUE(zorv::core::SaveScene(author, dir / "cell_0_0.json"));
    ASSERT_TRUE(zorv::core::SaveScene(author, dir / "scene.json"));

    engine.Find<zorv::app::StreamingModule>()->ApplySettings(engine.GetWorld(), {true, dir.Path().string(), 100.0f, 0});
    zorv::app::WorldStreamingSubsystem* streaming = engine.Find<zorv::app::StreamingModule>()->GetWorldStreaming();
    ASSERT_TRUE(streaming->IsEnabled());
    // With 100 m cells, x and z of 50 both fall in cell 0, which is cell_0_0.json. Ring 0 asks for
    // no neighbours, so exactly one cell loads.
    engine.Find<zorv::app::StreamingModule>()->Tick(*engine.GetWorld(), {50.0f, 0.0f, 50.0f});
    EXPECT_EQ(streaming->GetLoadedCells().size(), 1u);
    EXPECT_EQ(engine.Find<zorv::app::StreamingModule>()->GetCamera().x, 50.0f);

    // Loading a scene file forgets the cells it replaced.
    ASSERT_TRUE(engine.LoadScene(dir / "scene.json"));
    // The load replaced the entities the cell had brought in, so a cell still listed here would
    // stand for entities that no longer exist. Streaming itself stays on and can load the cell
    // again.
    EXPECT_TRUE(streaming->GetLoadedCells().empty());
    EXPECT_TRUE(streaming->IsEnabled());

    engine.Find<zorv::app::StreamingModule>()->ApplySettings(engine.GetWorld(), {false, "", 100.0f, 1});
    EXPECT_FALSE(streaming->IsEnabled());
    EXPECT_TRUE(log.Contains("World streaming disabled"));
}

TEST_F(EngineStreaming, TheEditorsStatusCopyFollowsTheSubsystem) {
    zorv::core::World author;
    author.AddComponent(author.CreateEntity(), zorv::Transform{});
    author.AddComponent(author.CreateEntity(), zorv::Transform{});
    // The cell under the position used below: with 10 m cells, -5 / 10 rounds down to -1 and 25 /
    // 10 to 2. Rounding toward zero would give x = 0 and miss this file. The height plays no part
    // in the name.
    ASSERT_TRUE(zorv::core::SaveScene(author, dir / "cell_-1_2.json"));
    zorv::app::StreamingModule& streaming = *engine.Find<zorv::app::StreamingModule>();

    zorv::editor::WorldStreamingStatus status = EngineWorldStreamingStatus(engine);
    EXPECT_FALSE(status.enabled);
    EXPECT_TRUE(status.loadedCells.empty());

    // The folder is passed with a trailing slash on purpose; the status is expected to show it
    // without one.
    streaming.ApplySettings(engine.GetWorld(), {true, dir.Path().string() + "/", 10.0f, 0});
    streaming.Tick(*engine.GetWorld(), {-5.0f, 1.0f, 25.0f});
    // The status is a snapshot, so it has to be fetched again after each change to the module.
    status = EngineWorldStreamingStatus(engine);
    EXPECT_TRUE(status.enabled);
    EXPECT_EQ(status.cellFolder, dir.Path().string());
    EXPECT_FLOAT_EQ(status.cellSize, 10.0f);
    ASSERT_EQ(status.loadedCells.size(), 1u);
    EXPECT_EQ(status.loadedCells[0].x, -1);
    EXPECT_EQ(status.loadedCells[0].z, 2);
    // The number of entities the cell brought in, matching the two saved by the author world.
    EXPECT_EQ(status.loadedCells[0].count, 2u);
    // One Tick is enough for the load to finish; nothing is left waiting.
    EXPECT_EQ(status.pending, 0u);
    EXPECT_EQ(status.camera, glm::vec3(-5.0f, 1.0f, 25.0f));
    EXPECT_FALSE(status.playing) << "no editor";

    // Without the subsystem: off with 100 m cells, the focus position still copied.
    streaming.Stop(engine);
    status = EngineWorldStreamingStatus(engine);
    EXPECT_FALSE(status.enabled);
    EXPECT_FLOAT_EQ(status.cellSize, 100.0f);
    EXPECT_TRUE(status.cellFolder.empty());
    EXPECT_TRUE(status.loadedCells.empty());
    EXPECT_EQ(status.camera, glm::vec3(-5.0f, 1.0f, 25.0f));
    (void)streaming.Start(engine);  // TearDown shuts it down again
}

TEST_F(EngineStreaming, GameModulesAreFoundByTheirExactName) {
    zorv::game::GameModuleRegistry& registry = zorv::game::GameModuleRegistry::Instance();
    const std::string name = "StatusTestModule";
    // The factory yields no module, which shows that the lookup depends on the name alone. The
    // registry is shared by the process, so the entry outlives this test and needs a name no other
    // test uses.
    registry.Register(name, [] { return std::unique_ptr<zorv::game::IGameModule>(); });
    struct Case {
        std::string name;
        bool registered;
    };
    // The empty name is no module unless one was registered under it.
    const std::vector<Case> cases = {{name, true}, {"statustestmodule", false}, {name + " ", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(engine.IsGameModuleRegistered(c.name), c.registered) << "'" << c.name << "'";
}
