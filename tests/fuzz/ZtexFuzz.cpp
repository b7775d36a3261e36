// Streamable textures: header, level table, single levels and the smallest levels.
#include "rhi/assets/StreamableTexture.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The readers take a path rather than a buffer, so the input goes through a scratch file.
    const std::string path = zorv::fuzz::WriteScratch("input.zorvtex", data, size);
    const auto header = zorv::rhi::ReadStreamableTextureHeader(path);
    if (!header) return 0;
    std::vector<std::uint8_t> level;
    // Indices stay below the level count the header reports. A level that cannot be read is
    // acceptable, so results are dropped.
    for (std::uint32_t i = 0; i < header->mips.size(); ++i) (void)zorv::rhi::ReadStreamableMip(path, i, level);
    zorv::rhi::StreamableTexture tail;
    (void)zorv::rhi::ReadStreamableTailMips(path, 2, tail);
    (void)zorv::rhi::LoadStreamableTexture(path);
    return 0;
}
