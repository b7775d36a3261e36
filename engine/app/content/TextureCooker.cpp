/*
 * Copies a texture, then decodes it once and encodes the resulting mip chain into each
 * block-compressed format that is both requested and available. BC7 takes the chain as the
 * texture's own settings shape it, while ASTC and ETC2 share a chain cut further to the mobile
 * tier's limit. Once the copy exists every exit returns true, so a texture that cannot be decoded
 * or encoded still ships as its plain source.
 */
#include "app/content/TextureCooker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/engine/EngineOptions.h"
#include "app/content/ProductionCookers.h"
#include "asset/ImporterRegistry.h"
#include "asset/TextureCookEncoders.h"
#include "asset/TextureMipChain.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/TextureSettings.h"

namespace zorv::app {

using core::LogLevel;

bool CookTexture(std::string_view source, std::string_view destination) {
    const std::string sourcePath(source);
    // The copy has to come first: the early returns below report success on the strength of it.
    if (!asset::CopyImporter(source, destination)) {
        core::Log<"Asset">(LogLevel::Error, "CookTexture: failed to copy '{}'", core::LoggedName(sourcePath));
        return false;
    }
    rhi::TextureSettings settings;
    (void)rhi::LoadTextureSettings(sourcePath, settings);
    if (settings.compression == static_cast<uint8_t>(rhi::TextureCompression::Uncompressed)) {
        core::Log<"Asset">(LogLevel::Info, "CookTexture: '{}' is set Uncompressed - source only",
                           core::LoggedName(sourcePath));
        return true;
    }
    const uint32_t formats = GetCookOptions().textureFormats & GetAvailableCookFormats();
    if (formats == 0) return true;

    int width = 0, height = 0, channels = 0;
    uint8_t* pixels = rhi::LoadImageRGBA8(sourcePath, width, height, channels);
    if (!pixels) {
        core::Log<"Asset">(LogLevel::Warning, "CookTexture: '{}' not decodable — copied uncooked",
                           core::LoggedName(sourcePath));
        return true;
    }
    // The pixels are freed right after this call, so the chain must own the data of its levels.
    std::vector<asset::MipLevel> chain =
        asset::BuildMipChain(pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height), settings.maxSize);
    rhi::FreeImage(pixels);
    // Dropping to the top level here covers all three encoders, since the tier chain is cut from
    // this one.
    if (!settings.generateMips && chain.size() > 1) chain.resize(1);

    if (formats & CookTexture_BC7) (void)asset::EncodeBC7DDS(source, destination, chain);
    if (formats & (CookTexture_ASTC | CookTexture_ETC2)) {
        const platform::MobileCookConfig config =
            platform::GetMobileCookConfig(static_cast<platform::MobileTier>(GetCookOptions().mobileTier));
        size_t first = 0;
        // Skips levels larger than the tier allows; 0 means no limit. With a limit of 1024, a
        // chain of 4096, 2048, 1024 and so on starts at its third level. The last level is kept
        // whatever its size, so the chain is never emptied.
        while (config.maxTextureSize != 0 && first + 1 < chain.size() &&
               std::max(chain[first].width, chain[first].height) > config.maxTextureSize)
            ++first;
        const std::vector<asset::MipLevel> tierChain(chain.begin() + static_cast<std::ptrdiff_t>(first), chain.end());
        if (formats & CookTexture_ASTC)
            (void)asset::EncodeASTCKTX2(source, destination, tierChain, config, asset::IsNormalMapPath(sourcePath));
        if (formats & CookTexture_ETC2) (void)asset::EncodeETC2KTX2(source, destination, tierChain);
    }
    return true;
}

}  // namespace zorv::app
