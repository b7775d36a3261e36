// DDS containers: every level a valid file lists must lie inside the file.
#include "rhi/TextureContainers.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool srgb : {false, true}) {
        const zorv::rhi::ParsedTexture t = zorv::rhi::ParseDDS(data, size, srgb);
        for (const auto& level : t.levels) {
            const auto* at = static_cast<const std::uint8_t*>(level.data);
            if (at < data || level.size > size || at - data > static_cast<std::ptrdiff_t>(size - level.size))
                zorv::fuzz::Broken("a DDS level lies outside the file");
        }
    }
    return 0;
}
