#include "rhi/private/renderer/CompositeDebugInputs.h"

#include <array>

#include "core/Log.h"
#include "rhi/private/renderer/DistanceFieldVolume.h"
#include "rhi/private/renderer/RTVisibilityPass.h"
#include "rhi/private/renderer/RadiantGIPass.h"
#include "rhi/private/renderer/RadiantSurfaceCache.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// The layout promised in these descriptors; a feature's image has to be in it when the composite
// samples it.
constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;

struct Placeholder {
    GpuImage* image;
    VkImageType type;
    VkImageViewType viewType;
    VkFormat format;
    VkClearColorValue value;
    const char* name;
};

}  // namespace

bool CompositeDebugInputs::CreatePlaceholders(RendererCore& r) {
    if (ready) return true;
    if (!r.vk) return false;
    VkClearColorValue far{};
    far.float32[0] = 100.0f;  // the global field's "nothing nearer"
    VkClearColorValue white{};
    white.float32[0] = white.float32[1] = white.float32[2] = white.float32[3] = 1.0f;
    VkClearColorValue black{};
    black.float32[3] = 1.0f;
    const Placeholder rows[] = {
        {&volume, VK_IMAGE_TYPE_3D, VK_IMAGE_VIEW_TYPE_3D, VK_FORMAT_R16G16_SFLOAT, far, "CompositeStandInVolume"},
        {&colour, VK_IMAGE_TYPE_2D, VK_IMAGE_VIEW_TYPE_2D, VK_FORMAT_R8G8B8A8_UNORM, white, "CompositeStandInImage"},
        {&layers, VK_IMAGE_TYPE_2D, VK_IMAGE_VIEW_TYPE_2D_ARRAY, VK_FORMAT_R8G8B8A8_UNORM, black,
         "CompositeStandInArray"},
        {&ids, VK_IMAGE_TYPE_2D, VK_IMAGE_VIEW_TYPE_2D, VK_FORMAT_R32_UINT, VkClearColorValue{}, "CompositeStandInIds"},
    };
    for (const Placeholder& p : rows) {
        // Left from an attempt that failed further on: kept, so a retry makes just what is still
        // absent.
        if (p.image->image) continue;
        detail::ImageSpec spec;
        spec.type = p.type;
        spec.viewType = p.viewType;
        spec.format = p.format;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = p.name;
        if (!detail::CreateGpuImage(r.vk, spec, *p.image)) {
            core::Log<"Rendering">(LogLevel::Error, "Composite debug inputs: stand-in image {} creation failed",
                                   p.name);
            return false;
        }
    }
    if (!linear) {
        detail::SamplerSpec s;
        linear = detail::CreateSampler(r.vk, s);
    }
    if (!nearest) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_NEAREST;  // integer images cannot filter
        nearest = detail::CreateSampler(r.vk, s);
    }
    // The four clears share one submission, and a missing sampler skips it. Until it succeeds
    // `ready` stays false, so the next write tries again.
    const bool cleared = linear && nearest && detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        for (const Placeholder& p : rows) {
            const VkImage image = p.image->image;
            // UNDEFINED discards earlier contents, which costs nothing as the clear overwrites
            // them, also on a retry.
            vulkan::RecordImageBarrier(cmd,
                                       {image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                                        VK_ACCESS_TRANSFER_WRITE_BIT, kColor},
                                       VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
            vkCmdClearColorImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &p.value, 1, &kColor);
            // Makes the clear visible to fragment shaders alone; another stage reading these
            // images would need its own barrier.
            vulkan::RecordImageBarrier(cmd,
                                       {image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kRead,
                                        VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor},
                                       VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
        }
    });
    if (!cleared) {
        core::Log<"Rendering">(LogLevel::Error, "Composite debug inputs: stand-in samplers or clear failed");
        return false;
    }
    ready = true;
    return true;
}

bool CompositeDebugInputs::WriteBindings(RendererCore& r, VkDescriptorSet set, bool standInsOnly) {
    // The passes dereferenced below must exist even where their features are not ready. Vulkan
    // also forbids updating a set that pending commands use, unless its bindings were made for
    // that.
    if (!set || !CreatePlaceholders(r)) return false;
    // The feature's view and sampler, or the stand-in when either is missing.
    auto pick = [standInsOnly](VkImageView view, VkSampler sampler, VkImageView standIn, VkSampler standInSampler) {
        return view && sampler && !standInsOnly ? VkDescriptorImageInfo{sampler, view, kRead}
                               : VkDescriptorImageInfo{standInSampler, standIn, kRead};
    };
    const DistanceFieldVolume& fields = *r.distanceFields;
    std::array<VkDescriptorImageInfo, kCompositeMeshSdfCount> meshes{};
    for (uint32_t i = 0; i < kCompositeMeshSdfCount; ++i) {
        meshes[i] = pick(fields.IsReady() ? fields.MeshView(i) : VK_NULL_HANDLE, fields.sampler, volume.view, linear);
    }
    const RadiantGIPass& radiant = *r.radiant;
    // Falls back to the linear sampler so that a missing field sampler does not hide a volume that
    // exists.
    const VkDescriptorImageInfo global =
        pick(radiant.ready ? radiant.volume.view : VK_NULL_HANDLE, fields.sampler ? fields.sampler : linear,
             volume.view, linear);
    const VkDescriptorImageInfo probes =
        pick(radiant.ready ? radiant.probes.view : VK_NULL_HANDLE, linear, colour.view, linear);
    const VkDescriptorImageInfo upsample =
        pick(radiant.ready ? radiant.upsample.view : VK_NULL_HANDLE, linear, colour.view, linear);
    const RadiantSurfaceCache& cache = *r.surfaceCache;
    const VkDescriptorImageInfo cards =
        pick(cache.Ready() ? cache.atlas.view : VK_NULL_HANDLE, cache.sampler, layers.view, linear);
    const VkDescriptorImageInfo visibility = VisibilityInfo(r, standInsOnly);
    const RTMaskFeature& ao = r.rtVisibility->ao;
    const VkDescriptorImageInfo occlusion = pick(ao.image.view, ao.sampler, colour.view, linear);

    // The order gives the binding number: entry 0 goes to binding 5, the visibility buffer to 10,
    // the occlusion mask to 11. Swapping two entries would show one feature under another's
    // binding.
    const VkDescriptorImageInfo* infos[] = {meshes.data(), &global,     &probes,   &upsample,
                                            &cards,        &visibility, &occlusion};
    std::array<VkWriteDescriptorSet, 7> writes{};
    for (uint32_t i = 0; i < writes.size(); ++i) {
        VkWriteDescriptorSet& w = writes[i];
        w.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        w.dstSet = set;
        w.dstBinding = 5 + i;
        // 4 for binding 5, whose pImageInfo then reads the whole meshes array, and 1 for the rest.
        w.descriptorCount = CompositeBindingSize(5 + i);
        w.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        w.pImageInfo = infos[i];
    }
    vkUpdateDescriptorSets(r.vk->device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
    return true;
}

VkDescriptorImageInfo CompositeDebugInputs::VisibilityInfo(const RendererCore& r, bool standInsOnly) const {
    const GpuImage& buffer = r.visibilityBuffer;
    return buffer.view && buffer.sampler && !standInsOnly ? VkDescriptorImageInfo{buffer.sampler, buffer.view, kRead}
                                                      : VkDescriptorImageInfo{nearest, ids.view, kRead};
}

bool CompositeDebugInputs::WriteVisibility(RendererCore& r, VkDescriptorSet set) {
    if (!set || !CreatePlaceholders(r)) return false;
    const VkDescriptorImageInfo info = VisibilityInfo(r, false);
    VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    w.dstSet = set;
    w.dstBinding = 10;
    w.descriptorCount = 1;
    w.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    w.pImageInfo = &info;
    vkUpdateDescriptorSets(r.vk->device, 1, &w, 0, nullptr);
    return true;
}

void CompositeDebugInputs::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    for (GpuImage* image : {&volume, &colour, &layers, &ids}) detail::DestroyGpuImage(r.vk, *image);
    detail::DestroySampler(r.vk, linear);
    detail::DestroySampler(r.vk, nearest);
    // The next write goes through CreatePlaceholders again; until then, sets still naming these
    // images must not be drawn with.
    ready = false;
}

}  // namespace zorv::rhi
