#pragma once
// A small streamable texture made in memory for the streaming smoke test and
// the editor's tools: every texel of mip i is (40 + 30·i, 80, 200, 255) as
// RGBA (stored in the format's own channel order).

#include <cstdint>
#include <optional>

#include "rhi/assets/StreamableTexture.h"

namespace zorv::rhi {

inline constexpr uint32_t kMaxTestMipLevels = 64;

// mipCount 0 gives the full chain down to 1 x 1; levels past the full chain are
// 1 x 1 too. Empty for a zero size, a format a ZTEX file does not accept, a
// count above kMaxTestMipLevels or pixel bytes beyond 32 bits.
std::optional<StreamableTexture> MakeTestMipChain(uint32_t width, uint32_t height, uint32_t format, uint32_t mipCount);

}  // namespace zorv::rhi
