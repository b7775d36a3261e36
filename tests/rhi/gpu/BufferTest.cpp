/*
 * Creates buffers through the device, writes known values and reads them back, to check mapping,
 * range checks and the choice of memory. Host-visible buffers are written through a mapping, while
 * device-local ones that cannot be mapped go through staged copies. Some tests replace the memory
 * properties before creating a buffer, since the memory type is chosen at creation; this lets one
 * device take either path. The interface pointer is cast to the Vulkan class where a test needs
 * readback or internal state. The log is cleared before the calls whose messages are counted.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "GpuTestSupport.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;
using zorv::test::GpuTest;

using BufferTest = GpuTest;

namespace {

// Gives consecutive values, so Iota(256, 7) holds 7 to 262. As no value repeats, a copy that is
// shifted or cut short does not compare equal.
std::vector<uint32_t> Iota(size_t n, uint32_t start) {
    std::vector<uint32_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

// The cast is unchecked and relies on the device creating VulkanBuffer objects. The result does
// not own the buffer.
VulkanBuffer* AsVulkan(const std::unique_ptr<IRHIBuffer>& b) { return static_cast<VulkanBuffer*>(b.get()); }

}  // namespace

TEST_F(BufferTest, HostVisibleUploadAndReadback) {
    auto data = Iota(256, 7);
    auto buffer = device->CreateBuffer(BufferUsage::Storage | BufferUsage::Vertex, 1024, data.data());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetSize(), 1024u);
    // With a separate compute queue the buffer may be used from two queue families, and concurrent
    // sharing allows that without ownership transfers.
    EXPECT_EQ(AsVulkan(buffer)->sharingMode, device->computeQueue ? VK_SHARING_MODE_CONCURRENT
                                                                  : VK_SHARING_MODE_EXCLUSIVE);
    std::vector<uint32_t> back(256);
    ASSERT_TRUE(AsVulkan(buffer)->ReadbackData(back.data(), 1024, 0));
    EXPECT_EQ(back, data);

    uint32_t patch[2] = {0xDEAD, 0xBEEF};
    // Offsets are in bytes: 40 is element 10 of the 32-bit values.
    buffer->UpdateData(patch, sizeof(patch), 40);
    uint32_t read[2] = {};
    ASSERT_TRUE(AsVulkan(buffer)->ReadbackData(read, sizeof(read), 40));
    EXPECT_EQ(read[0], 0xDEADu);
    EXPECT_EQ(read[1], 0xBEEFu);

    void* first = buffer->Map();
    EXPECT_NE(first, nullptr);
    // Mapping twice gives the same pointer, since Vulkan does not allow memory to be mapped again
    // while it is mapped.
    EXPECT_EQ(buffer->Map(), first);
    buffer->UpdateData(patch, 0, 0);  // copies nothing, keeps the mapping
    EXPECT_EQ(AsVulkan(buffer)->mapped, first);
    buffer->Unmap();
    EXPECT_EQ(AsVulkan(buffer)->mapped, nullptr);
    // A write after an unmap maps again, and the mapping stays for the next one.
    buffer->UpdateData(patch, sizeof(patch), 0);
    void* kept = AsVulkan(buffer)->mapped;
    EXPECT_NE(kept, nullptr);
    buffer->UpdateData(patch, sizeof(patch), 8);
    EXPECT_EQ(AsVulkan(buffer)->mapped, kept);
    ASSERT_TRUE(AsVulkan(buffer)->ReadbackData(read, sizeof(read), 8));
    EXPECT_EQ(read[1], 0xBEEFu);
}

TEST_F(BufferTest, OddSizesAndOutOfRangeWrites) {
    auto buffer = device->CreateBuffer(BufferUsage::Uniform, 13, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetSize(), 13u);  // not the larger memory requirement
    Log().Clear();
    uint8_t bytes[16] = {};
    // Three ways to leave a 13-byte buffer: too long, starting right at the end, and an offset
    // that overflows. UINT64_MAX - 1 plus 4 wraps round to 2, which a check of the plain sum
    // against 13 would accept.
    buffer->UpdateData(bytes, 16, 0);
    buffer->UpdateData(bytes, 1, 13);
    buffer->UpdateData(bytes, 4, UINT64_MAX - 1);
    EXPECT_EQ(Log().Count("UpdateData: range of"), 3u);
    EXPECT_FALSE(AsVulkan(buffer)->ReadbackData(bytes, 14, 0));
}

TEST_F(BufferTest, DeviceLocalOnUnifiedMemoryIsMappable) {
    VkPhysicalDeviceMemoryProperties props{};
    vkGetPhysicalDeviceMemoryProperties(device->physicalDevice, &props);
    auto data = Iota(64, 1);
    auto buffer = device->CreateBuffer(BufferUsage::DeviceLocal | BufferUsage::Storage, 256, data.data());
    ASSERT_NE(buffer, nullptr);
    // Takes a device-local type with every type bit allowed. The buffer should be mappable just
    // when that type is also host visible and coherent, and readback has to work either way.
    uint32_t type = FindMemoryType(device->physicalDevice, 0xFFFFFFFFu, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    constexpr VkMemoryPropertyFlags kHost = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    bool unified = (props.memoryTypes[type].propertyFlags & kHost) == kHost;
    EXPECT_EQ(AsVulkan(buffer)->hostVisible, unified);
    std::vector<uint32_t> back(64);
    ASSERT_TRUE(AsVulkan(buffer)->ReadbackData(back.data(), 256, 0));
    EXPECT_EQ(back, data);
}

TEST_F(BufferTest, DeviceLocalMemoryGoesThroughStagedCopies) {
    // Must come before CreateBuffer, which picks the memory type. From here on device-local memory
    // counts as not mappable.
    SetMemoryPropertiesOverride(DiscreteGpuMemory());
    auto data = Iota(1024, 100);
    auto buffer = device->CreateBuffer(BufferUsage::DeviceLocal | BufferUsage::Storage, 4096, data.data());
    ASSERT_NE(buffer, nullptr);
    VulkanBuffer* vk = AsVulkan(buffer);
    EXPECT_FALSE(vk->hostVisible);
    // The staged write returned at once; its staging is retired later.
    EXPECT_EQ(device->pendingUploads.size(), 1u);

    Log().Clear();
    EXPECT_EQ(buffer->Map(), nullptr);
    EXPECT_TRUE(Log().Contains("Map() on a DEVICE_LOCAL buffer \u2014 use ReadbackData/UpdateData instead"));
    // Unmap has to be accepted even though the Map before it returned null.
    buffer->Unmap();

    // Work submitted after the staged write sees the new data.
    std::vector<uint32_t> back(1024);
    ASSERT_TRUE(vk->ReadbackData(back.data(), 4096, 0));
    EXPECT_EQ(back, data);

    uint32_t patch[3] = {1, 2, 3};
    buffer->UpdateData(patch, sizeof(patch), 400);
    uint32_t read[3] = {};
    ASSERT_TRUE(vk->ReadbackData(read, sizeof(read), 400));
    EXPECT_EQ(read[2], 3u);
    EXPECT_EQ(device->pendingUploads.size(), 1u);  // the first upload retired when the second was queued
    device->RetirePendingUploads(true);
    EXPECT_TRUE(device->pendingUploads.empty());
}

TEST_F(BufferTest, NoDeviceLocalTypeFallsBackToHostVisible) {
    // Cut down to one type, the memory has nothing device local. The request then still succeeds
    // with host-visible memory and one log line.
    auto memory = DiscreteGpuMemory();
    memory.properties.memoryTypeCount = 1;
    memory.properties.memoryTypes[0].propertyFlags =
        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    SetMemoryPropertiesOverride(memory);
    Log().Clear();
    auto buffer = device->CreateBuffer(BufferUsage::DeviceLocal | BufferUsage::Index, 64, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Log().Count("No DEVICE_LOCAL memory type for buffer \u2014 falling back to host-visible"), 1u);
    EXPECT_TRUE(AsVulkan(buffer)->hostVisible);
    EXPECT_NE(buffer->Map(), nullptr);
    buffer->Unmap();

    // The reverse has no fallback: a buffer without the DeviceLocal use needs host-visible memory,
    // and creation fails when there is none.
    memory.properties.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    SetMemoryPropertiesOverride(memory);
    EXPECT_EQ(device->CreateBuffer(BufferUsage::Vertex, 64, nullptr), nullptr);
    EXPECT_TRUE(Log().Contains("Failed to find suitable memory type for buffer"));
}

TEST_F(BufferTest, DeviceAddressUseFillsTheAddress) {
    if (!device->caps.bufferDeviceAddress) GTEST_SKIP() << "no buffer device address";
    auto buffer = device->CreateBuffer(BufferUsage::Storage | BufferUsage::DeviceAddress, 256, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(AsVulkan(buffer)->deviceAddress, 0u);
}
