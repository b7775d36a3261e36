#include "rhi/private/vulkan/vulkan_acceleration_structure.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi::vulkan {
namespace {

uint64_t AlignUp(uint64_t value, uint64_t alignment) {
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

uint32_t ScratchAlignment(VkPhysicalDevice physicalDevice) {
    VkPhysicalDeviceAccelerationStructurePropertiesKHR accel{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_PROPERTIES_KHR};
    VkPhysicalDeviceProperties2 props{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
    props.pNext = &accel;
    vkGetPhysicalDeviceProperties2(physicalDevice, &props);
    return accel.minAccelerationStructureScratchOffsetAlignment;
}

std::unique_ptr<VulkanBuffer> MakeBuffer(VulkanDevice* device, uint32_t usage, uint64_t size, const void* data) {
    auto buffer = std::make_unique<VulkanBuffer>();
    if (!buffer->Create(device, usage, size, data)) return nullptr;
    return buffer;
}

bool DeviceHasAccelerationStructures(VulkanDevice* device, const char* operation) {
    if (device && device->caps.accelStruct && device->vkCmdBuildAccelerationStructuresKHR) return true;
    core::Log<"Rendering">(core::LogLevel::Error, "{}: the device has no acceleration structures", operation);
    return false;
}

}  // namespace

VkAccelerationStructureInstanceKHR ToVkInstance(const AccelerationStructureInstance& instance,
                                                uint64_t bottomLevelAddress) {
    VkAccelerationStructureInstanceKHR out{};
    std::memcpy(out.transform.matrix, instance.transform, sizeof(out.transform.matrix));
    out.instanceCustomIndex = instance.customIndex & 0xFFFFFFu;
    out.mask = instance.mask;
    out.instanceShaderBindingTableRecordOffset = 0;
    out.flags = VK_GEOMETRY_INSTANCE_TRIANGLE_FACING_CULL_DISABLE_BIT_KHR;
    out.accelerationStructureReference = bottomLevelAddress;
    return out;
}

VulkanAccelerationStructure::VulkanAccelerationStructure() = default;

VulkanAccelerationStructure::~VulkanAccelerationStructure() {
    if (device && handle) device->vkDestroyAccelerationStructureKHR(device->device, handle, nullptr);
}

bool VulkanAccelerationStructure::CreateBottomLevel(VulkanDevice* dev,
                                                    const std::vector<AccelerationStructureGeometry>& geometries) {
    constexpr const char* kOp = "CreateBottomLevelAccelerationStructure";
    if (!DeviceHasAccelerationStructures(dev, kOp)) return false;
    device = dev;
    topLevel = false;
    if (geometries.empty()) {
        core::Log<"Rendering">(core::LogLevel::Error, "{}: no geometry given", kOp);
        return false;
    }
    std::vector<VkAccelerationStructureGeometryKHR> vkGeometries;
    std::vector<uint32_t> primitiveCounts;
    for (size_t i = 0; i < geometries.size(); ++i) {
        const AccelerationStructureGeometry& g = geometries[i];
        auto* vb = static_cast<VulkanBuffer*>(g.vertexBuffer);
        auto* ib = static_cast<VulkanBuffer*>(g.indexBuffer);
        const char* cause = nullptr;
        if (!vb || !ib) {
            cause = "a vertex or index buffer is missing";
        } else if (vb->deviceAddress == 0 || ib->deviceAddress == 0) {
            cause = "its buffers were not created for acceleration-structure input";
        } else if (g.vertexCount == 0 || g.indexCount == 0 || g.indexCount % 3 != 0) {
            cause = "it needs vertices and a whole number of triangles";
        } else if (g.vertexStride < 12 || g.vertexStride % 4 != 0 || g.vertexOffset % 4 != 0 || g.indexOffset % 4 != 0) {
            cause = "its stride or offsets are not multiples of 4 bytes (stride at least 12)";
        } else if (g.vertexOffset > vb->size ||
                   (static_cast<uint64_t>(g.vertexCount) - 1) * g.vertexStride + 12 > vb->size - g.vertexOffset ||
                   g.indexOffset > ib->size || static_cast<uint64_t>(g.indexCount) * 4 > ib->size - g.indexOffset) {
            cause = "its vertices or indices lie outside their buffers";
        }
        if (cause) {
            core::Log<"Rendering">(core::LogLevel::Error, "{}: geometry {} refused: {}", kOp, i, cause);
            return false;
        }
        VkAccelerationStructureGeometryKHR geometry{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
        geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
        geometry.flags = g.opaque ? VK_GEOMETRY_OPAQUE_BIT_KHR : 0;
        VkAccelerationStructureGeometryTrianglesDataKHR& tri = geometry.geometry.triangles;
        tri.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR;
        tri.vertexFormat = VK_FORMAT_R32G32B32_SFLOAT;
        tri.vertexData.deviceAddress = vb->deviceAddress + g.vertexOffset;
        tri.vertexStride = g.vertexStride;
        tri.maxVertex = g.vertexCount - 1;
        tri.indexType = VK_INDEX_TYPE_UINT32;
        tri.indexData.deviceAddress = ib->deviceAddress + g.indexOffset;
        vkGeometries.push_back(geometry);
        primitiveCounts.push_back(g.indexCount / 3);
    }
    return Build(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, vkGeometries, primitiveCounts, kOp);
}

bool VulkanAccelerationStructure::CreateTopLevel(VulkanDevice* dev,
                                                 const std::vector<AccelerationStructureInstance>& instances) {
    constexpr const char* kOp = "CreateTopLevelAccelerationStructure";
    if (!DeviceHasAccelerationStructures(dev, kOp)) return false;
    device = dev;
    topLevel = true;
    if (instances.empty()) {
        core::Log<"Rendering">(core::LogLevel::Error, "{}: no instances given", kOp);
        return false;
    }
    std::vector<VkAccelerationStructureInstanceKHR> records;
    for (size_t i = 0; i < instances.size(); ++i) {
        const IRHIAccelerationStructure* blas = instances[i].bottomLevel;
        if (!blas || blas->IsTopLevel() || blas->GetDeviceAddress() == 0) {
            core::Log<"Rendering">(core::LogLevel::Error, "{}: instance {} refused: it needs a built bottom level",
                                   kOp, i);
            return false;
        }
        records.push_back(ToVkInstance(instances[i], blas->GetDeviceAddress()));
    }
    auto instanceBuffer = MakeBuffer(device, BufferUsage::AccelerationStructureInput,
                                     records.size() * sizeof(VkAccelerationStructureInstanceKHR), records.data());
    if (!instanceBuffer) {
        core::Log<"Rendering">(core::LogLevel::Error, "{}: the instance buffer could not be created", kOp);
        return false;
    }
    VkAccelerationStructureGeometryKHR geometry{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    geometry.geometry.instances.arrayOfPointers = VK_FALSE;
    geometry.geometry.instances.data.deviceAddress = instanceBuffer->deviceAddress;
    return Build(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, {geometry},
                 {static_cast<uint32_t>(records.size())}, kOp);
}

bool VulkanAccelerationStructure::Build(VkAccelerationStructureTypeKHR type,
                                        const std::vector<VkAccelerationStructureGeometryKHR>& geometries,
                                        const std::vector<uint32_t>& primitiveCounts, const char* operation) {
    VkAccelerationStructureBuildGeometryInfoKHR build{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
    build.type = type;
    build.flags = VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    build.geometryCount = static_cast<uint32_t>(geometries.size());
    build.pGeometries = geometries.data();

    VkAccelerationStructureBuildSizesInfoKHR sizes{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
    device->vkGetAccelerationStructureBuildSizesKHR(device->device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR,
                                                    &build, primitiveCounts.data(), &sizes);
    if (sizes.accelerationStructureSize == 0) {
        core::Log<"Rendering">(core::LogLevel::Error, "{}: the device reports a size of 0", operation);
        return false;
    }
    storage = MakeBuffer(device, BufferUsage::AccelerationStructureStorage | BufferUsage::DeviceLocal,
                         sizes.accelerationStructureSize, nullptr);
    const uint64_t alignment = ScratchAlignment(device->physicalDevice);
    auto scratch = MakeBuffer(device, BufferUsage::Storage | BufferUsage::DeviceAddress | BufferUsage::DeviceLocal,
                              std::max<uint64_t>(sizes.buildScratchSize, 1) + alignment, nullptr);
    if (!storage || !scratch) {
        core::Log<"Rendering">(core::LogLevel::Error, "{}: the storage or scratch buffer could not be created",
                               operation);
        return false;
    }

    VkAccelerationStructureCreateInfoKHR info{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR};
    info.buffer = storage->buffer;
    info.size = sizes.accelerationStructureSize;
    info.type = type;
    if (!ZORV_VK_CHECK(device->vkCreateAccelerationStructureKHR(device->device, &info, nullptr, &handle))) {
        handle = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "{}: vkCreateAccelerationStructureKHR failed", operation);
        return false;
    }
    build.dstAccelerationStructure = handle;
    build.scratchData.deviceAddress = AlignUp(scratch->deviceAddress, alignment);

    std::vector<VkAccelerationStructureBuildRangeInfoKHR> ranges;
    for (uint32_t count : primitiveCounts) ranges.push_back({count, 0, 0, 0});
    const VkAccelerationStructureBuildRangeInfoKHR* rangeList = ranges.data();
    const bool ok = device->ExecuteImmediate([&](VkCommandBuffer cmd) {
        // Inputs written by the host or by staged copies earlier on this queue.
        VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        before.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_HOST_WRITE_BIT |
                               VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
        before.dstAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_SHADER_READ_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                             VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR, 0, 1, &before, 0, nullptr, 0,
                             nullptr);
        device->vkCmdBuildAccelerationStructuresKHR(cmd, 1, &build, &rangeList);
        VkMemoryBarrier after{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        after.srcAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
        after.dstAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_SHADER_READ_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR,
                             VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &after, 0, nullptr, 0, nullptr);
    });
    if (!ok) {
        core::Log<"Rendering">(core::LogLevel::Error, "{}: the build did not complete on the device", operation);
        return false;
    }
    VkAccelerationStructureDeviceAddressInfoKHR addressInfo{
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_DEVICE_ADDRESS_INFO_KHR};
    addressInfo.accelerationStructure = handle;
    deviceAddress = device->vkGetAccelerationStructureDeviceAddressKHR(device->device, &addressInfo);
    return deviceAddress != 0;
}

}  // namespace zorv::rhi::vulkan
