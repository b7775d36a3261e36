#pragma once
// ASTC LDR blocks through astcenc: a mip chain compressed with one codec
// context, its threads taken from the engine's job system.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "asset/TextureMipChain.h"

namespace zorv::asset {

struct AstcSettings {
    uint32_t blockX = 6;
    uint32_t blockY = 6;
    float quality = 60.0f;  // astcenc's medium preset
    bool perceptual = true;
    uint32_t threads = 1;
};

// One block stream per level; empty with `error` set when astcenc refuses.
std::optional<std::vector<std::vector<uint8_t>>> EncodeASTCLevels(const std::vector<MipLevel>& chain,
                                                                  const AstcSettings& settings, std::string& error);

}  // namespace zorv::asset
