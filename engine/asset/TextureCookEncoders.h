#pragma once
// The cooked siblings of a source texture: BC7 DDS, ASTC KTX2 and ETC2 KTX2,
// each written atomically beside the destination path with its own suffix.
// A failure is logged (category "Asset") and returned; it never throws.

#include <cstdint>
#include <string_view>
#include <vector>

#include "asset/TextureMipChain.h"
#include "core/MobileDeviceProfiles.h"

namespace zorv::asset {

// File name (before its first '.') holds "normal" or ends in _n, _nrm, _norm.
bool IsNormalMapPath(std::string_view path);
// Hardware threads, at least 1.
uint32_t CookThreadCount();
// ASTC block side of a mobile texture format: 4, 8, else 6.
uint32_t AstcBlockDimensionFor(platform::MobileTextureFormat format);

bool EncodeBC7DDS(std::string_view source, std::string_view destination, const std::vector<MipLevel>& chain);
bool EncodeASTCKTX2(std::string_view source, std::string_view destination, const std::vector<MipLevel>& chain,
                    const platform::MobileCookConfig& config, bool isNormalMap);
bool EncodeETC2KTX2(std::string_view source, std::string_view destination, const std::vector<MipLevel>& chain);

}  // namespace zorv::asset
