/*
 * Makes textures from RGBA pixels while the program runs and takes them back without disturbing
 * frames that still sample them. A released id waits in a queue that AdvanceFrame counts down once
 * per call; at zero FreeRow gives the row's descriptor set, bindless slot, tracked bytes and image
 * back. Flush empties the queue at once after waiting for the device. The rows live in the
 * renderer core's texture table, which this class shares through a reference.
 */
#include "rhi/RendererStreamedTextures.h"

#include "core/MemoryTracker.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

RendererStreamedTextures::RendererStreamedTextures(Renderer& renderer) : m_renderer(renderer.Core()) {}

// With entries still queued this reaches into the renderer core, so the core has to outlive this
// object.
RendererStreamedTextures::~RendererStreamedTextures() { Flush(); }

uint32_t RendererStreamedTextures::CreateStreamedTexture(uint32_t width, uint32_t height, Format format,
                                                         const std::vector<uint8_t>& pixels) {
    // Four bytes a texel exactly, so 256x256 needs 262144 bytes. Width is widened before the
    // product so that it cannot wrap at 32 bits.
    if (width == 0 || height == 0 || pixels.size() != static_cast<size_t>(width) * height * 4) return 0;
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.generateMips = true;
    desc.pixels = pixels.data();
    desc.filter = 2;
    const uint32_t id = m_renderer.CreateGPUTexture(desc);
    // Callers here see one failure value, 0, which ReleaseStreamedTexture ignores.
    return id == kInvalidId ? 0 : id;
}

void RendererStreamedTextures::ReleaseStreamedTexture(uint32_t gpuTexture) {
    // The white texture is what released rows fall back to, so it is not released through here.
    if (gpuTexture == 0 || gpuTexture == m_renderer.whiteTextureId) return;
    // A frame recorded before now may still sample it.
    m_deferred.push_back(Deferred{gpuTexture, kFramesInFlight + 1});
}

void RendererStreamedTextures::AdvanceFrame() {
    size_t kept = 0;
    // Compacts the queue in place, keeping its order. With two frames in flight an entry starts at
    // 3 and is freed by the third call.
    for (Deferred d : m_deferred) {
        if (--d.framesLeft == 0) {
            FreeRow(d.gpuTexture);
            continue;
        }
        // The loop works on a copy, so this write is also what stores the lowered count.
        m_deferred[kept++] = d;
    }
    m_deferred.resize(kept);
}

void RendererStreamedTextures::Flush() {
    if (m_deferred.empty()) return;
    // Stands in for the frame countdown: once the device is idle no frame can be sampling the
    // queued textures.
    if (m_renderer.vk) m_renderer.vk->WaitIdle();
    for (const Deferred& d : m_deferred) FreeRow(d.gpuTexture);
    m_deferred.clear();
}

void RendererStreamedTextures::FreeRow(uint32_t gpuTexture) {
    if (!m_renderer.vk || gpuTexture >= m_renderer.textureTable.size()) return;
    TextureRecord& row = m_renderer.textureTable[gpuTexture];
    // An id queued twice ends here the second time, because the first pass has reset the texture.
    if (!row.texture) return;
    // The row stays (texture ids are never reused); whatever still names it samples
    // white through the white texture's own set, and this row's set goes back to its pool.
    const TextureRecord* whiteRow = m_renderer.whiteTextureId < m_renderer.textureTable.size() &&
                                            m_renderer.whiteTextureId != gpuTexture
                                        ? &m_renderer.textureTable[m_renderer.whiteTextureId]
                                        : nullptr;
    vulkan::VulkanTexture* white = whiteRow ? whiteRow->texture.get() : nullptr;
    // Erased while row.set still holds the old handle; a driver may hand a freed handle out again,
    // and a stale entry would then map the new set to this slot.
    if (row.set) m_renderer.setToBindlessSlot.erase(row.set);
    if (row.set && row.setPool && whiteRow && whiteRow->set) {
        vkFreeDescriptorSets(m_renderer.vk->device, row.setPool, 1, &row.set);
        row.set = whiteRow->set;
        // The set now belongs to the white row; a null pool marks it as one this row must not
        // free.
        row.setPool = VK_NULL_HANDLE;
    } else if (row.set && white) {
        // Without a pool to free into, or a white set to borrow, the row keeps its own set and
        // binding 0 is pointed at the white image.
        detail::WriteImages(m_renderer.vk, row.set,
                            {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, white->view, white->sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
    if (row.bindlessSlot >= 0 && m_renderer.bindlessRegistry) {
        const uint32_t slot = static_cast<uint32_t>(row.bindlessSlot);
        // Written before the slot is released, so a shader still using the old index reads white
        // and not a destroyed view.
        if (white) m_renderer.bindlessRegistry->WriteSlot(slot, white->view, white->sampler);
        m_renderer.bindlessRegistry->Release(slot);
    }
    row.bindlessSlot = -1;
    if (row.trackedBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/Texture", row.trackedBytes);
    row.trackedBytes = 0;
    // Comes last, after the set and slot have been dealt with, since destroying the texture takes
    // its view and sampler along.
    row.texture.reset();
}

}  // namespace zorv::rhi
