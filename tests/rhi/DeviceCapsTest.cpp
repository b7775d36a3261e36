/*
 * Tests how a GPU and its queue families are chosen, and how the probed features of a device
 * become the capabilities and extensions the renderer enables. The inputs are plain structs filled
 * in here, so no Vulkan device is needed. Selection runs on candidate lists and is checked by
 * index and by captured log text. The capability tests start from a full or an empty probe, change
 * a little, pass it to ComputeDeviceCaps and compare the result with the list from
 * DeviceExtensionsFor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RhiTestSupport.h"
#include "rhi/private/vulkan/vulkan_device_caps.h"

using namespace zorv::rhi::vulkan;
using zorv::test::LogCapture;

namespace {

constexpr uint32_t k12 = VK_API_VERSION_1_2;
constexpr uint32_t k13 = VK_API_VERSION_1_3;

// The defaults describe a candidate that qualifies, so a test states only what it wants to be
// different.
PhysicalDeviceCandidate Gpu(const char* name, VkPhysicalDeviceType type, uint32_t api = k13, bool graphics = true) {
    return PhysicalDeviceCandidate{name, type, api, graphics};
}

}  // namespace

// A later discrete GPU replaces an earlier pick, whereas a software or virtual device is taken
// only as a fallback and the first one stays. Version and graphics support are checked before the
// type: a discrete GPU with Vulkan 1.2 loses to an integrated one with 1.3.
TEST(RhiDeviceSelection, PicksByTypeAndLogsWhatItFound) {
    struct Case {
        const char* label;
        std::vector<PhysicalDeviceCandidate> gpus;
        // Index into gpus, or -1 when none can be used.
        int expected;
        bool softwareWarning;
    };
    const std::vector<Case> cases = {
        {"last discrete wins",
         {Gpu("A", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU), Gpu("B", VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU),
          Gpu("C", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU)},
         2, false},
        {"a 1.2 discrete is skipped",
         {Gpu("Old", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, k12), Gpu("Igpu", VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU)},
         1, false},
        {"no graphics queue is skipped",
         {Gpu("NoGfx", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, k13, false), Gpu("Cpu", VK_PHYSICAL_DEVICE_TYPE_CPU)},
         1, true},
        {"first fallback keeps its place",
         {Gpu("Virt", VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU), Gpu("Cpu", VK_PHYSICAL_DEVICE_TYPE_CPU)}, 0, true},
        {"nothing qualifies", {Gpu("Old", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, k12)}, -1, false},
        {"no devices", {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Created anew for each row, so the checks are not met by a message from the row before.
        LogCapture log;
        EXPECT_EQ(PickPhysicalDeviceIndex(c.gpus), c.expected);
        EXPECT_EQ(log.Contains("No hardware GPU with Vulkan 1.3 - using a software / virtual device"), c.softwareWarning);
        // Also keeps the -1 of a failed pick from being used as an index below.
        if (c.expected >= 0) {
            EXPECT_TRUE(log.Contains("Selected GPU: " + c.gpus[c.expected].name));
        } else {
            // An empty list and a list without a suitable device are reported differently, so the
            // log shows which of the two happened.
            EXPECT_TRUE(log.Contains(c.gpus.empty() ? "No Vulkan-capable GPUs found"
                                                    : "No suitable GPU found (need Vulkan 1.3)"));
        }
    }
}

TEST(RhiDeviceSelection, FallbackMessagesNameTheKindAndOnlyTheFirst) {
    LogCapture log;
    PickPhysicalDeviceIndex({Gpu("Virt", VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU), Gpu("Cpu", VK_PHYSICAL_DEVICE_TYPE_CPU)});
    EXPECT_TRUE(log.Contains("Found virtual/other Vulkan device: Virt"));
    // The second fallback is passed over without a message, so the log names only the device that
    // is kept.
    EXPECT_FALSE(log.Contains("Cpu"));
    // Without this, the text of the first call would still be there for the next check.
    log.Clear();
    PickPhysicalDeviceIndex({Gpu("llvmpipe", VK_PHYSICAL_DEVICE_TYPE_CPU)});
    EXPECT_TRUE(log.Contains("Found software (CPU) Vulkan device: llvmpipe"));
}

TEST(RhiDeviceSelection, ComputeFamilyMustLackGraphics) {
    // Only the queue flags and a queue count of 1 are given; the remaining fields are zero.
    VkQueueFamilyProperties gfxCompute{VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT, 1};
    VkQueueFamilyProperties computeOnly{VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT, 1};
    VkQueueFamilyProperties transferOnly{VK_QUEUE_TRANSFER_BIT, 1};
    QueueFamilyChoice one = ChooseQueueFamilies({gfxCompute});
    EXPECT_EQ(one.graphics, 0u);
    // 0xFFFFFFFF stands for no such family. This one has compute, but shares it with graphics, so
    // it doesn't count as a separate compute family.
    EXPECT_EQ(one.compute, 0xFFFFFFFFu);
    // The transfer family comes first so that the results must be positions in the list: graphics
    // at 1 and compute at 2.
    QueueFamilyChoice three = ChooseQueueFamilies({transferOnly, gfxCompute, computeOnly});
    EXPECT_EQ(three.graphics, 1u);
    EXPECT_EQ(three.compute, 2u);
    EXPECT_EQ(ChooseQueueFamilies({transferOnly}).graphics, 0xFFFFFFFFu);
}

namespace {

// Shading rate support and the Apple switch are left out on purpose; the tests that need them add
// them. Changing a value here shifts the base for every row of OptionalFeatureRules.
DeviceProbe FullProbe() {
    DeviceProbe p;
    p.features.fillModeNonSolid = VK_TRUE;
    p.features.samplerAnisotropy = VK_TRUE;
    p.features.multiDrawIndirect = VK_TRUE;
    p.features.textureCompressionBC = VK_TRUE;
    p.features12.descriptorIndexing = VK_TRUE;
    p.features12.bufferDeviceAddress = VK_TRUE;
    p.features12.drawIndirectCount = VK_TRUE;
    p.meshShaderFeature = p.taskShaderFeature = true;
    p.accelerationStructureFeature = p.rayTracingPipelineFeature = p.rayQueryFeature = true;
    p.rayTracingProperties.shaderGroupHandleSize = 32;
    // Far above the 4096 slots expected later, so the full probe tests the upper cap.
    p.limits.maxPerStageDescriptorSampledImages = 500000;
    p.limits.maxSamplerAnisotropy = 16.0f;
    p.limits.maxPushConstantsSize = 256;
    p.extensions = {"VK_EXT_mesh_shader", "VK_KHR_acceleration_structure", "VK_KHR_ray_tracing_pipeline",
                    "VK_KHR_deferred_host_operations", "VK_KHR_ray_query"};
    return p;
}

// The name must be in the list, because erasing the end iterator is undefined. Each extension
// dropped by the tests is one that FullProbe adds.
void DropExtension(DeviceProbe& p, const char* ext) {
    p.extensions.erase(std::find(p.extensions.begin(), p.extensions.end(), std::string(ext)));
}

bool Enables(const DeviceCaps& caps, const char* ext) {
    // Kept in a local so that begin and end belong to the same list, not to two separate calls.
    auto list = DeviceExtensionsFor(caps);
    // Compares as std::string, since comparing two char pointers would compare addresses and not
    // text.
    return std::any_of(list.begin(), list.end(), [ext](const char* e) { return std::string(e) == ext; });
}

}  // namespace

TEST(RhiDeviceCaps, FullGpuEnablesMeshAndRayTracing) {
    LogCapture log;
    DeviceCaps caps = ComputeDeviceCaps(FullProbe());
    EXPECT_TRUE(caps.meshShader && caps.taskShader && caps.accelStruct && caps.rayTracing && caps.rayQuery);
    EXPECT_EQ(caps.shaderGroupHandleSize, 32u);
    // The slot count is the smaller of the device limit and 4096: 500000 gives 4096 here, and the
    // limit of 16 in the last test gives 16. The raw limit is still reported unchanged below.
    EXPECT_EQ(caps.bindlessSlots, 4096u);
    EXPECT_EQ(caps.maxPerStageDescriptorSampledImages, 500000u);
    EXPECT_EQ(caps.maxPushConstantsSize, 256u);
    EXPECT_FLOAT_EQ(caps.maxSamplerAnisotropy, 16.0f);
    EXPECT_TRUE(Enables(caps, "VK_EXT_mesh_shader"));
    EXPECT_TRUE(Enables(caps, "VK_KHR_ray_tracing_pipeline"));
    EXPECT_TRUE(Enables(caps, "VK_KHR_ray_query"));
    // The swapchain extension is requested although FullProbe does not list it.
    EXPECT_TRUE(Enables(caps, "VK_KHR_swapchain"));
    // All four core flags are there, so the first device-caps line stays quiet.
    EXPECT_FALSE(log.Contains("missing ones use the fallback paths"));
}

TEST(RhiDeviceCaps, AppleCapsClampsTheMoltenVkSet) {
    LogCapture log;
    DeviceProbe p = FullProbe();
    // The probe still reports every feature, so whatever is off below was turned off by this
    // switch alone.
    p.appleCaps = true;
    DeviceCaps caps = ComputeDeviceCaps(p);
    EXPECT_TRUE(log.Contains("--apple-caps: clamping device caps to the MoltenVK set"));
    // Passes only if all eight are false, but a failure does not say which one was set.
    EXPECT_FALSE(caps.meshShader || caps.taskShader || caps.bufferDeviceAddress || caps.rayTracing ||
                 caps.rayQuery || caps.accelStruct || caps.drawIndirectCount || caps.sparseResidency);
    EXPECT_TRUE(caps.bindless);
    EXPECT_TRUE(caps.samplerAnisotropy);
    // Mesh and ray tracing extensions must go together with their capabilities, which leaves a
    // single entry.
    EXPECT_EQ(DeviceExtensionsFor(caps).size(), 1u);
}

// Each row makes one change to a full probe. Ray queries and ray tracing both need acceleration
// structures, which in turn need buffer device addresses and deferred host operations, but neither
// of the two needs the other. A feature also needs both its feature bit and its extension, and
// task shaders fall with mesh shaders but not the other way round.
TEST(RhiDeviceCaps, OptionalFeatureRules) {
    struct Case {
        const char* label;
        void (*change)(DeviceProbe&);
        // The six flags in each row below follow this order, with rayQuery before rayTracing.
        bool accelStruct, rayQuery, rayTracing, meshShader, taskShader, fragmentShadingRate;
    };
    const Case cases[] = {
        {"no buffer device address", [](DeviceProbe& p) { p.features12.bufferDeviceAddress = VK_FALSE; }, false,
         false, false, true, true, false},
        {"acceleration structures without the pipeline", [](DeviceProbe& p) { p.rayTracingPipelineFeature = false; },
         true, true, false, true, true, false},
        {"ray queries without the pipeline extension",
         [](DeviceProbe& p) { DropExtension(p, "VK_KHR_ray_tracing_pipeline"); }, true, true, false, true, true, false},
        {"ray query feature without the extension", [](DeviceProbe& p) { DropExtension(p, "VK_KHR_ray_query"); }, true,
         false, true, true, true, false},
        {"ray query extension without the feature", [](DeviceProbe& p) { p.rayQueryFeature = false; }, true, false,
         true, true, true, false},
        {"no deferred host operations", [](DeviceProbe& p) { DropExtension(p, "VK_KHR_deferred_host_operations"); },
         false, false, false, true, true, false},
        {"acceleration structure feature off", [](DeviceProbe& p) { p.accelerationStructureFeature = false; },
         false, false, false, true, true, false},
        {"mesh feature without the extension", [](DeviceProbe& p) { DropExtension(p, "VK_EXT_mesh_shader"); }, true, true,
         true, false, false, false},
        {"mesh shaders without task shaders", [](DeviceProbe& p) { p.taskShaderFeature = false; }, true, true, true,
         true, false, false},
        {"shading rate with a 0 x 16 texel", [](DeviceProbe& p) {
             p.extensions.push_back("VK_KHR_fragment_shading_rate");
             p.attachmentFragmentShadingRateFeature = true;
             // Extension and feature bit are both present here, so the zero width alone must
             // switch the shading rate off.
             p.maxShadingRateTexelSize = {0, 16};
         }, true, true, true, true, true, false},
        {"shading rate with a 16 x 16 texel", [](DeviceProbe& p) {
             p.extensions.push_back("VK_KHR_fragment_shading_rate");
             p.attachmentFragmentShadingRateFeature = true;
             p.maxShadingRateTexelSize = {16, 16};
         }, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DeviceProbe p = FullProbe();
        c.change(p);
        DeviceCaps caps = ComputeDeviceCaps(p);
        EXPECT_EQ(caps.accelStruct, c.accelStruct);
        EXPECT_EQ(caps.rayQuery, c.rayQuery);
        EXPECT_EQ(caps.rayTracing, c.rayTracing);
        EXPECT_EQ(caps.meshShader, c.meshShader);
        EXPECT_EQ(caps.taskShader, c.taskShader);
        EXPECT_EQ(caps.fragmentShadingRate, c.fragmentShadingRate);
        // The capability flags and the extension list must agree: using a feature whose extension
        // was not enabled is invalid in Vulkan, and the flags are what the renderer can go by.
        EXPECT_EQ(Enables(caps, "VK_KHR_ray_tracing_pipeline"), c.rayTracing);
        EXPECT_EQ(Enables(caps, "VK_KHR_ray_query"), c.rayQuery);
        // Every enabled ray feature needs its acceleration structures enabled too.
        EXPECT_EQ(Enables(caps, "VK_KHR_acceleration_structure"), c.accelStruct);
        // The acceleration structure extension depends on this one, so the two are enabled as a
        // pair.
        EXPECT_EQ(Enables(caps, "VK_KHR_deferred_host_operations"), c.accelStruct);
        EXPECT_EQ(Enables(caps, "VK_EXT_mesh_shader"), c.meshShader);
        EXPECT_EQ(Enables(caps, "VK_KHR_fragment_shading_rate"), c.fragmentShadingRate);
    }
}

TEST(RhiDeviceCaps, MissingCoreFeaturesAreLoggedOnceAndUseFallbacks) {
    LogCapture log;
    DeviceProbe p;  // a GPU with nothing optional, like a software device without BC
    p.limits.maxPerStageDescriptorSampledImages = 16;
    // The limit says 16 while the feature bit stays off; the result must be 1, which means no
    // anisotropic filtering.
    p.limits.maxSamplerAnisotropy = 16.0f;
    DeviceCaps caps = ComputeDeviceCaps(p);
    // All six flags belong in one line that appears exactly once, so the full text is matched and
    // counted.
    EXPECT_EQ(log.Count("Device caps: fillModeNonSolid=false samplerAnisotropy=false multiDrawIndirect=false BC=false "
                        "ASTC=false ETC2=false (missing ones use the fallback paths)"),
              1u);
    EXPECT_FLOAT_EQ(caps.maxSamplerAnisotropy, 1.0f);
    EXPECT_EQ(caps.bindlessSlots, 16u);
}
