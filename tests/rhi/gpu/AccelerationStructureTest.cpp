// Acceleration structures built by the backend and read by a ray-query
// compute shader, checked against a CPU ray-triangle reference; and the
// refusals that keep devices without them working.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "GpuPipelineSupport.h"
#include "rhi/private/vulkan/vulkan_acceleration_structure.h"
#include "rhi/private/vulkan/vulkan_command_buffer.h"
#include "rhi/private/vulkan/vulkan_pipeline.h"
#include "rhi/private/vulkan/vulkan_shader_compiler.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;

namespace {

using Vec3 = std::array<float, 3>;

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A square pyramid: base at y = 0, apex at y = 1.
const std::vector<float> kPyramidVertices = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1, 0, 1, 0};
const std::vector<uint32_t> kPyramidIndices = {0, 1, 2, 0, 2, 3, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};

struct Placement {
    float transform[3][4];
    uint32_t customIndex;
};
// The pyramid where it is, and a half-size copy moved to the right and back.
const Placement kPlacements[] = {
    {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 7},
    {{{0.5f, 0, 0, 2.5f}, {0, 0.5f, 0, 0.25f}, {0, 0, 0.5f, 1.0f}}, 42},
};

Vec3 Transform(const float m[3][4], const Vec3& p) {
    return {m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + m[0][3],
            m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + m[1][3],
            m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + m[2][3]};
}

struct GpuRay {
    float origin[4];     // w: tmin
    float direction[4];  // w: tmax
};
struct GpuHit {
    float t;
    int32_t primitive;
    int32_t instance;
    int32_t customIndex;
};

// Closest hit over every placed triangle (both faces count). `nearEdge` is set
// when the ray passes within a hair of a triangle's edge, where the two
// answers may fairly differ.
GpuHit TraceOnCpu(const GpuRay& ray, bool& nearEdge) {
    GpuHit best{-1.0f, -1, -1, -1};
    nearEdge = false;
    const Vec3 o{ray.origin[0], ray.origin[1], ray.origin[2]};
    const Vec3 d{ray.direction[0], ray.direction[1], ray.direction[2]};
    for (int inst = 0; inst < 2; ++inst) {
        for (size_t tri = 0; tri < kPyramidIndices.size() / 3; ++tri) {
            Vec3 v[3];
            for (int k = 0; k < 3; ++k) {
                const uint32_t idx = kPyramidIndices[tri * 3 + k];
                v[k] = Transform(kPlacements[inst].transform,
                                 {kPyramidVertices[idx * 3], kPyramidVertices[idx * 3 + 1], kPyramidVertices[idx * 3 + 2]});
            }
            // Moeller-Trumbore.
            const Vec3 e1 = Sub(v[1], v[0]), e2 = Sub(v[2], v[0]);
            const Vec3 p = Cross(d, e2);
            const float det = Dot(e1, p);
            if (std::fabs(det) < 1e-9f) continue;
            const Vec3 s = Sub(o, v[0]);
            const float u = Dot(s, p) / det;
            const Vec3 q = Cross(s, e1);
            const float w = Dot(d, q) / det;
            const float t = Dot(e2, q) / det;
            constexpr float kEdge = 1e-3f;
            const bool inside = u >= 0 && w >= 0 && u + w <= 1;
            const bool close = u > -kEdge && w > -kEdge && u + w < 1 + kEdge;
            if (t < ray.origin[3] || t > ray.direction[3]) continue;
            if (close && !inside) nearEdge = true;
            if (inside && (u < kEdge || w < kEdge || u + w > 1 - kEdge)) nearEdge = true;
            if (inside && (best.t < 0 || t < best.t)) {
                best = {t, static_cast<int32_t>(tri), inst, static_cast<int32_t>(kPlacements[inst].customIndex)};
            }
        }
    }
    return best;
}

class AccelerationStructureTest : public zorv::test::ShaderFixtureTest {
protected:
    void MakePyramidBuffers(uint32_t usage) {
        vertices = device->CreateBuffer(usage, kPyramidVertices.size() * 4, kPyramidVertices.data());
        indices = device->CreateBuffer(usage, kPyramidIndices.size() * 4, kPyramidIndices.data());
        ASSERT_TRUE(vertices && indices);
    }
    AccelerationStructureGeometry Pyramid() const {
        AccelerationStructureGeometry g;
        g.vertexBuffer = vertices.get();
        g.vertexCount = static_cast<uint32_t>(kPyramidVertices.size() / 3);
        g.indexBuffer = indices.get();
        g.indexCount = static_cast<uint32_t>(kPyramidIndices.size());
        return g;
    }

    std::unique_ptr<IRHIBuffer> vertices;
    std::unique_ptr<IRHIBuffer> indices;
};

}  // namespace

TEST_F(AccelerationStructureTest, RayQueriesMatchACpuReference) {
    if (!device->caps.rayQuery) GTEST_SKIP() << "the device has no ray queries";
    MakePyramidBuffers(BufferUsage::AccelerationStructureInput);

    auto blas = device->CreateBottomLevelAccelerationStructure({Pyramid()});
    ASSERT_NE(blas, nullptr);
    EXPECT_FALSE(blas->IsTopLevel());
    EXPECT_NE(blas->GetDeviceAddress(), 0u);
    std::vector<AccelerationStructureInstance> instances(2);
    for (int i = 0; i < 2; ++i) {
        instances[i].bottomLevel = blas.get();
        std::memcpy(instances[i].transform, kPlacements[i].transform, sizeof(instances[i].transform));
        instances[i].customIndex = kPlacements[i].customIndex;
    }
    auto tlas = device->CreateTopLevelAccelerationStructure(instances);
    ASSERT_NE(tlas, nullptr);
    EXPECT_TRUE(tlas->IsTopLevel());

    // Rays straight down over a grid, slanted rays from the front, rays that
    // start past everything, and rays whose range ends before the surface.
    std::vector<GpuRay> rays;
    for (int ix = 0; ix < 12; ++ix) {
        for (int iz = 0; iz < 8; ++iz) {
            const float x = -1.7f + 0.41f * ix, z = -1.6f + 0.47f * iz;
            rays.push_back({{x, 5.0f, z, 0.0f}, {0.0f, -1.0f, 0.0f, 100.0f}});
        }
    }
    for (int i = 0; i < 16; ++i) {
        const float a = -0.6f + 0.083f * i;
        rays.push_back({{0.3f, 0.4f, -6.0f, 0.01f}, {std::sin(a), -0.05f, std::cos(a), 100.0f}});
    }
    rays.push_back({{0.1f, 5.0f, 0.2f, 0.0f}, {0.0f, 1.0f, 0.0f, 100.0f}});   // pointing away
    rays.push_back({{0.1f, 5.0f, 0.2f, 0.0f}, {0.0f, -1.0f, 0.0f, 3.0f}});    // ends above the apex
    rays.push_back({{0.1f, 5.0f, 0.2f, 4.5f}, {0.0f, -1.0f, 0.0f, 100.0f}});  // starts inside the pyramid
    const uint32_t count = static_cast<uint32_t>(rays.size());

    auto rayBuffer = device->CreateBuffer(BufferUsage::Storage, count * sizeof(GpuRay), rays.data());
    std::vector<GpuHit> cleared(count, GpuHit{-7.0f, -7, -7, -7});
    auto hitBuffer = device->CreateBuffer(BufferUsage::Storage, count * sizeof(GpuHit), cleared.data());
    ASSERT_TRUE(rayBuffer && hitBuffer);

    auto shader = Compile("ray_query.comp", ShaderStage::Compute);
    ASSERT_NE(shader, nullptr);

    const VkDescriptorSetLayoutBinding bindings[3] = {
        {0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
        {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
        {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
    };
    VkDescriptorSetLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    layoutInfo.bindingCount = 3;
    layoutInfo.pBindings = bindings;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateDescriptorSetLayout(device->device, &layoutInfo, nullptr, &setLayout), VK_SUCCESS);
    ComputePipelineDesc desc;
    desc.shader = shader.get();
    desc.setLayouts = {setLayout};
    auto pipeline = device->CreateComputePipeline(desc);
    ASSERT_NE(pipeline, nullptr);

    const VkDescriptorPoolSize poolSizes[2] = {{VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1},
                                               {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 2}};
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = 2;
    poolInfo.pPoolSizes = poolSizes;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateDescriptorPool(device->device, &poolInfo, nullptr, &pool), VK_SUCCESS);
    VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    alloc.descriptorPool = pool;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &setLayout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    ASSERT_EQ(vkAllocateDescriptorSets(device->device, &alloc, &set), VK_SUCCESS);

    VkAccelerationStructureKHR handle = static_cast<VulkanAccelerationStructure*>(tlas.get())->handle;
    VkWriteDescriptorSetAccelerationStructureKHR asWrite{
        VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR};
    asWrite.accelerationStructureCount = 1;
    asWrite.pAccelerationStructures = &handle;
    const VkDescriptorBufferInfo rayInfo{static_cast<VulkanBuffer*>(rayBuffer.get())->buffer, 0, VK_WHOLE_SIZE};
    const VkDescriptorBufferInfo hitInfo{static_cast<VulkanBuffer*>(hitBuffer.get())->buffer, 0, VK_WHOLE_SIZE};
    VkWriteDescriptorSet writes[3]{};
    for (uint32_t i = 0; i < 3; ++i) {
        writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        writes[i].dstSet = set;
        writes[i].dstBinding = i;
        writes[i].descriptorCount = 1;
        writes[i].descriptorType = bindings[i].descriptorType;
    }
    writes[0].pNext = &asWrite;
    writes[1].pBufferInfo = &rayInfo;
    writes[2].pBufferInfo = &hitInfo;
    vkUpdateDescriptorSets(device->device, 3, writes, 0, nullptr);

    auto cmd = device->CreateCommandBuffer();
    auto fence = device->CreateFence(false);
    VkCommandBuffer vkCmd = static_cast<VulkanCommandBuffer*>(cmd.get())->commandBuffer;
    cmd->Begin();
    cmd->BindComputePipeline(pipeline.get());
    cmd->BindComputeDescriptorSet(pipeline.get(), 0, set);
    vkCmdPushConstants(vkCmd, static_cast<VulkanComputePipeline*>(pipeline.get())->layout, VK_SHADER_STAGE_COMPUTE_BIT,
                       0, sizeof(count), &count);
    cmd->Dispatch((count + 7) / 8, 1, 1);
    VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    toHost.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(vkCmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0,
                         nullptr, 0, nullptr);
    cmd->End();
    device->Submit(cmd.get(), fence.get());
    fence->Wait(UINT64_MAX);

    std::vector<GpuHit> hits(count);
    ASSERT_TRUE(static_cast<VulkanBuffer*>(hitBuffer.get())->ReadbackData(hits.data(), count * sizeof(GpuHit), 0));
    uint32_t compared = 0, hitCount = 0, instanceHits[2] = {0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        bool nearEdge = false;
        const GpuHit want = TraceOnCpu(rays[i], nearEdge);
        if (nearEdge) continue;
        ++compared;
        SCOPED_TRACE("ray " + std::to_string(i));
        ASSERT_EQ(hits[i].t >= 0, want.t >= 0) << "gpu t " << hits[i].t << ", cpu t " << want.t;
        if (want.t < 0) continue;
        ++hitCount;
        ++instanceHits[want.instance];
        EXPECT_NEAR(hits[i].t, want.t, 1e-4f * std::max(1.0f, want.t));
        EXPECT_EQ(hits[i].primitive, want.primitive);
        EXPECT_EQ(hits[i].instance, want.instance);
        EXPECT_EQ(hits[i].customIndex, want.customIndex);
    }
    // The rays exercise both instances, hits and misses, not only the edge cases.
    EXPECT_GT(compared, count * 3 / 4);
    EXPECT_GT(hitCount, 20u);
    EXPECT_LT(hitCount, compared);
    EXPECT_GT(instanceHits[0], 0u);
    EXPECT_GT(instanceHits[1], 0u);

    vkDestroyDescriptorPool(device->device, pool, nullptr);
    vkDestroyDescriptorSetLayout(device->device, setLayout, nullptr);
}

TEST_F(AccelerationStructureTest, BadInputIsRefusedWithOneLine) {
    if (!device->caps.accelStruct) {
        // Devices without them refuse every build, by name.
        Log().Clear();
        EXPECT_EQ(device->CreateBottomLevelAccelerationStructure({}), nullptr);
        EXPECT_EQ(device->CreateTopLevelAccelerationStructure({}), nullptr);
        EXPECT_EQ(Log().Count("CreateBottomLevelAccelerationStructure: the device has no acceleration structures"), 1u);
        EXPECT_EQ(Log().Count("CreateTopLevelAccelerationStructure: the device has no acceleration structures"), 1u);
        return;
    }
    MakePyramidBuffers(BufferUsage::AccelerationStructureInput);
    auto plainVertices = device->CreateBuffer(BufferUsage::Vertex, kPyramidVertices.size() * 4, kPyramidVertices.data());
    struct Case {
        const char* label;
        void (*change)(AccelerationStructureGeometry&, IRHIBuffer* plain);
        const char* cause;
    };
    const Case cases[] = {
        {"no index buffer", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.indexBuffer = nullptr; },
         "a vertex or index buffer is missing"},
        {"a buffer without the input use", [](AccelerationStructureGeometry& g, IRHIBuffer* p) { g.vertexBuffer = p; },
         "its buffers were not created for acceleration-structure input"},
        {"a partial triangle", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.indexCount = 17; },
         "it needs vertices and a whole number of triangles"},
        {"an odd stride", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.vertexStride = 10; },
         "its stride or offsets are not multiples of 4 bytes"},
        {"vertices past the end", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.vertexCount = 6; },
         "its vertices or indices lie outside their buffers"},
        {"indices past the end", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.indexOffset = 8; },
         "its vertices or indices lie outside their buffers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AccelerationStructureGeometry g = Pyramid();
        c.change(g, plainVertices.get());
        Log().Clear();
        EXPECT_EQ(device->CreateBottomLevelAccelerationStructure({g}), nullptr);
        EXPECT_EQ(Log().Count(std::string("CreateBottomLevelAccelerationStructure: geometry 0 refused: ") + c.cause), 1u);
    }

    Log().Clear();
    auto blas = device->CreateBottomLevelAccelerationStructure({Pyramid()});
    ASSERT_NE(blas, nullptr);
    auto tlas = device->CreateTopLevelAccelerationStructure({AccelerationStructureInstance{blas.get()}});
    ASSERT_NE(tlas, nullptr);
    EXPECT_TRUE(Log().Messages("Rendering", zorv::core::LogLevel::Warning).empty());
    // A top level is no bottom level, and an instance needs one.
    EXPECT_EQ(device->CreateTopLevelAccelerationStructure({AccelerationStructureInstance{tlas.get()}}), nullptr);
    EXPECT_EQ(device->CreateTopLevelAccelerationStructure({AccelerationStructureInstance{}}), nullptr);
    EXPECT_EQ(Log().Count("CreateTopLevelAccelerationStructure: instance 0 refused: it needs a built bottom level"), 2u);
    EXPECT_EQ(device->CreateTopLevelAccelerationStructure({}), nullptr);
    EXPECT_TRUE(Log().Contains("CreateTopLevelAccelerationStructure: no instances given"));
}

TEST(AccelerationStructureInstanceRecord, CarriesTheTransformIndexAndMask) {
    AccelerationStructureInstance instance;
    instance.transform[0][3] = 2.5f;
    instance.transform[1][1] = 3.0f;
    instance.customIndex = 0x1234567;  // only 24 bits fit
    instance.mask = 0x0F;
    VkAccelerationStructureInstanceKHR record = ToVkInstance(instance, 0xABCD00);
    EXPECT_FLOAT_EQ(record.transform.matrix[0][3], 2.5f);
    EXPECT_FLOAT_EQ(record.transform.matrix[1][1], 3.0f);
    EXPECT_FLOAT_EQ(record.transform.matrix[2][2], 1.0f);
    EXPECT_EQ(record.instanceCustomIndex, 0x234567u);
    EXPECT_EQ(record.mask, 0x0Fu);
    EXPECT_EQ(record.accelerationStructureReference, 0xABCD00u);
}
