/*
 * Turns plain probe data about GPUs into decisions, without calling Vulkan itself. One function
 * picks a device from the candidates, another picks its queue families, and ComputeDeviceCaps
 * folds limits, features and extension names into one record. DeviceExtensionsFor then reads only
 * that record, so the list follows whatever the record finally says. State passes through
 * arguments and return values alone; the one side effect is logging.
 */
#include "rhi/private/vulkan/vulkan_device_caps.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"

namespace zorv::rhi::vulkan {

// One pass remembers an index per class of device, then the classes are ranked. With eligible
// integrated, discrete, CPU and discrete candidates at 0 to 3, the slots end as discrete 3,
// integrated 0 and fallback 2, so 3 is returned.
int PickPhysicalDeviceIndex(const std::vector<PhysicalDeviceCandidate>& candidates) {
    if (candidates.empty()) {
        core::Log<"Rendering">(core::LogLevel::Error, "No Vulkan-capable GPUs found");
        return -1;
    }
    int discrete = -1, integrated = -1, fallback = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const PhysicalDeviceCandidate& c = candidates[i];
        // Filtered before the type counts, so a discrete GPU below Vulkan 1.3 can't displace a
        // usable integrated one.
        if (!c.hasGraphicsQueue || c.apiVersion < VK_API_VERSION_1_3) continue;
        switch (c.type) {
            case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
                discrete = static_cast<int>(i);
                core::Log<"Rendering">(core::LogLevel::Info, "Found discrete GPU: {}", c.name);
                break;
            case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
                integrated = static_cast<int>(i);
                core::Log<"Rendering">(core::LogLevel::Info, "Found integrated GPU: {}", c.name);
                break;
            default:
                // Unlike the two cases above, the first match is kept and later ones pass
                // unlogged.
                if (fallback >= 0) break;
                fallback = static_cast<int>(i);
                core::Log<"Rendering">(core::LogLevel::Info, "Found {} Vulkan device: {}",
                                       c.type == VK_PHYSICAL_DEVICE_TYPE_CPU ? "software (CPU)" : "virtual/other",
                                       c.name);
                break;
        }
    }
    int chosen = discrete >= 0 ? discrete : integrated;
    if (chosen < 0 && fallback >= 0) {
        chosen = fallback;
        core::Log<"Rendering">(core::LogLevel::Warning,
                               "No hardware GPU with Vulkan 1.3 - using a software / virtual device (expect very low "
                               "frame rates)");
    }
    if (chosen < 0) {
        core::Log<"Rendering">(core::LogLevel::Error, "No suitable GPU found (need Vulkan 1.3)");
        return -1;
    }
    core::Log<"Rendering">(core::LogLevel::Info, "Selected GPU: {}", candidates[chosen].name);
    return chosen;
}

// Keeps the first match for each role; a role without one stays 0xFFFFFFFF, which must be tested
// before use as an index. Families flagged graphics+compute, compute+transfer and compute give
// graphics 0 and compute 1.
QueueFamilyChoice ChooseQueueFamilies(const std::vector<VkQueueFamilyProperties>& families) {
    QueueFamilyChoice choice;
    for (uint32_t i = 0; i < families.size(); ++i) {
        VkQueueFlags flags = families[i].queueFlags;
        if (choice.graphics == 0xFFFFFFFFu && (flags & VK_QUEUE_GRAPHICS_BIT)) choice.graphics = i;
        // Masking with both bits and comparing with compute alone rejects a family that also has
        // graphics; other bits, such as transfer, don't matter.
        if (choice.compute == 0xFFFFFFFFu &&
            (flags & (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT)) == VK_QUEUE_COMPUTE_BIT) {
            choice.compute = i;
        }
    }
    return choice;
}

// The comparison is by content, exact and case-sensitive; name must not be null.
bool HasExtension(const std::vector<std::string>& extensions, const char* name) {
    return std::find(extensions.begin(), extensions.end(), name) != extensions.end();
}

DeviceCaps ComputeDeviceCaps(const DeviceProbe& p) {
    DeviceCaps caps;
    caps.maxPerStageDescriptorSampledImages = p.limits.maxPerStageDescriptorSampledImages;
    // The smaller value wins: a limit of 1000000 gives 4096 slots, a limit of 128 gives 128.
    caps.bindlessSlots = std::min(p.limits.maxPerStageDescriptorSampledImages, kMaxBindlessSlots);
    caps.maxPushConstantsSize = p.limits.maxPushConstantsSize;
    caps.maxImageDimension2D = p.limits.maxImageDimension2D;
    caps.drawIndirectCount = p.features12.drawIndirectCount;
    caps.fillModeNonSolid = p.features.fillModeNonSolid;
    caps.samplerAnisotropy = p.features.samplerAnisotropy;
    // The limit can't be used while the feature is off, so 1.0 (no anisotropy) is stored instead.
    caps.maxSamplerAnisotropy = caps.samplerAnisotropy ? p.limits.maxSamplerAnisotropy : 1.0f;
    caps.multiDrawIndirect = p.features.multiDrawIndirect;
    caps.textureCompressionBC = p.features.textureCompressionBC;
    caps.textureCompressionASTC = p.features.textureCompressionASTC_LDR;
    caps.textureCompressionETC2 = p.features.textureCompressionETC2;
    // ASTC and ETC2 are printed but don't trigger the line: a GPU lacking just those two logs
    // nothing here.
    if (!caps.fillModeNonSolid || !caps.samplerAnisotropy || !caps.multiDrawIndirect || !caps.textureCompressionBC) {
        core::Log<"Rendering">(core::LogLevel::Info,
                               "Device caps: fillModeNonSolid={} samplerAnisotropy={} multiDrawIndirect={} BC={} "
                               "ASTC={} ETC2={} (missing ones use the fallback paths)",
                               caps.fillModeNonSolid, caps.samplerAnisotropy, caps.multiDrawIndirect,
                               caps.textureCompressionBC, caps.textureCompressionASTC, caps.textureCompressionETC2);
    }

    const VkPhysicalDeviceVulkan12Features& f12 = p.features12;
    caps.bindless = f12.descriptorIndexing;
    caps.descriptorBindingPartiallyBound = f12.descriptorBindingPartiallyBound;
    caps.descriptorBindingSampledImageUpdateAfterBind = f12.descriptorBindingSampledImageUpdateAfterBind;
    caps.descriptorBindingStorageBufferUpdateAfterBind = f12.descriptorBindingStorageBufferUpdateAfterBind;
    caps.runtimeDescriptorArray = f12.runtimeDescriptorArray;
    caps.shaderSampledImageArrayNonUniformIndexing = f12.shaderSampledImageArrayNonUniformIndexing;
    caps.shaderStorageBufferArrayNonUniformIndexing = f12.shaderStorageBufferArrayNonUniformIndexing;
    caps.bufferDeviceAddress = f12.bufferDeviceAddress;

    bool meshExt = HasExtension(p.extensions, "VK_EXT_mesh_shader");
    caps.meshShader = meshExt && p.meshShaderFeature;
    caps.taskShader = meshExt && p.taskShaderFeature;
    // bufferDeviceAddress must be set before this line, being one of the conditions. Both ray
    // capabilities below build on accelStruct, so a missing piece here turns off all three.
    caps.accelStruct = HasExtension(p.extensions, "VK_KHR_acceleration_structure") &&
                       HasExtension(p.extensions, "VK_KHR_deferred_host_operations") && caps.bufferDeviceAddress &&
                       p.accelerationStructureFeature;
    caps.rayQuery = caps.accelStruct && HasExtension(p.extensions, "VK_KHR_ray_query") && p.rayQueryFeature;
    caps.rayTracing = caps.accelStruct && HasExtension(p.extensions, "VK_KHR_ray_tracing_pipeline") &&
                      p.rayTracingPipelineFeature;
    if (caps.rayTracing) {
        caps.shaderGroupHandleSize = p.rayTracingProperties.shaderGroupHandleSize;
        caps.shaderGroupBaseAlignment = p.rayTracingProperties.shaderGroupBaseAlignment;
        caps.shaderGroupHandleAlignment = p.rayTracingProperties.shaderGroupHandleAlignment;
        caps.maxRayRecursionDepth = p.rayTracingProperties.maxRayRecursionDepth;
    }
    caps.sparseResidency = p.features.sparseBinding && p.features.sparseResidencyImage2D && p.graphicsFamilySparseBinding;

    // The clamp follows the derivations, so clearing bufferDeviceAddress alone would leave
    // accelStruct and the ray capabilities on; each is cleared by name.
    if (p.appleCaps) {
        core::Log<"Rendering">(core::LogLevel::Info, "--apple-caps: clamping device caps to the MoltenVK set");
        caps.meshShader = false;
        caps.taskShader = false;
        caps.bufferDeviceAddress = false;
        caps.rayTracing = false;
        caps.rayQuery = false;
        caps.accelStruct = false;
        caps.drawIndirectCount = false;
        caps.sparseResidency = false;
    }

    if (HasExtension(p.extensions, "VK_KHR_fragment_shading_rate") && p.attachmentFragmentShadingRateFeature) {
        caps.fragmentShadingRate = true;
        caps.shadingRateTexelWidth = p.maxShadingRateTexelSize.width;
        caps.shadingRateTexelHeight = p.maxShadingRateTexelSize.height;
        // A zero side gives no usable texel size, so a reported 16x0 switches the capability off
        // even with the extension and feature present.
        if (caps.shadingRateTexelWidth == 0 || caps.shadingRateTexelHeight == 0) caps.fragmentShadingRate = false;
    }
    return caps;
}

// ComputeDeviceCaps sets these capabilities only after finding their extensions in the probe, so
// its record asks for no optional extension the GPU lacks. The pointers refer to string literals
// and stay valid after the vector is gone.
std::vector<const char*> DeviceExtensionsFor(const DeviceCaps& caps) {
    std::vector<const char*> out{VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    if (caps.meshShader || caps.taskShader) out.push_back("VK_EXT_mesh_shader");
    if (caps.accelStruct) {
        out.push_back("VK_KHR_deferred_host_operations");
        out.push_back("VK_KHR_acceleration_structure");
    }
    if (caps.rayTracing) out.push_back("VK_KHR_ray_tracing_pipeline");
    if (caps.rayQuery) out.push_back("VK_KHR_ray_query");
    if (caps.fragmentShadingRate) out.push_back("VK_KHR_fragment_shading_rate");
    return out;
}

}  // namespace zorv::rhi::vulkan
