// One pixel of colour, normal and depth copied out per request.

#include "rhi/private/renderer/PixelReadback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/gtc/packing.hpp>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

namespace {

// Byte layout shared by the copies and Decode: 0 to 7 hold four half floats of colour, 8 to 11 the
// normal as four bytes, 12 to 15 the depth as one float.
constexpr uint64_t kReadbackBytes = 16;

struct CopySource {
    VkImage image;
    VkImageAspectFlags aspect;
    VkImageLayout layout;
    VkAccessFlags access;
    VkDeviceSize offset;
};

}  // namespace

// Defined here because the header only forward declares StagingBuffer, and the slots' unique_ptr
// needs the complete type to delete it.
PixelReadback::PixelReadback() = default;
PixelReadback::~PixelReadback() = default;

// Turns the slot's mapped bytes into a fresh result. It must run after the slot's fence was waited
// for and before Record overwrites the slot's fields with a new request.
void PixelReadback::Decode(const Slot& slot) {
    const auto* bytes = static_cast<const uint8_t*>(slot.buffer->mapped);
    PixelReadbackResult out;
    out.valid = true;
    out.u = slot.u;
    out.v = slot.v;
    out.pixelX = slot.x;
    out.pixelY = slot.y;
    out.frame = slot.frame;
    uint16_t halves[4];
    std::memcpy(halves, bytes, sizeof(halves));
    for (int c = 0; c < 4; ++c) out.color[c] = glm::unpackHalf1x16(halves[c]);
    // The fourth normal byte is a flag: zero means no normal, which is also what Record's memset
    // leaves when there is no normal target.
    out.hasNormal = bytes[11] != 0;
    if (out.hasNormal) {
        // Maps a byte to -1..1: 0 gives -1, 255 gives 1, 128 about 0.004. Rounding to bytes alters
        // the length, so the vector is normalised again unless it is nearly zero.
        glm::vec3 n = glm::vec3(bytes[8], bytes[9], bytes[10]) / 255.0f * 2.0f - 1.0f;
        const float length = glm::length(n);
        if (length > 0.0001f) n /= length;
        out.normal = n;
    }
    std::memcpy(&out.depth, bytes + 12, sizeof(float));
    out.hasGeometry = out.depth < 0.999999f;
    if (out.hasGeometry) {
        // Clip x and y run from -1 to 1 with y pointing down like v, so u = v = 0.5 gives (0, 0);
        // the depth goes in unscaled. A w near zero leaves the position at its default.
        const glm::vec4 p = slot.inverseViewProj * glm::vec4(2.0f * slot.u - 1.0f, 2.0f * slot.v - 1.0f, out.depth, 1.0f);
        if (std::fabs(p.w) > 1e-8f) out.worldPosition = glm::vec3(p) / p.w;
    }
    result = out;
}

void PixelReadback::Record(RendererCore& r) {
    // Counted before the early returns, so it keeps step with the calls, and the frame stored with
    // a copy is at least 1.
    ++frameCounter;
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk || !vk->device || !r.hdrTarget.image) return;
    Slot& slot = slots[r.frameIndex & 1];
    if (slot.inFlight && slot.buffer && slot.buffer->mapped) {
        Decode(slot);
        slot.inFlight = false;
    }
    if (!requestPending) return;
    requestPending = false;
    if (!slot.buffer) {
        auto buffer = std::make_unique<vulkan::StagingBuffer>();
        // A failure drops the request.
        if (!vulkan::CreateStagingBuffer(*buffer, vk, kReadbackBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) return;
        std::memset(buffer->mapped, 0, kReadbackBytes);
        slot.buffer = std::move(buffer);
    }
    const uint32_t w = std::max(r.renderWidth, 1u), h = std::max(r.renderHeight, 1u);
    // Width 1920 with u = 0.5 gives column 960; u = 1 gives 1920, one past the end, which the min
    // brings back to 1919.
    const uint32_t x = std::min(static_cast<uint32_t>(float(w) * std::clamp(requestU, 0.0f, 1.0f)), w - 1);
    const uint32_t y = std::min(static_cast<uint32_t>(float(h) * std::clamp(requestV, 0.0f, 1.0f)), h - 1);

    std::vector<CopySource> sources;
    sources.push_back({r.hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                       VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, 0});
    if (r.normalGBuffer.image) {
        sources.push_back({r.normalGBuffer.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                           VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, 8});
    }
    if (r.depthTarget.image) {
        sources.push_back({r.depthTarget.image, VK_IMAGE_ASPECT_DEPTH_BIT,
                           VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, 12});
    }
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    // One stage mask serves colour and depth: depth is written in the fragment test stages, colour
    // and normals in the attachment output stage.
    const VkPipelineStageFlags attachmentStages = VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                                  VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                                                  VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    std::vector<vulkan::ImageTransition> toCopy;
    std::vector<vulkan::ImageTransition> back;
    for (const CopySource& s : sources) {
        toCopy.push_back({s.image, s.layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, s.access, VK_ACCESS_TRANSFER_READ_BIT,
                          {s.aspect, 0, 1, 0, 1}});
        // The reversed transition returns each image to the attachment layout it came in, which
        // later passes name as their old layout.
        back.push_back(vulkan::Reversed(toCopy.back(), VK_ACCESS_TRANSFER_READ_BIT, s.access));
    }
    vulkan::RecordImageBarriers(cmd, toCopy, attachmentStages, VK_PIPELINE_STAGE_TRANSFER_BIT);
    for (const CopySource& s : sources) {
        VkBufferImageCopy region{};
        region.bufferOffset = s.offset;
        region.imageSubresource = {s.aspect, 0, 0, 1};
        region.imageOffset = {static_cast<int32_t>(x), static_cast<int32_t>(y), 0};
        region.imageExtent = {1, 1, 1};
        vkCmdCopyImageToBuffer(cmd, s.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, slot.buffer->buffer, 1, &region);
    }
    // The host reads the copy after the slot's fence.
    VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    // Waiting for a fence does not by itself make GPU writes visible to the host, so the copy's
    // writes are made available to host reads here.
    toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0, nullptr, 0,
                         nullptr);
    vulkan::RecordImageBarriers(cmd, back, VK_PIPELINE_STAGE_TRANSFER_BIT, attachmentStages);
    // Without a normal target no copy writes bytes 8 to 11, so they are zeroed here or Decode
    // would report the normal of an earlier request.
    if (!r.normalGBuffer.image) std::memset(static_cast<uint8_t*>(slot.buffer->mapped) + 8, 0, 4);
    slot.inFlight = true;
    slot.u = requestU;
    slot.v = requestV;
    slot.x = x;
    slot.y = y;
    // The matrix is kept with the copy because the camera may have moved by the time Decode runs.
    slot.inverseViewProj = glm::inverse(r.unjitteredViewProj);
    slot.frame = frameCounter;
}

void PixelReadback::Publish(PixelProbeResult& out) const {
    // The sequence doubles as the change marker: a result already published leaves the probe
    // untouched.
    if (!result.valid || result.frame == out.sequence) return;
    out.valid = 1;
    out.pixelX = result.pixelX;
    out.pixelY = result.pixelY;
    out.colorR = result.color.r;
    out.colorG = result.color.g;
    out.colorB = result.color.b;
    out.normalValid = result.hasNormal ? 1 : 0;
    out.normalX = result.normal.x;
    out.normalY = result.normal.y;
    out.normalZ = result.normal.z;
    out.depth = result.depth;
    out.geometryHit = result.hasGeometry ? 1 : 0;
    out.worldX = result.worldPosition.x;
    out.worldY = result.worldPosition.y;
    out.worldZ = result.worldPosition.z;
    out.sequence = result.frame;
}

void PixelReadback::Destroy() {
    // Assigning an empty slot frees its staging buffer and forgets a copy in flight, so the GPU
    // must have finished with both buffers.
    for (Slot& slot : slots) slot = Slot{};
}

}  // namespace zorv::rhi
