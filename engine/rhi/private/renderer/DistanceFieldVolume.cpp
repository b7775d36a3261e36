/*
 * Bakes distance fields for the primitive shapes into 3D textures and maps mesh IDs to their
 * views. Create bakes the fields into one staging buffer, uploads them in a single submission and
 * fills the view table only once that has succeeded. Destroy empties the table before the images
 * go, then has the composite pass refresh its inputs. The ready flag marks a finished upload and
 * makes a further Create return at once.
 */
#include "rhi/private/renderer/DistanceFieldVolume.h"

#include <cstring>
#include <vector>

#include "core/Log.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/PrimitiveShapes.h"
#include "rhi/private/renderer/RadiantMeshSDF.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {
constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr const char* kTag = "RHI/RadiantSDF";
}  // namespace

// A false return can leave the sampler and some images behind. They are kept for the next call,
// which creates only what is still missing and uploads all the fields again.
bool DistanceFieldVolume::Create(RendererCore& r) {
    if (ready) return true;
    if (!r.vk || !r.device) return false;
    if (!sampler) {
        detail::SamplerSpec s;  // linear, nearest mip, clamp to edge
        s.maxLod = 1.0f;
        sampler = detail::CreateSampler(r.vk, s);
    }
    // A mobile tier without Radiant builds the cube alone and every mesh ID reads it.
    const bool cubeOnly = r.mobileRadiantOff;
    // In the cube-only case the single field is index 0; otherwise there is one for each shape and
    // the shapeless one after them.
    const uint32_t fieldCount = cubeOnly ? 1u : static_cast<uint32_t>(images.size());
    vulkan::StagingBuffer staging;
    // Sized for all the fields back to back: field f starts at f times kRadiantMeshSDFBytes, the
    // offset both the memcpy and the buffer copy use.
    if (!vulkan::CreateStagingBuffer(staging, r.vk, kRadiantMeshSDFBytes * fieldCount,
                                     VK_BUFFER_USAGE_TRANSFER_SRC_BIT)) {
        core::Log<"Rendering">(LogLevel::Error, "Radiant mesh SDF upload failed: no staging buffer");
        return false;
    }
    for (uint32_t f = 0; f < fieldCount; ++f) {
        // The last field belongs to no shape: PrimitiveSDF answers 0 for it.
        const int32_t kind = f < kRadiantShapeCount ? static_cast<int32_t>(f) : -1;
        const std::vector<uint16_t> samples = BakeRadiantMeshSDF(kind);
        std::memcpy(static_cast<uint8_t*>(staging.mapped) + kRadiantMeshSDFBytes * f, samples.data(),
                    kRadiantMeshSDFBytes);
        // The shapeless field holds zeros only: no samples worth a line.
        if (kind >= 0) {
            core::Log<"Rendering">(LogLevel::Info, "Radiant {} SDF samples: center={:.3f} mid-face={:.3f} far={:.3f}",
                                   PrimitiveSDFName(kind), PrimitiveSDF(kind, glm::vec3(0.0f)),
                                   PrimitiveSDF(kind, glm::vec3(1.0f, 0.0f, 0.0f)),
                                   PrimitiveSDF(kind, glm::vec3(1.5f)));
        }
        // The samples are already in the staging buffer at this point, so an image kept from an
        // earlier failed call is still filled.
        if (images[f].image) continue;
        detail::ImageSpec spec;
        spec.type = VK_IMAGE_TYPE_3D;
        spec.viewType = VK_IMAGE_VIEW_TYPE_3D;
        spec.format = VK_FORMAT_R16_SFLOAT;
        spec.width = spec.height = spec.depth = kRadiantMeshSDFSize;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = "RadiantMeshSDF";
        spec.tag = kTag;
        spec.trackedBytes = kRadiantMeshSDFBytes;
        if (!detail::CreateGpuImage(r.vk, spec, images[f])) {
            core::Log<"Rendering">(LogLevel::Error, "Radiant mesh SDF image {} creation failed", PrimitiveSDFName(kind));
            return false;
        }
        // Counted only for images made in this call, so a retry does not count the kept ones
        // twice.
        trackedBytes += kRadiantMeshSDFBytes;
    }
    const bool uploaded = detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        for (uint32_t f = 0; f < fieldCount; ++f) {
            // Starting from the undefined layout drops the old contents, which suits new and
            // reused images alike because the copy covers the whole volume.
            vulkan::RecordImageBarrier(cmd,
                                       {images[f].image, VK_IMAGE_LAYOUT_UNDEFINED,
                                        VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT, kColor},
                                       VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
            VkBufferImageCopy copy{};
            copy.bufferOffset = kRadiantMeshSDFBytes * f;
            copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            copy.imageExtent = {kRadiantMeshSDFSize, kRadiantMeshSDFSize, kRadiantMeshSDFSize};
            vkCmdCopyBufferToImage(cmd, staging.buffer, images[f].image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                   &copy);
            // Both fragment and compute shaders may sample the fields, so the copy has to be
            // visible to both stages before the images count as readable.
            vulkan::RecordImageBarrier(cmd,
                                       {images[f].image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                                        VK_ACCESS_SHADER_READ_BIT, kColor},
                                       VK_PIPELINE_STAGE_TRANSFER_BIT,
                                       VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
        }
    });
    // Fields never written must not be handed out as if they held distances.
    if (!uploaded || !sampler) {
        core::Log<"Rendering">(LogLevel::Error, "Radiant mesh SDF upload failed: submission or sampler failed");
        return false;
    }
    for (uint32_t id = 0; id < kMeshSlotCount; ++id) {
        // Shape IDs take the field of their own index, and IDs from kRadiantShapeCount up share
        // the zero field stored at that index. In the cube-only case field 0 is the only one
        // built, so the other indices must not be used.
        views[id] = cubeOnly ? images[0].view : images[id < kRadiantShapeCount ? id : kRadiantShapeCount].view;
    }
    // Set last, so the flag never covers a table that is only partly filled.
    ready = true;
    // The fields built, not the mesh IDs that share them.
    core::Log<"Rendering">(LogLevel::Info, "Radiant mesh SDFs uploaded ({} meshes × {}^3 R16_SFLOAT, {} KB total)",
                           fieldCount, kRadiantMeshSDFSize, trackedBytes / 1024);
    return true;
}

void DistanceFieldVolume::Destroy(RendererCore& r) {
    // Without a device there is nothing to destroy the images with, and the composite is not asked
    // to refresh.
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    // The table only borrows the images' views, so it is emptied and not destroyed entry by entry;
    // several IDs can name the same view.
    views.fill(VK_NULL_HANDLE);
    for (GpuImage& image : images) detail::DestroyGpuImage(r.vk, image);
    detail::DestroySampler(r.vk, sampler);
    trackedBytes = 0;
    ready = false;
    // The composite must not keep a view destroyed here.
    (void)r.composite->PublishDebugInputs(r);
}

}  // namespace zorv::rhi
