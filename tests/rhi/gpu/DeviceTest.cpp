/*
 * Checks the device after startup against what Vulkan itself reports, then the objects and
 * services built on it. The first tests compare the startup log, caps, queues and entry points,
 * where a missing feature must also leave its functions unloaded. Later ones cover fences, refused
 * creation, the bindless registry and the report of GPU memory. Expectations follow the caps, so
 * the tests run on both plain and capable devices, and an environment variable can demand one
 * exact set. The memory test needs a tracker with nothing live in it, as it compares exact totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "GpuTestSupport.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_debug.h"
#include "rhi/private/vulkan/vulkan_fence.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;
using zorv::test::GpuTest;

using DeviceTest = GpuTest;

// Builds the lines expected for this device, then looks for them in the lines kept from startup. A
// software device adds two at the front, and the compute queue line depends on the caps.
TEST_F(DeviceTest, StartupLinesComeInOrder) {
    VkPhysicalDeviceProperties props{};
    vkGetPhysicalDeviceProperties(device->physicalDevice, &props);
    std::string name = props.deviceName;
    std::vector<std::string> expected;
    if (props.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) {
        expected.push_back("Found software (CPU) Vulkan device: " + name);
        expected.push_back("No hardware GPU with Vulkan 1.3 - using a software / virtual device (expect very low "
                           "frame rates)");
    }
    expected.push_back("Selected GPU: " + name);
    expected.push_back(fmt::format("Device caps: bindless={} meshShader={} bufferDeviceAddress={} drawIndirectCount={} "
                                   "bindlessSlots={} rayTracing={} accelStruct={}",
                                   device->caps.bindless, device->caps.meshShader, device->caps.bufferDeviceAddress,
                                   device->caps.drawIndirectCount, device->caps.bindlessSlots, device->caps.rayTracing,
                                   device->caps.accelStruct));
    expected.push_back(device->caps.asyncCompute ? "Async-compute queue available"
                                                 : "No dedicated async-compute queue; compute falls back to the "
                                                   "graphics queue");
    // Entries are compared as prefixes, so this one leaves open whether the feature is reported as
    // present.
    expected.push_back("Attachment-based VRS (fragment shading rate): ");
    expected.push_back("Vulkan device initialized successfully");

    std::vector<std::string> lines;
    for (const auto& l : zorv::test::GpuEnvironment::Get().StartupLines()) {
        if (l.category == "Rendering" && l.level >= 2) lines.push_back(l.message);
    }
    // The search for each line starts one past the previous match. Other lines may stand between,
    // but an expected line that came too early is not found and fails the test.
    size_t at = 0;
    for (const std::string& want : expected) {
        auto it = std::find_if(lines.begin() + at, lines.end(),
                               [&](const std::string& l) { return l.rfind(want, 0) == 0; });
        ASSERT_NE(it, lines.end()) << "missing or out of order: " << want;
        at = static_cast<size_t>(it - lines.begin()) + 1;
    }
}

TEST_F(DeviceTest, CapsRecordTheDeviceLimitsAndFallbacks) {
    VkPhysicalDeviceProperties props{};
    vkGetPhysicalDeviceProperties(device->physicalDevice, &props);
    EXPECT_EQ(device->caps.maxPushConstantsSize, props.limits.maxPushConstantsSize);
    EXPECT_EQ(device->caps.maxPerStageDescriptorSampledImages, props.limits.maxPerStageDescriptorSampledImages);
    // The device limit is capped at 4096: a limit of 1000 gives 1000 slots and a limit of 1000000
    // gives 4096.
    EXPECT_EQ(device->caps.bindlessSlots, std::min(props.limits.maxPerStageDescriptorSampledImages, 4096u));
    EXPECT_NE(device->graphicsQueue, VK_NULL_HANDLE);
    EXPECT_EQ(device->presentQueue, device->graphicsQueue);
    EXPECT_EQ(device->computeQueue != VK_NULL_HANDLE, device->caps.asyncCompute);
    // Missing features leave their entry points unloaded.
    EXPECT_EQ(device->vkCmdDrawMeshTasksEXT != nullptr, device->caps.meshShader);
    EXPECT_EQ(device->vkCmdTraceRaysKHR != nullptr, device->caps.rayTracing);
    for (uint32_t i = 0; i < kSyncSlotCount; ++i) {
        EXPECT_NE(device->imageAvailableSemaphores[i], VK_NULL_HANDLE);
        EXPECT_NE(device->renderFinishedSemaphores[i], VK_NULL_HANDLE);
    }
}

// The test command names the device it points the loader at: the Mesa
// lavapipe the bootstrap builds ("rich") or the system's older one ("system").
// Without a name only the rules between the caps are checked.
TEST_F(DeviceTest, CapsMatchTheDeviceTheTestsExpect) {
    const DeviceCaps& c = device->caps;
    // Each line of the form !a || b says that a requires b. Taken together, ray queries or ray
    // tracing need acceleration structures, and those need buffer device addresses.
    EXPECT_TRUE(!c.rayQuery || c.accelStruct);
    EXPECT_TRUE(!c.rayTracing || c.accelStruct);
    EXPECT_TRUE(!c.accelStruct || c.bufferDeviceAddress);
    EXPECT_EQ(device->vkCmdBuildAccelerationStructuresKHR != nullptr, c.accelStruct);
    EXPECT_EQ(device->vkGetAccelerationStructureBuildSizesKHR != nullptr, c.accelStruct);

    const char* expected = std::getenv("ZORV_TEST_VK_DEVICE");
    // Without the variable the test ends here and passes on the rules above alone.
    if (!expected) return;
    const bool indexing = c.bindless && c.runtimeDescriptorArray && c.descriptorBindingPartiallyBound &&
                          c.descriptorBindingSampledImageUpdateAfterBind &&
                          c.descriptorBindingStorageBufferUpdateAfterBind &&
                          c.shaderSampledImageArrayNonUniformIndexing && c.shaderStorageBufferArrayNonUniformIndexing;
    const std::string which = expected;
    if (which == "rich") {
        EXPECT_TRUE(c.accelStruct);
        EXPECT_TRUE(c.rayQuery);
        EXPECT_TRUE(c.rayTracing);
        EXPECT_TRUE(c.meshShader);
        EXPECT_TRUE(c.taskShader);
        EXPECT_TRUE(indexing);
        EXPECT_TRUE(c.bufferDeviceAddress);
        EXPECT_EQ(c.maxPushConstantsSize, 256u);
        EXPECT_GT(c.shaderGroupHandleSize, 0u);
    } else if (which == "system") {
        EXPECT_FALSE(c.accelStruct);
        EXPECT_FALSE(c.rayQuery);
        EXPECT_FALSE(c.rayTracing);
        EXPECT_FALSE(c.meshShader);
        EXPECT_FALSE(c.taskShader);
        EXPECT_FALSE(c.bindless);
        EXPECT_EQ(c.maxPushConstantsSize, 128u);
    } else {
        // An unknown name fails the test, so a misspelled value cannot pass as a run without
        // expectations.
        ADD_FAILURE() << "ZORV_TEST_VK_DEVICE is \"" << which << "\"; expected rich or system";
    }
}

TEST_F(DeviceTest, FencesReportTheirState) {
    auto signaled = device->CreateFence(true);
    ASSERT_NE(signaled, nullptr);
    EXPECT_TRUE(signaled->IsSignaled());
    // A wait of 0 on a signaled fence returns at once and leaves the state alone; Reset is what
    // clears it.
    signaled->Wait(0);
    EXPECT_TRUE(signaled->IsSignaled());
    signaled->Reset();
    EXPECT_FALSE(signaled->IsSignaled());

    Log().Clear();
    auto open = device->CreateFence(false);
    // Nothing has been submitted, so the wait times out at once. VK_TIMEOUT has the value 2, and
    // it is logged once with the source position. The fence stays usable and is submitted below.
    open->Wait(0);
    EXPECT_EQ(Log().Count("Vulkan error 2 at engine/rhi/private/vulkan/vulkan_fence.cpp:"), 1u);

    // A submitted empty command buffer signals its fence.
    auto cmd = device->CreateCommandBuffer();
    ASSERT_NE(cmd, nullptr);
    cmd->Begin();
    cmd->End();
    device->Submit(cmd.get(), open.get());
    open->Wait(UINT64_MAX);
    EXPECT_TRUE(open->IsSignaled());
}

TEST_F(DeviceTest, FactoriesRefuseWhatCannotBeBuilt) {
    Log().Clear();
    ComputePipelineDesc noShader;
    // A description without a shader gives null and writes nothing to the log, unlike the shader
    // module below, whose failure is logged.
    EXPECT_EQ(device->CreateComputePipeline(noShader), nullptr);
    EXPECT_TRUE(Log().Messages("Rendering").empty());

    const uint32_t notSpirv[3] = {1, 2, 3};
    // The data is wrong twice over: 10 bytes is not a whole number of 32-bit words, and the first
    // word is not the SPIR-V magic number.
    EXPECT_EQ(device->CreateShaderModule(ShaderStage::Compute, notSpirv, 10), nullptr);
    EXPECT_TRUE(Log().Contains("Failed to create shader module ("));
    EXPECT_EQ(device->CreateBuffer(BufferUsage::Storage, 0, nullptr), nullptr);
}

TEST_F(DeviceTest, BindlessRegistryFollowsTheCaps) {
    Log().Clear();
    BindlessTextureRegistry registry;
    bool on = registry.Initialize(device, 4096);
    const DeviceCaps& c = device->caps;
    // Initialize needs every one of these features and at least one slot. The log line is checked
    // only when bindless itself is off, as another missing feature may also turn the registry off.
    bool expected = c.bindless && c.runtimeDescriptorArray && c.descriptorBindingPartiallyBound &&
                    c.descriptorBindingSampledImageUpdateAfterBind && c.bindlessSlots > 0;
    EXPECT_EQ(on, expected);
    if (!c.bindless) {
        EXPECT_TRUE(Log().Contains("Bindless registry disabled \u2014 device lacks descriptor indexing features"));
    }
    registry.Shutdown();
    // After Shutdown a registration gets no slot, whether or not the registry had been on.
    EXPECT_EQ(registry.Register(VK_NULL_HANDLE, VK_NULL_HANDLE), kNoBindlessSlot);
}

TEST_F(DeviceTest, ObjectNamesReachTheDebugExtension) {
    // The fence is kept alive during the call, as the name is attached to a live handle. No result
    // is checked, so the test shows only that the call goes through.
    auto fence = device->CreateFence(false);
    auto* vkFence = static_cast<VulkanFence*>(fence.get());
    SetObjectName(device->device, VK_OBJECT_TYPE_FENCE, reinterpret_cast<uint64_t>(vkFence->fence), "FramePacer");
}

TEST_F(DeviceTest, MemoryReportListsLiveSitesLargestFirst) {
    // Staging memory of unfinished uploads would count as live. Retiring it first gives the total
    // of 0 that the exact texts below depend on.
    device->RetirePendingUploads(true);
    ASSERT_EQ(GetTrackedGpuMemoryBytes(), 0u);
    VkPhysicalDevice pd = device->physicalDevice;
    // The two branches look the same but must stay apart: the tracker groups allocations by source
    // line, so each macro use is its own site. Joining them would turn the 2 sites expected below
    // into 1.
    auto allocate = [&](uint64_t bytes, bool second) {
        VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        info.allocationSize = bytes;
        // With no properties asked for and every type bit allowed, any memory type will do.
        info.memoryTypeIndex = FindMemoryType(pd, 0xFFFFFFFFu, 0);
        VkDeviceMemory memory = VK_NULL_HANDLE;
        if (second) {
            EXPECT_EQ(ZORV_TRACKED_ALLOCATE(device->device, &info, nullptr, &memory), VK_SUCCESS);
        } else {
            EXPECT_EQ(ZORV_TRACKED_ALLOCATE(device->device, &info, nullptr, &memory), VK_SUCCESS);
        }
        return memory;
    };
    constexpr uint64_t MiB = 1048576;
    // The first site gets 1 + 3 = 4 MB in two allocations and the second 2 MB in one, which makes
    // 6 MB in three. The largest single allocation is 3 MB, so the 4.0 MB line shows that sizes
    // are summed per site.
    VkDeviceMemory a = allocate(1 * MiB, false);
    VkDeviceMemory b = allocate(3 * MiB, false);
    VkDeviceMemory c = allocate(2 * MiB, true);
    std::string report = BuildGpuMemoryReport(20);
    EXPECT_EQ(report.substr(0, report.find('\n') + 1),
              "GPU memory (vkAllocateMemory): 6.0 MB in 3 allocations, 2 sites\n");
    // Drops the heading, so that the order check below looks only at the site lines.
    auto lines = report.substr(report.find('\n') + 1);
    EXPECT_NE(lines.find("       4.0 MB  x2     DeviceTest.cpp:"), std::string::npos) << report;
    EXPECT_LT(lines.find("4.0 MB"), lines.find("2.0 MB"));
    // Three line ends are the heading and two sites. With a limit of 1 there are two, the heading
    // and the largest site.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3);
    std::string top1 = BuildGpuMemoryReport(1);
    EXPECT_EQ(std::count(top1.begin(), top1.end(), '\n'), 2);

    Log().Clear();
    // All four arguments give the heading and one site, so zero, a negative number and text that
    // is not a number act like 1. Without an argument both sites are shown.
    for (const char* arg : {"0", "1", "-5", "abc"}) {
        std::string out = RunGpuMemCommand({arg});
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << arg;
    }
    std::string defaultTop = RunGpuMemCommand({});
    EXPECT_EQ(std::count(defaultTop.begin(), defaultTop.end(), '\n'), 3);
    EXPECT_GE(Log().Count("GPU memory (vkAllocateMemory)"), 4u);

    // Freeing the one allocation of the second site must remove that site from the count. Freeing
    // the other two brings the report back to zero, so the test leaves nothing tracked behind.
    TrackedFreeMemory(device->device, c, nullptr);
    EXPECT_NE(BuildGpuMemoryReport(20).find("4.0 MB in 2 allocations, 1 sites"), std::string::npos);
    TrackedFreeMemory(device->device, a, nullptr);
    TrackedFreeMemory(device->device, b, nullptr);
    EXPECT_EQ(BuildGpuMemoryReport(20), "GPU memory (vkAllocateMemory): 0.0 MB in 0 allocations, 0 sites\n");
}
