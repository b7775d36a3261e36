/*
 * Keeps a one-texel float image cleared to +infinity, with a descriptor set over it, for draws
 * that have no tile data to read. Create makes the image, clears it in a one-time submission and
 * then writes the set, skipping whatever already exists. The sampler and set layout belong to the
 * caller, and the sampler must outlive the set's use. Destroy releases the image and the set only.
 */
#include "rhi/private/renderer/SkipTilesStandIn.h"

#include <limits>

#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

bool SkipTilesStandIn::Create(RendererCore& r, VkDescriptorSetLayout layout, VkSampler sampler,
                              const char* debugName) {
    constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    // Refused before anything is made, so a missing layout or sampler leaves no half-built state.
    if (!r.vk || !layout || !sampler) return false;
    if (!image.image) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R32_SFLOAT;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = debugName;
        VkClearColorValue unbounded{};
        // Any finite value tested as greater than this fails, so the comparison never leaves work
        // out.
        unbounded.float32[0] = std::numeric_limits<float>::infinity();
        const bool made = detail::CreateGpuImage(r.vk, spec, image) &&
                          detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
                              vulkan::RecordImageBarrier(cmd,
                                                         {image.image, VK_IMAGE_LAYOUT_UNDEFINED,
                                                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                                                          VK_ACCESS_TRANSFER_WRITE_BIT, kColor},
                                                         VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
                              vkCmdClearColorImage(cmd, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &unbounded, 1,
                                                   &kColor);
                              // The clear has to finish before a fragment shader samples the
                              // texel; the image then stays in the read layout the set names.
                              vulkan::RecordImageBarrier(cmd,
                                                         {image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kRead,
                                                          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor},
                                                         VK_PIPELINE_STAGE_TRANSFER_BIT,
                                                         VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
                          });
        // Creation and clearing count as one step, so an image with undefined contents is not
        // kept.
        if (!made) detail::DestroyGpuImage(r.vk, image);
    }
    if (image.view && !set) {
        set = r.AllocateSet(layout, nullptr);
        if (set) detail::WriteImages(r.vk, set, {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, image.view, sampler, kRead}});
    }
    // An existing set counts as success, which makes repeated calls cheap.
    return set != VK_NULL_HANDLE;
}

void SkipTilesStandIn::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    detail::DestroyGpuImage(r.vk, image);
    // Freed individually, so the renderer's pool must have been created to allow that.
    if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
    set = VK_NULL_HANDLE;
}

}  // namespace zorv::rhi
