// Task and mesh shader pipelines through the backend's graphics-pipeline
// factory: a draw whose colours travel from the push constants through the
// task payload, and the refusals that keep devices without the stages safe.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GpuPipelineSupport.h"
#include "rhi/private/vulkan/vulkan_command_buffer.h"
#include "rhi/private/vulkan/vulkan_fence.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "rhi/private/vulkan/vulkan_pipeline.h"
#include "rhi/private/vulkan/vulkan_shader_compiler.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;
using zorv::test::GpuTest;

namespace {

using MeshPipelineTest = zorv::test::ShaderFixtureTest;
using zorv::test::ReadShaderFixture;


}  // namespace

// Builds the pipeline, records one mesh draw into a 64 x 64 target, waits for it and compares six
// texels with the colours pushed. A wrong payload, stage mask or attachment setup shows up as a
// wrong probe.
TEST_F(MeshPipelineTest, TaskAndMeshShadersDrawTheirQuads) {
    // Checked before the fixtures are turned into modules, because a device without these stages
    // can't take them. Skipping leaves the test body here.
    if (!device->caps.meshShader || !device->caps.taskShader) GTEST_SKIP() << "the device has no task and mesh shaders";
    auto task = Compile("quads.task", ShaderStage::Task);
    auto mesh = Compile("quads.mesh", ShaderStage::Mesh);
    auto frag = Compile("vertex_color.frag", ShaderStage::Fragment);
    // All three modules must exist before their raw pointers go into the description, and they
    // stay owned by this test.
    ASSERT_TRUE(task && mesh && frag);

    GraphicsPipelineDesc desc;
    desc.taskShader = task.get();
    desc.meshShader = mesh.get();
    desc.fragmentShader = frag.get();
    desc.colorFormats[0] = static_cast<uint32_t>(Format::R8G8B8A8_UNORM);
    auto pipeline = device->CreateGraphicsPipeline(desc);
    ASSERT_NE(pipeline, nullptr);
    auto* graphics = static_cast<VulkanGraphicsPipeline*>(pipeline.get());
    // The mask must name exactly the stages of this pipeline. Vulkan wants a push to name every
    // stage of the ranges it overlaps, so the same field is passed on to vkCmdPushConstants below.
    EXPECT_EQ(graphics->pushStages,
              VkShaderStageFlags(VK_SHADER_STAGE_TASK_BIT_EXT | VK_SHADER_STAGE_MESH_BIT_EXT | VK_SHADER_STAGE_FRAGMENT_BIT));

    constexpr uint32_t kSize = 64;
    zorv::test::RenderTarget target;
    ASSERT_TRUE(target.Create(device, kSize, kSize));
    auto cmd = device->CreateCommandBuffer();
    auto fence = device->CreateFence(false);
    VkCommandBuffer vkCmd = static_cast<VulkanCommandBuffer*>(cmd.get())->commandBuffer;
    cmd->Begin();
    VkImageMemoryBarrier toColor{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    toColor.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    // UNDEFINED lets the driver drop the old contents, which is fine for a fresh image whose
    // background comes from the clear colour.
    toColor.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    toColor.newLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    toColor.srcQueueFamilyIndex = toColor.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    toColor.image = target.image;
    toColor.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    // Nothing earlier has to be waited for, hence top of pipe; the layout change must be done
    // before the first colour write.
    vkCmdPipelineBarrier(vkCmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &toColor);
    ColorAttachmentDesc color;
    color.view = target.view;
    color.clearColor[2] = 1.0f;  // blue
    cmd->BeginRendering(color, {kSize, kSize});
    cmd->BindPipeline(pipeline.get());
    cmd->SetViewport({0, 0, float(kSize), float(kSize), 0, 1});
    cmd->SetScissor({0, 0, kSize, kSize});
    const float colors[8] = {1, 0, 0, 1, 0, 1, 0, 1};  // red left, green right
    // Two RGBA colours of four floats each, 32 bytes in all, pushed after the pipeline is bound
    // and before the draw that reads them.
    vkCmdPushConstants(vkCmd, graphics->layout, graphics->pushStages, 0, sizeof(colors), colors);
    // A single task workgroup is launched; both quads have to come out of it.
    cmd->DrawMeshTasks(1, 1, 1);
    cmd->EndRendering();
    cmd->End();
    device->Submit(cmd.get(), fence.get());
    // The wait comes before the readback, and also before the target, pipeline and command buffer
    // go out of scope while the GPU could still be using them.
    fence->Wait(UINT64_MAX);

    // The layout passed is the one the barrier left the image in, as no later command changes it.
    std::vector<uint8_t> px = ReadImage(target.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, kSize, kSize);
    // Rows are packed without padding at 4 bytes a texel: (8, 32) starts at byte (32 * 64 + 8) * 4
    // = 8224.
    auto at = [&](uint32_t x, uint32_t y) { return &px[(y * kSize + x) * 4]; };
    struct Probe {
        uint32_t x, y;
        uint8_t r, g, b;
    };
    // Probes stay away from the quads' edges, so small rasterization differences don't matter.
    // Each quad is sampled twice at different heights, and the clear colour once above and once
    // below.
    const Probe probes[] = {
        {8, 32, 255, 0, 0},   {24, 20, 255, 0, 0},  // left quad
        {40, 32, 0, 255, 0},  {56, 44, 0, 255, 0},  // right quad
        {8, 4, 0, 0, 255},    {56, 60, 0, 0, 255},  // above and below the band
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(at(p.x, p.y)[0], p.r);
        EXPECT_EQ(at(p.x, p.y)[1], p.g);
        EXPECT_EQ(at(p.x, p.y)[2], p.b);
    }
}

// Asks for pipelines with a bad mix of stages, or with stages the device lacks, and expects null
// plus exactly one log line naming the cause.
TEST_F(MeshPipelineTest, PipelinesTheDeviceCannotRunAreRefused) {
    // The fragment module stands in for the other stages: the refusal comes
    // before any stage is looked at, so no device sees a stage it lacks.
    auto frag = Compile("solid.frag", ShaderStage::Fragment);
    auto vert = Compile("triangle.vert", ShaderStage::Vertex);
    ASSERT_TRUE(frag && vert);
    struct Case {
        const char* label;
        bool useTask, useMesh, useVertex;
        const char* cause;  // null: refused only when the device lacks a stage
    };
    const Case cases[] = {
        {"task without mesh", true, false, false, "a task shader needs a mesh shader"},
        {"mesh with a vertex shader", false, true, true, "a mesh pipeline takes no vertex shader"},
        {"mesh alone", false, true, false, nullptr},
        {"task and mesh", true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cases without a fixed cause are valid requests, so they only run where a stage is
        // missing. With mesh but no task shaders, "mesh alone" is passed over while "task and
        // mesh" is still expected to be refused.
        if (!c.cause && device->caps.meshShader && (!c.useTask || device->caps.taskShader)) continue;
        GraphicsPipelineDesc desc;
        desc.fragmentShader = frag.get();
        desc.taskShader = c.useTask ? frag.get() : nullptr;
        desc.meshShader = c.useMesh ? frag.get() : nullptr;
        desc.vertexShader = c.useVertex ? vert.get() : nullptr;
        desc.colorFormats[0] = static_cast<uint32_t>(Format::R8G8B8A8_UNORM);
        // Cleared per case, so the count of one below can't include a line from the case before.
        Log().Clear();
        EXPECT_EQ(device->CreateGraphicsPipeline(desc), nullptr);
        // A missing mesh stage is named first: a device with neither stage reports mesh shaders
        // even for the case that also uses a task shader. The fixed causes are expected on every
        // device, whatever it supports.
        const std::string cause = c.cause ? c.cause
                                  : !device->caps.meshShader ? "the device has no mesh shaders"
                                                             : "the device has no task shaders";
        EXPECT_EQ(Log().Count("Graphics pipeline refused: " + cause), 1u);
    }
    // Without the stages a mesh draw is skipped, not recorded.
    if (!device->caps.meshShader) {
        // No pipeline is bound and no rendering is begun, which only works because the draw is
        // dropped. The buffer is never submitted; the log line is the whole check.
        auto cmd = device->CreateCommandBuffer();
        cmd->Begin();
        Log().Clear();
        cmd->DrawMeshTasks(1, 1, 1);
        cmd->End();
        EXPECT_EQ(Log().Count("DrawMeshTasks: the device has no mesh shaders; draw skipped"), 1u);
    }
}
