// The async-compute checks on the device: the plan report, the skinning
// self-test on both queues (the graphics queue standing in where the device
// has no compute-only family) and the armed cube skinned by a frame.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/SkinningPass.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::test {
namespace {

void RenderEmptyFrame(rhi::RendererCore& r) {
    r.BeginFrame();
    r.DrawScene(rhi::FrameView{});
    r.EndFrame();
}

TEST_F(RendererTest, AsyncComputeCommandsSkinTheTestCubeOnEitherQueue) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    const bool async = renderer->vk->caps.asyncCompute;
    SCOPED_TRACE(async ? "device with an async-compute queue" : "device without an async-compute queue");

    // The plan comes from the frame's pass graph: the same on every device.
    EXPECT_EQ(console.Execute("r.async"), std::string("r.async: device async queue=") +
                                              (async ? "yes" : "no (falls back to graphics)") +
                                              ", plan batches=3, async batches=1, semaphore edges=2");
    EXPECT_EQ(console.Execute("r.async.skinning.check"), "r.async.skinning.check: not armed");

    // Boolean words: only "0" turns it off.
    const std::string sync = async ? "" : " (no dedicated async queue — running sync)";
    const std::string query = async ? "" : " (no dedicated async queue — will fall back to sync)";
    struct Case {
        const char* line;
        std::string reply;
    };
    const Case cases[] = {
        {"r.async.skinning", "r.async.skinning = 0" + query},
        {"r.async.skinning yes", "r.async.skinning = 1" + sync},
        {"r.async.skinning 0", "r.async.skinning = 0"},
        {"r.async.skinning 1", "r.async.skinning = 1" + sync},
        {"r.async.skinning", "r.async.skinning = 1" + query},
        {"r.async.skinning 0", "r.async.skinning = 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(console.Execute(c.line), c.reply) << c.line;

    const size_t meshesBefore = renderer->skinning->meshes.size();
    const std::string self = console.Execute("r.async.skintest");
    EXPECT_EQ(self, std::string("r.async.skintest: dedicated queue=") + (async ? "yes" : "no(fallback to graphics)") +
                        " | gfx=(5.50,-0.50,-0.50) async=(5.50,-0.50,-0.50) | async==gfx:yes "
                        "skinned-correctly:yes -> PASS");
    // The test cube stays registered.
    EXPECT_EQ(renderer->skinning->meshes.size(), meshesBefore + 1);

    // Armed, the cube is skinned by the next frame's pass, not by the command.
    const std::string armed = console.Execute("r.async.skinning.arm");
    const int32_t id = renderer->skinning->armedMeshId;
    ASSERT_GE(id, 0);
    EXPECT_EQ(armed, "r.async.skinning.arm: mesh " + std::to_string(id) +
                         " pending, async on — render a frame then r.async.skinning.check");
    EXPECT_TRUE(renderer->skinning->asyncEnabled);
    EXPECT_EQ(console.Execute("r.async.skinning.check"),
              "r.async.skinning.check: pos=(0.50,-0.50,-0.50) expected=(5.50,-0.50,-0.50) -> FAIL");
    RenderEmptyFrame(*renderer);
    EXPECT_EQ(console.Execute("r.async.skinning.check"),
              "r.async.skinning.check: pos=(5.50,-0.50,-0.50) expected=(5.50,-0.50,-0.50) -> PASS (async-overlap "
              "skinning correct)");

    renderer->Shutdown();
    EXPECT_FALSE(console.HasCommand("r.async"));
    EXPECT_FALSE(console.HasCommand("r.async.skinning.check"));
}

TEST_F(RendererTest, AsyncSkinningChecksAnswerWithoutTheSkinningPipeline) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The pipeline gone (as after a failed setup), the commands say so and change nothing.
    renderer->skinning->pipeline.reset();
    EXPECT_EQ(console.Execute("r.async.skintest"), "r.async.skintest: skinning pipeline unavailable");
    EXPECT_EQ(console.Execute("r.async.skinning.arm"), "arm: skinning pipeline unavailable");
    EXPECT_FALSE(renderer->skinning->asyncEnabled);
    EXPECT_EQ(console.Execute("r.async.skinning.check"), "r.async.skinning.check: not armed");
    EXPECT_TRUE(renderer->skinning->meshes.empty());
}

}  // namespace
}  // namespace zorv::test
