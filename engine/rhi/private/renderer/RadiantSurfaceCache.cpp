/*
 * Owns a layered image and the compute pass that fills it, with one dispatch per mesh slot and
 * face. Create must succeed before CreateBakePipeline, which also needs the distance fields and
 * the sky-view image. Record does nothing until the request flag, the pipeline and the descriptor
 * set are all present. The flag lives in the renderer settings, where Create raises it and Record
 * lowers it. Between bakes the atlas rests in the shader-read layout, which Record expects on
 * entry and restores before it returns.
 */
#include "rhi/private/renderer/RadiantSurfaceCache.h"

#include <array>

#include "core/Log.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/DistanceFieldVolume.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// One mip and all 54 layers (9 slots x 6 faces), so each clear or layout change covers the whole
// atlas at once.
constexpr VkImageSubresourceRange kAllCards{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, radiant::kCardLayers};
constexpr VkShaderStageFlags kCs = VK_SHADER_STAGE_COMPUTE_BIT;
constexpr VkPipelineStageFlags kCompute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
constexpr VkPipelineStageFlags kFragment = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
constexpr VkDescriptorType kSampled = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
// The cards store the light on a white surface with the same sky weight as the
// gather's own hit shading, so switching the cache changes no brightness.
constexpr float kSkyScale = 1.0f;

// Pushed to the shader as raw bytes, so field order and size are part of its interface. The spare
// w components carry data: the sun's intensity in the first vector, the sky weight in the second.
struct BakePush {
    glm::vec4 sunDirIntensity;
    glm::vec4 sunColor;
    glm::vec4 meshTint;
    glm::uvec4 dispatch;
};
static_assert(sizeof(BakePush) == 64);

}  // namespace

// Each part is built only if absent, so a call after a sampler failure keeps the finished atlas.
// Once both exist, a further call returns early and requests no new bake.
bool RadiantSurfaceCache::Create(RendererCore& r) {
    if (Ready()) return true;
    if (!r.vk) return false;
    if (!atlas.image) {
        detail::ImageSpec spec;
        spec.viewType = VK_IMAGE_VIEW_TYPE_2D_ARRAY;
        spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
        spec.width = spec.height = radiant::kCardSize;
        spec.layers = radiant::kCardLayers;
        // Transfer source as well, so the cards can be read back for inspection.
        spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                     VK_IMAGE_USAGE_STORAGE_BIT;
        spec.debugName = "RadiantSurfaceCache";
        spec.tag = "RHI/RadiantSurfaceCache";
        // 64 x 64 texels of 8 bytes over 54 layers come to 1,769,472 bytes.
        spec.trackedBytes = radiant::kSurfaceCacheBytes;
        if (!detail::CreateGpuImage(r.vk, spec, atlas)) {
            core::Log<"Rendering">(LogLevel::Error, "Radiant surface cache atlas creation failed");
            return false;
        }
        atlas.width = atlas.height = radiant::kCardSize;
        const VkImage image = atlas.image;
        // The clear gives the cards defined contents before the first bake and takes the image out
        // of the undefined layout. Without it, the old layout named in Record's first barrier
        // would not match.
        const bool cleared = detail::SubmitOneTime(r.vk, [image](VkCommandBuffer cmd) {
            vulkan::RecordImageBarrier(cmd,
                                       {image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                                        VK_ACCESS_TRANSFER_WRITE_BIT, kAllCards},
                                       VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
            const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
            vkCmdClearColorImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &kAllCards);
            vulkan::RecordImageBarrier(cmd,
                                       {image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                                        VK_ACCESS_SHADER_READ_BIT, kAllCards},
                                       VK_PIPELINE_STAGE_TRANSFER_BIT, kCompute | kFragment);
        });
        if (!cleared) {
            core::Log<"Rendering">(LogLevel::Error, "Radiant surface cache clear failed");
            // An atlas whose clear failed has no known layout or contents, so it is not kept for
            // later calls.
            detail::DestroyGpuImage(r.vk, atlas);
            return false;
        }
    }
    if (!sampler) {
        detail::SamplerSpec s;  // linear, nearest mip, clamp to edge
        s.maxLod = 1.0f;
        sampler = detail::CreateSampler(r.vk, s);
        if (!sampler) return false;
    }
    r.settings.surfaceCacheBakeRequested = true;
    core::Log<"Rendering">(LogLevel::Info, "Radiant surface cache ready ({}x{} x {} layers RGBA16F, {} KB)",
                           atlas.width, atlas.height, radiant::kCardLayers, atlas.trackedBytes / 1024);
    return true;
}

bool RadiantSurfaceCache::CreateBakePipeline(RendererCore& r) {
    // The set is assigned last, so a non-null value means the whole function succeeded once. After
    // a failure, the layout, shader, pipeline and pool already made are reused by the next call.
    if (set) return true;
    if (!Ready() || !r.distanceFields->sampler || !r.atmosphere->skyViewLut.view) {
        core::Log<"Rendering">(LogLevel::Warning, "CreateSurfaceCacheBakePipeline: prerequisites missing \u2014 bailing");
        return false;
    }
    // All four elements of the field array are written below, so each needs a view before anything
    // is built.
    for (uint32_t i = 0; i < radiant::kCardShapes; ++i) {
        if (!r.distanceFields->MeshView(i)) {
            core::Log<"Rendering">(LogLevel::Warning, "CreateSurfaceCacheBakePipeline: mesh SDF {} not ready", i);
            return false;
        }
    }
    if (!setLayout) {
        setLayout = detail::CreateSetLayout(r.vk, {{0, kStorage, kCs}, {1, kSampled, kCs, radiant::kCardShapes}, {2, kSampled, kCs}});
        if (!setLayout) return false;
    }
    if (!shader) shader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::RadiantSurfaceCacheBake,
                                                            ShaderStage::Compute);
    if (!shader) {
        core::Log<"Rendering">(LogLevel::Error, "Surface cache bake shader load failed");
        return false;
    }
    if (!pipeline) pipeline = detail::CreateComputePipeline(r.vk, shader.get(), {setLayout});
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Error, "Surface cache bake pipeline init failed");
        return false;
    }
    const VkDevice device = r.vk->device;
    if (!pool) {
        // Sized for exactly one set: one storage image and five sampled ones, four fields plus the
        // sky.
        const VkDescriptorPoolSize sizes[2] = {{kStorage, 1}, {kSampled, radiant::kCardShapes + 1}};
        VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        info.maxSets = 1;
        info.poolSizeCount = 2;
        info.pPoolSizes = sizes;
        if (vkCreateDescriptorPool(device, &info, nullptr, &pool) != VK_SUCCESS) pool = VK_NULL_HANDLE;
    }
    VkDescriptorSet made = VK_NULL_HANDLE;
    if (pool) {
        VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        alloc.descriptorPool = pool;
        alloc.descriptorSetCount = 1;
        alloc.pSetLayouts = &setLayout;
        if (vkAllocateDescriptorSets(device, &alloc, &made) != VK_SUCCESS) made = VK_NULL_HANDLE;
    }
    if (!made) {
        core::Log<"Rendering">(LogLevel::Error, "Surface cache bake descriptor set could not be allocated");
        return false;
    }
    // GENERAL is the layout Record moves the atlas to before dispatching; the two must stay the
    // same.
    const VkDescriptorImageInfo target{VK_NULL_HANDLE, atlas.view, VK_IMAGE_LAYOUT_GENERAL};
    std::array<VkDescriptorImageInfo, radiant::kCardShapes> fields{};
    for (uint32_t i = 0; i < radiant::kCardShapes; ++i) {
        // The set keeps these views, and later calls return early without rewriting it, so they
        // must stay valid as long as the set is used.
        fields[i] = {r.distanceFields->sampler, r.distanceFields->MeshView(i), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    }
    const VkDescriptorImageInfo sky{r.distanceFields->sampler, r.atmosphere->skyViewLut.view,
                                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    std::array<VkWriteDescriptorSet, 3> writes{};
    const VkDescriptorImageInfo* infos[3] = {&target, fields.data(), &sky};
    const uint32_t counts[3] = {1, radiant::kCardShapes, 1};
    for (uint32_t b = 0; b < 3; ++b) {
        writes[b] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        writes[b].dstSet = made;
        writes[b].dstBinding = b;
        writes[b].descriptorCount = counts[b];
        writes[b].descriptorType = b == 0 ? kStorage : kSampled;
        writes[b].pImageInfo = infos[b];
    }
    vkUpdateDescriptorSets(device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
    set = made;
    core::Log<"Rendering">(LogLevel::Info, "Radiant surface cache bake pipeline ready");
    return true;
}

bool RadiantSurfaceCache::Record(RendererCore& r) {
    RendererSettings& s = r.settings;
    // A request made before the pipeline exists stays raised, so the bake happens in the first
    // frame able to record it.
    if (!s.surfaceCacheBakeRequested || !pipeline || !set) return false;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    const uint32_t timer = r.BeginGPUTimer("SurfaceCache");
    // The sky-view LUT may have been rebuilt earlier in this frame for the fragment stage.
    VkMemoryBarrier sky{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    sky.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    sky.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    vkCmdPipelineBarrier(cmd, kCompute | kFragment, kCompute, 0, 1, &sky, 0, nullptr, 0, nullptr);
    // Waits for earlier compute and fragment reads of the cards to finish before the bake
    // overwrites them.
    vulkan::RecordImageBarrier(cmd,
                               {atlas.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
                                VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_SHADER_WRITE_BIT, kAllCards},
                               kCompute | kFragment, kCompute);
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline.get()));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
    BakePush push{};
    // The sun direction must be non-zero, because normalizing divides by its length.
    push.sunDirIntensity = glm::vec4(glm::normalize(s.sunDirection), s.sunIntensity);
    push.sunColor = glm::vec4(s.sunColor, kSkyScale);
    // Gives 8 groups per side, which relies on the shader working in 8 x 8 texel groups. The
    // division rounds down, so the card size must stay a multiple of 8.
    const uint32_t groups = radiant::kCardSize / 8;
    for (uint32_t mesh = 0; mesh < radiant::kCardMeshes; ++mesh) {
        // Slots without an analytic shape have no field to trace: their cards stay black.
        push.meshTint = glm::vec4(glm::vec3(mesh < radiant::kCardShapes ? 1.0f : 0.0f), 0.0f);
        for (uint32_t face = 0; face < radiant::kCardFaces; ++face) {
            push.dispatch = glm::uvec4(mesh, face, radiant::kCardSize, 0u);
            // Push constants are copied into the command buffer as they are recorded, so reusing
            // one struct still gives each of the 54 dispatches its own mesh and face.
            vkCmdPushConstants(cmd, layout, kCs, 0, sizeof(push), &push);
            vkCmdDispatch(cmd, groups, groups, 1);
        }
    }
    // Makes the writes visible to compute and fragment reads later in the frame, and restores the
    // layout the next bake starts from.
    vulkan::RecordImageBarrier(cmd,
                               {atlas.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kAllCards},
                               kCompute, kCompute | kFragment);
    r.EndGPUTimer(timer);
    // Lowered only once the commands are recorded, so one request leads to one bake.
    s.surfaceCacheBakeRequested = false;
    ++bakes;
    return true;
}

// The GPU must be done with the atlas and the pipeline before this call, as nothing here waits for
// it. The wrapped objects and counters are reset even without a device; the raw Vulkan handles
// need one.
void RadiantSurfaceCache::Destroy(RendererCore& r) {
    pipeline.reset();
    shader.reset();
    // The set is never freed by itself: it goes with its pool below. Clearing the handle lets
    // CreateBakePipeline build a new one.
    set = VK_NULL_HANDLE;
    bakes = 0;
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    if (pool) vkDestroyDescriptorPool(r.vk->device, pool, nullptr);
    pool = VK_NULL_HANDLE;
    detail::DestroySetLayout(r.vk, setLayout);
    detail::DestroyGpuImage(r.vk, atlas);
    detail::DestroySampler(r.vk, sampler);
    // The composite must not keep a view destroyed here.
    (void)r.composite->PublishDebugInputs(r);
}

}  // namespace zorv::rhi
