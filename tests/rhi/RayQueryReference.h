/*
 * Traces one list of rays twice and compares the answers. ReferenceRays supplies the rays,
 * TraceOnGpu fills one GpuHit per ray from the acceleration structure, and ExpectHitsMatchCpu
 * calls TraceOnCpu for each ray and checks the pair. The two sides agree only if the structure's
 * instances were built in the order of the PlacedMesh list, with the same transforms and custom
 * indices.
 */
#pragma once
// Rays traced against a top-level acceleration structure by a ray-query
// compute shader, and the same rays traced on the CPU over the placed
// triangles: what the acceleration-structure tests compare, for the device
// layer's own structures and for the renderer's frame top level alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_command_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_pipeline.h"
#include "rhi/private/vulkan/vulkan_shader_compiler.h"

namespace zorv::test::rayquery {

using Vec3 = std::array<float, 3>;

// Uploaded as raw bytes to a storage buffer, so the field order and the 32-byte size are part of
// the shader's interface.
struct GpuRay {
    float origin[4];     // w: tmin
    float direction[4];  // w: tmax
};
// Read back as raw bytes, 16 per ray. A negative t means a miss, and the other fields are then not
// compared.
struct GpuHit {
    float t;
    int32_t primitive;
    int32_t instance;
    int32_t customIndex;
};

// Triangles (xyz positions, 32-bit indices) under a row-major 3x4 transform.
struct PlacedMesh {
    // Borrowed pointers: both must be set, and the vectors must outlive every trace that uses
    // them.
    const std::vector<float>* positions = nullptr;
    const std::vector<uint32_t>* indices = nullptr;
    float transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // Copied into the hit unchanged, to be compared with the custom index the device reports.
    uint32_t customIndex = 0;
};

// A square pyramid: base at y = 0, apex at y = 1.
inline const std::vector<float> kPyramidVertices = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1, 0, 1, 0};
// The base is triangles 0 and 1, the sides are 2 to 5. This order matters because hits are
// compared by triangle number.
inline const std::vector<uint32_t> kPyramidIndices = {0, 1, 2, 0, 2, 3, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
// The pyramid where it is, and a half-size copy moved to the right and back.
inline constexpr float kPlacements[2][3][4] = {
    {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
    {{0.5f, 0, 0, 2.5f}, {0, 0.5f, 0, 0.25f}, {0, 0, 0.5f, 1.0f}},
};

inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The fourth column is the translation. Under the second placement the apex (0, 1, 0) lands at
// (2.5, 0.5 + 0.25, 1) = (2.5, 0.75, 1).
inline Vec3 Transform(const float m[3][4], const Vec3& p) {
    return {m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + m[0][3],
            m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + m[1][3],
            m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + m[2][3]};
}

// Closest hit over every placed triangle (both faces count); the instance is
// the index in `placed`. `nearEdge` is set when the ray passes within a hair
// of a triangle's edge, where the two answers may fairly differ.
inline GpuHit TraceOnCpu(const GpuRay& ray, const std::vector<PlacedMesh>& placed, bool& nearEdge) {
    // A t of -1 stands for no hit yet, and it is what a miss returns.
    GpuHit best{-1.0f, -1, -1, -1};
    nearEdge = false;
    const Vec3 o{ray.origin[0], ray.origin[1], ray.origin[2]};
    const Vec3 d{ray.direction[0], ray.direction[1], ray.direction[2]};
    for (size_t inst = 0; inst < placed.size(); ++inst) {
        const std::vector<float>& positions = *placed[inst].positions;
        const std::vector<uint32_t>& indices = *placed[inst].indices;
        for (size_t tri = 0; tri < indices.size() / 3; ++tri) {
            Vec3 v[3];
            for (int k = 0; k < 3; ++k) {
                const uint32_t idx = indices[tri * 3 + k];
                v[k] = Transform(placed[inst].transform,
                                 {positions[idx * 3], positions[idx * 3 + 1], positions[idx * 3 + 2]});
            }
            // Moeller-Trumbore.
            const Vec3 e1 = Sub(v[1], v[0]), e2 = Sub(v[2], v[0]);
            const Vec3 p = Cross(d, e2);
            const float det = Dot(e1, p);
            // A determinant near zero means the ray runs parallel to the triangle or the triangle
            // has no area, and the divisions below would blow up. Taking the absolute value keeps
            // triangles seen from behind, whose determinant has the other sign.
            if (std::fabs(det) < 1e-9f) continue;
            const Vec3 s = Sub(o, v[0]);
            // u and w are the barycentric weights of v[1] and v[2]; v[0] has the rest, 1 - u - w.
            const float u = Dot(s, p) / det;
            const Vec3 q = Cross(s, e1);
            const float w = Dot(d, q) / det;
            // The direction is not normalised, so t counts multiples of its length, as a ray
            // query's t does.
            const float t = Dot(e2, q) / det;
            // A margin in barycentric units, so its real width grows with the triangle.
            constexpr float kEdge = 1e-3f;
            const bool inside = u >= 0 && w >= 0 && u + w <= 1;
            const bool close = u > -kEdge && w > -kEdge && u + w < 1 + kEdge;
            // Tested before the edge checks, so a triangle outside the ray's range cannot mark the
            // ray as near an edge.
            if (t < ray.origin[3] || t > ray.direction[3]) continue;
            // Just outside this triangle: the device may still report a hit here. The flag is set
            // for any triangle in range, even one behind the closest hit.
            if (close && !inside) nearEdge = true;
            if (inside && (u < kEdge || w < kEdge || u + w > 1 - kEdge)) nearEdge = true;
            // On equal distances the earlier triangle stays. The test for best.t < 0 relies on
            // tmin not being negative, so that a real hit cannot look like the empty state.
            if (inside && (best.t < 0 || t < best.t)) {
                best = {t, static_cast<int32_t>(tri), static_cast<int32_t>(inst),
                        static_cast<int32_t>(placed[inst].customIndex)};
            }
        }
    }
    return best;
}

// Rays straight down over a grid, slanted rays from the front, rays that
// start past everything, and rays whose range ends before the surface.
inline std::vector<GpuRay> ReferenceRays() {
    // The list holds 12 x 8 + 16 + 3 = 115 rays.
    std::vector<GpuRay> rays;
    for (int ix = 0; ix < 12; ++ix) {
        for (int iz = 0; iz < 8; ++iz) {
            // The grid spans x from -1.7 to 2.81 and z from -1.6 to 1.69. That covers the pyramid,
            // its copy at x from 2 to 3, and empty ground around them.
            const float x = -1.7f + 0.41f * ix, z = -1.6f + 0.47f * iz;
            rays.push_back({{x, 5.0f, z, 0.0f}, {0.0f, -1.0f, 0.0f, 100.0f}});
        }
    }
    for (int i = 0; i < 16; ++i) {
        // The heading sweeps from -0.6 to 0.645 radians about +z while the ray sinks slowly: at a
        // = 0 it reaches z = -1 after t = 5, at a height of 0.4 - 0.25 = 0.15.
        const float a = -0.6f + 0.083f * i;
        rays.push_back({{0.3f, 0.4f, -6.0f, 0.01f}, {std::sin(a), -0.05f, std::cos(a), 100.0f}});
    }
    rays.push_back({{0.1f, 5.0f, 0.2f, 0.0f}, {0.0f, 1.0f, 0.0f, 100.0f}});   // pointing away
    // With tmax 3 the ray stops at y = 2, above the apex at 1, so it must miss.
    rays.push_back({{0.1f, 5.0f, 0.2f, 0.0f}, {0.0f, -1.0f, 0.0f, 3.0f}});    // ends above the apex
    // With tmin 4.5 the ray starts at y = 0.5, under the side face, which is 0.8 high at this
    // point. The crossing at t = 4.2 is out of range, and the hit is the base at t = 5.
    rays.push_back({{0.1f, 5.0f, 0.2f, 4.5f}, {0.0f, -1.0f, 0.0f, 100.0f}});  // starts inside the pyramid
    return rays;
}

// Runs the rays through the ray-query fixture shader against `scene`; false
// (with a test failure) when any step of the set-up fails.
inline bool TraceOnGpu(rhi::vulkan::VulkanDevice* device, VkAccelerationStructureKHR scene,
                       const std::vector<GpuRay>& rays, std::vector<GpuHit>& hits) {
    using namespace rhi;
    using namespace rhi::vulkan;
    const uint32_t count = static_cast<uint32_t>(rays.size());
    auto rayBuffer = device->CreateBuffer(BufferUsage::Storage, count * sizeof(GpuRay), rays.data());
    // Fills the buffer with a value no trace produces. A ray the shader leaves unwritten keeps t =
    // -7 and fails the comparison wherever the CPU finds a hit.
    std::vector<GpuHit> cleared(count, GpuHit{-7.0f, -7, -7, -7});
    auto hitBuffer = device->CreateBuffer(BufferUsage::Storage, count * sizeof(GpuHit), cleared.data());
    // The ASSERT macros need a function returning void, so each check here is an EXPECT followed
    // by a return.
    EXPECT_TRUE(rayBuffer && hitBuffer);
    if (!rayBuffer || !hitBuffer) return false;

    std::ifstream in(std::string(ZORV_TEST_FIXTURES) + "/rhi/shaders/ray_query.comp", std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ShaderCompiler compiler;
    const ShaderCompileResult compiled = compiler.CompileGLSL(source, ShaderStage::Compute);
    EXPECT_FALSE(compiled.bytecode.empty());
    if (compiled.bytecode.empty()) return false;
    auto shader = device->CreateShaderModule(ShaderStage::Compute,
                                             reinterpret_cast<const uint32_t*>(compiled.bytecode.data()),
                                             compiled.bytecode.size());
    EXPECT_NE(shader, nullptr);
    if (!shader) return false;

    const VkDescriptorSetLayoutBinding bindings[3] = {
        {0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
        {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
        {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
    };
    VkDescriptorSetLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    layoutInfo.bindingCount = 3;
    layoutInfo.pBindings = bindings;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    EXPECT_EQ(vkCreateDescriptorSetLayout(device->device, &layoutInfo, nullptr, &setLayout), VK_SUCCESS);
    const VkDescriptorPoolSize poolSizes[2] = {{VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1},
                                               {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 2}};
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = 2;
    poolInfo.pPoolSizes = poolSizes;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    EXPECT_EQ(vkCreateDescriptorPool(device->device, &poolInfo, nullptr, &pool), VK_SUCCESS);
    // From here on failures travel through ok instead of an early return, because the raw layout
    // and pool handles are destroyed at the end.
    bool ok = setLayout && pool;
    {
        // The inner block releases the pipeline, command buffer and fence before the layout and
        // pool below are destroyed.
        ComputePipelineDesc desc;
        desc.shader = shader.get();
        desc.setLayouts = {setLayout};
        auto pipeline = ok ? device->CreateComputePipeline(desc) : nullptr;
        VkDescriptorSet set = VK_NULL_HANDLE;
        if (pipeline) {
            VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
            alloc.descriptorPool = pool;
            alloc.descriptorSetCount = 1;
            alloc.pSetLayouts = &setLayout;
            EXPECT_EQ(vkAllocateDescriptorSets(device->device, &alloc, &set), VK_SUCCESS);
        }
        ok = pipeline && set;
        if (ok) {
            VkWriteDescriptorSetAccelerationStructureKHR asWrite{
                VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR};
            asWrite.accelerationStructureCount = 1;
            asWrite.pAccelerationStructures = &scene;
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
            // An acceleration structure has no buffer or image info field; its handle is passed
            // through the pNext chain.
            writes[0].pNext = &asWrite;
            writes[1].pBufferInfo = &rayInfo;
            writes[2].pBufferInfo = &hitInfo;
            // The set must be written before it is bound: changing it afterwards would invalidate
            // the recorded commands.
            vkUpdateDescriptorSets(device->device, 3, writes, 0, nullptr);

            auto cmd = device->CreateCommandBuffer();
            auto fence = device->CreateFence(false);
            VkCommandBuffer vkCmd = static_cast<VulkanCommandBuffer*>(cmd.get())->commandBuffer;
            cmd->Begin();
            cmd->BindComputePipeline(pipeline.get());
            cmd->BindComputeDescriptorSet(pipeline.get(), 0, set);
            vkCmdPushConstants(vkCmd, static_cast<VulkanComputePipeline*>(pipeline.get())->layout,
                               VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(count), &count);
            // Rounds up to whole groups of eight: 115 rays give 122 / 8 = 15 groups, enough for
            // 120. The exact count goes to the shader as a push constant.
            cmd->Dispatch((count + 7) / 8, 1, 1);
            // Waiting on the fence alone does not make shader writes visible to the host; this
            // barrier does.
            VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
            toHost.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
            toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
            vkCmdPipelineBarrier(vkCmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost,
                                 0, nullptr, 0, nullptr);
            cmd->End();
            device->Submit(cmd.get(), fence.get());
            // The wait has no time limit. The buffers, set and pipeline must stay alive until it
            // returns.
            fence->Wait(UINT64_MAX);
            hits.assign(count, GpuHit{});
            ok = static_cast<VulkanBuffer*>(hitBuffer.get())->ReadbackData(hits.data(), count * sizeof(GpuHit), 0);
            EXPECT_TRUE(ok);
        }
    }
    // Destroying the pool also frees the set allocated from it.
    if (pool) vkDestroyDescriptorPool(device->device, pool, nullptr);
    if (setLayout) vkDestroyDescriptorSetLayout(device->device, setLayout, nullptr);
    return ok;
}

// Every ray away from an edge agrees with the CPU on hit or miss, distance,
// triangle, instance and custom index; and the rays exercise every instance,
// hits and misses, not only the edge cases.
inline void ExpectHitsMatchCpu(const std::vector<GpuRay>& rays, const std::vector<GpuHit>& hits,
                               const std::vector<PlacedMesh>& placed) {
    // An ASSERT leaves only this function, so the calling test carries on after a failure.
    ASSERT_EQ(hits.size(), rays.size());
    const uint32_t count = static_cast<uint32_t>(rays.size());
    uint32_t compared = 0, hitCount = 0;
    std::vector<uint32_t> instanceHits(placed.size(), 0);
    for (uint32_t i = 0; i < count; ++i) {
        bool nearEdge = false;
        const GpuHit want = TraceOnCpu(rays[i], placed, nearEdge);
        if (nearEdge) continue;
        ++compared;
        SCOPED_TRACE("ray " + std::to_string(i));
        // Hit or miss has to agree first, since the fields below mean nothing for a miss.
        ASSERT_EQ(hits[i].t >= 0, want.t >= 0) << "gpu t " << hits[i].t << ", cpu t " << want.t;
        if (want.t < 0) continue;
        ++hitCount;
        ++instanceHits[size_t(want.instance)];
        // The tolerance is absolute up to t = 1 and relative beyond: 0.0001 at t = 0.5, 0.0005 at
        // t = 5.
        EXPECT_NEAR(hits[i].t, want.t, 1e-4f * std::max(1.0f, want.t));
        EXPECT_EQ(hits[i].primitive, want.primitive);
        EXPECT_EQ(hits[i].instance, want.instance);
        EXPECT_EQ(hits[i].customIndex, want.customIndex);
    }
    // Guards against a comparison that skips nearly everything. For 115 rays the integer bound is
    // 86, so at least 87 must be compared.
    EXPECT_GT(compared, count * 3 / 4);
    EXPECT_GT(hitCount, 20u);
    // At least one compared ray has to miss.
    EXPECT_LT(hitCount, compared);
    for (size_t k = 0; k < placed.size(); ++k) EXPECT_GT(instanceHits[k], 0u) << "instance " << k;
}

}  // namespace zorv::test::rayquery
