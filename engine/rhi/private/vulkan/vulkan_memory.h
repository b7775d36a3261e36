#pragma once
// The only way device memory is chosen, allocated and freed. Every allocation
// is recorded under its call site ("file.cpp:123") so live GPU memory can be
// reported at any time ("r.gpumem").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace zorv::rhi::vulkan {

struct GpuAllocationRecord {
    uint64_t size = 0;
    std::string site;
};

struct GpuAllocationSite {
    uint64_t bytes = 0;
    uint32_t count = 0;
};

struct MemoryTypeChoice {
    uint32_t index = 0xFFFFFFFFu;   // the memory type to allocate from
    VkMemoryPropertyFlags flags = 0;  // that type's property flags
};

// Lowest memory type allowed by typeBits whose flags contain every required bit;
// properties are queried on every call. 0xFFFFFFFF when none fits.
uint32_t FindMemoryType(VkPhysicalDevice physicalDevice, uint32_t typeBits, VkMemoryPropertyFlags required);
MemoryTypeChoice ChooseMemoryType(VkPhysicalDevice physicalDevice, uint32_t typeBits, VkMemoryPropertyFlags required);

// Stand-in memory properties for tests of the paths a device's real memory
// never takes (staged writes, missing device-local memory). Entry i of the
// stand-in list allocates from real type realIndex[i].
struct MemoryPropertiesOverride {
    VkPhysicalDeviceMemoryProperties properties{};
    std::array<uint32_t, VK_MAX_MEMORY_TYPES> realIndex{};
};
void SetMemoryPropertiesOverride(std::optional<MemoryPropertiesOverride> override);

VkResult TrackedAllocateMemory(VkDevice device, const VkMemoryAllocateInfo* allocateInfo,
                               const VkAllocationCallbacks* allocator, VkDeviceMemory* memory, const char* file,
                               int line);
void TrackedFreeMemory(VkDevice device, VkDeviceMemory memory, const VkAllocationCallbacks* allocator);

std::string BuildGpuMemoryReport(uint32_t topN);
uint64_t GetTrackedGpuMemoryBytes();
std::string MakeAllocationSiteKey(const char* file, int line);

// The handler of the renderer's "r.gpumem" console command: N from the first
// argument (20 without one, below 2 becomes 1); logs the report and returns it.
std::string RunGpuMemCommand(const std::vector<std::string>& args);

}  // namespace zorv::rhi::vulkan

#define ZORV_TRACKED_ALLOCATE(device, info, allocator, memory) \
    ::zorv::rhi::vulkan::TrackedAllocateMemory((device), (info), (allocator), (memory), __FILE__, __LINE__)
