// Descriptor infrastructure: the shared set layouts, the main pool with its
// overflow pools, the per-frame scene buffers and their sets, and the writes
// that publish a feature's images into the sets that read them.

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/CullPass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

using core::LogLevel;
using detail::LayoutBinding;

namespace {

// Applies to the main pool and to each overflow pool, since both are created with maxSetsPerPool.
// It caps sets, while poolShape caps descriptors by type, so a pool can run out of either one
// first.
constexpr uint32_t kMaxSetsPerPool = 321;
constexpr VkShaderStageFlags kVF = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
constexpr VkShaderStageFlags kF = VK_SHADER_STAGE_FRAGMENT_BIT;
constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;

// Per-frame buffer sizes (bytes).
constexpr uint64_t kSceneUboBytes = sizeof(SceneUBO);
// These sizes serve twice in CreateSceneBuffers: as the size of the buffer and as the range
// written into its descriptor. Changing a constant keeps both in step; hard-coding a size in one
// place would not.
constexpr uint64_t kPointLightBytes = kMaxPointLights * sizeof(PointLightData);
constexpr uint64_t kSpotLightBytes = kMaxSpotLights * sizeof(SpotLightData);
constexpr uint64_t kAreaLightBytes = kMaxAreaLights * sizeof(AreaLightData);
constexpr uint64_t kClusterRangeBytes = 3456 * 8;
// The cast widens the count before the multiplication, so the product is computed in 64 bits and
// can't wrap at 32.
constexpr uint64_t kLightIndexBytes = uint64_t(kClusterLightIndices) * 4;
constexpr uint64_t kClusterActiveBytes = 108 * 4;
// 256 matrices of 64 bytes, 16384 bytes in all. CreateSceneBuffers fills the buffer from a vector
// of 256 identity matrices, so the two counts must change together or the upload would read past
// the vector.
constexpr uint64_t kBoneBytes = 256 * 64;
constexpr uint64_t kInstanceBytes = kInitialInstanceCapacity * sizeof(InstanceData);
constexpr uint64_t kIndirectBytes = kMeshSlotCount * sizeof(DrawIndexedIndirectCommand);
constexpr uint64_t kCullInstanceBytes = kInitialInstanceCapacity * sizeof(Candidate);

// Only these two results can be cured by allocating from another pool. Other errors, such as
// running out of device memory, go straight back to the caller.
bool IsExhaustion(VkResult r) { return r == VK_ERROR_OUT_OF_POOL_MEMORY || r == VK_ERROR_FRAGMENTED_POOL; }

}  // namespace

// Must run before CreateSceneBuffers, which allocates from the pool and layouts made here, and
// needs composite to exist already. A false return does not undo what was created; the handles
// stay in their members for DestroyDescriptorInfrastructure.
bool RendererCore::CreateDescriptorInfrastructure() {
    textureSetLayout = detail::CreateSetLayout(vk, {{0, kSampler, kF}});
    // Binding numbers and types here must match the WriteBuffers call in CreateSceneBuffers.
    // Binding 2, the bone buffer, is visible to the vertex stage only, so a fragment shader that
    // reads it needs its stage flag added here.
    sceneSetLayout = detail::CreateSetLayout(vk, {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kVF},
                                                  {1, kStorage, kVF},
                                                  {2, kStorage, VK_SHADER_STAGE_VERTEX_BIT},
                                                  {3, kStorage, kVF},
                                                  {4, kStorage, kF},
                                                  {5, kStorage, kF},
                                                  {6, kStorage, kF},
                                                  {7, kStorage, kF},
                                                  {8, kStorage, kF}});

    // The composite parameters live in per-frame uniform blocks (they exceed
    // the device's push-constant range), so the pool holds two more of them;
    // acceleration-structure descriptors only exist with the extension.
    poolShape.clear();
    // The shape is kept as a member because AllocateDescriptorSet builds overflow pools from it
    // later. It is cleared first so that a second run doesn't append the same entries again.
    poolShape.push_back({kSampler, 3239});
    // Each frame takes one uniform descriptor for its scene set and one for its composite
    // parameter set: with two frames in flight, 2 + 2 = 4.
    poolShape.push_back({VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2 + kFramesInFlight});
    poolShape.push_back({kStorage, 6285});
    poolShape.push_back({VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 41});
    if (vk->caps.accelStruct) poolShape.push_back({VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 3});
    maxSetsPerPool = kMaxSetsPerPool;
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // Allows single sets to be handed back with vkFreeDescriptorSets instead of only with the
    // whole pool. Overflow pools carry the same flag, so a set can be freed the same way wherever
    // it landed.
    poolInfo.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    poolInfo.maxSets = maxSetsPerPool;
    poolInfo.poolSizeCount = static_cast<uint32_t>(poolShape.size());
    poolInfo.pPoolSizes = poolShape.data();
    if (!ZORV_VK_CHECK(vkCreateDescriptorPool(vk->device, &poolInfo, nullptr, &descriptorPool))) {
        // A null handle makes the combined check below fail and makes AllocateSet return early.
        descriptorPool = VK_NULL_HANDLE;
    }

    shadowSetLayout = detail::CreateSetLayout(
        vk, {{0, kSampler, kF}, {1, kSampler, kF}, {2, kSampler, kF}, {3, kSampler, kF}, {4, kSampler, kF},
             {5, kSampler, kF}, {6, kSampler, kF}});
    VkShaderStageFlags lightingStages = kF;
    // The closest-hit stage bit may only be used when the device has ray tracing enabled, so it is
    // added conditionally.
    if (vk->caps.rayTracing) lightingStages |= VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
    lightingSetLayout = detail::CreateSetLayout(
        vk, {{0, kSampler, lightingStages}, {1, kSampler, lightingStages}, {2, kSampler, lightingStages},
             {3, kSampler, lightingStages}, {4, kSampler, lightingStages}, {5, kSampler, lightingStages},
             {6, kSampler, lightingStages}, {7, kSampler, lightingStages}});
    composite->paramsSetLayout = detail::CreateSetLayout(vk, {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kF}});

    // The results are tested together once everything has been attempted, so one failed layout
    // doesn't stop the others from being created.
    const bool ok = textureSetLayout && sceneSetLayout && descriptorPool && shadowSetLayout && lightingSetLayout &&
                    composite->paramsSetLayout;
    if (!ok) return false;
    core::Log<"Rendering">(LogLevel::Info, "Descriptor infrastructure created (PBR pipeline)");

    // Bindless textures are optional. If the registry can't initialize, it is dropped and the
    // function still returns true, so code that uses bindlessRegistry must be ready for null.
    bindlessRegistry = std::make_unique<vulkan::BindlessTextureRegistry>();
    if (!bindlessRegistry->Initialize(vk, vulkan::kMaxBindlessSlots)) {
        bindlessRegistry->Shutdown();
        bindlessRegistry.reset();
    }
    return true;
}

// Tries the requested pool, then the newest overflow pool, then a freshly created one. The request
// is in-out: on success its descriptorPool names the pool that owns the sets. For example, once
// the main pool is full, the first call creates overflow pool #1, and the next call fails on the
// main pool and succeeds in #1.
VkResult RendererCore::AllocateDescriptorSet(VkDescriptorSetAllocateInfo& request, VkDescriptorSet* sets) {
    VkResult result = vkAllocateDescriptorSets(vk->device, &request, sets);
    // Counts sets, not calls: a request for three sets adds 3.
    if (result == VK_SUCCESS) descriptorSetsAllocated += request.descriptorSetCount;
    if (!IsExhaustion(result)) return result;
    // Only pools owned by this class may be swapped for another. A caller that passed its own pool
    // gets the exhaustion error back, because sets from a different pool would break its lifetime
    // assumptions.
    const bool ours = request.descriptorPool == descriptorPool ||
                      std::find(overflowPools.begin(), overflowPools.end(), request.descriptorPool) !=
                          overflowPools.end();
    if (!ours || poolShape.empty()) return result;
    if (!overflowPools.empty()) {
        request.descriptorPool = overflowPools.back();
        result = vkAllocateDescriptorSets(vk->device, &request, sets);
        if (result == VK_SUCCESS) descriptorSetsAllocated += request.descriptorSetCount;
        // Leaves on success as well as on errors that a new pool wouldn't cure.
        if (!IsExhaustion(result)) return result;
    }
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    poolInfo.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    poolInfo.maxSets = maxSetsPerPool;
    poolInfo.poolSizeCount = static_cast<uint32_t>(poolShape.size());
    poolInfo.pPoolSizes = poolShape.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkResult created = vkCreateDescriptorPool(vk->device, &poolInfo, nullptr, &pool);
    if (created != VK_SUCCESS) {
        core::Log<"Rendering">(LogLevel::Error, "Descriptor pool exhausted and the overflow pool failed ({})",
                               static_cast<int>(created));
        // Returns the original exhaustion result, not the creation error, which appears only in
        // the log.
        return result;
    }
    // Recorded before the retry, so the pool is destroyed with the others even if the allocation
    // below fails.
    overflowPools.push_back(pool);
    core::Log<"Rendering">(LogLevel::Info, "Descriptor pool exhausted (strict driver); overflow pool #{} created ({} sets)",
                           overflowPools.size(), maxSetsPerPool);
    request.descriptorPool = pool;
    // Tried once, without a loop: a request too big for an empty pool, say more than 321 sets,
    // would fail in every new pool too.
    result = vkAllocateDescriptorSets(vk->device, &request, sets);
    if (result == VK_SUCCESS) descriptorSetsAllocated += request.descriptorSetCount;
    return result;
}

// Allocates one set and returns null when the layout or main pool is missing or allocation fails.
// The optional pool output is written only on success; a caller that wants to free the set later
// needs it, as vkFreeDescriptorSets requires the owning pool.
VkDescriptorSet RendererCore::AllocateSet(VkDescriptorSetLayout layout, VkDescriptorPool* pool) {
    if (!layout || !descriptorPool) return VK_NULL_HANDLE;
    VkDescriptorSetAllocateInfo request{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    request.descriptorPool = descriptorPool;
    request.descriptorSetCount = 1;
    request.pSetLayouts = &layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (!ZORV_VK_CHECK(AllocateDescriptorSet(request, &set))) return VK_NULL_HANDLE;
    // AllocateDescriptorSet leaves in the request the pool it really used.
    if (pool) *pool = request.descriptorPool;
    return set;
}

// The texture must not be null. The descriptor promises the shader-read-only layout, so the image
// has to be in that layout whenever a draw samples it through this set.
VkDescriptorSet RendererCore::AllocateTextureDescriptorSet(vulkan::VulkanTexture* texture, VkDescriptorPool* pool) {
    VkDescriptorSet set = AllocateSet(textureSetLayout, pool);
    if (!set) return VK_NULL_HANDLE;
    detail::WriteImages(vk, set, {{0, kSampler, texture->view, texture->sampler,
                                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    return set;
}

// Builds every frame's buffers, then points that frame's sets at them. A repeated call replaces
// the buffers but reuses and rewrites existing sets, so the GPU must no longer be using either.
// Returns false at the first failure, keeping what was already made.
bool RendererCore::CreateSceneBuffers() {
    std::vector<glm::mat4> identities(256, glm::mat4(1.0f));
    for (uint32_t i = 0; i < kFramesInFlight; ++i) {
        struct Entry {
            // A reference to the owning member, so the loop below stores each new buffer directly
            // in its slot, even through a const Entry.
            std::unique_ptr<IRHIBuffer>& buffer;
            uint32_t usage;
            uint64_t size;
            const void* data;
        };
        const Entry entries[] = {
            {sceneUniformBuffers[i], BufferUsage::Uniform, kSceneUboBytes, nullptr},
            {pointLightBuffers[i], BufferUsage::Storage, kPointLightBytes, nullptr},
            {spotLightBuffers[i], BufferUsage::Storage, kSpotLightBytes, nullptr},
            {areaLightBuffers[i], BufferUsage::Storage, kAreaLightBytes, nullptr},
            {clusterRangeBuffers[i], BufferUsage::Storage, kClusterRangeBytes, nullptr},
            {lightIndexBuffers[i], BufferUsage::Storage, kLightIndexBytes, nullptr},
            {clusterActiveBuffers[i], BufferUsage::Storage, kClusterActiveBytes, nullptr},
            {boneBuffers[i], BufferUsage::Storage, kBoneBytes, identities.data()},
            {instanceBuffers[i], BufferUsage::Storage, kInstanceBytes, nullptr},
            {drawIndirectBuffers[i], BufferUsage::Storage | BufferUsage::Indirect, kIndirectBytes, nullptr},
            {cull->candidateBuffers[i], BufferUsage::Storage, kCullInstanceBytes, nullptr},
            {composite->paramsBuffers[i], BufferUsage::Uniform, sizeof(CompositePC), nullptr},
        };
        for (const Entry& e : entries) {
            e.buffer = device->CreateBuffer(e.usage, e.size, e.data);
            if (!e.buffer) return false;
        }
        // Counted in instances, not bytes, and must agree with the capacity used in kInstanceBytes
        // and kCullInstanceBytes.
        instanceCapacity[i] = kInitialInstanceCapacity;
        instanceCapacityWanted[i] = 0;
        // Buffers that are read before the frame writes them start out zeroed.
        std::vector<uint8_t> zeros(kClusterRangeBytes, 0);
        clusterRangeBuffers[i]->UpdateData(zeros.data(), kClusterRangeBytes, 0);
        // Reuses the same zero block, which is large enough: 432 bytes are needed and 27648 are
        // there.
        clusterActiveBuffers[i]->UpdateData(zeros.data(), kClusterActiveBytes, 0);
        // Matches the zeroed contents just uploaded.
        clusterGridEmpty[i] = true;

        if (!sceneSets[i]) sceneSets[i] = AllocateSet(sceneSetLayout);
        if (!composite->paramsSets[i]) composite->paramsSets[i] = AllocateSet(composite->paramsSetLayout);
        if (!sceneSets[i] || !composite->paramsSets[i]) return false;
        // The ranges are fixed at write time. If an instance buffer is later replaced by a larger
        // one, binding 3 must be rewritten, or shaders keep the old buffer and range.
        detail::WriteBuffers(vk, sceneSets[i],
                             {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, sceneUniformBuffers[i].get(), kSceneUboBytes},
                              {1, kStorage, pointLightBuffers[i].get(), kPointLightBytes},
                              {2, kStorage, boneBuffers[i].get(), kBoneBytes},
                              {3, kStorage, instanceBuffers[i].get(), kInstanceBytes},
                              {4, kStorage, spotLightBuffers[i].get(), kSpotLightBytes},
                              {5, kStorage, areaLightBuffers[i].get(), kAreaLightBytes},
                              {6, kStorage, clusterRangeBuffers[i].get(), kClusterRangeBytes},
                              {7, kStorage, lightIndexBuffers[i].get(), kLightIndexBytes},
                              {8, kStorage, clusterActiveBuffers[i].get(), kClusterActiveBytes}});
        detail::WriteBuffers(vk, composite->paramsSets[i],
                             {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, composite->paramsBuffers[i].get(),
                               sizeof(CompositePC)}});
    }
    core::Log<"Rendering">(LogLevel::Info, "Scene UBOs, light SSBOs, and bone SSBOs created");
    return true;
}

// The GPU must have finished with all of these objects. Does nothing without a device; otherwise
// cull, composite and atmosphere must still be alive, because their members are cleared here.
void RendererCore::DestroyDescriptorInfrastructure() {
    if (!vk || !vk->device) return;
    if (bindlessRegistry) {
        bindlessRegistry->Shutdown();
        bindlessRegistry.reset();
    }
    for (uint32_t i = 0; i < kFramesInFlight; ++i) {
        sceneUniformBuffers[i].reset();
        pointLightBuffers[i].reset();
        spotLightBuffers[i].reset();
        areaLightBuffers[i].reset();
        clusterRangeBuffers[i].reset();
        lightIndexBuffers[i].reset();
        clusterActiveBuffers[i].reset();
        boneBuffers[i].reset();
        instanceBuffers[i].reset();
        instanceCapacity[i] = 0;
        instanceCapacityWanted[i] = 0;
        drawIndirectBuffers[i].reset();
        cull->candidateBuffers[i].reset();
        composite->paramsBuffers[i].reset();
        // Nulled rather than freed, since the pools are destroyed below. CreateSceneBuffers
        // allocates only when the handle is null, so a stale one would be written to after its
        // pool was gone.
        sceneSets[i] = VK_NULL_HANDLE;
        composite->paramsSets[i] = VK_NULL_HANDLE;
    }
    for (VkDescriptorPool pool : overflowPools) vkDestroyDescriptorPool(vk->device, pool, nullptr);
    overflowPools.clear();
    if (descriptorPool) vkDestroyDescriptorPool(vk->device, descriptorPool, nullptr);
    descriptorPool = VK_NULL_HANDLE;
    descriptorSetsAllocated = 0;
    // Every set died with its pool.
    composite->set = VK_NULL_HANDLE;
    lightingSet = VK_NULL_HANDLE;
    atmosphere->ForgetSets();
    // The texture rows themselves stay; only their set handles are cleared.
    for (TextureRecord& row : textureTable) row.set = VK_NULL_HANDLE;
    detail::DestroySetLayout(vk, textureSetLayout);
    detail::DestroySetLayout(vk, sceneSetLayout);
    detail::DestroySetLayout(vk, shadowSetLayout);
    detail::DestroySetLayout(vk, lightingSetLayout);
    detail::DestroySetLayout(vk, composite->paramsSetLayout);
    // This layout and the two samplers below are released here although
    // CreateDescriptorInfrastructure does not create them.
    detail::DestroySetLayout(vk, composite->setLayout);
    detail::DestroySampler(vk, hdrSampler);
    detail::DestroySampler(vk, depthSampler);
}

}  // namespace zorv::rhi
