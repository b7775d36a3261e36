// GPU textures: the backend texture, its own descriptor set, its bindless
// slot, its row in the texture table and its tracked bytes.

#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

using core::LogLevel;

// Creates the image first and returns kInvalidId if that fails, before an id is used up. A missing
// descriptor set or bindless slot is no failure: the row then holds a null set or slot -1. Pixel
// and level pointers in desc must stay valid through the call.
uint32_t RendererCore::CreateGPUTexture(const TextureDesc& desc) {
    if (!vk) return kInvalidId;
    auto texture = std::make_unique<vulkan::VulkanTexture>();
    if (!texture->Create(vk, desc)) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create GPU texture ({}x{})", desc.width, desc.height);
        return kInvalidId;
    }
    VkDescriptorPool setPool = VK_NULL_HANDLE;
    VkDescriptorSet set = AllocateTextureDescriptorSet(texture.get(), &setPool);
    int32_t slot = -1;
    if (bindlessRegistry) {
        const uint32_t s = bindlessRegistry->Register(texture->view, texture->sampler);
        // The registry's own "none" value becomes -1, which is what the rest of the table code
        // tests for.
        slot = s == vulkan::kNoBindlessSlot ? -1 : static_cast<int32_t>(s);
    }
    // Ids only count up, so an old id cannot come to mean a newer texture.
    const uint32_t id = nextTextureId++;
    // May move every row, so a TextureRecord reference held across this call is no longer valid.
    if (id >= textureTable.size()) textureTable.resize(static_cast<size_t>(id) + 1);
    TextureRecord& row = textureTable[id];
    // If the row already carries counted bytes, they come off first, or the tag's total would hold
    // both amounts.
    if (row.trackedBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/Texture", row.trackedBytes);
    row.texture = std::move(texture);
    row.set = set;
    row.setPool = setPool;
    row.bindlessSlot = slot;
    if (slot != -1 && set) setToBindlessSlot[set] = slot;
    const uint64_t texels = static_cast<uint64_t>(desc.width) * desc.height;
    // A full mip chain adds about a third to four bytes a texel: 256x256 has 65536 texels and
    // counts 349525 bytes with mips, 262144 without.
    row.trackedBytes = desc.generateMips ? texels * 16 / 3 : texels * 4;
    // Levels given whole (cooked files, lightmaps) count their own bytes, whatever the texel size.
    if (desc.mips && desc.mipCount != 0) {
        row.trackedBytes = 0;
        for (uint32_t k = 0; k < desc.mipCount; ++k) row.trackedBytes += desc.mips[k].size;
    }
    core::MemoryTracker::Instance().AddTaggedBytes("RHI/Texture", row.trackedBytes);
    return id;
}

// Pixels must hold width * height * 4 bytes; no length is passed, so this cannot be checked here.
// Failure gives kNoTexture, not kInvalidId.
uint32_t RendererCore::CreateTexture(int32_t width, int32_t height, const uint8_t* pixels, uint32_t srgb) {
    if (width <= 0 || height <= 0 || !pixels) return kNoTexture;
    TextureDesc desc;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    // Only the low byte counts; any value there other than 0 asks for sRGB.
    desc.format = (srgb & 0xFFu) != 0 ? Format::R8G8B8A8_SRGB : Format::R8G8B8A8_UNORM;
    desc.generateMips = true;
    desc.pixels = pixels;
    desc.filter = 2;
    desc.addressMode = 0;
    const uint32_t id = CreateGPUTexture(desc);
    return id == kInvalidId ? kNoTexture : id;
}

// Checks the atlas against its stated size, uploads it as a single level and makes it the current
// lightmap. A failure returns kInvalidId.
uint32_t RendererCore::SetLightmapAtlas(const LightmapAtlas& atlas) {
    if (atlas.width == 0 || atlas.height == 0 || atlas.pixels.empty()) {
        core::Log<"Rendering">(LogLevel::Warning, "SetLightmapAtlas: empty atlas \u2014 ignoring");
        return kInvalidId;
    }
    // Format 1 means four half floats; any other value is taken as 8-bit sRGB.
    const bool half = atlas.format == 1;
    // A 1024x1024 atlas must hold 8388608 bytes in half floats or 4194304 in 8-bit.
    const uint64_t expected = static_cast<uint64_t>(atlas.width) * atlas.height * (half ? 8u : 4u);
    if (atlas.pixels.size() != expected) {
        core::Log<"Rendering">(LogLevel::Error, "SetLightmapAtlas: pixel buffer size {} != expected {} ({}x{} fmt={})",
                               atlas.pixels.size(), expected, atlas.width, atlas.height, atlas.format);
        return kInvalidId;
    }
    // One level given whole: the plain pixel upload counts four bytes a texel.
    const TextureMipData level{atlas.pixels.data(), expected, atlas.width, atlas.height};
    TextureDesc desc;
    desc.width = atlas.width;
    desc.height = atlas.height;
    desc.format = half ? Format::R16G16B16A16_SFLOAT : Format::R8G8B8A8_SRGB;
    // Points at a local, which is enough because the description is used only by the call below.
    desc.mips = &level;
    desc.mipCount = 1;
    desc.filter = 2;
    desc.addressMode = 0;
    const uint32_t id = CreateGPUTexture(desc);
    if (id == kInvalidId) {
        core::Log<"Rendering">(LogLevel::Error, "SetLightmapAtlas: CreateGPUTexture failed");
        return kInvalidId;
    }
    // Set only after success, so a refused or failed atlas leaves the previous one in use.
    lightmapTextureId = id;
    core::Log<"Rendering">(LogLevel::Info, "Lightmap atlas bound: textureID={} ({}x{}, {} bytes, slot={})", id, atlas.width,
                           atlas.height, expected, textureTable[id].bindlessSlot);
    return id;
}

}  // namespace zorv::rhi
