/*
 * Encodes a finished mip chain into one of three GPU formats and writes the result beside the
 * destination path. Each encoder compresses the levels in chain order, wraps them with the
 * matching container writer, appends its suffix to the destination and saves the bytes through one
 * shared helper. An empty chain returns false before any work is done. The encoders share no
 * state, so one failing leaves the files of the others as they are.
 */
#include "asset/TextureCookEncoders.h"

#include <algorithm>
#include <string>
#include <thread>

#include "asset/AstcCodec.h"
#include "asset/Bc7Codec.h"
#include "asset/Etc2Codec.h"
#include "asset/TextureContainerWriter.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

using core::LogLevel;

// The view covers the vector's own memory without copying it, so zero bytes inside the data are
// written like any others.
bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (platform::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return true;
    core::Log<"Asset">(LogLevel::Error, "CookTexture: failed to write '{}'", path);
    return false;
}

}  // namespace

// "art/Rock_N.png" is reduced to "rock_n" and matches by suffix. The name is cut at its first dot,
// so "wall.normal.png" is judged as "wall" and does not match.
bool IsNormalMapPath(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    name = name.substr(0, name.find('.'));
    // Lowers ASCII letters by hand, so the result does not depend on the locale.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (name.find("normal") != std::string::npos) return true;
    for (std::string_view suffix : {"_n", "_nrm", "_norm"}) {
        // The name must be longer than the suffix: a file called just "_n.png" is not taken for a
        // normal map.
        if (name.size() > suffix.size() && name.ends_with(suffix)) return true;
    }
    return false;
}

// hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
uint32_t CookThreadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

uint32_t AstcBlockDimensionFor(platform::MobileTextureFormat format) {
    if (format == platform::MobileTextureFormat::ASTC_4x4) return 4;
    if (format == platform::MobileTextureFormat::ASTC_8x8) return 8;
    return 6;
}

bool EncodeBC7DDS(std::string_view source, std::string_view destination, const std::vector<MipLevel>& chain) {
    if (chain.empty()) return false;
    std::vector<CompressedLevel> levels;
    levels.reserve(chain.size());
    for (const MipLevel& level : chain)
        levels.push_back({level.width, level.height, EncodeBC7Level(level.bytes.data(), level.width, level.height)});
    // The container takes its header size from the first level, so the chain must keep its largest
    // level in front.
    const std::vector<uint8_t> bytes = WriteBC7DDS(levels);
    const std::string output = std::string(destination) + ".dds";
    if (!WriteBytesToFile(output, bytes)) return false;
    core::Log<"Asset">(LogLevel::Info, "CookTexture: '{}' -> BC7 DDS ({}x{}, {} mips, {} KB)", source, chain[0].width,
                       chain[0].height, chain.size(), bytes.size() / 1024);
    return true;
}

bool EncodeASTCKTX2(std::string_view source, std::string_view destination, const std::vector<MipLevel>& chain,
                    const platform::MobileCookConfig& config, bool isNormalMap) {
    if (chain.empty()) return false;
    // Normal maps have their own configured format, separate from colour textures.
    const platform::MobileTextureFormat format = isNormalMap ? config.normalFormat : config.colorFormat;
    AstcSettings settings;
    settings.blockX = settings.blockY = AstcBlockDimensionFor(format);
    // Perceptual weighting suits colours; the channels of a normal map hold directions, so it is
    // switched off for them.
    settings.perceptual = !isNormalMap;
    settings.threads = CookThreadCount();
    std::string error;
    std::optional<std::vector<std::vector<uint8_t>>> blocks = EncodeASTCLevels(chain, settings, error);
    // A failed encode is a warning and writes no file; the false result tells the caller that this
    // sibling is absent.
    if (!blocks) {
        core::Log<"Asset">(LogLevel::Warning, "CookTexture: ASTC encode failed for '{}': {} — no ASTC sibling", source,
                           error);
        return false;
    }
    std::vector<CompressedLevel> levels;
    // Relies on the encoder returning one block buffer per chain level, in the same order. The
    // buffers are moved out, so `blocks` must not be read after this loop.
    for (size_t i = 0; i < chain.size(); ++i) levels.push_back({chain[i].width, chain[i].height, std::move((*blocks)[i])});
    // Chosen from the block side really encoded rather than from the configured format. A format
    // that fell back to 6 is therefore labelled 6x6, and the header agrees with the data; the log
    // line below follows the same rule.
    const Ktx2BlockFormat vkFormat = settings.blockX == 4   ? Ktx2BlockFormat::ASTC_4x4_UNORM
                                     : settings.blockX == 8 ? Ktx2BlockFormat::ASTC_8x8_UNORM
                                                            : Ktx2BlockFormat::ASTC_6x6_UNORM;
    const std::vector<uint8_t> bytes = WriteKTX2(vkFormat, levels);
    const std::string output = std::string(destination) + ".astc.ktx2";
    if (!WriteBytesToFile(output, bytes)) return false;
    core::Log<"Asset">(LogLevel::Info, "CookTexture: '{}' -> {} KTX2 ({}x{}, {} mips, {} KB)", source,
                       platform::MobileTextureFormatName(settings.blockX == 4   ? platform::MobileTextureFormat::ASTC_4x4
                                                         : settings.blockX == 8 ? platform::MobileTextureFormat::ASTC_8x8
                                                                                : platform::MobileTextureFormat::ASTC_6x6),
                       chain[0].width, chain[0].height, chain.size(), bytes.size() / 1024);
    return true;
}

// Takes no cook configuration: each chain is stored as RGBA with 8-bit alpha, whether or not the
// source has transparency.
bool EncodeETC2KTX2(std::string_view source, std::string_view destination, const std::vector<MipLevel>& chain) {
    if (chain.empty()) return false;
    std::vector<CompressedLevel> levels;
    levels.reserve(chain.size());
    for (const MipLevel& level : chain)
        levels.push_back({level.width, level.height, EncodeETC2RGBA8Level(level.bytes.data(), level.width, level.height)});
    const std::vector<uint8_t> bytes = WriteKTX2(Ktx2BlockFormat::ETC2_R8G8B8A8_UNORM, levels);
    const std::string output = std::string(destination) + ".etc2.ktx2";
    if (!WriteBytesToFile(output, bytes)) return false;
    core::Log<"Asset">(LogLevel::Info, "CookTexture: '{}' -> ETC2 RGBA KTX2 ({}x{}, {} mips, {} KB)", source,
                       chain[0].width, chain[0].height, chain.size(), bytes.size() / 1024);
    return true;
}

}  // namespace zorv::asset
