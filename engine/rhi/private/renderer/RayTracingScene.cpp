/*
 * Keeps the ray tracing scene: a bottom-level structure per mesh slot and one top-level structure
 * refilled from the frame's instances. Create makes the top-level structure and its per-frame
 * buffers, while BuildBLAS and DestroyBLAS keep each structure, its address and the mesh
 * generation in step. Every frame GatherTLAS has to run before RecordTLAS: the first leaves the
 * CPU records and their count in members, the second uploads them and records the build. Destroy
 * returns everything to the state Create starts from.
 */
#include "rhi/private/renderer/RayTracingScene.h"

#include <algorithm>

#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/PathTracerPass.h"
#include "rhi/private/vulkan/vulkan_acceleration_structure.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;
using Step = AccelerationStructureFailure::Step;

namespace {

// Sized for the cap, not the current count: 256 records of 64 bytes are 16384 bytes, and the
// 96-byte material records below take 24576.
constexpr uint64_t kInstanceBufferBytes =
    uint64_t(kMaxRayTracingInstances) * sizeof(VkAccelerationStructureInstanceKHR);
constexpr uint64_t kMaterialBufferBytes = uint64_t(kMaxRayTracingInstances) * sizeof(RTInstanceMaterial);

// The cast relies on the structure having been made by the Vulkan backend.
VkAccelerationStructureKHR HandleOf(const IRHIAccelerationStructure* structure) {
    return structure ? static_cast<const vulkan::VulkanAccelerationStructure*>(structure)->handle : VK_NULL_HANDLE;
}

void ReportTopLevelFailure(const AccelerationStructureFailure& failure) {
    switch (failure.step) {
        case Step::Storage: core::Log<"Rendering">(LogLevel::Error, "TLAS storage create failed"); return;
        case Step::Create:
            core::Log<"Rendering">(LogLevel::Error, "vkCreateAccelerationStructureKHR (TLAS) failed");
            return;
        case Step::Scratch: core::Log<"Rendering">(LogLevel::Error, "TLAS scratch create failed"); return;
        default: core::Log<"Rendering">(LogLevel::Error, "TLAS create failed: {}", failure.cause); return;
    }
}

// Build has its own message here because creating a bottom-level structure also submits its build;
// the top-level one is created empty and built later by RecordTLAS.
void ReportBottomLevelFailure(uint32_t id, const AccelerationStructureFailure& failure) {
    switch (failure.step) {
        case Step::Storage:
            core::Log<"Rendering">(LogLevel::Error, "BLAS storage buffer create failed for mesh {}", id);
            return;
        case Step::Create:
            core::Log<"Rendering">(LogLevel::Error, "vkCreateAccelerationStructureKHR failed for mesh {}", id);
            return;
        case Step::Scratch:
            core::Log<"Rendering">(LogLevel::Error, "BLAS scratch buffer create failed for mesh {}", id);
            return;
        case Step::Build:
            core::Log<"Rendering">(LogLevel::Error, "BuildBLAS: the build of mesh {} could not be submitted", id);
            return;
        default: core::Log<"Rendering">(LogLevel::Error, "BuildBLAS: mesh {}: {}", id, failure.cause); return;
    }
}

}  // namespace

// The entry points are tested along with the capability, since a null function pointer would crash
// at its first call.
bool RayTracingScene::DeviceSupports(const RendererCore& r) {
    const vulkan::VulkanDevice* vk = r.vk;
    return vk && vk->caps.accelStruct && vk->vkGetAccelerationStructureBuildSizesKHR &&
           vk->vkCreateAccelerationStructureKHR && vk->vkCmdBuildAccelerationStructuresKHR &&
           vk->vkGetAccelerationStructureDeviceAddressKHR && vk->vkDestroyAccelerationStructureKHR;
}

// Can be called again: it returns at once when ready, and after a failure it tries once more.
bool RayTracingScene::Create(RendererCore& r) {
    if (tlasReady) return true;
    if (!r.device || !DeviceSupports(r)) return false;
    // A top-level structure left from an attempt that failed on a buffer is reused; the buffers
    // are made anew.
    if (!topLevel) {
        AccelerationStructureFailure failure;
        topLevel = r.device->CreateEmptyTopLevelAccelerationStructure(kMaxRayTracingInstances, &failure);
        if (!topLevel) {
            ReportTopLevelFailure(failure);
            return false;
        }
        tlas = HandleOf(topLevel.get());
        tlasAddress = topLevel->GetDeviceAddress();
    }
    for (uint32_t i = 0; i < kFramesInFlight; ++i) {
        // One buffer per frame in flight, so writing this frame's records does not overwrite those
        // the GPU may still be reading for an earlier frame.
        tlasInstanceBuffers[i] = r.device->CreateBuffer(
            BufferUsage::AccelerationStructureInput | BufferUsage::DeviceAddress, kInstanceBufferBytes, nullptr);
        if (!tlasInstanceBuffers[i]) {
            core::Log<"Rendering">(LogLevel::Error, "TLAS instance buffer {} create failed", i);
            return false;
        }
        rtInstanceMaterialBuffers[i] = r.device->CreateBuffer(BufferUsage::Storage, kMaterialBufferBytes, nullptr);
        if (!rtInstanceMaterialBuffers[i]) {
            core::Log<"Rendering">(LogLevel::Error, "RT instance material buffer {} create failed", i);
            return false;
        }
    }
    // Set only when every buffer exists, which lets RecordTLAS use the instance buffer without a
    // null check.
    tlasReady = true;
    const uint64_t storageBytes = topLevel->GetSize();
    const uint64_t scratchBytes = topLevel->GetScratchSize();
    // The sum is stored so that Destroy removes exactly the figure added here.
    tlasTrackedBytes = storageBytes + scratchBytes + kFramesInFlight * kInstanceBufferBytes;
    core::MemoryTracker::Instance().AddTaggedBytes("RHI/TLAS", tlasTrackedBytes);
    core::Log<"Rendering">(LogLevel::Info, "TLAS online (max {} instances, {} B storage, {} B scratch)",
                           kMaxRayTracingInstances, storageBytes, scratchBytes);
    return true;
}

bool RayTracingScene::BuildBLAS(RendererCore& r, uint32_t id) {
    if (id >= kMeshSlotCount || !r.device || !DeviceSupports(r)) return false;
    MeshSlot& slot = r.meshes[id];
    // These checks come before the destroy, so a slot that fails them keeps whatever structure it
    // had.
    if (!slot.vertexBuffer || !slot.indexBuffer || slot.vertexCount == 0 || slot.indexCount < 3) return false;
    // The old structure goes first. If the new build then fails, the slot's address stays 0 and
    // GatherRayTracingInstances skips its instances.
    DestroyBLAS(r, id);

    AccelerationStructureGeometry geometry;
    geometry.vertexBuffer = slot.vertexBuffer.get();
    geometry.vertexStride = sizeof(Vertex);
    geometry.vertexCount = slot.vertexCount;
    geometry.indexBuffer = slot.indexBuffer.get();
    // Whole triangles only: a trailing partial one is not drawn either.
    const uint32_t primitives = slot.indexCount / 3;
    // With 10 indices there are 3 primitives and 9 indices are used.
    geometry.indexCount = primitives * 3;
    // Opaque geometry runs no any-hit shader, which fits the hit groups of
    // CreateRayTracingPipeline, where that field is unused.
    geometry.opaque = true;
    AccelerationStructureFailure failure;
    std::unique_ptr<IRHIAccelerationStructure> built =
        r.device->CreateBottomLevelAccelerationStructure({geometry}, &failure);
    if (!built) {
        ReportBottomLevelFailure(id, failure);
        return false;
    }
    // Size and address are read before the move below empties the pointer.
    const uint64_t bytes = built->GetSize();
    blasAddress[id] = built->GetDeviceAddress();
    blas[id] = std::move(built);
    core::MemoryTracker::Instance().AddTaggedBytes("RHI/BLAS", bytes);
    core::Log<"Rendering">(LogLevel::Info, "BLAS built for mesh {} ({} prims, {} B)", id, primitives, bytes);
    // DestroyBLAS has already raised the counter, so a rebuild adds 2. Compare generations for a
    // change; do not count builds with them.
    ++meshGeneration;
    return true;
}

void RayTracingScene::DestroyBLAS(RendererCore&, uint32_t id) {
    if (id >= kMeshSlotCount) return;
    // The size has to be read before the reset releases the structure. On an empty slot nothing is
    // subtracted, yet the generation still rises.
    if (blas[id]) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/BLAS", blas[id]->GetSize());
    blas[id].reset();
    blasAddress[id] = 0;
    ++meshGeneration;
}

// Fills the CPU records only; no GPU command is recorded here. The count is zeroed first, so an
// early return also makes RecordTLAS do nothing.
uint32_t RayTracingScene::GatherTLAS(RendererCore& r, const FrameView& view) {
    tlasInstanceCount = 0;
    if (!tlasReady || !topLevel) return 0;
    RayTracingGatherInputs inputs;
    inputs.blasAddress = blasAddress;
    inputs.resolveSlot = [&r, &view](const FrameInstance& instance) {
        return r.ResolveMeshLOD(view, instance, instance.meshID);
    };
    inputs.textureSlot = [&r](uint32_t id) {
        // The range test guards the lookup, and a negative bindless slot means the texture has
        // none.
        return id < r.textureTable.size() && r.textureTable[id].bindlessSlot >= 0
                   ? static_cast<uint32_t>(r.textureTable[id].bindlessSlot)
                   : 0u;
    };
    // Dereferenced without a test, so the path tracer must exist by the time the top-level
    // structure is ready.
    PathTracerPass& pt = *r.pathTracer;
    inputs.pathTracer = &pt.settings;
    // The order must match the indices MaterialRecord uses: albedo, emissive, normal, ORM. One
    // checker texture serves the first two.
    const uint32_t builtins[4] = {r.ptCheckerTextureId, r.ptCheckerTextureId, r.ptNormalTextureId, r.ptOrmTextureId};
    for (int i = 0; i < 4; ++i) inputs.builtinTextureSlots[size_t(i)] = inputs.textureSlot(builtins[i]);
    inputs.emitters = &pt.emitters;
    inputs.maxDispersion = &pt.maxDispersion;
    inputs.slotTriangles = [&r](uint32_t id, std::span<const glm::vec3>& positions, std::span<const uint32_t>& indices,
                                std::span<const glm::vec2>& texCoords) {
        // Without CPU positions or one whole triangle the instance is still traced, but adds
        // nothing to the emitter list.
        if (id >= r.meshes.size() || r.meshes[id].positions.empty() || r.meshes[id].indices.size() < 3) return false;
        // The spans point into the mesh slot's own arrays, so those must not change until the
        // gathering returns.
        positions = r.meshes[id].positions;
        indices = r.meshes[id].indices;
        texCoords = r.meshes[id].texCoords;
        return true;
    };
    tlasInstanceCount = GatherRayTracingInstances(view, r.settings, inputs, *frame);
    return tlasInstanceCount;
}

// With a count of 0 no build is recorded, and the top-level structure keeps the contents of its
// last build. Callers have to look at the count before tracing.
void RayTracingScene::RecordTLAS(RendererCore& r, IRHICommandBuffer* cmd) {
    const uint32_t count = tlasInstanceCount;
    if (!tlasReady || count == 0 || !topLevel || !cmd) return;

    const uint32_t slot = r.frameIndex;
    IRHIBuffer* instances = tlasInstanceBuffers[slot].get();
    // Only the filled part is uploaded: 3 instances are 192 bytes here and 288 bytes of materials.
    // Both arrays use the same count, which keeps their indices matched.
    instances->UpdateData(frame->instances.data(), uint64_t(count) * sizeof(VkAccelerationStructureInstanceKHR), 0);
    if (IRHIBuffer* materials = rtInstanceMaterialBuffers[slot].get()) {
        materials->UpdateData(frame->materials.data(), uint64_t(count) * sizeof(RTInstanceMaterial), 0);
    }
    // Comes after the upload because the build reads its records from that buffer. Only a build
    // that was accepted is counted.
    if (cmd->BuildTopLevelAccelerationStructure(topLevel.get(), instances, count)) ++framesBuilt;
}

void RayTracingScene::Destroy(RendererCore& r) {
    // Going through DestroyBLAS also gives back each structure's tracked bytes and clears its
    // address.
    for (uint32_t id = 0; id < kMeshSlotCount; ++id) DestroyBLAS(r, id);
    topLevel.reset();
    // The raw handle and address are plain copies taken from topLevel, so they are cleared
    // together with it.
    tlas = VK_NULL_HANDLE;
    tlasAddress = 0;
    for (auto& b : tlasInstanceBuffers) b.reset();
    for (auto& b : rtInstanceMaterialBuffers) b.reset();
    // The figure is 0 unless Create finished, so a partly made scene or a second Destroy subtracts
    // nothing.
    if (tlasTrackedBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/TLAS", tlasTrackedBytes);
    tlasTrackedBytes = 0;
    tlasInstanceCount = 0;
    tlasReady = false;
}

}  // namespace zorv::rhi
