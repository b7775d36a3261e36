/*
 * Counts how often the compile hook runs while the same pipeline description is created three
 * times, twice with the hook set and once after clearing it.
 */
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
    GraphicsPipelineDesc desc = zorv::test::TriangleDesc(vert.get(), frag.get());

    int calls = 0;
    // The hook holds a reference to a local, so it must be cleared before this test returns; the
    // checks in between are EXPECTs, which don't leave early.
    SetBeforePipelineCompileHook([&calls] { ++calls; });
    EXPECT_NE(device->CreateGraphicsPipeline(desc), nullptr);
    EXPECT_NE(device->CreateGraphicsPipeline(desc), nullptr);
    EXPECT_EQ(calls, 2);

    SetBeforePipelineCompileHook({});
    EXPECT_NE(device->CreateGraphicsPipeline(desc), nullptr);
    EXPECT_EQ(calls, 2);
}

}  // namespace
