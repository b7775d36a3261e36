// Device resources of the runtime virtual texture: atlas and page fill,
// sampled side and page table, feedback target and its staging ring.

#include "rhi/private/renderer/RVTGpu.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/renderer/RVTContext.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// Builds and drives the GPU side of a virtual texture: compute dispatches write pages into an
// atlas, a second image carries the page table, and a feedback image is copied into host-visible
// buffers. CreateAtlas comes first, because it stores the device pointer the other steps test, and
// CreateSamplerSide also needs its image. Between operations the atlas rests in GENERAL, the page
// table in SHADER_READ_ONLY_OPTIMAL and the feedback image in COLOR_ATTACHMENT_OPTIMAL. A method
// that moves an image out of its resting layout must put it back, since the next barrier names
// that layout as its starting point.
constexpr VkFormat kFormat = VK_FORMAT_R8G8B8A8_UNORM;
constexpr VkDescriptorType kSampled = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkDescriptorType kStorageImage = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;

bool FormatHas(vulkan::VulkanDevice* vk, VkFormatFeatureFlags wanted) {
    VkFormatProperties props{};
    vkGetPhysicalDeviceFormatProperties(vk->physicalDevice, kFormat, &props);
    // Comparing with the whole mask demands all the requested features; a plain non-zero test
    // would accept a format that has just one of them.
    return (props.optimalTilingFeatures & wanted) == wanted;
}

// Covers mip 0 and layer 0 only and answers a null handle on failure. The caller owns the view;
// the one made here for the atlas is destroyed in DestroySamplerSide.
VkImageView MakeView(vulkan::VulkanDevice* vk, VkImage image) {
    VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = image;
    info.viewType = VK_IMAGE_VIEW_TYPE_2D;
    info.format = kFormat;
    info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    VkImageView view = VK_NULL_HANDLE;
    if (vkCreateImageView(vk->device, &info, nullptr, &view) != VK_SUCCESS) return VK_NULL_HANDLE;
    return view;
}

}  // namespace

RVTGpu::RVTGpu() = default;
// The renderer's shutdown destroys everything while the device still lives.
RVTGpu::~RVTGpu() = default;

// Makes the atlas image, fill layout, pipeline and set in that order, since the pipeline and the
// set both need the layout. Failures after the image exists go through DestroyAtlas, so a false
// result leaves no half-built atlas behind. The device pointer stays set even then, which is why
// later steps test the atlas image and not just the pointer.
bool RVTGpu::CreateAtlas(RendererCore& r, const RVTContext& context) {
    vk = r.vk;
    owner = &r;
    if (!vk || !r.device) return false;
    // A device that cannot store to or sample RGBA8 keeps the splat-map path.
    if (!FormatHas(vk, VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT |
                           VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT)) {
        core::Log<"Rendering">(LogLevel::Warning, "CreateRVTGPU: RGBA8 storage images unsupported; terrain samples its "
                                                  "splat map directly");
        return false;
    }
    // Rounds the side down to whole slots: 4096 with 128 px pages stays 4096, while 120 px pages
    // give 34 slots and a side of 4080. Fill divides this side by the page size and so gets the
    // same slots per row as the page table.
    atlasSize = context.SlotsPerRow() * context.PageSize();
    // Widened before multiplying so that a large side cannot wrap in 32 bits: 32768 squared times
    // 4 is already 4 GiB. The default 4096 gives 64 MB.
    const uint64_t bytes = uint64_t(atlasSize) * atlasSize * 4;
    detail::ImageSpec spec;
    spec.format = kFormat;
    spec.width = spec.height = atlasSize;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
    spec.debugName = "RVTAtlas";
    spec.tag = "RHI/RVT";
    spec.trackedBytes = bytes;
    if (!detail::CreateGpuImage(vk, spec, atlas)) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTGPU: atlas image of {} MB could not be made", bytes >> 20);
        return false;
    }
    fillSetLayout = detail::CreateSetLayout(
        vk, {{0, kStorageImage, VK_SHADER_STAGE_COMPUTE_BIT}, {1, kSampled, VK_SHADER_STAGE_COMPUTE_BIT}});
    if (!fillSetLayout) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTGPU: descriptor set layout failed");
        DestroyAtlas();
        return false;
    }
    if (!CreateFillPipeline(r)) {
        DestroyAtlas();
        return false;
    }
    fillSet = r.AllocateSet(fillSetLayout);
    if (!fillSet) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTGPU: descriptor set alloc failed");
        DestroyAtlas();
        return false;
    }
    // Storage writes need the GENERAL layout here; the image itself only reaches it in the submit
    // below, which must succeed before any Fill.
    detail::WriteImages(vk, fillSet, {{0, kStorageImage, atlas.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    // Until a splat map arrives the fill blends what the terrain draws with: the white texture.
    if (r.whiteTextureId < r.textureTable.size() && r.textureTable[r.whiteTextureId].texture) {
        const auto& white = r.textureTable[r.whiteTextureId].texture;
        SetSplatSource(white->view, white->sampler);
    }
    const VkImage image = atlas.image;
    // Starting from UNDEFINED discards the contents, so atlas texels hold nothing meaningful until
    // Fill writes their slot.
    const bool moved = detail::SubmitOneTime(vk, [image](VkCommandBuffer cmd) {
        vulkan::RecordImageBarrier(cmd, {image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, 0,
                                         VK_ACCESS_SHADER_WRITE_BIT},
                                   VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
    });
    if (!moved) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTGPU: atlas layout transition failed");
        DestroyAtlas();
        return false;
    }
    const uint32_t perRow = context.SlotsPerRow();
    core::Log<"Rendering">(LogLevel::Info, "RVT GPU atlas ready ({}^2 RGBA8 = {} MB, {} slots).", atlasSize, bytes >> 20,
                           perRow * perRow);
    return true;
}

bool RVTGpu::CreateFillPipeline(RendererCore& r) {
    if (!vk || !fillSetLayout) return false;
    std::unique_ptr<IRHIShaderModule> shader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::RvtFill, ShaderStage::Compute);
    if (!shader) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTGPU: shader load failed");
        return false;
    }
    // Swapped in only when made: a failed rebuild keeps the pipeline there was.
    std::unique_ptr<IRHIPipeline> made = detail::CreateComputePipeline(vk, shader.get(), {fillSetLayout});
    if (!made) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTGPU: compute pipeline init failed");
        return false;
    }
    // The assignment frees the previous pipeline object, so a rebuild must not happen while
    // submitted work still uses it.
    fillPipeline = std::move(made);
    return true;
}

// Needs a finished atlas and builds everything the fragment stage reads: a second atlas view, the
// sampler, the page-table image with its staging buffer, and the set binding them.
bool RVTGpu::CreateSamplerSide(RendererCore& r, const RVTContext& context) {
    if (!vk || !atlas.image) return false;
    // Shared exit for each failing step: it logs the reason, tears down whatever was already made
    // and answers false, so the steps below need no cleanup of their own.
    auto fail = [this](const char* what) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTSamplerSide: {}", what);
        DestroySamplerSide();
        return false;
    };
    atlasSampledView = MakeView(vk, atlas.image);
    if (!atlasSampledView) return fail("atlas sampled view failed");
    detail::SamplerSpec samplerSpec;  // linear, nearest mip, clamped, LOD 0
    sampler = detail::CreateSampler(vk, samplerSpec);
    if (!sampler) return fail("sampler create failed");
    pageTableDim = context.PageTableDim();
    // The default 256 x 256 table takes 262144 bytes, or 256 KB, at four bytes per entry.
    const uint64_t tableBytes = uint64_t(pageTableDim) * pageTableDim * 4;
    detail::ImageSpec spec;
    spec.format = kFormat;
    spec.width = spec.height = pageTableDim;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    spec.debugName = "RVTPageTable";
    spec.tag = "RHI/RVT";
    spec.trackedBytes = tableBytes;
    if (!detail::CreateGpuImage(vk, spec, pageTable)) return fail("page-table image failed");
    // Kept as a member after this first copy because UploadPageTable reuses the same mapped memory
    // for later uploads.
    pageTableStaging = std::make_unique<vulkan::StagingBuffer>();
    if (!vulkan::CreateStagingBuffer(*pageTableStaging, vk, tableBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT)) {
        return fail("page-table staging buffer failed");
    }
    sampleSetLayout = detail::CreateSetLayout(
        vk, {{0, kSampled, VK_SHADER_STAGE_FRAGMENT_BIT}, {1, kSampled, VK_SHADER_STAGE_FRAGMENT_BIT}});
    if (!sampleSetLayout) return fail("descriptor set layout failed");
    sampleSet = r.AllocateSet(sampleSetLayout);
    if (!sampleSet) return fail("descriptor set alloc failed");
    // The atlas is bound in GENERAL because the fill writes the same image as storage and never
    // leaves that layout. The page table is only written by copies, so it can rest in the
    // read-only layout.
    detail::WriteImages(vk, sampleSet,
                        {{0, kSampled, atlasSampledView, sampler, VK_IMAGE_LAYOUT_GENERAL},
                         {1, kSampled, pageTable.view, sampler, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    // The table starts unmapped: every texel zero.
    std::memset(pageTableStaging->mapped, 0, tableBytes);
    const VkImage table = pageTable.image;
    const VkBuffer staging = pageTableStaging->buffer;
    const uint32_t dim = pageTableDim;
    // Copies the zeroed staging memory in and leaves the table in the read-only layout, which
    // UploadPageTable expects as its starting state. Without this clear, undefined texels could
    // pass for mapped entries.
    const bool moved = detail::SubmitOneTime(vk, [=](VkCommandBuffer cmd) {
        vulkan::RecordImageBarrier(cmd, {table, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                                         VK_ACCESS_TRANSFER_WRITE_BIT},
                                   VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {dim, dim, 1};
        vkCmdCopyBufferToImage(cmd, staging, table, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
        vulkan::RecordImageBarrier(cmd, {table, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                                         VK_ACCESS_SHADER_READ_BIT},
                                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    if (!moved) return fail("page-table layout transition failed");
    core::Log<"Rendering">(LogLevel::Info, "RVT sampler side ready (atlas sampler + page-table {}^2 RGBA8 = {} KB).",
                           pageTableDim, tableBytes / 1024);
    return true;
}

bool RVTGpu::CreateFeedback(RendererCore& r) {
    // Vulkan forbids zero-sized images, so a render extent of 0 becomes 1.
    return CreateFeedbackSized(r, std::max(r.renderWidth, 1u), std::max(r.renderHeight, 1u));
}

// Does the work for both the first creation and the growth path. It overwrites the image and ring
// members, so earlier ones must be released beforehand, as GrowFeedback does.
bool RVTGpu::CreateFeedbackSized(RendererCore& r, uint32_t width, uint32_t height) {
    if (!vk) return false;
    if (!FormatHas(vk, VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT | VK_FORMAT_FEATURE_TRANSFER_SRC_BIT)) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTFeedback: RGBA8 colour attachments unsupported");
        return false;
    }
    const uint64_t bytes = uint64_t(width) * height * 4;
    detail::ImageSpec spec;
    spec.format = kFormat;
    spec.width = width;
    spec.height = height;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    spec.debugName = "RVTFeedback";
    spec.tag = "RHI/RVT";
    spec.trackedBytes = bytes;
    if (!detail::CreateGpuImage(vk, spec, feedback)) {
        core::Log<"Rendering">(LogLevel::Error, "CreateRVTFeedback: vkCreateImage failed ({}x{})", width, height);
        return false;
    }
    for (uint32_t slot = 0; slot < ring.size(); ++slot) {
        ring[slot] = std::make_unique<vulkan::StagingBuffer>();
        if (!vulkan::CreateStagingBuffer(*ring[slot], vk, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) {
            core::Log<"Rendering">(LogLevel::Error, "CreateRVTFeedback: vkCreateBuffer slot {} failed", slot);
            DestroyFeedback();
            return false;
        }
        // A slot can be read before its first copy has been recorded; zeroed memory makes that
        // read give zeros instead of leftover data.
        std::memset(ring[slot]->mapped, 0, bytes);
    }
    feedbackWidth = width;
    feedbackHeight = height;
    ringBytes = bytes;
    // The new image is still in the UNDEFINED layout, so RecordFeedbackFirstUse has to run again
    // before anything renders to it.
    feedbackLayoutReady = false;
    core::Log<"Rendering">(LogLevel::Info, "RVT feedback ready ({}x{} RGBA8 = {} KB image + {}-deep staging ring).", width,
                           height, bytes / 1024, ring.size());
    return true;
}

// Only ever enlarges. A 1920x1080 target with a 1280x1440 render extent becomes 1920x1440, and
// going back to a smaller extent keeps the large image, of which RecordFeedbackCopy then copies
// just the rendered part. The old image and buffers go at once, so no submitted frame may still be
// using them.
void RVTGpu::GrowFeedback(RendererCore& r) {
    if (!HasFeedback() || (r.renderWidth <= feedbackWidth && r.renderHeight <= feedbackHeight)) return;
    // Larger in either direction: each side keeps the larger of old and new.
    const uint32_t width = std::max(feedbackWidth, r.renderWidth), height = std::max(feedbackHeight, r.renderHeight);
    DestroyFeedback();
    (void)CreateFeedbackSized(r, width, height);
}

// The slot wraps around the ring depth, so a running frame number works as well as a slot index.
// Answers null when that slot has no buffer, for instance before CreateFeedback or after
// DestroyFeedback.
uint32_t* RVTGpu::RingWords(uint32_t frameSlot) const {
    const auto& entry = ring[frameSlot % ring.size()];
    return entry ? static_cast<uint32_t*>(entry->mapped) : nullptr;
}

// A null view or sampler is ignored and the former source stays bound. The handles are borrowed:
// the texture behind them must outlive its use by Fill.
void RVTGpu::SetSplatSource(VkImageView view, VkSampler splat) {
    if (!view || !splat) return;
    splatView = view;
    splatSampler = splat;
    if (fillSet && vk) {
        detail::WriteImages(vk, fillSet, {{1, kSampled, view, splat, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
}

// Produces page texels only and leaves the page table alone; a page becomes reachable through
// MapPage followed by UploadPageTable. An empty list also answers false, so false does not by
// itself mean that the submit failed. The splat view is required because the set's second binding
// is unwritten without it.
bool RVTGpu::Fill(const std::vector<RVTPageFill>& fills, uint32_t pageSize, uint32_t tableDim) {
    if (fills.empty() || !HasAtlas() || !splatView || pageSize == 0) return false;
    const uint32_t perRow = atlasSize / pageSize;
    const VkPipeline pipeline = detail::PipelineHandle(fillPipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(fillPipeline.get());
    const VkImage image = atlas.image;
    const VkDescriptorSet set = fillSet;
    // One group per 16 texels, rounded up so that a partial block is still covered: 128 gives 8
    // groups a side, 130 gives 9.
    const uint32_t groups = (pageSize + 15) / 16;
    const bool ok = detail::SubmitOneTime(vk, [&](VkCommandBuffer cmd) {
        // Frames submitted earlier may still sample a slot that is being refilled.
        vulkan::RecordImageBarrier(cmd, {image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_GENERAL,
                                         VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_SHADER_WRITE_BIT},
                                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
        // No barrier separates the dispatches, so the fills of one call must name different slots;
        // each then writes its own tile and their order does not matter.
        for (const RVTPageFill& fill : fills) {
            RVTFillPushConstants push;
            push.pageX = fill.page.x;
            push.pageY = fill.page.y;
            push.atlasSlotX = fill.slot % perRow;
            push.atlasSlotY = fill.slot / perRow;
            push.pageSize = pageSize;
            push.mipLevel = fill.page.mip;
            push.pageTableDim = tableDim;
            // The values are copied into the command buffer while recording, so one local struct
            // per page is enough.
            vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(push), &push);
            vkCmdDispatch(cmd, groups, groups, 1);
        }
        // Makes the compute writes visible to fragment shaders that sample the atlas afterwards;
        // the layout stays GENERAL.
        vulkan::RecordImageBarrier(cmd, {image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_GENERAL,
                                         VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT},
                                   VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Error, "RVT fill: {} pages could not be produced into the atlas",
                               fills.size());
    }
    return ok;
}

// Sends the whole table each time, not just changed entries. Answers false before
// CreateSamplerSide, and also when the context holds fewer entries than the image, as it does
// after Reset has emptied it.
bool RVTGpu::UploadPageTable(const RVTContext& context) {
    if (!pageTable.image || !pageTableStaging || !pageTableStaging->mapped) return false;
    const std::vector<uint32_t>& entries = context.Entries();
    if (entries.size() < size_t(pageTableDim) * pageTableDim) return false;
    // There is a single staging buffer, so the copy of the previous upload must have finished
    // before this overwrites it.
    std::memcpy(pageTableStaging->mapped, entries.data(), size_t(pageTableDim) * pageTableDim * 4);
    const VkImage table = pageTable.image;
    const VkBuffer staging = pageTableStaging->buffer;
    const uint32_t dim = pageTableDim;
    const bool ok = detail::SubmitOneTime(vk, [=](VkCommandBuffer cmd) {
        vulkan::RecordImageBarrier(cmd, {table, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                         VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                         VK_ACCESS_TRANSFER_WRITE_BIT},
                                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        // The zero row length left by the initializer means tightly packed rows, which matches the
        // context's x + y * dim order.
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {dim, dim, 1};
        vkCmdCopyBufferToImage(cmd, staging, table, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
        vulkan::RecordImageBarrier(cmd, {table, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                                         VK_ACCESS_SHADER_READ_BIT},
                                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    if (!ok) core::Log<"Rendering">(LogLevel::Error, "RVT page table: upload of {}^2 entries failed", dim);
    return ok;
}

// Copies a rectangle of the atlas or page table to the CPU, one word per texel, row by row. The
// output is cleared first, so it is empty after a failure.
bool RVTGpu::ReadBack(Image which, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      std::vector<uint32_t>& out) {
    out.clear();
    const bool atlasSide = which == Image::Atlas;
    const VkImage image = atlasSide ? atlas.image : pageTable.image;
    const uint32_t side = atlasSide ? atlasSize : pageTableDim;
    // The range test subtracts instead of adding, so x + width cannot wrap. x < side is checked
    // first, which keeps side - x positive: with side 4096 and x 4000, a width of 96 passes and 97
    // is refused.
    if (!image || width == 0 || height == 0 || x >= side || y >= side || width > side - x || height > side - y) {
        return false;
    }
    const uint64_t bytes = uint64_t(width) * height * 4;
    vulkan::StagingBuffer staging;
    if (!vulkan::CreateStagingBuffer(staging, vk, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) {
        core::Log<"Rendering">(LogLevel::Error, "RVT read-back: no host buffer of {} bytes", bytes);
        return false;
    }
    // Each image rests in its own layout and has its own last writer, compute for the atlas and
    // transfer for the table. The barriers below wait on that writer and restore that layout.
    const VkImageLayout kept = atlasSide ? VK_IMAGE_LAYOUT_GENERAL : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    const VkAccessFlags writer = atlasSide ? VK_ACCESS_SHADER_WRITE_BIT : VK_ACCESS_TRANSFER_WRITE_BIT;
    const VkPipelineStageFlags writerStage =
        atlasSide ? VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT : VK_PIPELINE_STAGE_TRANSFER_BIT;
    const VkBuffer buffer = staging.buffer;
    const bool ok = detail::SubmitOneTime(vk, [=](VkCommandBuffer cmd) {
        vulkan::RecordImageBarrier(cmd, {image, kept, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                         writer | VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_TRANSFER_READ_BIT},
                                   writerStage | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageOffset = {int32_t(x), int32_t(y), 0};
        copy.imageExtent = {width, height, 1};
        vkCmdCopyImageToBuffer(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1, &copy);
        // Waiting for the submit alone does not make transfer writes visible to the CPU; this
        // barrier does.
        VkBufferMemoryBarrier toHost{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
        toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
        toHost.srcQueueFamilyIndex = toHost.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        toHost.buffer = buffer;
        toHost.size = VK_WHOLE_SIZE;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1,
                             &toHost, 0, nullptr);
        vulkan::RecordImageBarrier(cmd, {image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kept,
                                         VK_ACCESS_TRANSFER_READ_BIT, VK_ACCESS_SHADER_READ_BIT | writer},
                                   VK_PIPELINE_STAGE_TRANSFER_BIT,
                                   writerStage | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Error, "RVT read-back: copy of {}x{} texels failed", width, height);
        return false;
    }
    out.resize(size_t(width) * height);
    // Reads the mapped memory straight after the submit, so it depends on SubmitOneTime returning
    // only once the GPU has finished.
    std::memcpy(out.data(), staging.mapped, bytes);
    return true;
}

// Has to be recorded ahead of the first rendering into a new feedback image and ahead of
// RecordFeedbackCopy, which both expect the attachment layout. Later calls do nothing. The flag is
// set at recording time, so the command buffer must actually be submitted.
void RVTGpu::RecordFeedbackFirstUse(VkCommandBuffer cmd) {
    if (feedbackLayoutReady || !feedback.image) return;
    vulkan::RecordImageBarrier(cmd, {feedback.image, VK_IMAGE_LAYOUT_UNDEFINED,
                                     VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0,
                                     VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT},
                               VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    feedbackLayoutReady = true;
}

// Recorded after the feedback has been rendered and outside any rendering. The slot must be the
// one later passed to RingWords, and the CPU must be done with that slot's previous contents.
void RVTGpu::RecordFeedbackCopy(VkCommandBuffer cmd, uint32_t frameSlot, uint32_t renderWidth, uint32_t renderHeight) {
    const auto& entry = ring[frameSlot % ring.size()];
    if (!feedback.image || !entry) return;
    vulkan::RecordImageBarrier(cmd, {feedback.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                     VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                     VK_ACCESS_TRANSFER_READ_BIT},
                               VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy copy{};
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // Rows are packed at this copied width, not at the image width: with a 1920 wide target and a
    // 1280 wide render extent, the word for (x, y) lies at x + y * 1280.
    copy.imageExtent = {std::min(feedbackWidth, renderWidth), std::min(feedbackHeight, renderHeight), 1};
    vkCmdCopyImageToBuffer(cmd, feedback.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, entry->buffer, 1, &copy);
    // The host reads the words once this slot's fence signalled.
    VkBufferMemoryBarrier toHost{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
    toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    toHost.srcQueueFamilyIndex = toHost.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    toHost.buffer = entry->buffer;
    toHost.size = VK_WHOLE_SIZE;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1, &toHost, 0,
                         nullptr);
    // Returns the image to the attachment layout so that the next frame can render into it without
    // another first-use transition.
    vulkan::RecordImageBarrier(cmd, {feedback.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                     VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT,
                                     VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT},
                               VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
}

// Also the cleanup for a partly built ring, so empty slots and a missing device are tolerated.
// Clearing the layout flag makes a re-created image go through its first transition.
void RVTGpu::DestroyFeedback() {
    for (auto& entry : ring) entry.reset();
    if (vk) detail::DestroyGpuImage(vk, feedback);
    feedback = GpuImage{};
    feedbackWidth = feedbackHeight = 0;
    ringBytes = 0;
    feedbackLayoutReady = false;
}

void RVTGpu::DestroySamplerSide() {
    // The set goes back with the renderer's pool.
    sampleSet = VK_NULL_HANDLE;
    if (vk) detail::DestroySetLayout(vk, sampleSetLayout);
    pageTableStaging.reset();
    if (vk) detail::DestroyGpuImage(vk, pageTable);
    pageTable = GpuImage{};
    if (vk) detail::DestroySampler(vk, sampler);
    // The view refers to the atlas image and so has to go while that image still exists.
    if (atlasSampledView && vk) vkDestroyImageView(vk->device, atlasSampledView, nullptr);
    atlasSampledView = VK_NULL_HANDLE;
    pageTableDim = 0;
}

void RVTGpu::DestroyAtlas() {
    fillSet = VK_NULL_HANDLE;
    fillPipeline.reset();
    if (vk) detail::DestroySetLayout(vk, fillSetLayout);
    if (vk) detail::DestroyGpuImage(vk, atlas);
    atlas = GpuImage{};
    // Only forgotten, not destroyed: the view and sampler belong to the texture they came from.
    splatView = VK_NULL_HANDLE;
    splatSampler = VK_NULL_HANDLE;
    atlasSize = 0;
}

// The sampler side goes before the atlas because it holds a view of the atlas image. The device
// pointer is kept, and the handles cleared along the way let a second call pass over what is
// already gone.
void RVTGpu::Destroy() {
    DestroyFeedback();
    DestroySamplerSide();
    DestroyAtlas();
}

}  // namespace zorv::rhi
