#include <gtest/gtest.h>

#include "GpuPipelineSupport.h"
#include "rhi/PipelineCompileHook.h"

using namespace zorv::rhi;

namespace {

using PipelineCompileHookTest = zorv::test::ShaderFixtureTest;

// The program's hook (the window pump) runs before every compile, and not once it is cleared.
TEST_F(PipelineCompileHookTest, RunsBeforeEachCompileUntilCleared) {
    auto vert = Compile("triangle.vert", ShaderStage::Vertex);
    auto frag = Compile("solid.frag", ShaderStage::Fragment);
    auto fill = Compile("fill.comp", ShaderStage::Compute);
    ASSERT_TRUE(vert && frag && fill);
    GraphicsPipelineDesc graphics;
    graphics.vertexShader = vert.get();
    graphics.fragmentShader = frag.get();
    graphics.vertexBindings = {{0, 8, false}};
    graphics.vertexAttributes = {{0, 0, static_cast<uint32_t>(Format::R32G32_SFLOAT), 0}};
    graphics.colorFormats[0] = static_cast<uint32_t>(Format::R8G8B8A8_UNORM);
    VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr};
    VkDescriptorSetLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    layoutInfo.bindingCount = 1;
    layoutInfo.pBindings = &binding;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateDescriptorSetLayout(device->device, &layoutInfo, nullptr, &setLayout), VK_SUCCESS);
    ComputePipelineDesc compute;
    compute.shader = fill.get();
    compute.setLayouts = {setLayout};

    int calls = 0;
    SetBeforePipelineCompileHook([&calls] { ++calls; });
    EXPECT_NE(device->CreateGraphicsPipeline(graphics), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(device->CreateComputePipeline(compute), nullptr);
    EXPECT_EQ(calls, 2);

    SetBeforePipelineCompileHook({});
    EXPECT_NE(device->CreateGraphicsPipeline(graphics), nullptr);
    EXPECT_EQ(calls, 2);
    vkDestroyDescriptorSetLayout(device->device, setLayout, nullptr);
}

}  // namespace
