/*
 * Brings up Vulkan in four dependent steps (instance, GPU choice, logical device, frame
 * semaphores), then acts as the factory for the other RHI objects and submits work to the graphics
 * queue. What the GPU offers is gathered into a probe, reduced to the caps record, and only what
 * the caps allow is enabled; loading entry points can still lower the caps afterwards. Handles
 * stay null until their step succeeds, so the destructor can unwind a bring-up that stopped
 * halfway. Staged uploads are kept in a list with their fences and released once the GPU has
 * finished with them.
 */
#include "rhi/private/vulkan/vulkan_device.h"

#include <cstring>
#include <string>


#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_acceleration_structure.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_command_buffer.h"
#include "rhi/private/vulkan/vulkan_debug.h"
#include "rhi/private/vulkan/vulkan_fence.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "rhi/private/vulkan/vulkan_pipeline.h"
#include "rhi/private/vulkan/vulkan_shader_module.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"

namespace zorv::rhi::vulkan {
namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

// Uses Vulkan's two-call pattern: the first call gives the count, the second fills the array. Any
// result other than VK_SUCCESS, VK_INCOMPLETE included, counts as the layer being absent.
bool InstanceLayerAvailable(const char* name) {
    uint32_t count = 0;
    if (vkEnumerateInstanceLayerProperties(&count, nullptr) != VK_SUCCESS) return false;
    std::vector<VkLayerProperties> layers(count);
    if (vkEnumerateInstanceLayerProperties(&count, layers.data()) != VK_SUCCESS) return false;
    for (const auto& l : layers) {
        if (std::strcmp(l.layerName, name) == 0) return true;
    }
    return false;
}

// Offered by the loader and its drivers, or by the given layer.
bool InstanceExtensionAvailable(const char* name, const char* layer) {
    // A null source asks the loader and drivers; a layer name asks that layer alone. Extensions
    // implemented by a layer may show up only in the second query, so both are tried. A failed
    // query moves on to the next source.
    for (const char* source : {static_cast<const char*>(nullptr), layer}) {
        uint32_t count = 0;
        if (vkEnumerateInstanceExtensionProperties(source, &count, nullptr) != VK_SUCCESS) continue;
        std::vector<VkExtensionProperties> props(count);
        if (vkEnumerateInstanceExtensionProperties(source, &count, props.data()) != VK_SUCCESS) continue;
        for (const auto& p : props) {
            if (std::strcmp(p.extensionName, name) == 0) return true;
        }
        // Without a layer the second entry is null as well and would only repeat the first query.
        if (!layer) break;
    }
    return false;
}

// Builds the object, runs its creation routine and hands it out, or nothing.
template <typename Interface, typename T, typename... Args>
std::unique_ptr<Interface> MakeCreated(Args&&... args) {
    auto object = std::make_unique<T>();
    // On failure the half-built object is destroyed here, so the destructor of T must cope with a
    // Create that stopped partway.
    if (!object->Create(std::forward<Args>(args)...)) return nullptr;
    return object;
}

}  // namespace

// Initialises with the default settings: no validation, no window extensions and no Apple
// clamping. Code that needs other settings has to construct a VulkanDevice itself and set the
// fields before Initialize.
std::unique_ptr<IRHIDevice> CreateVulkanDevice() {
    auto device = std::make_unique<VulkanDevice>();
    if (!device->Initialize()) return nullptr;
    return device;
}

// Tears down in reverse order of creation, skipping whatever was never made. Vulkan requires
// objects created from the device to be gone before vkDestroyDevice, so buffers, pipelines and the
// like must be released before this object is.
VulkanDevice::~VulkanDevice() {
    if (device != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(device);
        // Must come before vkDestroyDevice, because the upload fences, pools, buffers and memory
        // belong to the device.
        RetirePendingUploads(true);
        for (uint32_t i = 0; i < kSyncSlotCount; ++i) {
            if (imageAvailableSemaphores[i]) vkDestroySemaphore(device, imageAvailableSemaphores[i], nullptr);
            if (renderFinishedSemaphores[i]) vkDestroySemaphore(device, renderFinishedSemaphores[i], nullptr);
        }
        vkDestroyDevice(device, nullptr);
        device = VK_NULL_HANDLE;
    }
    if (debugMessenger != VK_NULL_HANDLE) {
        // The messenger belongs to the instance, and its destroy function is looked up through it,
        // so this has to precede vkDestroyInstance.
        DestroyDebugMessenger(instance, debugMessenger);
        debugMessenger = VK_NULL_HANDLE;
    }
    if (instance != VK_NULL_HANDLE) {
        vkDestroyInstance(instance, nullptr);
        instance = VK_NULL_HANDLE;
    }
}

// Each step uses handles stored by the one before, and the chain stops at the first failure,
// leaving cleanup to the destructor. Call it once per object: a second run would overwrite live
// handles without releasing them.
bool VulkanDevice::Initialize() {
    if (!CreateInstance() || !PickPhysicalDevice() || !CreateLogicalDevice() || !CreateSyncObjects()) return false;
    core::Log<"Rendering">(core::LogLevel::Info, "Vulkan device initialized successfully");
    return true;
}

// Starts from the window's extensions and adds validation parts only when they are available. A
// missing layer or debug extension therefore does not stop the instance from being created, but a
// missing window extension does.
bool VulkanDevice::CreateInstance() {
    std::vector<const char*> extensions = windowInstanceExtensions;
    std::vector<const char*> layers;
    bool syncValidation = false;
    if (enableValidation) {
        const bool haveLayer = InstanceLayerAvailable(kValidationLayer);
        if (haveLayer) layers.push_back(kValidationLayer);
        // Debug utils can come from the loader or from the layer, so the layer is searched only
        // when it is going to be enabled.
        if (InstanceExtensionAvailable(VK_EXT_DEBUG_UTILS_EXTENSION_NAME, haveLayer ? kValidationLayer : nullptr)) {
            extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        }
        if (enableSynchronizationValidation) {
            // The layer is what carries out these checks, so without it the request is dropped
            // with a warning and start-up goes on.
            syncValidation = haveLayer && InstanceExtensionAvailable(VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME,
                                                                     kValidationLayer);
            if (syncValidation) {
                extensions.push_back(VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME);
            } else {
                core::Log<"Rendering">(core::LogLevel::Warning,
                                       "Synchronization validation requested but the validation layer does not offer it");
            }
        }
    }
    // Both the feature value and the structure pointing at it sit at function scope, since
    // vkCreateInstance reads them through pNext. They are filled in regardless but chained only
    // when syncValidation is true.
    const VkValidationFeatureEnableEXT syncFeature = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT;
    VkValidationFeaturesEXT features{VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT};
    features.enabledValidationFeatureCount = 1;
    features.pEnabledValidationFeatures = &syncFeature;

    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "ZorvEngine";
    app.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    app.pEngineName = "Quarnel";
    app.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    // The highest Vulkan version the engine may use. The 1.3 features enabled on the logical
    // device depend on it.
    app.apiVersion = VK_API_VERSION_1_3;

    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    info.enabledLayerCount = static_cast<uint32_t>(layers.size());
    info.ppEnabledLayerNames = layers.data();
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    if (syncValidation) info.pNext = &features;
    VkResult result = vkCreateInstance(&info, nullptr, &instance);
    if (result != VK_SUCCESS) {
        // Reset so that the destructor does not try to destroy an instance that was never created.
        instance = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create Vulkan instance ({})",
                               static_cast<int>(result));
        return false;
    }
    if (enableValidation) {
        // A messenger is optional: if it cannot be made, for example because debug utils was not
        // enabled, the device runs on without one.
        if (CreateDebugMessenger(instance, &debugMessenger) != VK_SUCCESS) debugMessenger = VK_NULL_HANDLE;
    }
    return true;
}

// Describes each GPU as a candidate, in enumeration order, and leaves the choice to
// PickPhysicalDeviceIndex. With no GPU the candidate list is empty.
bool VulkanDevice::PickPhysicalDevice() {
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    if (count > 0) vkEnumeratePhysicalDevices(instance, &count, devices.data());
    // The second call may write fewer handles than the first one counted, so the list is cut to
    // what was really filled.
    devices.resize(count);

    std::vector<PhysicalDeviceCandidate> candidates;
    for (VkPhysicalDevice pd : devices) {
        VkPhysicalDeviceProperties props{};
        vkGetPhysicalDeviceProperties(pd, &props);
        uint32_t familyCount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(pd, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vkGetPhysicalDeviceQueueFamilyProperties(pd, &familyCount, families.data());
        PhysicalDeviceCandidate c;
        c.name = props.deviceName;
        c.type = props.deviceType;
        c.apiVersion = props.apiVersion;
        // 0xFFFFFFFF is the marker for "no such family", here and for the compute family.
        c.hasGraphicsQueue = ChooseQueueFamilies(families).graphics != 0xFFFFFFFFu;
        candidates.push_back(std::move(c));
    }
    int chosen = PickPhysicalDeviceIndex(candidates);
    if (chosen < 0) return false;
    // The index fits both lists because the loop adds exactly one candidate per device, in the
    // same order. Skipping a device in that loop would break this match.
    physicalDevice = devices[chosen];
    physicalDeviceName = candidates[chosen].name;
    return true;
}

// Works in three stages: query the GPU into a probe, let ComputeDeviceCaps reduce it to caps, then
// build the enabled features and extensions from the result. A new optional feature usually needs
// a line in each stage.
bool VulkanDevice::CreateLogicalDevice() {
    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, families.data());
    QueueFamilyChoice queues = ChooseQueueFamilies(families);
    if (queues.graphics == 0xFFFFFFFFu) {
        core::Log<"Rendering">(core::LogLevel::Error, "No graphics queue family found");
        return false;
    }
    graphicsQueueFamily = queues.graphics;
    computeQueueFamily = queues.compute;

    // Each queue entry keeps a pointer to this value, so it must stay alive until vkCreateDevice
    // returns.
    const float priority = 1.0f;
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    // Makes one entry with one queue per family. With graphics 0 and compute 2 there are two
    // entries; with compute 0xFFFFFFFF there is one. Vulkan does not accept two plain entries for
    // the same family, so a compute family must differ from the graphics one.
    for (uint32_t family : {graphicsQueueFamily, computeQueueFamily}) {
        if (family == 0xFFFFFFFFu) continue;
        VkDeviceQueueCreateInfo q{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
        q.queueFamilyIndex = family;
        q.queueCount = 1;
        q.pQueuePriorities = &priority;
        queueInfos.push_back(q);
    }

    // Collects the raw facts about the GPU; nothing is enabled from it until the caps have been
    // computed.
    DeviceProbe probe;
    uint32_t extCount = 0;
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extCount, nullptr);
    std::vector<VkExtensionProperties> extProps(extCount);
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extCount, extProps.data());
    for (uint32_t i = 0; i < extCount; ++i) probe.extensions.emplace_back(extProps[i].extensionName);
    const bool hasMesh = HasExtension(probe.extensions, "VK_EXT_mesh_shader");
    const bool hasAccel = HasExtension(probe.extensions, "VK_KHR_acceleration_structure");
    const bool hasRtPipeline = HasExtension(probe.extensions, "VK_KHR_ray_tracing_pipeline");
    const bool hasRayQuery = HasExtension(probe.extensions, "VK_KHR_ray_query");
    const bool hasFsr = HasExtension(probe.extensions, "VK_KHR_fragment_shading_rate");

    // Extension structures are chained only for extensions the GPU has, so
    // the query itself stays valid usage.
    VkPhysicalDeviceVulkan13Features supported13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR supportedRt{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR};
    VkPhysicalDeviceAccelerationStructureFeaturesKHR supportedAccel{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR};
    VkPhysicalDeviceRayQueryFeaturesKHR supportedRayQuery{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_QUERY_FEATURES_KHR};
    VkPhysicalDeviceMeshShaderFeaturesEXT supportedMesh{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MESH_SHADER_FEATURES_EXT};
    VkPhysicalDeviceFeatures2 supported{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    // The query chain runs from supported to features12 to supported13 and then to the optional
    // structures, all filled by a single call.
    supported.pNext = &probe.features12;
    probe.features12.pNext = &supported13;
    // Points at the pNext slot where the next structure goes. With only acceleration structures
    // and mesh shaders present, supported13.pNext becomes supportedAccel and supportedAccel.pNext
    // becomes supportedMesh. Each branch must move the tail on, or the next one would overwrite
    // its link.
    void** tail = &supported13.pNext;
    if (hasRtPipeline) {
        *tail = &supportedRt;
        tail = &supportedRt.pNext;
    }
    if (hasAccel) {
        *tail = &supportedAccel;
        tail = &supportedAccel.pNext;
    }
    if (hasRayQuery) {
        *tail = &supportedRayQuery;
        tail = &supportedRayQuery.pNext;
    }
    if (hasMesh) {
        *tail = &supportedMesh;
        tail = &supportedMesh.pNext;
    }
    vkGetPhysicalDeviceFeatures2(physicalDevice, &supported);
    // Cuts the link to the local structures so that the probe carries no chain into
    // ComputeDeviceCaps.
    probe.features12.pNext = nullptr;
    probe.features = supported.features;
    // A structure that was not chained is still zero from its initialiser, so its features read as
    // unsupported without a separate extension check.
    probe.meshShaderFeature = supportedMesh.meshShader;
    probe.taskShaderFeature = supportedMesh.taskShader;
    probe.accelerationStructureFeature = supportedAccel.accelerationStructure;
    probe.rayTracingPipelineFeature = supportedRt.rayTracingPipeline;
    probe.rayQueryFeature = supportedRayQuery.rayQuery;

    VkPhysicalDeviceProperties props{};
    vkGetPhysicalDeviceProperties(physicalDevice, &props);
    probe.limits = props.limits;
    // The ray tracing properties structure may be chained only when the GPU has the extension;
    // otherwise the probe keeps its defaults.
    if (hasRtPipeline) {
        VkPhysicalDeviceProperties2 props2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        props2.pNext = &probe.rayTracingProperties;
        vkGetPhysicalDeviceProperties2(physicalDevice, &props2);
        probe.rayTracingProperties.pNext = nullptr;
    }
    // Sparse binding needs a queue that can perform it as well as the device feature, so the flag
    // of the chosen graphics family is recorded too.
    probe.graphicsFamilySparseBinding = (families[graphicsQueueFamily].queueFlags & VK_QUEUE_SPARSE_BINDING_BIT) != 0;
    probe.appleCaps = appleCaps;

    VkPhysicalDeviceFragmentShadingRateFeaturesKHR supportedFsr{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADING_RATE_FEATURES_KHR};
    // Shading rate is queried on its own, apart from the chain above. Without the extension, its
    // probe fields keep their defaults.
    if (hasFsr) {
        VkPhysicalDeviceFeatures2 f{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
        f.pNext = &supportedFsr;
        vkGetPhysicalDeviceFeatures2(physicalDevice, &f);
        supportedFsr.pNext = nullptr;
        probe.attachmentFragmentShadingRateFeature = supportedFsr.attachmentFragmentShadingRate;
        VkPhysicalDeviceFragmentShadingRatePropertiesKHR fsrProps{
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADING_RATE_PROPERTIES_KHR};
        VkPhysicalDeviceProperties2 p2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        p2.pNext = &fsrProps;
        vkGetPhysicalDeviceProperties2(physicalDevice, &p2);
        probe.maxShadingRateTexelSize = fsrProps.maxFragmentShadingRateAttachmentTexelSize;
    }

    // From here on the caps decide what is optional, so a capability that was turned down in them
    // is not enabled even if the GPU has it.
    caps = ComputeDeviceCaps(probe);

    // What is enabled.
    VkPhysicalDeviceFeatures2 enabled{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    // This local shares its name with the core namespace. Lookup before "::" ignores variables, so
    // core::Log below still finds the namespace.
    VkPhysicalDeviceFeatures& core = enabled.features;
    const VkPhysicalDeviceFeatures& have = probe.features;
    core.fillModeNonSolid = caps.fillModeNonSolid;
    core.samplerAnisotropy = caps.samplerAnisotropy;
    core.textureCompressionBC = caps.textureCompressionBC;
    core.textureCompressionASTC_LDR = caps.textureCompressionASTC;
    core.textureCompressionETC2 = caps.textureCompressionETC2;
    // This group is copied straight from the GPU's answer and is not taken from the caps.
    core.geometryShader = have.geometryShader;
    core.multiDrawIndirect = have.multiDrawIndirect;
    core.drawIndirectFirstInstance = have.drawIndirectFirstInstance;
    core.shaderInt64 = have.shaderInt64;
    core.imageCubeArray = have.imageCubeArray;
    // Sparse images need both the binding and the 2D residency feature, so one cap switches the
    // two together.
    core.sparseBinding = caps.sparseResidency;
    core.sparseResidencyImage2D = caps.sparseResidency;

    VkPhysicalDeviceVulkan12Features enabled12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    // The descriptor features are set one by one from their own caps, as descriptorIndexing alone
    // does not turn the others on. Vulkan forbids chaining the older per-feature structures for
    // these alongside the 1.2 structure, so additions belong here.
    enabled12.descriptorIndexing = caps.bindless;
    enabled12.descriptorBindingPartiallyBound = caps.descriptorBindingPartiallyBound;
    enabled12.descriptorBindingSampledImageUpdateAfterBind = caps.descriptorBindingSampledImageUpdateAfterBind;
    enabled12.descriptorBindingStorageBufferUpdateAfterBind = caps.descriptorBindingStorageBufferUpdateAfterBind;
    enabled12.runtimeDescriptorArray = caps.runtimeDescriptorArray;
    enabled12.shaderSampledImageArrayNonUniformIndexing = caps.shaderSampledImageArrayNonUniformIndexing;
    enabled12.shaderStorageBufferArrayNonUniformIndexing = caps.shaderStorageBufferArrayNonUniformIndexing;
    enabled12.bufferDeviceAddress = caps.bufferDeviceAddress;
    enabled12.drawIndirectCount = caps.drawIndirectCount;
    enabled.pNext = &enabled12;

    VkPhysicalDeviceVulkan13Features enabled13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    // Vulkan 1.3 obliges implementations to support both of these, so they are requested without
    // looking at supported13.
    enabled13.dynamicRendering = VK_TRUE;
    enabled13.synchronization2 = VK_TRUE;
    enabled13.shaderDemoteToHelperInvocation = supported13.shaderDemoteToHelperInvocation;
    // glslc's Vulkan 1.3 target writes compute workgroup sizes as LocalSizeId,
    // which needs maintenance4; every 1.3 device has it.
    enabled13.maintenance4 = supported13.maintenance4;
    enabled12.pNext = &enabled13;

    VkPhysicalDeviceMeshShaderFeaturesEXT enabledMesh{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MESH_SHADER_FEATURES_EXT};
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR enabledRt{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR};
    VkPhysicalDeviceAccelerationStructureFeaturesKHR enabledAccel{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR};
    VkPhysicalDeviceRayQueryFeaturesKHR enabledRayQuery{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_QUERY_FEATURES_KHR};
    VkPhysicalDeviceFragmentShadingRateFeaturesKHR enabledFsr{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADING_RATE_FEATURES_KHR};
    // The same tail technique as in the query, now extending the enable chain. The optional
    // structures are declared outside the branches because vkCreateDevice reads them later.
    tail = &enabled13.pNext;
    // Mesh and task shaders share one structure, so either cap is enough to chain it, and each
    // flag keeps its own value.
    if (caps.meshShader || caps.taskShader) {
        enabledMesh.meshShader = caps.meshShader;
        enabledMesh.taskShader = caps.taskShader;
        *tail = &enabledMesh;
        tail = &enabledMesh.pNext;
    }
    // A structure is chained only when its cap is set, because Vulkan expects a feature structure
    // to come with its extension enabled.
    if (caps.accelStruct) {
        enabledAccel.accelerationStructure = VK_TRUE;
        *tail = &enabledAccel;
        tail = &enabledAccel.pNext;
    }
    if (caps.rayTracing) {
        enabledRt.rayTracingPipeline = VK_TRUE;
        *tail = &enabledRt;
        tail = &enabledRt.pNext;
    }
    if (caps.rayQuery) {
        enabledRayQuery.rayQuery = VK_TRUE;
        *tail = &enabledRayQuery;
        tail = &enabledRayQuery.pNext;
    }
    if (caps.fragmentShadingRate) {
        enabledFsr.attachmentFragmentShadingRate = VK_TRUE;
        *tail = &enabledFsr;
        tail = &enabledFsr.pNext;
    }

    // Derived from the same caps as the feature chain, which keeps extensions and features in
    // step. Change a cap before this point and both follow; change it between the two and they may
    // disagree.
    std::vector<const char*> deviceExtensions = DeviceExtensionsFor(caps);
    VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    // With VkPhysicalDeviceFeatures2 in the chain, pEnabledFeatures has to stay null, as the core
    // features already travel in it.
    info.pNext = &enabled;
    info.queueCreateInfoCount = static_cast<uint32_t>(queueInfos.size());
    info.pQueueCreateInfos = queueInfos.data();
    info.enabledExtensionCount = static_cast<uint32_t>(deviceExtensions.size());
    info.ppEnabledExtensionNames = deviceExtensions.data();
    VkResult result = vkCreateDevice(physicalDevice, &info, nullptr, &device);
    if (result != VK_SUCCESS) {
        // The destructor treats a null device as "nothing to release" at this level.
        device = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create Vulkan logical device ({})",
                               static_cast<int>(result));
        return false;
    }
    core::Log<"Rendering">(core::LogLevel::Info,
                           "Device caps: bindless={} meshShader={} bufferDeviceAddress={} drawIndirectCount={} "
                           "bindlessSlots={} rayTracing={} accelStruct={}",
                           caps.bindless, caps.meshShader, caps.bufferDeviceAddress, caps.drawIndirectCount,
                           caps.bindlessSlots, caps.rayTracing, caps.accelStruct);

    // One queue was requested per family, so index 0 is the only valid one.
    vkGetDeviceQueue(device, graphicsQueueFamily, 0, &graphicsQueue);
    // Presentation uses the graphics queue itself, so presenting and submitting share one VkQueue.
    presentQueue = graphicsQueue;
    if (computeQueueFamily != 0xFFFFFFFFu) {
        vkGetDeviceQueue(device, computeQueueFamily, 0, &computeQueue);
        // Set here and not with the other caps because it depends on the queue that was actually
        // obtained.
        caps.asyncCompute = computeQueue != VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Info, "Async-compute queue available (family {})", computeQueueFamily);
    } else {
        core::Log<"Rendering">(core::LogLevel::Info,
                               "No dedicated async-compute queue; compute falls back to the graphics queue");
    }
    core::Log<"Rendering">(core::LogLevel::Info, "Attachment-based VRS (fragment shading rate): {}",
                           caps.fragmentShadingRate ? "supported" : "unsupported");
    // Runs last because it needs the live device and the computed caps. It may switch some off, so
    // the caps logged above can be higher than the final ones.
    LoadExtensionEntryPoints();
    return true;
}

// Fetches the extension functions into members and lowers a cap when its functions are missing, so
// that code checking the cap does not call a null pointer. Pointers whose cap is off are not
// loaded.
void VulkanDevice::LoadExtensionEntryPoints() {
    if (caps.meshShader) {
        vkCmdDrawMeshTasksEXT =
            reinterpret_cast<PFN_vkCmdDrawMeshTasksEXT>(vkGetDeviceProcAddr(device, "vkCmdDrawMeshTasksEXT"));
        if (!vkCmdDrawMeshTasksEXT) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "vkCmdDrawMeshTasksEXT unavailable despite meshShader cap; disabling.");
            caps.meshShader = false;
            // Task shaders are launched by the same draw call, so they cannot be used without it
            // either.
            caps.taskShader = false;
        }
    }
    // Casts the looked-up address to the type of the member passed in and reports whether it was
    // found. The reference has to be stripped because decltype(fn) names a reference type.
    auto load = [this](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(vkGetDeviceProcAddr(device, name));
        return fn != nullptr;
    };
    if (caps.accelStruct) {
        bool all = true;
        // The compound assignment does not short-circuit, so the remaining functions are still
        // looked up after one is missing.
        all &= load(vkGetAccelerationStructureBuildSizesKHR, "vkGetAccelerationStructureBuildSizesKHR");
        all &= load(vkCreateAccelerationStructureKHR, "vkCreateAccelerationStructureKHR");
        all &= load(vkDestroyAccelerationStructureKHR, "vkDestroyAccelerationStructureKHR");
        all &= load(vkCmdBuildAccelerationStructuresKHR, "vkCmdBuildAccelerationStructuresKHR");
        all &= load(vkGetAccelerationStructureDeviceAddressKHR, "vkGetAccelerationStructureDeviceAddressKHR");
        if (!all) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "Acceleration-structure entry points missing despite the cap; disabling.");
            // Ray queries and ray tracing pipelines both trace against acceleration structures, so
            // they go as well. Clearing rayTracing here also makes the next block skip its
            // lookups.
            caps.accelStruct = false;
            caps.rayQuery = false;
            caps.rayTracing = false;
        }
    }
    if (caps.rayTracing) {
        bool all = true;
        all &= load(vkCreateRayTracingPipelinesKHR, "vkCreateRayTracingPipelinesKHR");
        all &= load(vkGetRayTracingShaderGroupHandlesKHR, "vkGetRayTracingShaderGroupHandlesKHR");
        all &= load(vkCmdTraceRaysKHR, "vkCmdTraceRaysKHR");
        if (!all) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "RT entry points missing despite rayTracingPipeline cap; disabling.");
            // Only the pipelines are lost; acceleration structures and ray queries do not use
            // these functions and stay available.
            caps.rayTracing = false;
        }
    }
}

bool VulkanDevice::CreateSyncObjects() {
    // A slot without its semaphores cannot pace a frame, so any failure fails
    // the device rather than leaving null handles for the frame to trip on.
    bool ok = true;
    VkSemaphoreCreateInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    // The loop carries on after a failure and leaves the release of the semaphores that were made
    // to the destructor.
    for (uint32_t i = 0; i < kSyncSlotCount; ++i) {
        if (!ZORV_VK_CHECK(vkCreateSemaphore(device, &info, nullptr, &imageAvailableSemaphores[i]))) {
            // Null marks the slot as empty, so the destructor skips it.
            imageAvailableSemaphores[i] = VK_NULL_HANDLE;
            ok = false;
        }
        if (!ZORV_VK_CHECK(vkCreateSemaphore(device, &info, nullptr, &renderFinishedSemaphores[i]))) {
            renderFinishedSemaphores[i] = VK_NULL_HANDLE;
            ok = false;
        }
    }
    if (!ok) core::Log<"Rendering">(core::LogLevel::Error, "Failed to create the frame semaphores");
    return ok;
}

std::unique_ptr<IRHISwapchain> VulkanDevice::CreateSwapchain(const WindowSurface& window, uint32_t width,
                                                            uint32_t height) {
    // The new object is built against this device, so it has to be destroyed before the device is.
    // The same goes for the other factory methods below.
    return MakeCreated<IRHISwapchain, VulkanSwapchain>(this, window, width, height);
}

std::unique_ptr<IRHIBuffer> VulkanDevice::CreateBuffer(uint32_t usage, uint64_t size, const void* initialData) {
    return MakeCreated<IRHIBuffer, VulkanBuffer>(this, usage, size, initialData);
}

std::unique_ptr<IRHIShaderModule> VulkanDevice::CreateShaderModule(uint32_t stage, const uint32_t* code,
                                                                   uint64_t codeSizeBytes) {
    return MakeCreated<IRHIShaderModule, VulkanShaderModule>(this, stage, code, codeSizeBytes);
}

std::unique_ptr<IRHIPipeline> VulkanDevice::CreateGraphicsPipeline(const GraphicsPipelineDesc& desc) {
    return MakeCreated<IRHIPipeline, VulkanGraphicsPipeline>(this, desc);
}

std::unique_ptr<IRHIPipeline> VulkanDevice::CreateComputePipeline(const ComputePipelineDesc& desc) {
    // A description without a shader gives an empty result before any pipeline object is made.
    if (!desc.shader) return nullptr;
    auto pipeline = std::make_unique<VulkanComputePipeline>();
    if (!pipeline->Initialize(this, desc.shader, desc.setLayouts)) return nullptr;
    return pipeline;
}

std::unique_ptr<IRHIAccelerationStructure> VulkanDevice::CreateBottomLevelAccelerationStructure(
    const std::vector<AccelerationStructureGeometry>& geometries, AccelerationStructureFailure* failure) {
    // Acceleration structures have separate creation routines for the two levels, so MakeCreated,
    // which calls Create, does not fit. The failure pointer is passed on as given, and the
    // interface lets callers leave it null.
    auto as = std::make_unique<VulkanAccelerationStructure>();
    if (!as->CreateBottomLevel(this, geometries, failure)) return nullptr;
    return as;
}

std::unique_ptr<IRHIAccelerationStructure> VulkanDevice::CreateEmptyTopLevelAccelerationStructure(
    uint32_t maxInstances, AccelerationStructureFailure* failure) {
    auto as = std::make_unique<VulkanAccelerationStructure>();
    if (!as->CreateEmptyTopLevel(this, maxInstances, failure)) return nullptr;
    return as;
}

std::unique_ptr<IRHICommandBuffer> VulkanDevice::CreateCommandBuffer() {
    return MakeCreated<IRHICommandBuffer, VulkanCommandBuffer>(this);
}

std::unique_ptr<IRHIFence> VulkanDevice::CreateFence(bool signaled) {
    return MakeCreated<IRHIFence, VulkanFence>(this, signaled);
}

void VulkanDevice::WaitIdle() {
    if (device != VK_NULL_HANDLE) vkDeviceWaitIdle(device);
}

// Hands the work to the graphics queue and returns without waiting; completion is seen through the
// fence. No semaphores are attached, so this call does not order itself against swap-chain images.
// Vulkan wants access to a queue serialised, and no lock is taken here, so callers must not submit
// from several threads at once.
void VulkanDevice::Submit(IRHICommandBuffer* commandBuffer, IRHIFence* fence) {
    // The casts are unchecked, so both arguments must come from this Vulkan backend.
    VkCommandBuffer cmd = commandBuffer ? static_cast<VulkanCommandBuffer*>(commandBuffer)->commandBuffer : nullptr;
    VkFence vkFence = fence ? static_cast<VulkanFence*>(fence)->fence : VK_NULL_HANDLE;
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    // Without a command buffer the batch is empty but still submitted, so a fence passed along is
    // signalled once earlier work on the queue is done.
    submit.commandBufferCount = cmd ? 1 : 0;
    submit.pCommandBuffers = cmd ? &cmd : nullptr;
    ZORV_VK_CHECK(vkQueueSubmit(graphicsQueue, 1, &submit, vkFence));
}

// Takes over the handles in the upload; the caller must not destroy them afterwards. Finished
// uploads are swept first, without blocking, so the list stays short when uploads keep coming.
void VulkanDevice::QueuePendingUpload(const PendingUpload& upload) {
    RetirePendingUploads(false);
    pendingUploads.push_back(upload);
}

// Call only once the GPU is finished with the upload, since its commands may still read the
// staging buffer. Handles left null are skipped, and destroying the pool also frees the command
// buffers allocated from it.
void VulkanDevice::DestroyPendingUpload(const PendingUpload& upload) {
    if (upload.fence) vkDestroyFence(device, upload.fence, nullptr);
    if (upload.stagingBuffer) vkDestroyBuffer(device, upload.stagingBuffer, nullptr);
    if (upload.stagingMemory) TrackedFreeMemory(device, upload.stagingMemory, nullptr);
    if (upload.pool) vkDestroyCommandPool(device, upload.pool, nullptr);
}

// With waitAll it blocks on each fence in turn and empties the list; otherwise it only polls and
// keeps what is still running. Both ways use the fence, so a queued upload must carry a valid one.
void VulkanDevice::RetirePendingUploads(bool waitAll) {
    // Compacts the list in place and keeps its order. With the states done, running, done, the
    // second entry moves to index 0, the other two are destroyed, and the erase drops everything
    // from index 1 on.
    auto keep = pendingUploads.begin();
    for (auto it = pendingUploads.begin(); it != pendingUploads.end(); ++it) {
        bool done;
        if (waitAll) {
            vkWaitForFences(device, 1, &it->fence, VK_TRUE, UINT64_MAX);
            done = true;
        } else {
            done = vkGetFenceStatus(device, it->fence) == VK_SUCCESS;
        }
        if (done) {
            DestroyPendingUpload(*it);
        } else {
            *keep++ = *it;
        }
    }
    pendingUploads.erase(keep, pendingUploads.end());
}

// Creates a throwaway pool for each call, so it shares no command pool with other code. It stalls
// the caller until the graphics queue is empty, which makes it suited to set-up work and not to
// per-frame use.
bool VulkanDevice::ExecuteImmediate(const std::function<void(VkCommandBuffer)>& record) {
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = graphicsQueueFamily;
    VkCommandPool pool = VK_NULL_HANDLE;
    if (vkCreateCommandPool(device, &poolInfo, nullptr, &pool) != VK_SUCCESS) return false;

    VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    alloc.commandPool = pool;
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    if (vkAllocateCommandBuffers(device, &alloc, &cmd) != VK_SUCCESS) {
        vkDestroyCommandPool(device, pool, nullptr);
        return false;
    }
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    bool ok = vkBeginCommandBuffer(cmd, &begin) == VK_SUCCESS;
    if (ok) {
        // An empty callable is allowed and leads to an empty command buffer being submitted. If
        // beginning the buffer failed, the callable is not run at all.
        if (record) record(cmd);
        ok = vkEndCommandBuffer(cmd) == VK_SUCCESS;
    }
    if (ok) {
        VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cmd;
        // Waiting for the whole queue replaces a fence, so this also waits for earlier work
        // submitted there. The wait is skipped when the submit fails.
        ok = vkQueueSubmit(graphicsQueue, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS &&
             vkQueueWaitIdle(graphicsQueue) == VK_SUCCESS;
    }
    // Frees the command buffer together with its pool, which is why the wait has to come first.
    vkDestroyCommandPool(device, pool, nullptr);
    return ok;
}

}  // namespace zorv::rhi::vulkan
