// Textures from files: the sidecar's settings, then a cooked sibling the
// device can sample as it is stored, else the decoded source image.

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/MemoryTracker.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/TextureContainers.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/TextureSettings.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// The largest cooked texture a device takes: a full chain at the largest
// dimension, at a byte a texel (the densest format read), and its header.
constexpr uint64_t kMaxCookedTextureBytes = 16384ull * 16384ull * 4 / 3 + 4096;

// One kind of cooked file to look for beside a source image. The ktx2 flag picks the parser;
// formatName only appears in the log.
struct CookedCandidate {
    const char* suffix;
    const char* formatName;
    bool ktx2;
};

// The cooked sibling as a texture; kInvalidId when it is absent, 0 or its id otherwise.
// A present file that gives no texture is reported and skipped.
uint32_t TryCooked(RendererCore& r, const std::string& path, const CookedCandidate& c, bool srgb,
                   const TextureSettings& settings) {
    // The suffix is added to the whole name, extension included: "rock.png" is looked up as
    // "rock.png.dds".
    const std::string cooked = path + c.suffix;
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    // Judged by its header before it is read: it may be no larger than what the header states.
    std::string refusal;
    uint64_t fileBytes = 0;
    // Fetches only the first bytes, but also the size of the whole file, for comparison with the
    // header below.
    const std::optional<asset::ByteVector> head =
        vfs.ReadFileHead(cooked, kCookedTextureHeadBytes, kMaxCookedTextureBytes, &fileBytes, &refusal);
    // An absent file leaves no refusal text and passes without a message, since most textures need
    // not have every cooked form.
    if (!head || head->empty()) {
        if (!refusal.empty())
            core::Log<"Rendering">(LogLevel::Warning,
                                   "Refusing cooked texture '{}': {}, the most a cooked texture holds; falling back",
                                   core::LoggedName(cooked), core::LoggedName(refusal));
        return kInvalidId;
    }
    // The header is asked what the full file should measure; 0 means it gave no usable answer.
    const uint64_t stated = c.ktx2 ? StatedKTX2Bytes(head->data(), head->size()) : StatedDDSBytes(head->data(), head->size());
    if (stated == 0) {
        core::Log<"Rendering">(LogLevel::Warning, "Cooked texture '{}' unusable; falling back",
                               core::LoggedName(cooked));
        return kInvalidId;
    }
    // With 5000 bytes stated, a file of 6000 is refused here. A shorter file passes this check and
    // is left to the parser, which gets the real length.
    if (fileBytes > stated) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Refusing cooked texture '{}': {} bytes, more than the {} bytes its header states; "
                               "falling back",
                               core::LoggedName(cooked), fileBytes, stated);
        return kInvalidId;
    }
    // The stated size also limits this second read, as the file may have changed since its head
    // was read.
    std::optional<asset::ByteVector> bytes = vfs.ReadFile(cooked, stated, &refusal);
    if (!bytes || bytes->empty()) {
        if (!refusal.empty())
            core::Log<"Rendering">(LogLevel::Warning, "Refusing cooked texture '{}': {}; falling back",
                                   core::LoggedName(cooked), core::LoggedName(refusal));
        return kInvalidId;
    }
    const ParsedTexture parsed = c.ktx2 ? ParseKTX2(bytes->data(), bytes->size(), srgb)
                                        : ParseDDS(bytes->data(), bytes->size(), srgb);
    uint32_t id = kInvalidId;
    if (parsed.valid) {
        TextureDesc desc;
        desc.width = parsed.width;
        desc.height = parsed.height;
        desc.format = parsed.format;
        // Points into parsed.levels, so parsed has to live until CreateGPUTexture returns. The mip
        // chain comes from the file and none is generated.
        desc.mips = parsed.levels.data();
        desc.mipCount = static_cast<uint32_t>(parsed.levels.size());
        desc.filter = settings.filter;
        desc.addressMode = settings.wrap;
        id = r.CreateGPUTexture(desc);
        if (id != kInvalidId) {
            core::Log<"Rendering">(LogLevel::Info, "Loaded cooked texture: {}{} ({}x{}, {}, {} mips) -> ID {}", path,
                                   c.suffix, parsed.width, parsed.height, c.formatName, parsed.levels.size(), id);
        }
    }
    // Both failure values leave as kInvalidId, which the caller's loop takes as a sign to try the
    // next candidate.
    if (id == kInvalidId || id == 0) {
        core::Log<"Rendering">(LogLevel::Warning, "Cooked texture '{}{}' unusable; falling back", path, c.suffix);
        return kInvalidId;
    }
    return id;
}

}  // namespace

// Gives a new texture id, or 0 on failure. It does not note the path in the table row: LoadTexture
// does that for its callers, while ReloadTexture uses the new row only to carry the texture over.
uint32_t RendererCore::LoadTextureFile(const std::string& path, bool srgb) {
    if (!vk) return 0;
    // Refused once by its own name, so none of its siblings is looked for outside.
    if (!asset::VirtualFileSystem::Get().AdmitsPath(path)) return 0;
    TextureSettings settings;
    (void)LoadTextureSettings(path, settings);
    // The sidecar's On or Off overrules the caller; with another value the caller's choice stands.
    bool useSrgb = srgb;
    if (settings.srgb == static_cast<uint8_t>(TextureSrgbMode::On)) useSrgb = true;
    if (settings.srgb == static_cast<uint8_t>(TextureSrgbMode::Off)) useSrgb = false;

    const vulkan::DeviceCaps& caps = vk->caps;
    // Static, so the notice appears once in the life of the process, not once a texture or
    // renderer.
    static bool bcNoticeLogged = false;
    if (!caps.textureCompressionBC && !bcNoticeLogged) {
        bcNoticeLogged = true;
        core::Log<"Rendering">(LogLevel::Info,
                               "Device lacks BC texture support; cooked .dds textures are skipped (ASTC={} ETC2={} -> "
                               ".ktx2 siblings, else source images)",
                               caps.textureCompressionASTC, caps.textureCompressionETC2);
    }

    uint32_t id = kInvalidId;
    // A sidecar that asks for an uncompressed texture skips the cooked files, even where they
    // exist and the device could sample them.
    if (settings.compression != static_cast<uint8_t>(TextureCompression::Uncompressed)) {
        // The order is the preference: a device with ASTC and ETC2 but no BC tries ".astc.ktx2"
        // first and ".etc2.ktx2" only if that gives no texture.
        const CookedCandidate candidates[] = {
            {".dds", "BC7", false},
            {".astc.ktx2", "ASTC", true},
            {".etc2.ktx2", "ETC2", true},
        };
        // Matched to candidates by index, so a new format needs an entry at the same place in both
        // arrays.
        const bool usable[] = {caps.textureCompressionBC, caps.textureCompressionASTC, caps.textureCompressionETC2};
        for (size_t i = 0; i < std::size(candidates) && id == kInvalidId; ++i) {
            if (usable[i]) id = TryCooked(*this, path, candidates[i], useSrgb, settings);
        }
    }

    if (id == kInvalidId) {
        int width = 0, height = 0, channels = 0;
        uint8_t* decoded = LoadImageRGBA8(path, width, height, channels);
        if (!decoded) return 0;
        // Copied into a vector because the downscale below works on one; the loader's buffer can
        // then be freed at once. The widths are cast before the product, so 4096x4096 gives
        // 67108864 bytes without overflow.
        std::vector<uint8_t> pixels(decoded, decoded + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        FreeImage(decoded);
        uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
        // Has to come before the description is filled in, which takes its size and pixel pointer
        // from these variables.
        DownscaleToMaxSize(pixels, w, h, settings.maxSize);
        TextureDesc desc;
        desc.width = w;
        desc.height = h;
        desc.format = useSrgb ? Format::R8G8B8A8_SRGB : Format::R8G8B8A8_UNORM;
        desc.generateMips = settings.generateMips;
        desc.pixels = pixels.data();
        desc.filter = settings.filter;
        desc.addressMode = settings.wrap;
        id = CreateGPUTexture(desc);
        if (id == kInvalidId) return 0;
        core::Log<"Rendering">(LogLevel::Info, "Loaded texture: {} ({}x{}) -> ID {}", path, w, h, id);
    }
    return id;
}

// Loads the file and marks its row so that ReloadTexture can find it. There is no search for an
// earlier load: the same path loaded twice gives two textures with separate ids.
uint32_t RendererCore::LoadTexture(const std::string& path, bool srgb) {
    const uint32_t id = LoadTextureFile(path, srgb);
    if (id != 0 && id < textureTable.size()) {
        textureTable[id].sourcePath = path;
        // Keeps what the caller asked for, not what the sidecar made of it, so a reload applies
        // the sidecar afresh.
        textureTable[id].srgb = srgb;
    }
    return id;
}

// Replaces the contents of every live texture loaded from this path while their ids stay the same,
// and returns how many were replaced. Each is loaded into a new row, swapped into the old one, and
// the new row is then emptied.
uint32_t RendererCore::ReloadTexture(const std::string& path) {
    // Collected before any loading, because each load adds a row to the table this loop walks.
    std::vector<uint32_t> uses;
    for (uint32_t id = 0; id < textureTable.size(); ++id) {
        if (textureTable[id].texture && textureTable[id].sourcePath == path) uses.push_back(id);
    }
    if (uses.empty() || !vk) return 0;
    vk->WaitIdle();  // frames in flight may still sample the textures being replaced
    uint32_t count = 0;
    for (uint32_t a : uses) {
        // Loaded once per use, since two uses of one file may differ in sRGB.
        const uint32_t b = LoadTextureFile(path, textureTable[a].srgb);
        if (b == 0 || b >= textureTable.size()) continue;  // the old texture stays
        // These references are taken after the load, which may resize the table and move its rows.
        TextureRecord& kept = textureTable[a];
        TextureRecord& retired = textureTable[b];
        // If texture 7 is reloaded through new row 12, 7 gets the new image, set and slot and 12
        // the old ones. Path and sRGB flag are not swapped, so 7 can be reloaded again. Its
        // bindless slot is now a different number.
        std::swap(kept.texture, retired.texture);
        std::swap(kept.set, retired.set);
        std::swap(kept.setPool, retired.setPool);
        std::swap(kept.bindlessSlot, retired.bindlessSlot);
        std::swap(kept.trackedBytes, retired.trackedBytes);
        // Row b now holds the old texture: it gives back its slot, set and memory and stays empty.
        if (bindlessRegistry && retired.bindlessSlot != -1) {
            bindlessRegistry->Release(static_cast<uint32_t>(retired.bindlessSlot));
        }
        if (retired.set) {
            // Only the old set's entry goes; the new set was entered with its slot when it was
            // created, and the swap leaves that pair valid.
            setToBindlessSlot.erase(retired.set);
            if (retired.setPool) vkFreeDescriptorSets(vk->device, retired.setPool, 1, &retired.set);
        }
        if (retired.trackedBytes > 0) {
            core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/Texture", retired.trackedBytes);
        }
        retired.texture.reset();
        retired.bindlessSlot = -1;
        retired.set = VK_NULL_HANDLE;
        retired.setPool = VK_NULL_HANDLE;
        retired.trackedBytes = 0;
        ++count;
    }
    core::Log<"Rendering">(LogLevel::Info, "Reloaded texture {} ({} use{})", path, count, count == 1 ? "" : "s");
    return count;
}

}  // namespace zorv::rhi
