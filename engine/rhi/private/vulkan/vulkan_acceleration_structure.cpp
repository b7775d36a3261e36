/*
 * Creates bottom- and top-level acceleration structures and reports each refused input or failed
 * Vulkan step through Fail. CreateBottomLevel checks and translates its geometries, then Build
 * allocates and builds through ExecuteImmediate. CreateEmptyTopLevel only allocates the structure
 * and a lasting scratch; RecordRebuild later records the build into the caller's command buffer.
 * Both creation paths pass through Allocate, which fills the shared handle, storage, size and
 * device address. Creation must have succeeded before anything is recorded or traced.
 */
#include "rhi/private/vulkan/vulkan_acceleration_structure.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi::vulkan {
namespace {

using Step = AccelerationStructureFailure::Step;

// Rounds up by integer division: 1000 at an alignment of 256 gives 1255 / 256 = 4, times 256 =
// 1024. An alignment of 0 or 1 returns the value untouched, which also avoids a division by 0.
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

// One report per failure: to the caller when it asked for it, else to the log.
bool Fail(AccelerationStructureFailure* failure, const char* operation, Step step, std::string cause) {
    if (failure) {
        failure->step = step;
        failure->cause = std::move(cause);
    } else {
        core::Log<"Rendering">(core::LogLevel::Error, "{}: {}", operation, cause);
    }
    return false;
}

// Both creation methods pass this gate before they set the device member. The function pointers
// are checked with the capability because Allocate, Build, RecordRebuild and the destructor call
// them without another test. A null device ends here too.
bool DeviceHasAccelerationStructures(VulkanDevice* device, const char* operation,
                                     AccelerationStructureFailure* failure) {
    if (device && device->caps.accelStruct && device->vkCmdBuildAccelerationStructuresKHR &&
        device->vkGetAccelerationStructureBuildSizesKHR && device->vkCreateAccelerationStructureKHR &&
        device->vkDestroyAccelerationStructureKHR && device->vkGetAccelerationStructureDeviceAddressKHR) {
        return true;
    }
    return Fail(failure, operation, Step::Unsupported, "the device has no acceleration structures");
}

// Describes an array of instance records as the one geometry of a top level. CreateEmptyTopLevel
// passes address 0, because the size query does not use the addresses; RecordRebuild passes the
// real one.
VkAccelerationStructureGeometryKHR InstanceGeometry(uint64_t instanceAddress) {
    VkAccelerationStructureGeometryKHR geometry{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.flags = VK_GEOMETRY_OPAQUE_BIT_KHR;
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    geometry.geometry.instances.arrayOfPointers = VK_FALSE;
    geometry.geometry.instances.data.deviceAddress = instanceAddress;
    return geometry;
}

// Shared by the size query and the builds, because the sizes hold only for a build with matching
// type, flags and geometry count. The result keeps the geometries pointer, so that array must live
// until the build is recorded. The caller still has to set destination and scratch.
VkAccelerationStructureBuildGeometryInfoKHR BuildInfo(VkAccelerationStructureTypeKHR type,
                                                      const VkAccelerationStructureGeometryKHR* geometries,
                                                      uint32_t geometryCount) {
    VkAccelerationStructureBuildGeometryInfoKHR build{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
    build.type = type;
    build.flags = VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    build.geometryCount = geometryCount;
    build.pGeometries = geometries;
    return build;
}

}  // namespace

VkAccelerationStructureInstanceKHR ToVkInstance(const AccelerationStructureInstance& instance,
                                                uint64_t bottomLevelAddress) {
    VkAccelerationStructureInstanceKHR out{};
    std::memcpy(out.transform.matrix, instance.transform, sizeof(out.transform.matrix));
    // The Vulkan field holds 24 bits. Higher bits are cut off, so 0x01000002 arrives as 2.
    out.instanceCustomIndex = instance.customIndex & 0xFFFFFFu;
    out.mask = instance.mask;
    out.instanceShaderBindingTableRecordOffset = 0;
    out.flags = VK_GEOMETRY_INSTANCE_TRIANGLE_FACING_CULL_DISABLE_BIT_KHR;
    out.accelerationStructureReference = bottomLevelAddress;
    return out;
}

VulkanAccelerationStructure::VulkanAccelerationStructure() = default;

// This body runs before the members are destroyed, so the structure goes before the storage buffer
// it lives in. The device must still exist, and no submitted work may still use the structure.
VulkanAccelerationStructure::~VulkanAccelerationStructure() {
    if (device && handle) device->vkDestroyAccelerationStructureKHR(device->device, handle, nullptr);
}

// The first bad geometry refuses the whole structure, and nothing is allocated until all have
// passed. Entry i of vkGeometries and of primitiveCounts belongs to geometry i.
bool VulkanAccelerationStructure::CreateBottomLevel(VulkanDevice* dev,
                                                    const std::vector<AccelerationStructureGeometry>& geometries,
                                                    AccelerationStructureFailure* failure) {
    constexpr const char* kOp = "CreateBottomLevelAccelerationStructure";
    if (!DeviceHasAccelerationStructures(dev, kOp, failure)) return false;
    device = dev;
    topLevel = false;
    if (geometries.empty()) return Fail(failure, kOp, Step::Input, "no geometry given");
    std::vector<VkAccelerationStructureGeometryKHR> vkGeometries;
    std::vector<uint32_t> primitiveCounts;
    for (size_t i = 0; i < geometries.size(); ++i) {
        const AccelerationStructureGeometry& g = geometries[i];
        // The cast is unchecked, so the buffers must come from this Vulkan backend. A null pointer
        // stays null and is refused below.
        auto* vb = static_cast<VulkanBuffer*>(g.vertexBuffer);
        auto* ib = static_cast<VulkanBuffer*>(g.indexBuffer);
        const char* cause = nullptr;
        if (!vb || !ib) {
            cause = "a vertex or index buffer is missing";
        } else if (vb->deviceAddress == 0 || ib->deviceAddress == 0) {
            // VulkanBuffer::Create queries the address only for usages that IsDeviceAddressUse
            // accepts, so 0 marks a buffer made without one.
            cause = "its buffers were not created for acceleration-structure input";
        } else if (g.vertexCount == 0 || g.indexCount == 0 || g.indexCount % 3 != 0) {
            cause = "it needs vertices and a whole number of triangles";
        } else if (g.vertexStride < 12 || g.vertexStride % 4 != 0 || g.vertexOffset % 4 != 0 || g.indexOffset % 4 != 0) {
            // A position is three 32-bit floats, hence at least 12 bytes per step and an alignment
            // to the 4-byte component.
            cause = "its stride or offsets are not multiples of 4 bytes (stride at least 12)";
        } else if (g.vertexOffset > vb->size ||
                   (static_cast<uint64_t>(g.vertexCount) - 1) * g.vertexStride + 12 > vb->size - g.vertexOffset ||
                   g.indexOffset > ib->size || static_cast<uint64_t>(g.indexCount) * 4 > ib->size - g.indexOffset) {
            // The last vertex needs just its 12 position bytes: 3 vertices with stride 16 take 2 *
            // 16 + 12 = 44 bytes, not 48. Each offset is compared with the size first, so that
            // size minus offset cannot wrap, and the counts are widened to 64 bits before the
            // multiplication.
            cause = "its vertices or indices lie outside their buffers";
        }
        if (cause) return Fail(failure, kOp, Step::Input, fmt::format("geometry {} refused: {}", i, cause));
        VkAccelerationStructureGeometryKHR geometry{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
        geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
        geometry.flags = g.opaque ? VK_GEOMETRY_OPAQUE_BIT_KHR : 0;
        VkAccelerationStructureGeometryTrianglesDataKHR& tri = geometry.geometry.triangles;
        tri.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR;
        tri.vertexFormat = VK_FORMAT_R32G32B32_SFLOAT;
        // The offset is folded into the address, which is why Build leaves the offsets in its
        // ranges at 0.
        tri.vertexData.deviceAddress = vb->deviceAddress + g.vertexOffset;
        tri.vertexStride = g.vertexStride;
        // This is the highest vertex index, not the count: 4 vertices give 3. A count of 0 was
        // refused above and cannot wrap here.
        tri.maxVertex = g.vertexCount - 1;
        tri.indexType = VK_INDEX_TYPE_UINT32;
        tri.indexData.deviceAddress = ib->deviceAddress + g.indexOffset;
        vkGeometries.push_back(geometry);
        primitiveCounts.push_back(g.indexCount / 3);
    }
    return Build(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, vkGeometries, primitiveCounts, kOp, failure);
}

// No build happens here: the structure has no valid content until a RecordRebuild has run on the
// device, so that must come before any trace. The limit is final, because structure and scratch
// are sized for it.
bool VulkanAccelerationStructure::CreateEmptyTopLevel(VulkanDevice* dev, uint32_t instanceLimit,
                                                      AccelerationStructureFailure* failure) {
    constexpr const char* kOp = "CreateEmptyTopLevelAccelerationStructure";
    if (!DeviceHasAccelerationStructures(dev, kOp, failure)) return false;
    device = dev;
    topLevel = true;
    if (instanceLimit == 0) return Fail(failure, kOp, Step::Input, "an instance limit of 0");
    const VkAccelerationStructureGeometryKHR geometry = InstanceGeometry(0);
    const VkAccelerationStructureBuildGeometryInfoKHR build =
        BuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, &geometry, 1);
    Sizes sizes;
    // For instance geometry the primitive count is the number of instances, so the sizes are
    // queried for the full limit.
    if (!Allocate(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, build, {instanceLimit}, sizes, kOp, failure)) {
        return false;
    }
    scratch = MakeBuffer(device, BufferUsage::Storage | BufferUsage::DeviceAddress, sizes.scratch, nullptr);
    if (!scratch) return Fail(failure, kOp, Step::Scratch, "the scratch buffer could not be created");
    // The start moves up inside the padding that Allocate added. With 1000 bytes needed and an
    // alignment of 128 the buffer has 1128; a start at 5000 moves to 5120 and still leaves 1008.
    scratchAddress = AlignUp(scratch->deviceAddress, ScratchAlignment(device->physicalDevice));
    keptScratchSize = sizes.scratch;
    maxInstances = instanceLimit;
    return true;
}

// The build runs when the caller submits cmd, so the instance records, their bottom levels and
// this object must stay alive until it has finished. instanceCount may be 0, which leaves nothing
// to hit, but must not exceed maxInstances.
void VulkanAccelerationStructure::RecordRebuild(VkCommandBuffer cmd, uint64_t instanceAddress,
                                                uint32_t instanceCount) const {
    const VkAccelerationStructureGeometryKHR geometry = InstanceGeometry(instanceAddress);
    VkAccelerationStructureBuildGeometryInfoKHR build =
        BuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, &geometry, 1);
    build.dstAccelerationStructure = handle;
    build.scratchData.deviceAddress = scratchAddress;
    const VkAccelerationStructureBuildRangeInfoKHR range{instanceCount, 0, 0, 0};
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    // The previous build on this queue wrote the same structure and scratch,
    // and the previous frame's rays may still read the structure.
    VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    before.srcAccessMask =
        VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
    before.dstAccessMask =
        VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR,
                         VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR, 0, 1, &before, 0, nullptr, 0, nullptr);
    device->vkCmdBuildAccelerationStructuresKHR(cmd, 1, &build, &ranges);
    VkMemoryBarrier after{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    after.srcAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
    after.dstAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR;
    // A stage bit is valid only when its feature is enabled, so the readers are gathered from the
    // capabilities. Tracing from a further shader stage would need its bit added here.
    VkPipelineStageFlags readers = VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
    if (device->caps.rayTracing) readers |= VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR;
    // Ray queries read it from compute shaders.
    if (device->caps.rayQuery) readers |= VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR, readers, 0, 1, &after, 0,
                         nullptr, 0, nullptr);
}

// primitiveCounts needs one entry per geometry in build, because the query reads geometryCount of
// them. The callers size their scratch from the sizes returned here.
bool VulkanAccelerationStructure::Allocate(VkAccelerationStructureTypeKHR type,
                                           const VkAccelerationStructureBuildGeometryInfoKHR& build,
                                           const std::vector<uint32_t>& primitiveCounts, Sizes& sizes,
                                           const char* operation, AccelerationStructureFailure* failure) {
    VkAccelerationStructureBuildSizesInfoKHR query{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
    device->vkGetAccelerationStructureBuildSizesKHR(device->device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR,
                                                    &build, primitiveCounts.data(), &query);
    if (query.accelerationStructureSize == 0) {
        return Fail(failure, operation, Step::Storage, "the device reports a size of 0");
    }
    sizes.structure = query.accelerationStructureSize;
    // Padded so that the aligned start still leaves the whole scratch size.
    sizes.scratch = std::max<uint64_t>(query.buildScratchSize, 1) + ScratchAlignment(device->physicalDevice);
    // Host-visible like every ray-tracing buffer of the renderer.
    storage = MakeBuffer(device, BufferUsage::AccelerationStructureStorage | BufferUsage::DeviceAddress,
                         sizes.structure, nullptr);
    if (!storage) return Fail(failure, operation, Step::Storage, "the storage buffer could not be created");

    VkAccelerationStructureCreateInfoKHR info{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR};
    info.buffer = storage->buffer;
    info.size = sizes.structure;
    info.type = type;
    const VkResult result = device->vkCreateAccelerationStructureKHR(device->device, &info, nullptr, &handle);
    if (result != VK_SUCCESS) {
        // With the handle null again the destructor does not destroy a structure that was never
        // made.
        handle = VK_NULL_HANDLE;
        storage.reset();
        return Fail(failure, operation, Step::Create,
                    fmt::format("vkCreateAccelerationStructureKHR failed ({})", static_cast<int>(result)));
    }
    size = sizes.structure;
    VkAccelerationStructureDeviceAddressInfoKHR addressInfo{
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_DEVICE_ADDRESS_INFO_KHR};
    addressInfo.accelerationStructure = handle;
    // Instance records refer to a bottom level by this address. If it is 0 the handle stays set,
    // and the destructor frees the structure.
    deviceAddress = device->vkGetAccelerationStructureDeviceAddressKHR(device->device, &addressInfo);
    if (deviceAddress == 0) return Fail(failure, operation, Step::Create, "the structure has no device address");
    return true;
}

// The scratch is a local and is freed on return, so this relies on ExecuteImmediate coming back
// only after the device has finished with it.
bool VulkanAccelerationStructure::Build(VkAccelerationStructureTypeKHR type,
                                        const std::vector<VkAccelerationStructureGeometryKHR>& geometries,
                                        const std::vector<uint32_t>& primitiveCounts, const char* operation,
                                        AccelerationStructureFailure* failure) {
    VkAccelerationStructureBuildGeometryInfoKHR build =
        BuildInfo(type, geometries.data(), static_cast<uint32_t>(geometries.size()));
    Sizes sizes;
    if (!Allocate(type, build, primitiveCounts, sizes, operation, failure)) return false;
    // The build writes through the scratch address: without it there is no structure.
    auto buildScratch = MakeBuffer(device, BufferUsage::Storage | BufferUsage::DeviceAddress, sizes.scratch, nullptr);
    if (!buildScratch) return Fail(failure, operation, Step::Scratch, "the scratch buffer could not be created");
    build.dstAccelerationStructure = handle;
    build.scratchData.deviceAddress = AlignUp(buildScratch->deviceAddress, ScratchAlignment(device->physicalDevice));

    std::vector<VkAccelerationStructureBuildRangeInfoKHR> ranges;
    // One range per geometry, in the same order: 36 indices were stored as 12 triangles and give
    // {12, 0, 0, 0}.
    for (uint32_t count : primitiveCounts) ranges.push_back({count, 0, 0, 0});
    // Taken after the loop, because push_back may move the array.
    const VkAccelerationStructureBuildRangeInfoKHR* rangeList = ranges.data();
    const bool ok = device->ExecuteImmediate([&](VkCommandBuffer cmd) {
        // Inputs written by the host or by staged copies earlier on this queue.
        VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        before.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_HOST_WRITE_BIT |
                               VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
        // The build stage reads vertex and index data as shader reads, so the
        // acceleration-structure bit alone would not cover them.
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
    if (!ok) return Fail(failure, operation, Step::Build, "the build did not complete on the device");
    return true;
}

}  // namespace zorv::rhi::vulkan
