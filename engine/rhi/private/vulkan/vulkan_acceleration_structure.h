#pragma once
// Bottom- and top-level acceleration structures, built on the device with
// vkCmdBuildAccelerationStructuresKHR over device addresses. Each one owns its
// storage buffer; the scratch (and a top level's instance buffer) only live
// for the build. A top level reads its bottom levels when rays are traced, so
// they must outlive it.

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

    bool CreateBottomLevel(VulkanDevice* device, const std::vector<AccelerationStructureGeometry>& geometries);
    bool CreateTopLevel(VulkanDevice* device, const std::vector<AccelerationStructureInstance>& instances);

    bool IsTopLevel() const override { return topLevel; }
    uint64_t GetDeviceAddress() const override { return deviceAddress; }

    VulkanDevice* device = nullptr;
    VkAccelerationStructureKHR handle = VK_NULL_HANDLE;
    std::unique_ptr<VulkanBuffer> storage;
    uint64_t deviceAddress = 0;
    bool topLevel = false;

private:
    bool Build(VkAccelerationStructureTypeKHR type, const std::vector<VkAccelerationStructureGeometryKHR>& geometries,
               const std::vector<uint32_t>& primitiveCounts, const char* operation);
};

}  // namespace zorv::rhi::vulkan
