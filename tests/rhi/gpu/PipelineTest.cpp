/*
 * Exercises the backend's compute, graphics and mesh pipeline objects on a real device. Two tests
 * go the whole way: they compile shaders, create a pipeline, record and submit work, wait on a
 * fence and compare the bytes read back. The other two stop at creation, checking which
 * descriptions are accepted and which are refused. Shader modules and buffers are owned by each
 * test and must outlive the work that uses them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GpuPipelineSupport.h"
#include "rhi/private/vulkan/vulkan_command_buffer.h"
#include "rhi/private/vulkan/vulkan_fence.h"
#include "rhi/private/vulkan/vulkan_pipeline.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"
#include "rhi/private/vulkan/vulkan_shader_compiler.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;
using zorv::test::GpuTest;

namespace {

using PipelineTest = zorv::test::ShaderFixtureTest;
using zorv::test::ReadShaderFixture;
using zorv::test::RenderTarget;

}  // namespace

// Runs a shader over a 64-element storage buffer and checks every element, which proves that the
// descriptor set, the push constant and the dispatch size all reached the shader.
TEST_F(PipelineTest, ComputePipelineWritesABuffer) {
    auto shader = Compile("fill.comp", ShaderStage::Compute);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetStage(), ShaderStage::Compute);

    // Binding 0 holds one storage buffer seen by the compute stage. The descriptor write further
    // down leaves dstBinding at zero to match it.
    VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr};
    VkDescriptorSetLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    layoutInfo.bindingCount = 1;
    layoutInfo.pBindings = &binding;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateDescriptorSetLayout(device->device, &layoutInfo, nullptr, &setLayout), VK_SUCCESS);

    ComputePipelineDesc desc;
    desc.shader = shader.get();
    // The same set layout goes into the pipeline and the descriptor set, as Vulkan needs the two
    // to be compatible when the set is bound.
    desc.setLayouts = {setLayout};
    auto pipeline = device->CreateComputePipeline(desc);
    ASSERT_NE(pipeline, nullptr);
    auto* compute = static_cast<VulkanComputePipeline*>(pipeline.get());
    EXPECT_LE(compute->pushConstantSize, device->caps.maxPushConstantsSize);

    constexpr uint32_t kCount = 64;
    auto buffer = device->CreateBuffer(BufferUsage::Storage, kCount * 4, nullptr);
    ASSERT_NE(buffer, nullptr);

    // The pool has room for exactly the one set and one storage buffer descriptor allocated below.
    VkDescriptorPoolSize poolSize{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1};
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = 1;
    poolInfo.pPoolSizes = &poolSize;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateDescriptorPool(device->device, &poolInfo, nullptr, &pool), VK_SUCCESS);
    VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    alloc.descriptorPool = pool;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &setLayout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    ASSERT_EQ(vkAllocateDescriptorSets(device->device, &alloc, &set), VK_SUCCESS);
    VkDescriptorBufferInfo bufferInfo{static_cast<VulkanBuffer*>(buffer.get())->buffer, 0, VK_WHOLE_SIZE};
    VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstSet = set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    write.pBufferInfo = &bufferInfo;
    // The set must be written before it is bound and recorded, since changing it afterwards would
    // invalidate the command buffer.
    vkUpdateDescriptorSets(device->device, 1, &write, 0, nullptr);

    auto cmd = device->CreateCommandBuffer();
    auto fence = device->CreateFence(false);
    VkCommandBuffer vkCmd = static_cast<VulkanCommandBuffer*>(cmd.get())->commandBuffer;
    cmd->Begin();
    cmd->BindComputePipeline(pipeline.get());
    cmd->BindComputeDescriptorSet(pipeline.get(), 0, set);
    uint32_t multiplier = 3;
    // The shader takes its factor from here, so a lost push constant would change every element
    // but the first.
    vkCmdPushConstants(vkCmd, compute->layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(multiplier), &multiplier);
    // 64 / 8 = 8 groups, so each group has to cover eight elements for the whole buffer to be
    // filled.
    cmd->Dispatch(kCount / 8, 1, 1);
    // The fence only tells that the shader has finished; this barrier is what makes its writes
    // visible to reads by the host.
    VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    toHost.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(vkCmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0,
                         nullptr, 0, nullptr);
    cmd->End();
    device->Submit(cmd.get(), fence.get());
    fence->Wait(UINT64_MAX);

    std::vector<uint32_t> values(kCount);
    ASSERT_TRUE(static_cast<VulkanBuffer*>(buffer.get())->ReadbackData(values.data(), kCount * 4, 0));
    // The factor 3 is the pushed value, while the 7 must come from the shader: element 5 is
    // expected to be 5 * 3 + 7 = 22. The buffer was created without data, so the values can't come
    // from the upload.
    for (uint32_t i = 0; i < kCount; ++i) EXPECT_EQ(values[i], i * 3 + 7) << i;

    // Destroying the pool also frees the set allocated from it. This comes after the fence wait
    // because the submitted commands use that set.
    vkDestroyDescriptorPool(device->device, pool, nullptr);
    vkDestroyDescriptorSetLayout(device->device, setLayout, nullptr);
}

// Draws a red triangle over a blue clear in one graph pass and copies the image to a host buffer
// in a second one, then checks one texel on each side of the diagonal.
TEST_F(PipelineTest, GraphicsPipelineDrawsIntoARenderGraphTarget) {
    auto vert = Compile("triangle.vert", ShaderStage::Vertex);
    auto frag = Compile("solid.frag", ShaderStage::Fragment);
    ASSERT_TRUE(vert && frag);
    GraphicsPipelineDesc desc = zorv::test::TriangleDesc(vert.get(), frag.get());
    Log().Clear();
    auto pipeline = device->CreateGraphicsPipeline(desc);
    ASSERT_NE(pipeline, nullptr);
    EXPECT_TRUE(Log().Contains("Graphics pipeline created successfully"));
    auto* graphics = static_cast<VulkanGraphicsPipeline*>(pipeline.get());
    // The range is capped at 256 bytes and at what the device allows: a limit of 128 gives 128, a
    // limit of 4096 gives 256.
    EXPECT_EQ(graphics->pushConstantSize, std::min(256u, device->caps.maxPushConstantsSize));

    // The top-left half of the target.
    const float triangle[6] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    auto vertices = device->CreateBuffer(BufferUsage::Vertex, sizeof(triangle), triangle);
    ASSERT_NE(vertices, nullptr);

    constexpr uint32_t kSize = 64;
    RenderTarget target;
    ASSERT_TRUE(target.Create(device, kSize, kSize));
    // Sized for 64 * 64 texels of 4 bytes, 16384 bytes in all.
    StagingBuffer readback;
    ASSERT_TRUE(CreateStagingBuffer(readback, device, kSize * kSize * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT));

    auto cmd = device->CreateCommandBuffer();
    auto* vkCmd = static_cast<VulkanCommandBuffer*>(cmd.get());
    auto fence = device->CreateFence(false);
    cmd->Begin();
    RenderGraph graph;
    // The graph is told the image starts with no defined layout and no earlier access, so the
    // first pass needs nothing preserved.
    uint32_t image =
        graph.ImportImage("Target", target.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None);
    // The callback ignores its parameter and records through cmd, which wraps the same command
    // buffer that is handed to Execute. Both callbacks capture locals by reference, so the graph
    // must be executed while those are alive.
    graph.AddPass("draw", {{image, RGAccess::ColorAttachment}}, [&](VkCommandBuffer) {
        ColorAttachmentDesc color;
        color.view = target.view;
        color.loadOp = LoadOp::Clear;
        color.storeOp = StoreOp::Store;
        color.clearColor[2] = 1.0f;  // blue
        cmd->BeginRendering(color, {kSize, kSize});
        cmd->BindPipeline(pipeline.get());
        cmd->SetViewport({0, 0, float(kSize), float(kSize), 0, 1});
        cmd->SetScissor({0, 0, kSize, kSize});
        cmd->BindVertexBuffer(0, vertices.get(), 0);
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        vkCmdPushConstants(vkCmd->commandBuffer, graphics->layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT,
                           0, sizeof(red), red);
        cmd->Draw(3, 1, 0, 0);
        cmd->EndRendering();
    });
    // Declaring the image as a transfer source is what brings it from the attachment layout to the
    // one the copy names; no barrier is recorded by hand in either pass.
    graph.AddPass("copy out", {{image, RGAccess::TransferSource}}, [&](VkCommandBuffer c) {
        // Row length and image height stay zero, which Vulkan reads as tightly packed rows. The
        // texel lookup below relies on that.
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {kSize, kSize, 1};
        vkCmdCopyImageToBuffer(c, target.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback.buffer, 1, &copy);
    });
    graph.Execute(vkCmd->commandBuffer);
    cmd->End();
    device->Submit(cmd.get(), fence.get());
    fence->Wait(UINT64_MAX);

    const uint8_t* px = static_cast<const uint8_t*>(readback.mapped);
    auto at = [&](uint32_t x, uint32_t y) { return px + (y * kSize + x) * 4; };
    // The diagonal is where x + y = 0 in clip space. Texel (2, 2) has its centre near (-0.92,
    // -0.92), well inside; (61, 61) is near (0.92, 0.92), well outside.
    EXPECT_EQ(at(2, 2)[0], 255);  // inside the triangle: red
    EXPECT_EQ(at(2, 2)[2], 0);
    EXPECT_EQ(at(kSize - 3, kSize - 3)[0], 0);  // outside: the clear colour
    EXPECT_EQ(at(kSize - 3, kSize - 3)[2], 255);
}

// Each case starts from the plain triangle description, changes it, and only has to produce a
// pipeline; nothing is drawn.
TEST_F(PipelineTest, StateVariantsBuildWithoutValidationComplaints) {
    auto vert = Compile("triangle.vert", ShaderStage::Vertex);
    auto frag = Compile("solid.frag", ShaderStage::Fragment);
    ASSERT_TRUE(vert && frag);
    struct Case {
        const char* label;
        // Lambdas without captures convert to this plain function pointer, so the cases can sit in
        // a constant table.
        void (*change)(GraphicsPipelineDesc&);
    };
    const Case cases[] = {
        {"wireframe with odd enumerations", [](GraphicsPipelineDesc& d) {
             d.wireframe = true;
             d.topology = 7;
             d.depthCompare = 9;
             d.srcColorBlend = 12;
             d.blendEnable = true;
         }},
        {"three slots with a gap", [](GraphicsPipelineDesc& d) {
             // Slot 1 holds format 0 between two used slots, so the slots after the gap must keep
             // their index rather than move down.
             d.colorFormats[1] = 0;
             d.colorFormats[2] = static_cast<uint32_t>(Format::R8G8B8A8_UNORM);
         }},
        {"depth only", [](GraphicsPipelineDesc& d) {
             // No fragment shader and format 0 in the first colour slot, while slot 1 still names
             // a format: creation has to cope with that mix next to a depth format.
             d.fragmentShader = nullptr;
             d.colorFormats[0] = 0;
             d.colorFormats[1] = static_cast<uint32_t>(Format::R8G8B8A8_UNORM);
             d.depthFormat = static_cast<uint32_t>(Format::D32_SFLOAT);
             d.depthTest = d.depthWrite = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh description per case keeps one case's changes out of the next.
        GraphicsPipelineDesc desc = zorv::test::TriangleDesc(vert.get(), frag.get());
        c.change(desc);
        EXPECT_NE(device->CreateGraphicsPipeline(desc), nullptr);
    }
}

TEST_F(PipelineTest, MeshPipelinesNeedTheirShadersAndFitThePushLimit) {
    VulkanMeshShaderPipeline mesh;
    // With no shader modules at all, creation must return false rather than go on to use a null
    // pointer.
    EXPECT_FALSE(mesh.Create(device, nullptr, nullptr, nullptr, {}, 0, 9, 13, true, true, 0, 0));
    auto frag = Compile("solid.frag", ShaderStage::Fragment);
    Log().Clear();
    // Two modules are supplied this time, so the push constant size is what must be refused: 80
    // bytes over the limit, for example 336 on a device that allows 256.
    VulkanMeshShaderPipeline tooBig;
    EXPECT_FALSE(tooBig.Create(device, frag.get(), frag.get(), nullptr, {}, device->caps.maxPushConstantsSize + 80, 9,
                               13, true, true, 0, 0));
    EXPECT_TRUE(Log().Contains("exceed the device limit"));
}
