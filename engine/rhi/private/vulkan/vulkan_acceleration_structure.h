#pragma once
// Bottom- and top-level acceleration structures, built on the device with
// vkCmdBuildAccelerationStructuresKHR over device addresses. Each one owns its
// storage buffer. A bottom level is built once, with a scratch freed after the
// build; a top level starts empty, keeps a scratch sized for its instance
// limit and is rebuilt in full on command buffers. A top level reads its
// bottom levels when rays are traced, so they must outlive its last build.

#include <cstdint>
#include <memory>
#include <vector>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"

namespace zorv::rhi::vulkan {

class VulkanDevice;
class VulkanBuffer;

// The instance record a top level is built from, as the device reads it.
VkAccelerationStructureInstanceKHR ToVkInstance(const AccelerationStructureInstance& instance,
                                                uint64_t bottomLevelAddress);

class VulkanAccelerationStructure final : public IRHIAccelerationStructure {
public:
    VulkanAccelerationStructure();
    ~VulkanAccelerationStructure() override;
    VulkanAccelerationStructure(const VulkanAccelerationStructure&) = delete;
    VulkanAccelerationStructure& operator=(const VulkanAccelerationStructure&) = delete;

    // `failure`, when given, receives the reason instead of the log.
    bool CreateBottomLevel(VulkanDevice* device, const std::vector<AccelerationStructureGeometry>& geometries,
                           AccelerationStructureFailure* failure);
    bool CreateEmptyTopLevel(VulkanDevice* device, uint32_t maxInstances, AccelerationStructureFailure* failure);
    // Records the full rebuild of the top level from packed instance records
    // at `instanceAddress`; the caller checked the count.
    void RecordRebuild(VkCommandBuffer cmd, uint64_t instanceAddress, uint32_t instanceCount) const;

    bool IsTopLevel() const override { return topLevel; }
    uint64_t GetDeviceAddress() const override { return deviceAddress; }
    uint64_t GetSize() const override { return size; }
    uint64_t GetScratchSize() const override { return keptScratchSize; }
    uint32_t GetMaxInstances() const override { return maxInstances; }

    VulkanDevice* device = nullptr;
    VkAccelerationStructureKHR handle = VK_NULL_HANDLE;
    std::unique_ptr<VulkanBuffer> storage;
    uint64_t deviceAddress = 0;
    uint64_t size = 0;
    bool topLevel = false;

private:
    struct Sizes {
        uint64_t structure = 0;
        uint64_t scratch = 0;  // padded for the scratch alignment
    };
    // Queries the sizes, then creates the storage and the structure on it.
    bool Allocate(VkAccelerationStructureTypeKHR type, const VkAccelerationStructureBuildGeometryInfoKHR& build,
                  const std::vector<uint32_t>& primitiveCounts, Sizes& sizes, const char* operation,
                  AccelerationStructureFailure* failure);
    bool Build(VkAccelerationStructureTypeKHR type, const std::vector<VkAccelerationStructureGeometryKHR>& geometries,
               const std::vector<uint32_t>& primitiveCounts, const char* operation,
               AccelerationStructureFailure* failure);

    // Kept by a top level for its rebuilds.
    std::unique_ptr<VulkanBuffer> scratch;
    uint64_t scratchAddress = 0;  // aligned
    uint64_t keptScratchSize = 0;
    uint32_t maxInstances = 0;
};

}  // namespace zorv::rhi::vulkan
