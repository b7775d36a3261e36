#include "rhi/private/renderer/RayTracingScene.h"

#include <algorithm>

#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/PathTracerPass.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

using detail::AlignUp;

constexpr uint64_t kInstanceBufferBytes = uint64_t(kMaxRayTracingInstances) * sizeof(VkAccelerationStructureInstanceKHR);
constexpr uint64_t kMaterialBufferBytes = uint64_t(kMaxRayTracingInstances) * sizeof(RTInstanceMaterial);


uint64_t ScratchAlignment(VkPhysicalDevice physicalDevice) {
    VkPhysicalDeviceAccelerationStructurePropertiesKHR accel{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_PROPERTIES_KHR};
    VkPhysicalDeviceProperties2 props{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
    props.pNext = &accel;
    vkGetPhysicalDeviceProperties2(physicalDevice, &props);
    return accel.minAccelerationStructureScratchOffsetAlignment;
}

uint64_t AddressOf(const IRHIBuffer* buffer) {
    return buffer ? static_cast<const vulkan::VulkanBuffer*>(buffer)->deviceAddress : 0;
}

VkBuffer HandleOf(const IRHIBuffer* buffer) {
    return buffer ? static_cast<const vulkan::VulkanBuffer*>(buffer)->buffer : VK_NULL_HANDLE;
}

VkAccelerationStructureGeometryKHR InstanceGeometry(uint64_t instanceAddress) {
    VkAccelerationStructureGeometryKHR geometry{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.flags = VK_GEOMETRY_OPAQUE_BIT_KHR;
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    geometry.geometry.instances.arrayOfPointers = VK_FALSE;
    geometry.geometry.instances.data.deviceAddress = instanceAddress;
    return geometry;
}

VkAccelerationStructureBuildGeometryInfoKHR BuildInfo(VkAccelerationStructureTypeKHR type,
                                                      const VkAccelerationStructureGeometryKHR* geometry) {
    VkAccelerationStructureBuildGeometryInfoKHR build{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
    build.type = type;
    build.flags = VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    build.geometryCount = 1;
    build.pGeometries = geometry;
    return build;
}

uint64_t StructureAddress(vulkan::VulkanDevice* vk, VkAccelerationStructureKHR handle) {
    VkAccelerationStructureDeviceAddressInfoKHR info{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_DEVICE_ADDRESS_INFO_KHR};
    info.accelerationStructure = handle;
    return vk->vkGetAccelerationStructureDeviceAddressKHR(vk->device, &info);
}

}  // namespace

bool RayTracingScene::DeviceSupports(const Renderer& r) {
    const vulkan::VulkanDevice* vk = r.vk;
    return vk && vk->caps.accelStruct && vk->vkGetAccelerationStructureBuildSizesKHR &&
           vk->vkCreateAccelerationStructureKHR && vk->vkCmdBuildAccelerationStructuresKHR &&
           vk->vkGetAccelerationStructureDeviceAddressKHR && vk->vkDestroyAccelerationStructureKHR;
}

bool RayTracingScene::Create(Renderer& r) {
    if (tlasReady) return true;
    if (!r.device || !DeviceSupports(r)) return false;
    vulkan::VulkanDevice* vk = r.vk;

    const VkAccelerationStructureGeometryKHR geometry = InstanceGeometry(0);
    VkAccelerationStructureBuildGeometryInfoKHR build = BuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, &geometry);
    VkAccelerationStructureBuildSizesInfoKHR sizes{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
    const uint32_t maxInstances = kMaxRayTracingInstances;
    vk->vkGetAccelerationStructureBuildSizesKHR(vk->device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &build,
                                                &maxInstances, &sizes);

    tlasStorageBuffer = r.device->CreateBuffer(BufferUsage::AccelerationStructureStorage | BufferUsage::DeviceAddress,
                                               std::max<uint64_t>(sizes.accelerationStructureSize, 1), nullptr);
    if (!tlasStorageBuffer) {
        core::Log<"Rendering">(LogLevel::Error, "TLAS storage create failed");
        return false;
    }
    VkAccelerationStructureCreateInfoKHR info{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR};
    info.buffer = HandleOf(tlasStorageBuffer.get());
    info.size = sizes.accelerationStructureSize;
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    if (vk->vkCreateAccelerationStructureKHR(vk->device, &info, nullptr, &tlas) != VK_SUCCESS) {
        tlas = VK_NULL_HANDLE;
        tlasStorageBuffer.reset();
        core::Log<"Rendering">(LogLevel::Error, "vkCreateAccelerationStructureKHR (TLAS) failed");
        return false;
    }
    tlasAddress = StructureAddress(vk, tlas);
    // Padded so that the aligned start still leaves the whole scratch size.
    const uint64_t scratchBytes = sizes.buildScratchSize + ScratchAlignment(vk->physicalDevice);
    tlasScratchBuffer = r.device->CreateBuffer(BufferUsage::Storage | BufferUsage::DeviceAddress,
                                               std::max<uint64_t>(scratchBytes, 1), nullptr);
    if (!tlasScratchBuffer) {
        core::Log<"Rendering">(LogLevel::Error, "TLAS scratch create failed");
        return false;
    }
    for (uint32_t i = 0; i < kFramesInFlight; ++i) {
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
    tlasReady = true;
    tlasTrackedBytes = sizes.accelerationStructureSize + scratchBytes + kFramesInFlight * kInstanceBufferBytes;
    core::MemoryTracker::Instance().AddTaggedBytes("RHI/TLAS", tlasTrackedBytes);
    core::Log<"Rendering">(LogLevel::Info, "TLAS online (max {} instances, {} B storage, {} B scratch)",
                           kMaxRayTracingInstances, sizes.accelerationStructureSize, scratchBytes);
    return true;
}

bool RayTracingScene::BuildBLAS(Renderer& r, uint32_t id) {
    if (id >= kMeshSlotCount || !r.device || !DeviceSupports(r)) return false;
    MeshSlot& slot = r.meshes[id];
    if (!slot.vertexBuffer || !slot.indexBuffer || slot.vertexCount == 0 || slot.indexCount < 3) return false;
    vulkan::VulkanDevice* vk = r.vk;
    const uint64_t vertexAddress = AddressOf(slot.vertexBuffer.get());
    const uint64_t indexAddress = AddressOf(slot.indexBuffer.get());
    if (vertexAddress == 0 || indexAddress == 0) {
        core::Log<"Rendering">(LogLevel::Error, "BuildBLAS: mesh {} buffers have no device address", id);
        return false;
    }
    DestroyBLAS(r, id);
    BlasRecord& record = blas[id];

    VkAccelerationStructureGeometryKHR geometry{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
    geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
    geometry.flags = VK_GEOMETRY_OPAQUE_BIT_KHR;
    VkAccelerationStructureGeometryTrianglesDataKHR& tri = geometry.geometry.triangles;
    tri.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR;
    tri.vertexFormat = VK_FORMAT_R32G32B32_SFLOAT;
    tri.vertexData.deviceAddress = vertexAddress;
    tri.vertexStride = sizeof(Vertex);
    tri.maxVertex = slot.vertexCount - 1;
    tri.indexType = VK_INDEX_TYPE_UINT32;
    tri.indexData.deviceAddress = indexAddress;
    const uint32_t primitives = slot.indexCount / 3;

    VkAccelerationStructureBuildGeometryInfoKHR build =
        BuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, &geometry);
    VkAccelerationStructureBuildSizesInfoKHR sizes{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
    vk->vkGetAccelerationStructureBuildSizesKHR(vk->device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &build,
                                                &primitives, &sizes);
    record.storage = r.device->CreateBuffer(BufferUsage::AccelerationStructureStorage | BufferUsage::DeviceAddress,
                                            std::max<uint64_t>(sizes.accelerationStructureSize, 1), nullptr);
    if (!record.storage) {
        core::Log<"Rendering">(LogLevel::Error, "BLAS storage buffer create failed for mesh {}", id);
        return false;
    }
    VkAccelerationStructureCreateInfoKHR info{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR};
    info.buffer = HandleOf(record.storage.get());
    info.size = sizes.accelerationStructureSize;
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    if (vk->vkCreateAccelerationStructureKHR(vk->device, &info, nullptr, &record.handle) != VK_SUCCESS) {
        record.handle = VK_NULL_HANDLE;
        record.storage.reset();
        core::Log<"Rendering">(LogLevel::Error, "vkCreateAccelerationStructureKHR failed for mesh {}", id);
        return false;
    }
    // The build writes through the scratch address: without it there is no
    // structure, so the slot stays out of ray tracing.
    const uint64_t alignment = ScratchAlignment(vk->physicalDevice);
    std::unique_ptr<IRHIBuffer> scratch = r.device->CreateBuffer(
        BufferUsage::Storage | BufferUsage::DeviceAddress, std::max<uint64_t>(sizes.buildScratchSize + alignment, 1),
        nullptr);
    if (!scratch) {
        core::Log<"Rendering">(LogLevel::Error, "BLAS scratch buffer create failed for mesh {}", id);
        DestroyBLAS(r, id);
        return false;
    }
    build.dstAccelerationStructure = record.handle;
    build.scratchData.deviceAddress = AlignUp(AddressOf(scratch.get()), alignment);
    const VkAccelerationStructureBuildRangeInfoKHR range{primitives, 0, 0, 0};
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    const bool built = vk->ExecuteImmediate([&](VkCommandBuffer cmd) {
        // The slot's buffers were filled by staged copies on this queue.
        VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        before.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        before.dstAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_SHADER_READ_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR,
                             0, 1, &before, 0, nullptr, 0, nullptr);
        vk->vkCmdBuildAccelerationStructuresKHR(cmd, 1, &build, &ranges);
    });
    if (!built) {
        core::Log<"Rendering">(LogLevel::Error, "BuildBLAS: the build of mesh {} could not be submitted", id);
        DestroyBLAS(r, id);
        return false;
    }
    record.deviceAddress = StructureAddress(vk, record.handle);
    blasAddress[id] = record.deviceAddress;
    record.trackedBytes = sizes.accelerationStructureSize;
    core::MemoryTracker::Instance().AddTaggedBytes("RHI/BLAS", record.trackedBytes);
    core::Log<"Rendering">(LogLevel::Info, "BLAS built for mesh {} ({} prims, {} B)", id, primitives,
                           sizes.accelerationStructureSize);
    ++meshGeneration;
    return true;
}

void RayTracingScene::DestroyBLAS(Renderer& r, uint32_t id) {
    if (id >= kMeshSlotCount) return;
    BlasRecord& record = blas[id];
    if (record.handle && r.vk) r.vk->vkDestroyAccelerationStructureKHR(r.vk->device, record.handle, nullptr);
    record.handle = VK_NULL_HANDLE;
    record.storage.reset();
    record.deviceAddress = 0;
    blasAddress[id] = 0;
    if (record.trackedBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/BLAS", record.trackedBytes);
    record.trackedBytes = 0;
    ++meshGeneration;
}

uint32_t RayTracingScene::GatherTLAS(Renderer& r, const FrameView& view) {
    tlasInstanceCount = 0;
    if (!tlasReady || !r.vk || !r.vk->vkCmdBuildAccelerationStructuresKHR) return 0;
    RayTracingGatherInputs inputs;
    inputs.blasAddress = blasAddress;
    inputs.resolveSlot = [&r, &view](const FrameInstance& instance) {
        return r.ResolveMeshLOD(view, instance, instance.meshID);
    };
    inputs.textureSlot = [&r](uint32_t id) {
        return id < r.textureTable.size() && r.textureTable[id].bindlessSlot >= 0
                   ? static_cast<uint32_t>(r.textureTable[id].bindlessSlot)
                   : 0u;
    };
    PathTracerPass& pt = *r.pathTracer;
    inputs.pathTracer = &pt.settings;
    const uint32_t builtins[4] = {r.ptCheckerTextureId, r.ptCheckerTextureId, r.ptNormalTextureId, r.ptOrmTextureId};
    for (int i = 0; i < 4; ++i) inputs.builtinTextureSlots[size_t(i)] = inputs.textureSlot(builtins[i]);
    inputs.emitters = &pt.emitters;
    inputs.maxDispersion = &pt.maxDispersion;
    inputs.slotTriangles = [&r](uint32_t id, std::span<const glm::vec3>& positions, std::span<const uint32_t>& indices,
                                std::span<const glm::vec2>& texCoords) {
        if (id >= r.meshes.size() || r.meshes[id].positions.empty() || r.meshes[id].indices.size() < 3) return false;
        positions = r.meshes[id].positions;
        indices = r.meshes[id].indices;
        texCoords = r.meshes[id].texCoords;
        return true;
    };
    tlasInstanceCount = GatherRayTracingInstances(view, r.settings, inputs, *frame);
    return tlasInstanceCount;
}

void RayTracingScene::RecordTLAS(Renderer& r, VkCommandBuffer cmd) {
    const uint32_t count = tlasInstanceCount;
    if (!tlasReady || count == 0 || !r.vk || cmd == VK_NULL_HANDLE) return;

    const uint32_t slot = r.frameIndex;
    IRHIBuffer* instances = tlasInstanceBuffers[slot].get();
    instances->UpdateData(frame->instances.data(), uint64_t(count) * sizeof(VkAccelerationStructureInstanceKHR), 0);
    if (IRHIBuffer* materials = rtInstanceMaterialBuffers[slot].get()) {
        materials->UpdateData(frame->materials.data(), uint64_t(count) * sizeof(RTInstanceMaterial), 0);
    }

    const VkAccelerationStructureGeometryKHR geometry = InstanceGeometry(AddressOf(instances));
    VkAccelerationStructureBuildGeometryInfoKHR build = BuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, &geometry);
    build.dstAccelerationStructure = tlas;
    build.scratchData.deviceAddress = AlignUp(AddressOf(tlasScratchBuffer.get()), ScratchAlignment(r.vk->physicalDevice));
    const VkAccelerationStructureBuildRangeInfoKHR range{count, 0, 0, 0};
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    // The previous frame's build on this queue wrote the same structure and scratch.
    VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    before.srcAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
    before.dstAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR,
                         VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR, 0, 1, &before, 0, nullptr, 0, nullptr);
    r.vk->vkCmdBuildAccelerationStructuresKHR(cmd, 1, &build, &ranges);
    VkMemoryBarrier after{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    after.srcAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
    after.dstAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR;
    VkPipelineStageFlags readers = VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
    if (r.vk->caps.rayTracing) readers |= VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR, readers, 0, 1, &after, 0,
                         nullptr, 0, nullptr);
    ++framesBuilt;
}

void RayTracingScene::Destroy(Renderer& r) {
    for (uint32_t id = 0; id < kMeshSlotCount; ++id) DestroyBLAS(r, id);
    if (tlas && r.vk) r.vk->vkDestroyAccelerationStructureKHR(r.vk->device, tlas, nullptr);
    tlas = VK_NULL_HANDLE;
    tlasAddress = 0;
    tlasStorageBuffer.reset();
    tlasScratchBuffer.reset();
    for (auto& b : tlasInstanceBuffers) b.reset();
    for (auto& b : rtInstanceMaterialBuffers) b.reset();
    if (tlasTrackedBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/TLAS", tlasTrackedBytes);
    tlasTrackedBytes = 0;
    tlasInstanceCount = 0;
    tlasReady = false;
}

}  // namespace zorv::rhi
