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
    ASSERT_TRUE(vert && frag);
    GraphicsPipelineDesc desc;
    desc.vertexShader = vert.get();
    desc.fragmentShader = frag.get();
    desc.vertexBindings = {{0, 8, false}};
    desc.vertexAttributes = {{0, 0, static_cast<uint32_t>(Format::R32G32_SFLOAT), 0}};
    desc.colorFormats[0] = static_cast<uint32_t>(Format::R8G8B8A8_UNORM);

    int calls = 0;
    SetBeforePipelineCompileHook([&calls] { ++calls; });
    EXPECT_NE(device->CreateGraphicsPipeline(desc), nullptr);
    EXPECT_NE(device->CreateGraphicsPipeline(desc), nullptr);
    EXPECT_EQ(calls, 2);

    SetBeforePipelineCompileHook({});
    EXPECT_NE(device->CreateGraphicsPipeline(desc), nullptr);
    EXPECT_EQ(calls, 2);
}

}  // namespace
