/*
 * Picks Vulkan memory types and wraps device memory allocation and freeing so that a successful
 * allocation is charged to the source line that asked for it. TrackedAllocateMemory enters the
 * block in a per-handle map, a per-site map and a running total; TrackedFreeMemory takes the same
 * amounts back out, and the report functions read that shared state. One mutex guards the three
 * together, while a second one guards the optional test properties that ChooseMemoryType reads.
 */
#include "rhi/private/vulkan/vulkan_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "core/Log.h"

namespace zorv::rhi::vulkan {
namespace {

struct Tracker {
    std::mutex mutex;
    // Keyed by handle, because a free is given neither the size nor the site it has to subtract.
    std::unordered_map<VkDeviceMemory, GpuAllocationRecord> allocations;
    std::unordered_map<std::string, GpuAllocationSite> sites;
    uint64_t total = 0;
};

Tracker& GetTracker() {
    // Never destroyed: allocations may be freed during static destruction.
    static Tracker* tracker = new Tracker();
    return *tracker;
}

std::mutex g_overrideMutex;
std::optional<MemoryPropertiesOverride> g_override;

}  // namespace

void SetMemoryPropertiesOverride(std::optional<MemoryPropertiesOverride> override) {
    std::lock_guard lock(g_overrideMutex);
    g_override = std::move(override);
}

MemoryTypeChoice ChooseMemoryType(VkPhysicalDevice physicalDevice, uint32_t typeBits, VkMemoryPropertyFlags required) {
    std::optional<MemoryPropertiesOverride> override;
    {
        // Copied under the lock so that the properties and realIndex come from the same override,
        // and the driver query and the search run unlocked.
        std::lock_guard lock(g_overrideMutex);
        override = g_override;
    }
    VkPhysicalDeviceMemoryProperties props{};
    if (override) {
        props = override->properties;
    } else {
        vkGetPhysicalDeviceMemoryProperties(physicalDevice, &props);
    }
    // An override can carry any count, so it is capped at the length of the arrays.
    uint32_t count = std::min<uint32_t>(props.memoryTypeCount, VK_MAX_MEMORY_TYPES);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t real = override ? override->realIndex[i] : i;
        // With realIndex[0] = 2 and typeBits 0b100, entry 0 tests bit 2 and yields index 2 with
        // entry 0's flags. The bound on real comes first because shifting a 32-bit value by 32 or
        // more is undefined.
        if (real >= 32 || !(typeBits & (1u << real))) continue;
        VkMemoryPropertyFlags flags = props.memoryTypes[i].propertyFlags;
        if ((flags & required) == required) return MemoryTypeChoice{real, flags};
    }
    return MemoryTypeChoice{};
}

uint32_t FindMemoryType(VkPhysicalDevice physicalDevice, uint32_t typeBits, VkMemoryPropertyFlags required) {
    return ChooseMemoryType(physicalDevice, typeBits, required).index;
}

std::string MakeAllocationSiteKey(const char* file, int line) {
    std::string_view path = file ? file : "";
    size_t cut = path.find_last_of("/\\");
    std::string_view base = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return std::string(base) + ":" + std::to_string(line);
}

VkResult TrackedAllocateMemory(VkDevice device, const VkMemoryAllocateInfo* allocateInfo,
                               const VkAllocationCallbacks* allocator, VkDeviceMemory* memory, const char* file,
                               int line) {
    VkResult result = vkAllocateMemory(device, allocateInfo, allocator, memory);
    if (result != VK_SUCCESS || !memory || *memory == VK_NULL_HANDLE || !allocateInfo) return result;
    std::string key = MakeAllocationSiteKey(file, line);
    uint64_t size = allocateInfo->allocationSize;
    Tracker& t = GetTracker();
    std::lock_guard lock(t.mutex);
    GpuAllocationSite& site = t.sites[key];
    site.bytes += size;
    site.count += 1;
    t.total += size;
    // The key is moved only here, after the site lookup has used it.
    t.allocations[*memory] = GpuAllocationRecord{size, std::move(key)};
    return result;
}

void TrackedFreeMemory(VkDevice device, VkDeviceMemory memory, const VkAllocationCallbacks* allocator) {
    if (memory != VK_NULL_HANDLE) {
        Tracker& t = GetTracker();
        std::lock_guard lock(t.mutex);
        auto it = t.allocations.find(memory);
        // A handle with no record leaves the counts alone and is still freed below.
        if (it != t.allocations.end()) {
            GpuAllocationSite& site = t.sites[it->second.site];
            site.bytes -= it->second.size;
            site.count -= 1;
            t.total -= it->second.size;
            // Erased before the driver call: once the memory is freed, another thread may receive
            // the same handle value, and a late erase would drop its new record.
            t.allocations.erase(it);
        }
    }
    vkFreeMemory(device, memory, allocator);
}

uint64_t GetTrackedGpuMemoryBytes() {
    Tracker& t = GetTracker();
    std::lock_guard lock(t.mutex);
    return t.total;
}

std::string BuildGpuMemoryReport(uint32_t topN) {
    struct Entry {
        std::string site;
        uint64_t bytes;
        uint32_t count;
    };
    std::vector<Entry> entries;
    uint64_t total = 0;
    size_t liveAllocations = 0;
    {
        // Copied out under the lock so that sorting and formatting do not hold up allocations.
        Tracker& t = GetTracker();
        std::lock_guard lock(t.mutex);
        for (const auto& [key, site] : t.sites) {
            // Sites whose blocks are all freed stay in the map with a zero count.
            if (site.count != 0) entries.push_back(Entry{key, site.bytes, site.count});
        }
        total = t.total;
        liveAllocations = t.allocations.size();
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.bytes > b.bytes; });

    constexpr double kMiB = 1048576.0;
    char line[256];
    std::snprintf(line, sizeof(line), "GPU memory (vkAllocateMemory): %.1f MB in %zu allocations, %zu sites\n",
                  static_cast<double>(total) / kMiB, liveAllocations, entries.size());
    std::string text = line;
    size_t shown = std::min<size_t>(topN, entries.size());
    for (size_t i = 0; i < shown; ++i) {
        std::snprintf(line, sizeof(line), "  %8.1f MB  x%-5u %s\n", static_cast<double>(entries[i].bytes) / kMiB,
                      entries[i].count, entries[i].site.c_str());
        text += line;
    }
    return text;
}

std::string RunGpuMemCommand(const std::vector<std::string>& args) {
    long topN = 20;
    if (!args.empty()) {
        // Leading sign and digits only; no digits reads as 0.
        const std::string& a = args[0];
        size_t i = 0;
        bool negative = false;
        if (i < a.size() && (a[i] == '+' || a[i] == '-')) negative = a[i++] == '-';
        long value = 0;
        for (; i < a.size() && a[i] >= '0' && a[i] <= '9'; ++i) {
            value = std::min<long>(value * 10 + (a[i] - '0'), 0x7FFFFFFF);
        }
        topN = negative ? -value : value;
    }
    if (topN < 2) topN = 1;
    std::string report = BuildGpuMemoryReport(static_cast<uint32_t>(topN));
    core::Log<"Rendering">(core::LogLevel::Info, "{}", report);
    return report;
}

}  // namespace zorv::rhi::vulkan
