// The mesh table: built-in shapes in slots 0 to 8, runtime meshes from 9 on,
// each with buffers of its own and, while there is room, a range in the two
// megabuffers that let the static scene draw with one indirect call.

#include <algorithm>

#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/MeshUploadQueue.h"
#include "rhi/private/renderer/MeshletPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr uint32_t kMegaVertexSlots = 786432;
constexpr uint32_t kMegaIndexSlots = 3145728;

// Half extents of the built-in shapes, the boxes culling uses for them.
constexpr glm::vec3 kBuiltinHalfExtents[kBuiltinMeshCount] = {
    {0.5f, 0.5f, 0.5f}, {0.5f, 0.01f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.9f, 1.5f, 0.9f},
    {4.5f, 2.5f, 4.5f}, {0.8f, 0.8f, 0.8f},  {1.8f, 2.8f, 1.8f}, {2.2f, 3.2f, 2.2f},
};

}  // namespace

uint32_t RendererCore::AllocateRuntimeMesh(const MeshData& mesh, bool dynamic) {
    if (nextRuntimeMesh >= kMeshSlotCount) {
        core::Log<"Rendering">(LogLevel::Warning, "AllocateRuntimeMesh: runtime mesh range exhausted ({} slots used)",
                               kMeshSlotCount - kBuiltinMeshCount);
        return kInvalidId;
    }
    const uint32_t id = nextRuntimeMesh;
    meshes[id].dynamic = dynamic;
    if (!UploadMesh(id, mesh)) {
        core::Log<"Rendering">(LogLevel::Error, "AllocateRuntimeMesh: UploadMesh({}) failed", id);
        return kInvalidId;
    }
    ++nextRuntimeMesh;
    return id;
}

void RendererCore::ReleaseRetiredMeshes() {
    if (retiredMeshBuffers.empty() && retiredBottomLevels.empty()) return;
    if (device) device->WaitIdle();
    retiredMeshBuffers.clear();
    retiredBottomLevels.clear();
}

bool RendererCore::UpdateRuntimeMesh(uint32_t meshID, const MeshData& mesh) {
    if (meshID >= kBuiltinMeshCount && meshID < nextRuntimeMesh) return UploadMesh(meshID, mesh);
    core::Log<"Rendering">(LogLevel::Warning, "UpdateRuntimeMesh: meshID {} not in runtime range [{},{})", meshID,
                           kBuiltinMeshCount, nextRuntimeMesh);
    return false;
}

bool RendererCore::UploadMesh(uint32_t meshID, const MeshData& mesh) {
    if (meshID >= kMeshSlotCount || !device) return false;
    MeshSlot& slot = meshes[meshID];
    const uint32_t V = static_cast<uint32_t>(mesh.vertices.size());
    const uint32_t I = static_cast<uint32_t>(mesh.indices.size());
    const bool inPlace = slot.dynamic && slot.inMegabuffer && slot.vertexCount == V && slot.indexCount == I && V > 0;

    // Buffers a frame in flight may still read are replaced only after the GPU is idle.
    if (!inPlace && slot.vertexBuffer) device->WaitIdle();
    // The frame being recorded may have bound them already (an editor tool re-imports
    // from the UI pass): they are kept until the next frame begins.
    if (!inPlace && frameBegun) {
        if (slot.vertexBuffer) retiredMeshBuffers.push_back(std::move(slot.vertexBuffer));
        if (slot.indexBuffer) retiredMeshBuffers.push_back(std::move(slot.indexBuffer));
        if (auto& bottom = rayTracing->blas[meshID]) {
            core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/BLAS", bottom->GetSize());
            retiredBottomLevels.push_back(std::move(bottom));
        }
    }
    if (!inPlace) meshUploads->Drop(meshID);
    // The old bottom level describes the old buffers.
    if (!inPlace) rayTracing->DestroyBLAS(*this, meshID);

    slot.vertexCount = V;
    slot.indexCount = I;
    slot.positions.resize(V);
    slot.texCoords.resize(V);
    for (uint32_t i = 0; i < V; ++i) {
        slot.positions[i] = mesh.vertices[i].position;
        slot.texCoords[i] = mesh.vertices[i].texCoord;
    }
    slot.indices = mesh.indices;
    slot.hasGeometry = V > 0;
    slot.boundsMin = slot.boundsMax = V > 0 ? slot.positions[0] : glm::vec3(0.0f);
    for (const glm::vec3& p : slot.positions) {
        slot.boundsMin = glm::min(slot.boundsMin, p);
        slot.boundsMax = glm::max(slot.boundsMax, p);
    }

    // The meshlet path's copy of a static mesh; a dynamic or empty one leaves it.
    meshlets->OnMeshUploaded(*this, meshID, mesh, slot.dynamic);

    // Zero-byte GPU buffers do not exist: an empty mesh leaves the slot without geometry.
    if (V == 0 || I == 0) {
        slot.vertexBuffer.reset();
        slot.indexBuffer.reset();
        slot.inMegabuffer = false;
        slot.megaVertexOffset = 0;
        slot.megaIndexOffset = 0;
        return true;
    }

    const uint64_t vertexBytes = static_cast<uint64_t>(V) * sizeof(Vertex);
    const uint64_t indexBytes = static_cast<uint64_t>(I) * sizeof(uint32_t);
    const bool traced = RayTracingScene::DeviceSupports(*this);
    // Traced meshes are also read by the hit shaders, as storage buffers.
    const uint32_t vertexUsage = BufferUsage::Vertex | BufferUsage::DeviceLocal |
                                 (traced ? (BufferUsage::Storage | BufferUsage::AccelerationStructureInput) : 0u);
    const uint32_t indexUsage =
        BufferUsage::Index | BufferUsage::DeviceLocal |
        (traced ? (BufferUsage::Storage | BufferUsage::AccelerationStructureInput) : 0u);

    if (!inPlace) {
        auto vb = device->CreateBuffer(vertexUsage, vertexBytes, mesh.vertices.data());
        if (!vb) {
            core::Log<"Rendering">(LogLevel::Error, "Failed to create vertex buffer for mesh {}", meshID);
            return false;
        }
        slot.vertexBuffer = std::move(vb);
        auto ib = device->CreateBuffer(indexUsage, indexBytes, mesh.indices.data());
        if (!ib) {
            core::Log<"Rendering">(LogLevel::Error, "Failed to create index buffer for mesh {}", meshID);
            return false;
        }
        slot.indexBuffer = std::move(ib);
    }

    if (!megaVertexBuffer || !megaIndexBuffer) {
        slot.megaVertexOffset = 0;
        slot.megaIndexOffset = 0;
        slot.inMegabuffer = false;
    } else if (inPlace) {
        // The previous frame may still draw from these buffers: the next frame copies.
        meshUploads->Queue(meshID, mesh);
    } else if (static_cast<uint64_t>(usedVertexSlots) + V > kMegaVertexSlots ||
               static_cast<uint64_t>(usedIndexSlots) + I > kMegaIndexSlots) {
        slot.megaVertexOffset = 0;
        slot.megaIndexOffset = 0;
        slot.inMegabuffer = false;
        core::Log<"Rendering">(LogLevel::Warning, "Megabuffer overflow on mesh {} \u2014 using legacy path", meshID);
    } else {
        slot.megaVertexOffset = static_cast<int32_t>(usedVertexSlots);
        slot.megaIndexOffset = usedIndexSlots;
        slot.inMegabuffer = true;
        megaVertexBuffer->UpdateData(mesh.vertices.data(), vertexBytes,
                                     static_cast<uint64_t>(usedVertexSlots) * sizeof(Vertex));
        megaIndexBuffer->UpdateData(mesh.indices.data(), indexBytes,
                                    static_cast<uint64_t>(usedIndexSlots) * sizeof(uint32_t));
        usedVertexSlots += V;
        usedIndexSlots += I;
    }

    // An in-place update reuses the slot's buffers: nothing new to count.
    const uint64_t bytes = inPlace ? 0 : vertexBytes + indexBytes;
    if (bytes > 0) core::MemoryTracker::Instance().AddTaggedBytes("RHI/Mesh", bytes);
    slot.trackedBytes += bytes;
    // Dynamic slots change every frame: rays never see them. The result is
    // not the upload's: a slot without a bottom level is only left out of rays.
    if (!slot.dynamic && I >= 3 && traced) (void)rayTracing->BuildBLAS(*this, meshID);
    return true;
}

bool RendererCore::AllocateMeshMegabuffers() {
    if (!device) return false;
    megaVertexBuffer = device->CreateBuffer(BufferUsage::Vertex | BufferUsage::Storage | BufferUsage::DeviceLocal,
                                            static_cast<uint64_t>(kMegaVertexSlots) * sizeof(Vertex), nullptr);
    megaIndexBuffer = device->CreateBuffer(BufferUsage::Index | BufferUsage::DeviceLocal,
                                           static_cast<uint64_t>(kMegaIndexSlots) * sizeof(uint32_t), nullptr);
    if (!megaVertexBuffer || !megaIndexBuffer) {
        megaVertexBuffer.reset();
        megaIndexBuffer.reset();
        return false;
    }
    usedVertexSlots = 0;
    usedIndexSlots = 0;
    core::Log<"Rendering">(LogLevel::Info, "Mesh megabuffers allocated ({} vert slots, {} index slots)",
                           kMegaVertexSlots, kMegaIndexSlots);
    return true;
}

void RendererCore::MeshLocalBounds(uint32_t meshID, glm::vec3& outMin, glm::vec3& outMax) const {
    if (meshID < kBuiltinMeshCount) {
        outMin = -kBuiltinHalfExtents[meshID];
        outMax = kBuiltinHalfExtents[meshID];
        return;
    }
    if (meshID < kMeshSlotCount && meshes[meshID].hasGeometry) {
        const MeshSlot& slot = meshes[meshID];
        outMin = slot.boundsMin;
        outMax = slot.boundsMax;
        if (slot.dynamic) {
            const glm::vec3 e = glm::vec3(0.5f) + (outMax - outMin) * 0.5f;
            outMin -= e;
            outMax += e;
        }
        return;
    }
    outMin = glm::vec3(-50.0f);
    outMax = glm::vec3(50.0f);
}

}  // namespace zorv::rhi
