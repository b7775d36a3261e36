/*
 * Sun shadows are drawn as depth for four nested levels around the camera, laid out as 2 x 2 tiles
 * of one atlas that is backed either page by page (sparse) or by a single allocation. Prepare
 * computes the level matrices that the request pass, the scene constants and the drawing share, so
 * it comes first in a frame. Record collects the page requests read back, lets UpdateResidency
 * match memory to the page table, then draws the levels and leaves the atlas readable. The console
 * commands change the limits and switches, which take effect when the frame code next reads them.
 * The atlas is published at binding 4 of both the shadow set and the composition's set.
 */
#include "rhi/private/renderer/VirtualShadowMapPass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/renderer/ShadowCasterCulling.h"
#include "rhi/private/renderer/ShadowCasterInstances.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RGAccess;
using Args = std::vector<std::string>;

namespace {

// Memory tracker tag for the sparse pages: UpdateResidency adds and removes bytes under it and
// Destroy takes off the rest, so the two sides must use the same page size.
constexpr const char* kTag = "RHI/VSMAtlas";
// Frames an unrequested page stays bound: the TAA jitter's cycle.
constexpr uint32_t kKeepFrames = 16;
constexpr VkFormat kFormat = VK_FORMAT_D32_SFLOAT;
// Shared by the sparse format query, the sparse image and the whole image, so they agree on what
// the atlas may be used for. The transfer bit is for the copies out of the scratch tile.
constexpr VkImageUsageFlags kUsage =
    VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;

// A graph with one pass and no callback records just the barrier. The given layout and access have
// to describe the image's real state at this point of the command buffer; UNDEFINED lets the old
// contents go.
void Transition(VkCommandBuffer cmd, VkImage image, uint32_t layout, RGAccess from, RGAccess to, const char* pass) {
    vulkan::RenderGraph graph;
    const uint32_t id = graph.ImportImage("vsm.atlas", image, VK_IMAGE_ASPECT_DEPTH_BIT, layout, from);
    graph.AddPass(pass, {{id, to}}, nullptr);
    graph.Execute(cmd);
}

std::string BoolReply(const char* name, bool value) { return std::string(name) + " = " + (value ? "1" : "0"); }

std::optional<int> ToInt(const std::string& text) { return core::ParseWhole<int>(text); }

// UnregisterCommands walks this list, so a name added in RegisterCommands belongs here too. The
// callbacks capture the pass, and one left registered would outlive it.
constexpr const char* kCommands[] = {"r.vsm", "r.vsm.debug", "r.vsm.stats", "r.vsm.sparse.maxtiles",
                                     "r.vsm.sparse.maxdist", "r.vsm.sparse.maxpages"};

}  // namespace

// Builds an orthographic light matrix over a square of side 2 * extent around c. The centre is
// snapped to whole shadow texels, so that a moving camera shifts the map by full texels and shadow
// edges do not shimmer. The sun direction must not be zero, as it is normalized.
glm::mat4 VsmLevelMatrix(const glm::vec3& sunDirection, const glm::vec3& c, float extent) {
    const glm::vec3 d = glm::normalize(sunDirection);
    // With a sun close to vertical the cross product with the y axis shrinks towards zero and
    // cannot be normalized, so z serves as the up vector there.
    const glm::vec3 up = std::abs(d.y) > 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = glm::normalize(glm::cross(up, d));
    const glm::vec3 u = glm::normalize(glm::cross(d, right));
    // World size of one shadow texel. With a texel of 0.05 and a = 1.23, floor(24.6) * 0.05 =
    // 1.20, so the centre moves by -0.03 along u; b does the same along right.
    const float texel = 2.0f * extent / float(kVSMTileSize);
    const float a = glm::dot(u, c), b = glm::dot(right, c);
    const glm::vec3 centre =
        c + u * (std::floor(a / texel) * texel - a) + right * (std::floor(b / texel) * texel - b);
    // The eye stands 200 units from the centre towards d, so the centre has view depth 200.
    const glm::mat4 view = glm::lookAtLH(centre + 200.0f * d, centre, up);
    glm::mat4 projection(0.0f);
    projection[0][0] = 1.0f / extent;
    // Negative because Vulkan's clip space has y pointing down.
    projection[1][1] = -1.0f / extent;
    // Depth is 0.00125 * z + 0.5, which is 0 at z = -400 and 1 at z = 400. The centre at z = 200
    // gets 0.75, so casters from 600 units on the sun's side of it to 200 units beyond it fit.
    projection[2][2] = 0.00125f;
    projection[3][2] = 0.5f;
    projection[3][3] = 1.0f;
    return projection * view;
}

// Tries the sparse atlas where the tier and device allow it and falls back to a whole one; both
// paths deliver just the image, and the sampler, view and first clear are shared. The set is
// borrowed: the pass writes its binding 4 but does not free it, and a null set fails the call.
// Limits return to their defaults here, so console changes do not survive a recreation.
bool VirtualShadowMapPass::Create(RendererCore& r, VkDescriptorSet set) {
    vulkan::VulkanDevice* vk = r.vk;
    shadowSet = set;
    limits = VsmResidencyLimits{};
    bool ok = set != VK_NULL_HANDLE;
    mobile = r.mobileTierActive;
    if (ok && !mobile && vk->caps.sparseResidency) {
        // A failed CreateSparse has destroyed its image and nulled the handle, so CreateWhole can
        // fill it without leaking.
        ok = CreateSparse(r);
        if (!ok) ok = CreateWhole(r);
    } else if (ok) {
        ok = CreateWhole(r);
    }
    if (ok) {
        VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
        // Linear filtering of a depth format is optional in Vulkan, hence the query.
        info.magFilter = info.minFilter = detail::SupportedFilter(vk, kFormat, VK_FILTER_LINEAR);
        info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
        // A lookup past the atlas edge reads the white border, depth 1.0, which is the lit value.
        info.addressModeU = info.addressModeV = info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
        info.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
        info.minLod = 0.0f;
        info.maxLod = 1.0f;
        ok = ZORV_VK_CHECK(vkCreateSampler(vk->device, &info, nullptr, &sampler));
        if (!ok) sampler = VK_NULL_HANDLE;
    }
    if (ok) {
        VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        info.image = atlas;
        info.viewType = VK_IMAGE_VIEW_TYPE_2D;
        info.format = kFormat;
        info.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
        ok = ZORV_VK_CHECK(vkCreateImageView(vk->device, &info, nullptr, &atlasView));
        if (!ok) atlasView = VK_NULL_HANDLE;
    }
    // Cleared to 1.0 (lit) and left readable, like the cascades. The clear is
    // the load of a depth pass rather than a transfer: the software device
    // writes a sparse image's transfers texel by texel, its attachments whole.
    if (ok) {
        // The render area may not exceed the image, so this has to follow the placeholder size
        // chosen in CreateWhole.
        const uint32_t size = mobile ? 16u : kVSMAtlasSize;
        ok = detail::SubmitOneTime(vk, [this, size](VkCommandBuffer cmd) {
            Transition(cmd, atlas, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None, RGAccess::DepthAttachment,
                       "vsm.clearOnce");
            const VkRenderingAttachmentInfo depth = detail::DepthAttachment(atlasView, VK_ATTACHMENT_LOAD_OP_CLEAR);
            VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
            rendering.renderArea = {{0, 0}, {size, size}};
            rendering.layerCount = 1;
            rendering.pDepthAttachment = &depth;
            vkCmdBeginRendering(cmd, &rendering);
            vkCmdEndRendering(cmd);
            Transition(cmd, atlas, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, RGAccess::DepthAttachment,
                       RGAccess::FragmentSampled, "vsm.clearOnce");
        });
    }
    // One exit for the failures above. Handles whose creation failed were set to null, so Destroy
    // releases what exists and skips the others.
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to create VSM atlas — r.vsm will be inert");
        Destroy(r);
        return false;
    }
    detail::WriteImages(vk, shadowSet,
                        {{4, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, atlasView, sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    const uint32_t size = mobile ? 16u : kVSMAtlasSize;
    core::Log<"Rendering">(LogLevel::Info, "VSM atlas ready ({}x{} D32_SFLOAT, {})", size, size,
                           mobile         ? "placeholder: no VSM on this tier"
                           : sparseActive ? "sparse residency, all 4 tiles bound"
                                          : "monolithic bind");
    // Without requests every page the limits want stays bound (logged by the requests).
    if (!mobile) (void)requests.Create(r);
    // Comes last, so that a failed Create leaves no command pointing at this pass.
    RegisterCommands(r);
    return true;
}

// Creates the atlas without memory, checks that its pages fit the tile layout, sets up the page
// table with an empty pool, and leaves the allocating and binding to UpdateResidency. On failure
// the atlas handle is null and the caller can take the whole path.
bool VirtualShadowMapPass::CreateSparse(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    uint32_t formats = 0;
    // With a null output array the call just returns the number of formats; zero means this format
    // and usage cannot be sparse.
    vkGetPhysicalDeviceSparseImageFormatProperties(vk->physicalDevice, kFormat, VK_IMAGE_TYPE_2D,
                                                   VK_SAMPLE_COUNT_1_BIT, kUsage, VK_IMAGE_TILING_OPTIMAL, &formats,
                                                   nullptr);
    if (formats == 0) {
        core::Log<"Rendering">(LogLevel::Error,
                               "Sparse VSM: D32_SFLOAT has no sparse image format; falling back to monolithic bind");
        return false;
    }
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    // Residency allows pages to stay without memory; Vulkan requires the binding flag along with
    // it.
    info.flags = VK_IMAGE_CREATE_SPARSE_BINDING_BIT | VK_IMAGE_CREATE_SPARSE_RESIDENCY_BIT;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = kFormat;
    info.extent = {kVSMAtlasSize, kVSMAtlasSize, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = kUsage;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (!ZORV_VK_CHECK(vkCreateImage(vk->device, &info, nullptr, &atlas))) {
        atlas = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements req{};
    vkGetImageMemoryRequirements(vk->device, atlas, &req);
    uint32_t count = 0;
    vkGetImageSparseMemoryRequirements(vk->device, atlas, &count, nullptr);
    std::vector<VkSparseImageMemoryRequirements> sparse(count);
    if (count > 0) vkGetImageSparseMemoryRequirements(vk->device, atlas, &count, sparse.data());
    // The image must go before the whole path reuses the handle. Returning false lets each check
    // below end in a single statement.
    auto fallBack = [&](const std::string& why) {
        core::Log<"Rendering">(LogLevel::Error, "Sparse VSM: {}; falling back to monolithic bind", why);
        vkDestroyImage(vk->device, atlas, nullptr);
        atlas = VK_NULL_HANDLE;
        return false;
    };
    if (count == 0) return fallBack("vkGetImageSparseMemoryRequirements returned 0");
    // Every page is bound one by one: a mip tail or metadata would need binds of their own.
    for (const VkSparseImageMemoryRequirements& s : sparse) {
        // A mip tail that starts at level 0 swallows the single mip, which would leave no pages to
        // bind separately.
        if ((s.formatProperties.aspectMask & VK_IMAGE_ASPECT_METADATA_BIT) != 0 || s.imageMipTailFirstLod == 0) {
            return fallBack("the atlas needs metadata or a mip tail bound");
        }
    }
    const VkExtent3D g = sparse[0].formatProperties.imageGranularity;
    // At least 1, as both values are divisors below.
    pageWidth = std::max<uint32_t>(g.width, 1);
    pageHeight = std::max<uint32_t>(g.height, 1);
    // Pages have to divide the tile evenly, or one page would straddle two tiles and could not be
    // evicted for one level alone. Pages of 128 x 128 in a tile of 2048, for instance, would give
    // a 16 x 16 grid, 256 per tile.
    if (kVSMTileSize % pageWidth != 0 || kVSMTileSize % pageHeight != 0) {
        return fallBack(fmt::format("granularity {}x{} does not divide tile size {}", pageWidth, pageHeight,
                                    kVSMTileSize));
    }
    pagesX = kVSMTileSize / pageWidth;
    pagesY = kVSMTileSize / pageHeight;
    pagesPerTile = pagesX * pagesY;
    if (pagesPerTile > kVSMMaxPagesPerTile) {
        // The count is saved for the message because the fields are zeroed first.
        const uint32_t n = pagesPerTile;
        pagesX = pagesY = pagesPerTile = 0;
        return fallBack(fmt::format("pages per tile {} exceeds kVSMMaxPagesPerTile {}", n, kVSMMaxPagesPerTile));
    }
    // D32 takes 4 bytes a texel: a 128 x 128 page would hold 65536 bytes.
    pageBytes = uint64_t(pageWidth) * pageHeight * 4;
    // Pages are allocated separately, so the size is raised to the image's alignment. The resident
    // totals still count pageBytes.
    pageAllocBytes = std::max<uint64_t>(pageBytes, req.alignment);
    memoryType = vulkan::FindMemoryType(vk->physicalDevice, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (memoryType == 0xFFFFFFFFu) return fallBack("no device-local memory type for its pages");
    limits.maxPagesPerTile = pagesPerTile;
    // There are as many physical pages as page slots in the atlas, so a full binding of the four
    // levels fits.
    pages.Configure(pagesPerTile, kVSMLevels * pagesPerTile);
    // Indexed by physical page number; null means that page has no memory yet.
    pool.assign(size_t(kVSMLevels) * pagesPerTile, VK_NULL_HANDLE);
    // The software device leaves draws into a sparse depth attachment unwritten
    // while copies reach the pages, so levels are drawn into a plain tile first.
    detail::ImageSpec spec;
    spec.format = kFormat;
    spec.width = spec.height = kVSMTileSize;
    spec.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    spec.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    spec.debugName = "VSMScratchTile";
    // The scratch view doubles as the mode switch: Record takes the sparse path exactly when it
    // exists.
    if (!detail::CreateGpuImage(vk, spec, scratch)) return fallBack("no scratch tile to draw the levels into");
    // Must be set before UpdateResidency, which otherwise returns at once.
    sparseActive = true;
    UpdateResidency(r);
    core::Log<"Rendering">(LogLevel::Info, "Sparse VSM: granularity {}x{}, {} pages per tile ({}x{} grid), {} bytes/page",
                           pageWidth, pageHeight, pagesPerTile, pagesX, pagesY, pageBytes);
    return true;
}

// One allocation backs the atlas. Zeroing the page fields, also after a failed sparse attempt,
// makes the loops over pagesPerTile run zero times in this mode.
bool VirtualShadowMapPass::CreateWhole(RendererCore& r) {
    sparseActive = false;
    pageWidth = pageHeight = pagesX = pagesY = pagesPerTile = 0;
    pageBytes = pageAllocBytes = 0;
    detail::ImageSpec spec;
    spec.format = kFormat;
    // A mobile tier keeps a 16 x 16 placeholder so the set still holds a depth image.
    spec.width = spec.height = mobile ? 16u : kVSMAtlasSize;
    spec.usage = kUsage;
    spec.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    spec.debugName = "VSMAtlas";
    GpuImage image;
    if (!detail::CreateGpuImage(r.vk, spec, image)) return false;
    // Only the image and memory are kept; the pass makes its own view.
    vkDestroyImageView(r.vk->device, image.view, nullptr);
    atlas = image.image;
    atlasMemory = image.memory;
    return true;
}

// Sends the complete state of the atlas rather than the difference: mapped pages get their pool
// memory, the others a null handle, which unbinds them. Nothing has to remember what was bound
// before. The call blocks until the device is done.
bool VirtualShadowMapPass::SubmitBinds(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    std::vector<VkSparseImageMemoryBind> binds;
    binds.reserve(size_t(kVSMLevels) * pagesPerTile);
    for (uint32_t tile = 0; tile < kVSMLevels; ++tile) {
        for (uint32_t k = 0; k < pagesPerTile; ++k) {
            VkSparseImageMemoryBind b{};
            b.subresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0};
            const VsmTexel at = VsmPageOrigin(tile, k, pageWidth, pageHeight, pagesX);
            b.offset = {int32_t(at.x), int32_t(at.y), 0};
            b.extent = {pageWidth, pageHeight, 1};
            const uint32_t p = pages.PhysicalOf(tile, k);
            // The table's physical number indexes the pool, so a page without a number must be
            // tested first.
            b.memory = p == VirtualShadowPageTable::kNoPage ? VK_NULL_HANDLE : pool[p];
            binds.push_back(b);
        }
    }
    VkSparseImageMemoryBindInfo image{atlas, uint32_t(binds.size()), binds.data()};
    VkBindSparseInfo info{VK_STRUCTURE_TYPE_BIND_SPARSE_INFO};
    info.imageBindCount = 1;
    info.pImageBinds = &image;
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    VkFence fence = VK_NULL_HANDLE;
    if (!ZORV_VK_CHECK(vkCreateFence(vk->device, &fenceInfo, nullptr, &fence))) return false;
    bool ok = ZORV_VK_CHECK(vkQueueBindSparse(vk->graphicsQueue, 1, &info, fence));
    // The frame's commands are still being recorded at this point. Waiting here has the pages
    // bound before those commands are submitted, without a semaphore between the two.
    if (ok) ok = ZORV_VK_CHECK(vkWaitForFences(vk->device, 1, &fence, VK_TRUE, UINT64_MAX));
    vkDestroyFence(vk->device, fence, nullptr);
    if (ok) ok = ZORV_VK_CHECK(vkQueueWaitIdle(vk->graphicsQueue));
    return ok;
}

// Brings memory in line with the page table: apply the requests, stop if nothing moved, wait for
// the GPU, allocate and free pool entries, rebind, then rewrite the descriptors. It does nothing
// for a whole atlas. A change is costly because the queue is drained, so an unchanged table must
// leave early.
void VirtualShadowMapPass::UpdateResidency(RendererCore& r) {
    if (!sparseActive || pageBytes == 0 || pagesPerTile == 0 || atlas == VK_NULL_HANDLE) return;
    vulkan::VulkanDevice* vk = r.vk;
    // Pages kept for the first requests come off at once; later a page waits
    // out one jitter cycle of the anti-aliasing before it is unbound.
    const uint32_t* asked = requests.latestValid ? requests.latest.data() : nullptr;
    (void)ApplyPageRequests(pages, limits, asked, asked && residencyFromRequests ? kKeepFrames : 0);
    // Updated after ApplyPageRequests, which needs the previous call's value. The first call with
    // requests therefore passes 0 keep frames and the next ones 16; if the requests become
    // invalid, the cycle starts over.
    residencyFromRequests = asked != nullptr;
    // Taking the changes also clears the list, so the next call sees just its own.
    if (pages.TakeChanges().empty()) return;
    // Earlier frames may still read the pages about to move.
    (void)ZORV_VK_CHECK(vkQueueWaitIdle(vk->graphicsQueue));
    // Marks the physical pages the table still maps. Comparing the marks with the pool yields the
    // two cases below: needed without memory, and memory no longer needed.
    std::vector<bool> used(pool.size(), false);
    for (uint32_t tile = 0; tile < kVSMLevels; ++tile) {
        for (uint32_t k = 0; k < pagesPerTile; ++k) {
            const uint32_t p = pages.PhysicalOf(tile, k);
            if (p != VirtualShadowPageTable::kNoPage) used[p] = true;
        }
    }
    for (size_t p = 0; p < pool.size(); ++p) {
        VkDeviceMemory& memory = pool[p];
        if (used[p] && memory == VK_NULL_HANDLE) {
            VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
            info.allocationSize = pageAllocBytes;
            info.memoryTypeIndex = memoryType;
            if (ZORV_VK_CHECK(ZORV_TRACKED_ALLOCATE(vk->device, &info, nullptr, &memory))) {
                // The tag and residentBytes both move by pageBytes, the amount taken off again
                // when the page is freed here or in Destroy.
                core::MemoryTracker::Instance().AddTaggedBytes(kTag, pageBytes);
                residentBytes += pageBytes;
            } else {
                memory = VK_NULL_HANDLE;
            }
        } else if (!used[p] && memory != VK_NULL_HANDLE) {
            vulkan::TrackedFreeMemory(vk->device, memory, nullptr);
            memory = VK_NULL_HANDLE;
            core::MemoryTracker::Instance().RemoveTaggedBytes(kTag, pageBytes);
            residentBytes -= pageBytes;
        }
    }
    // A page whose allocation failed is left unbound rather than pointing at nothing.
    for (uint32_t tile = 0; tile < kVSMLevels; ++tile) {
        for (uint32_t k = 0; k < pagesPerTile; ++k) {
            const uint32_t p = pages.PhysicalOf(tile, k);
            // Both tests are needed, as kNoPage is no index into the pool. The TakeChanges after
            // the loop drops what these releases may have noted, since the bind that follows
            // already covers them.
            if (p != VirtualShadowPageTable::kNoPage && pool[p] == VK_NULL_HANDLE) pages.Release(tile, k);
        }
    }
    (void)pages.TakeChanges();
    (void)SubmitBinds(r);
    // On the first call, from CreateSparse, the view and sampler do not exist yet; Create writes
    // the binding itself once they do.
    if (shadowSet && atlasView && sampler) {
        detail::WriteImages(vk, shadowSet,
                            {{4, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, atlasView, sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
    // Publishing comes before the refresh: the upscaler copies the composition's set, and in the
    // reverse order its copies would keep the previous binding.
    PublishToComposite(r);
    r.upscale->RefreshCompositeSets(r);
    const uint32_t bound = pages.MappedCount();
    // The shift by 20 turns bytes into units of 1048576: 1024 bound pages of 65536 bytes would be
    // logged as 64 MB.
    core::Log<"Rendering">(LogLevel::Info,
                           "VSM residency rebind: bound={}/{} pages ({} MB resident, max {} pages/tile, max {} tiles, "
                           "max dist {:.1f} m)",
                           bound, kVSMLevels * pagesPerTile, (uint64_t(bound) * pageBytes) >> 20,
                           std::min(limits.maxPagesPerTile, pagesPerTile), std::min<uint32_t>(limits.maxTiles, 4),
                           limits.maxDistance);
}

// The commands go first, even without a device, because they hold a pointer to this pass. After
// that the view goes before its image and the image before its memory. Create also calls this on a
// half-built pass, so handles are tested or left to helpers. The GPU must have finished with the
// atlas.
void VirtualShadowMapPass::Destroy(RendererCore& r) {
    UnregisterCommands();
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    requests.Destroy(r);
    VkDevice device = r.vk->device;
    if (atlasView) vkDestroyImageView(device, atlasView, nullptr);
    atlasView = VK_NULL_HANDLE;
    if (atlas) vkDestroyImage(device, atlas, nullptr);
    atlas = VK_NULL_HANDLE;
    if (atlasMemory) vulkan::TrackedFreeMemory(device, atlasMemory, nullptr);
    atlasMemory = VK_NULL_HANDLE;
    // Filled in sparse mode only; a whole atlas has its memory in atlasMemory and is not counted
    // under this tag here.
    for (VkDeviceMemory& memory : pool) {
        if (memory == VK_NULL_HANDLE) continue;
        vulkan::TrackedFreeMemory(device, memory, nullptr);
        memory = VK_NULL_HANDLE;
        core::MemoryTracker::Instance().RemoveTaggedBytes(kTag, pageBytes);
    }
    pool.clear();
    residentBytes = 0;
    sparseActive = false;
    detail::DestroyGpuImage(r.vk, scratch);
    detail::DestroySampler(r.vk, sampler);
    shadowSet = VK_NULL_HANDLE;
}

// The shared gate: while it is false, Prepare, RecordRequests and Record do nothing and
// FillSceneConstants writes 0 as the switch. The shadow pass's pipeline is part of it because
// DrawLevel binds that pipeline.
bool VirtualShadowMapPass::IsActive(const RendererCore& r) const {
    return enabled && !mobile && atlasView != VK_NULL_HANDLE && r.shadows->pipeline != nullptr && r.settings.sunCastsShadows;
}

// Must run before RecordRequests and Record in a frame, since both use the matrices stored here.
// The levels share the camera position as centre and differ in their extent.
void VirtualShadowMapPass::Prepare(RendererCore& r, const FrameView& view) {
    if (!IsActive(r)) return;
    const glm::vec3 sun = glm::normalize(r.settings.sunDirection);
    // A moved light leaves every page's depth stale.
    if (sun != lastSun) {
        pages.Invalidate();
        lastSun = sun;
    }
    for (uint32_t i = 0; i < kVSMLevels; ++i) matrices[i] = VsmLevelMatrix(sun, view.camera.position, limits.extents[i]);
    camera = view.camera.position;
    prepared = true;
}

// Does nothing until the view and sampler exist. The upscaler's copies of this set are not
// touched, so a caller that needs them current also calls RefreshCompositeSets.
void VirtualShadowMapPass::PublishToComposite(RendererCore& r) const {
    if (!r.composite || !r.composite->set || !atlasView || !sampler) return;
    detail::WriteImages(r.vk, r.composite->set,
                        {{4, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, atlasView, sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
}

// A whole atlas has zeroed page fields, so the default grid is handed out instead; Record reports
// its pagesPerTile as the drawn count in that mode.
VsmPageGrid VirtualShadowMapPass::Grid() const {
    if (!sparseActive) return VsmPageGrid{};
    return {pageWidth, pageHeight, pagesX, pagesPerTile};
}

// Uses up the flag set by Prepare, which gives one request pass per prepared frame. It is lowered
// before the other checks, so a frame that is skipped here cannot leave old matrices for a later
// one.
void VirtualShadowMapPass::RecordRequests(RendererCore& r) {
    if (!prepared) return;
    prepared = false;
    if (!IsActive(r) || r.previewMode) return;
    const uint32_t timer = r.BeginGPUTimer("VSMRequests");
    requests.Record(r, Grid(), matrices, limits, camera);
    r.EndGPUTimer(timer);
}

// The first component is the on switch, held at 0 in preview mode. Extents and matrices are
// written either way, so with the pass off they are simply those of the last Prepare.
void VirtualShadowMapPass::FillSceneConstants(const RendererCore& r, SceneUBO& ubo) const {
    ubo.vsmConfig = glm::vec4(IsActive(r) && !r.previewMode ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    ubo.vsmLevelExtents = glm::vec4(limits.extents[0], limits.extents[1], limits.extents[2], limits.extents[3]);
    for (uint32_t i = 0; i < kVSMLevels; ++i) ubo.vsmLevelMatrices[i] = matrices[i];
}

// Clears and draws one level's casters in `area` of the target, with the level's tile starting at
// `origin`. A null target means the level has no bound page; the casters are then merely counted,
// which keeps the statistics complete.
void VirtualShadowMapPass::DrawLevel(RendererCore& r, const FrameView& view, uint32_t level, VkImageView target,
                                     VkOffset2D origin, const VkRect2D& area) {
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    if (target == VK_NULL_HANDLE) {
        for (const FrameInstance& instance : view.instances) {
            // Layers from 32 up bypass the mask, as a shift by 32 or more is undefined for a
            // 32-bit value. Layer 3, for example, is tested against bit value 8.
            if (instance.layer < 32 && (r.settings.visibleLayerMask & (1u << instance.layer)) == 0) continue;
            // The chosen detail level may have no buffers; such an instance would draw nothing, so
            // it is not counted.
            const uint32_t slot = r.ResolveMeshLOD(view, instance, instance.meshID);
            if (slot >= kMeshSlotCount || !r.meshes[slot].vertexBuffer || !r.meshes[slot].indexBuffer) continue;
            ++culled[level];
        }
        return;
    }
    // The clear is confined to the render area. In a whole atlas this keeps the other levels'
    // tiles intact while one is drawn.
    const VkRenderingAttachmentInfo depth = detail::DepthAttachment(target, VK_ATTACHMENT_LOAD_OP_CLEAR);
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = area;
    rendering.layerCount = 1;
    rendering.pDepthAttachment = &depth;
    vkCmdBeginRendering(cmd, &rendering);
    cb->BindPipeline(r.shadows->pipeline.get());
    // The viewport spans the full tile even when the area is smaller, which keeps the matrix
    // mapping the same; the scissor does the restricting.
    const VkViewport viewport{float(origin.x), float(origin.y), float(kVSMTileSize), float(kVSMTileSize), 0.0f, 1.0f};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &area);
    const float tile = float(kVSMTileSize);
    // Converts the area to clip coordinates of the tile. With a tile of 2048, an offset of 512 and
    // a width of 1024, lo is 512 / 2048 * 2 - 1 = -0.5 and hi is 0.5, so casters outside the
    // middle half are culled.
    const glm::vec2 lo(float(area.offset.x - origin.x) / tile * 2.0f - 1.0f,
                       float(area.offset.y - origin.y) / tile * 2.0f - 1.0f);
    const glm::vec2 hi = lo + glm::vec2(float(area.extent.width), float(area.extent.height)) / tile * 2.0f;
    const std::array<glm::vec4, 6> planes = CasterClipPlanes(matrices[level], lo, hi);
    const CasterViewCounts counts = r.shadowCasters->Draw(r, view, matrices[level], planes, 6, CasterBounds::Mesh);
    drawn[level] += counts.drawn;
    culled[level] += counts.culled;
    vkCmdEndRendering(cmd);
    // Runs zero times for a whole atlas, whose pagesPerTile is 0.
    for (uint32_t k = 0; k < pagesPerTile; ++k) {
        if (pages.PhysicalOf(level, k) != VirtualShadowPageTable::kNoPage) pages.MarkRendered(level, k);
    }
}

// Requests are collected first, so that UpdateResidency works from the newest ones, and pages are
// settled before drawing, because the copies below go to whatever is bound now. The atlas enters
// and leaves in the shader-read layout, the one the descriptors name.
void VirtualShadowMapPass::Record(RendererCore& r, const FrameView& view) {
    if (!IsActive(r)) return;
    (void)requests.Collect(r, Grid());
    UpdateResidency(r);
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    drawn.fill(0);
    culled.fill(0);
    boundPerLevel.fill(0);
    if (scratch.view == VK_NULL_HANDLE) {
        Transition(cmd, atlas, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, RGAccess::FragmentSampled,
                   RGAccess::DepthAttachment, "vsm.toWrite");
        for (uint32_t level = 0; level < kVSMLevels; ++level) {
            // Levels fill the grid row by row: level 1 is right of level 0, and level 2 starts the
            // second row. Tile and viewport origin are the same point here.
            const VkRect2D tile{{int32_t(kVSMTileSize * (level % 2)), int32_t(kVSMTileSize * (level / 2))},
                                {kVSMTileSize, kVSMTileSize}};
            DrawLevel(r, view, level, atlasView, tile.offset, tile);
            boundPerLevel[level] = Grid().pagesPerTile;
        }
        Transition(cmd, atlas, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, RGAccess::DepthAttachment,
                   RGAccess::FragmentSampled, "vsm.toSampled");
    } else {
        // Sparse: each level's bound pages are drawn into the scratch tile (only
        // the rectangle they span, casters outside it culled) and copied into place.
        Transition(cmd, atlas, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, RGAccess::FragmentSampled,
                   RGAccess::TransferDestination, "vsm.toWrite");
        std::vector<VkImageCopy> copies;
        for (uint32_t level = 0; level < kVSMLevels; ++level) {
            copies.clear();
            // Starts as an inverted rectangle, so the first bound page sets all four sides.
            uint32_t x0 = kVSMTileSize, y0 = kVSMTileSize, x1 = 0, y1 = 0;
            const VsmTexel tileOrigin = VsmPageOrigin(level, 0, pageWidth, pageHeight, 0);
            for (uint32_t k = 0; k < pagesPerTile; ++k) {
                if (pages.PhysicalOf(level, k) == VirtualShadowPageTable::kNoPage) continue;
                const VsmTexel at = VsmPageOrigin(level, k, pageWidth, pageHeight, pagesX);
                // The scratch image holds a single tile, so the source is relative to the tile
                // while the destination stays in atlas coordinates. A page at (2304, 256) in a
                // tile starting at (2048, 0) is copied from (256, 256).
                const uint32_t x = at.x - tileOrigin.x, y = at.y - tileOrigin.y;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + pageWidth);
                y1 = std::max(y1, y + pageHeight);
                VkImageCopy copy{};
                copy.srcSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1};
                copy.dstSubresource = copy.srcSubresource;
                copy.srcOffset = {int32_t(x), int32_t(y), 0};
                copy.dstOffset = {int32_t(at.x), int32_t(at.y), 0};
                copy.extent = {pageWidth, pageHeight, 1};
                copies.push_back(copy);
            }
            boundPerLevel[level] = uint32_t(copies.size());
            // Without bound pages there is nothing to copy, so the scratch tile is left alone and
            // the level's casters are counted as culled.
            if (copies.empty()) {
                DrawLevel(r, view, level, VK_NULL_HANDLE, {0, 0}, {});
                continue;
            }
            Transition(cmd, scratch.image, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None, RGAccess::DepthAttachment,
                       "vsm.scratchToWrite");
            // The rectangle may include gaps. Bound pages 128 wide at x = 0 and x = 256 span 0 to
            // 384, and the unbound stretch from 128 to 256 is drawn as well but has no copy
            // region.
            DrawLevel(r, view, level, scratch.view, {0, 0}, {{int32_t(x0), int32_t(y0)}, {x1 - x0, y1 - y0}});
            Transition(cmd, scratch.image, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, RGAccess::DepthAttachment,
                       RGAccess::TransferSource, "vsm.scratchToCopy");
            // Regions exist for bound pages alone, as the others have no memory to receive depth.
            vkCmdCopyImage(cmd, scratch.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, atlas,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, uint32_t(copies.size()), copies.data());
        }
        Transition(cmd, atlas, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, RGAccess::TransferDestination,
                   RGAccess::FragmentSampled, "vsm.toSampled");
    }
    // Requested counts come from the request readback and drawn counts from this frame's bindings,
    // so the two may differ while pages wait out their keep time or a limit holds them back.
    if (stats) {
        core::Log<"Rendering">(LogLevel::Info,
                               "VSM cull tile0 {}/{} tile1 {}/{} tile2 {}/{} tile3 {}/{} (drawn/culled)", drawn[0],
                               culled[0], drawn[1], culled[1], drawn[2], culled[2], drawn[3], culled[3]);
        const std::array<uint32_t, kVSMLevels>& asked = requests.requestedPerLevel;
        core::Log<"Rendering">(LogLevel::Info,
                               "VSM pages tile0 {}/{} tile1 {}/{} tile2 {}/{} tile3 {}/{} (requested/drawn), {} evicted{}",
                               asked[0], boundPerLevel[0], asked[1], boundPerLevel[1], asked[2], boundPerLevel[2],
                               asked[3], boundPerLevel[3], pages.EvictionCount(),
                               !requests.latestValid ? ", no requests yet: every wanted page kept"
                               : !sparseActive       ? ", atlas bound whole"
                                                     : "");
    }
}

// The callbacks capture this pass and a reference into the renderer's settings, so both must live
// until UnregisterCommands. They just set fields; memory is changed later, when Record calls
// UpdateResidency.
void VirtualShadowMapPass::RegisterCommands(RendererCore& r) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    bool& debug = r.settings.vsmDebugEnabled;
    // Where the atlas is bound whole the limits are kept but change nothing; the replies say so.
    auto whole = [this](std::string reply) {
        if (!sparseActive) reply += " (sparse residency not available: atlas bound whole, limits inactive)";
        return reply;
    };
    console.RegisterCommand("r.vsm", "Toggle Virtual Shadow Map atlas (0 = cascade shadows, 1 = VSM atlas). Default 0.",
                            [this](const Args& args) {
                                // The mobile tier refuses switching on, while a query or "0" still
                                // gets the normal reply.
                                if (!args.empty() && args[0] != "0" && mobile) {
                                    return std::string("r.vsm unavailable: this mobile tier allocates no VSM atlas "
                                                       "(cascade shadows only)");
                                }
                                // Anything but the exact text "0" counts as on; the debug and
                                // stats switches follow the same rule.
                                if (!args.empty()) enabled = args[0] != "0";
                                return BoolReply("r.vsm", enabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.vsm.debug", "Overlay VSM atlas thumbnail in lower-right (default 0).",
                            [&debug](const Args& args) {
                                if (!args.empty()) debug = args[0] != "0";
                                return BoolReply("r.vsm.debug", debug);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.vsm.stats", "Log per-tile VSM draw/cull counts each frame (default 0).",
                            [this](const Args& args) {
                                if (!args.empty()) stats = args[0] != "0";
                                return BoolReply("r.vsm.stats", stats);
                            }, core::ConsoleAccess::Content);
    // The limit commands capture `whole` by copy, because the local is gone by the time they run.
    console.RegisterCommand(
        "r.vsm.sparse.maxtiles",
        "Cap the number of VSM clipmap tiles kept resident (1..4). Inactive tiles get unbound; sampling them reads "
        "undefined. Default = 4 (no eviction). No-op when sparse residency is off.",
        [this, whole](const Args& args) {
            if (!args.empty()) {
                const std::optional<int> v = ToInt(args[0]);
                if (!v) return std::string("usage: r.vsm.sparse.maxtiles <1..4>");
                // Clamped while still signed, so a negative number becomes 1 instead of wrapping
                // to a huge one; 9 becomes 4.
                limits.maxTiles = uint32_t(std::clamp(*v, 1, 4));
            }
            return whole("r.vsm.sparse.maxtiles = " + std::to_string(limits.maxTiles));
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.vsm.sparse.maxdist",
        "Evict VSM tiles whose inner boundary is past <meters>. Default 1000 (no eviction since outer extent is 200 m). "
        "Set smaller than your visible scene depth at your own risk.",
        [this, whole](const Args& args) {
            if (!args.empty()) {
                std::string refusal;
                const std::optional<float> meters = core::ParseArgument<float>(
                    "r.vsm.sparse.maxdist: meters", args[0], std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::max(), refusal);
                if (!meters) return refusal;
                // The parser accepts the full float range and the lower bound is applied here, so
                // -5 is stored as 1.
                limits.maxDistance = std::max(1.0f, *meters);
            }
            char reply[96];
            std::snprintf(reply, sizeof(reply), "r.vsm.sparse.maxdist = %.1f m", limits.maxDistance);
            return whole(reply);
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.vsm.sparse.maxpages",
        "Per-tile page cap for sparse VSM residency. Default = pagesPerTile (no per-page eviction). Smaller caps free "
        "per-page memory but unbound pages read undefined.",
        [this, whole](const Args& args) {
            char reply[128];
            // Without an argument the reply adds the page grid, so a useful cap can be chosen; in
            // whole mode these numbers are 0.
            if (args.empty()) {
                std::snprintf(reply, sizeof(reply), "r.vsm.sparse.maxpages = %u (of %u per tile, %ux%u grid)",
                              limits.maxPagesPerTile, pagesPerTile, pagesX, pagesY);
                return whole(reply);
            }
            const std::optional<int> v = ToInt(args[0]);
            if (!v) return std::string("usage: r.vsm.sparse.maxpages <count>");
            // The upper bound is the compile-time maximum, not this device's page count, so the
            // stored cap can exceed pagesPerTile; the residency log prints the smaller of the two.
            // Zero is accepted, unlike for the tile limit.
            limits.maxPagesPerTile = uint32_t(std::clamp(*v, 0, int(kVSMMaxPagesPerTile)));
            std::snprintf(reply, sizeof(reply), "r.vsm.sparse.maxpages = %u", limits.maxPagesPerTile);
            return whole(reply);
        }, core::ConsoleAccess::Content);
    commandsRegistered = true;
}

// The flag makes a repeated call, or one after a Create that failed before registering, do
// nothing.
void VirtualShadowMapPass::UnregisterCommands() {
    if (!commandsRegistered) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const char* name : kCommands) console.UnregisterCommand(name);
    commandsRegistered = false;
}

}  // namespace zorv::rhi
