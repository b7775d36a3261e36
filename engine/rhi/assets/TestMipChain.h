#pragma once
// A small streamable texture made in memory for the streaming smoke test and
// the editor's tools: every texel of mip i is (40 + 30·i, 80, 200, 255) as
// RGBA (stored in the format's own channel order).

#include <cstdint>
#include <optional>

#include "rhi/assets/StreamableTexture.h"

namespace zorv::rhi {

// mipCount 0 gives the full chain down to 1 x 1; a larger count is cut to the full
// chain. Empty for a zero size or a format a ZTEX file does not accept.
std::optional<StreamableTexture> MakeTestMipChain(uint32_t width, uint32_t height, uint32_t format, uint32_t mipCount);

}  // namespace zorv::rhi
