#pragma once
// Block-compressed levels are encoded block by block: the texels of one block
// (edge texels repeated where the level does not fill it) and the parallel
// walk over block rows on the engine's job system.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/JobSystem.h"

namespace zorv::asset::detail {

// RGBA8 texels of the bw x bh block at block column bx, row by.
inline void GatherBlock(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t bx, uint32_t by, uint32_t bw,
                        uint32_t bh, uint8_t* out) {
    for (uint32_t y = 0; y < bh; ++y) {
        const uint32_t sy = std::min(by * bh + y, height - 1);
        for (uint32_t x = 0; x < bw; ++x) {
            const uint32_t sx = std::min(bx * bw + x, width - 1);
            std::memcpy(out + (y * bw + x) * 4, rgba + (static_cast<size_t>(sy) * width + sx) * 4, 4);
        }
    }
}

// Encodes every 4x4 block of a level, one job per group of block rows; the
// job system runs the rows inline when it has not been started.
template <typename EncodeBlock>
std::vector<uint8_t> EncodeBlocks4x4(const uint8_t* rgba, uint32_t width, uint32_t height, EncodeBlock encode) {
    const uint32_t columns = (width + 3) / 4;
    const uint32_t rows = (height + 3) / 4;
    std::vector<uint8_t> out(static_cast<size_t>(columns) * rows * 16);
    uint8_t* blocks = out.data();
    core::JobSystem& jobs = core::JobSystem::Instance();
    const core::JobCounterRef done = jobs.ParallelFor(0, rows, 1, [=](uint32_t by) {
        uint8_t texels[64];
        for (uint32_t bx = 0; bx < columns; ++bx) {
            GatherBlock(rgba, width, height, bx, by, 4, 4, texels);
            encode(texels, blocks + (static_cast<size_t>(by) * columns + bx) * 16);
        }
    });
    jobs.Wait(done);
    return out;
}

}  // namespace zorv::asset::detail
