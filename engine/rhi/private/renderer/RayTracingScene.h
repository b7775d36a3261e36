#pragma once
// The scene as ray tracing sees it: a bottom-level acceleration structure per
// static mesh slot, built when the slot is uploaded, and one top-level
// structure rebuilt in full every frame from the frame's instances. Dynamic
// slots never get one, so they are invisible to rays. The structures are the
// device layer's; the instance and material records are written in place,
// one buffer of each per frame slot so that frame N never writes what frame
// N - 1 may still read.

#include <array>
#include <cstdint>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RayTracingInstances.h"

namespace zorv::rhi {

class RayTracingScene {
public:
    // The top level and its buffers; false (without a message) on a device
    // without acceleration structures.
    bool Create(RendererCore& r);
    // The slot's bottom level from its own vertex and index buffers.
    bool BuildBLAS(RendererCore& r, uint32_t meshID);
    // Frees the slot's bottom level; the caller made sure no frame reads it.
    void DestroyBLAS(RendererCore& r, uint32_t meshID);
    // Gathers the frame's instances; returns how many the frame traces.
    uint32_t GatherTLAS(RendererCore& r, const FrameView& view);
    // Writes the gathered records into the frame slot's buffers and records the
    // top-level build into `cmd`, outside any rendering. Nothing without instances.
    void RecordTLAS(RendererCore& r, IRHICommandBuffer* cmd);
    void Destroy(RendererCore& r);

    bool HasBLAS(uint32_t meshID) const { return meshID < kMeshSlotCount && blas[meshID] != nullptr; }
    static bool DeviceSupports(const RendererCore& r);

    std::array<std::unique_ptr<IRHIAccelerationStructure>, kMeshSlotCount> blas;
    std::array<uint64_t, kMeshSlotCount> blasAddress{};
    // Owns its storage and build scratch; `tlas` and `tlasAddress` are its
    // handle and address, which the ray-tracing passes bind.
    std::unique_ptr<IRHIAccelerationStructure> topLevel;
    VkAccelerationStructureKHR tlas = VK_NULL_HANDLE;
    uint64_t tlasAddress = 0;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> tlasInstanceBuffers;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> rtInstanceMaterialBuffers;
    uint32_t tlasInstanceCount = 0;
    uint64_t tlasTrackedBytes = 0;  // under "RHI/TLAS"
    bool tlasReady = false;
    uint64_t framesBuilt = 0;  // frames that recorded a top-level build
    // Bumped whenever a slot's bottom level (and so its buffers) comes or goes:
    // the hit shaders' geometry sets are rewritten when it moves.
    uint64_t meshGeneration = 0;

private:
    std::unique_ptr<RayTracingFrameInstances> frame = std::make_unique<RayTracingFrameInstances>();
};

}  // namespace zorv::rhi
