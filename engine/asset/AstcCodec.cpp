/*
 * Compresses a chain of mip levels to ASTC with the astcenc library. One context is made from the
 * settings and reused for every level, and the job system runs the threads that share a level's
 * blocks. Levels are encoded one after another, in chain order. The first level that fails ends
 * the encode with its error text and no partial result.
 */
#include "asset/AstcCodec.h"

#include <astcenc.h>

#include <atomic>
#include <memory>

#include "core/JobSystem.h"

namespace zorv::asset {
namespace {

struct ContextDeleter {
    void operator()(astcenc_context* context) const { astcenc_context_free(context); }
};
using ContextPtr = std::unique_ptr<astcenc_context, ContextDeleter>;

// Sets up the low dynamic range profile with flat blocks, one texel deep. On failure it returns
// null and fills `error`, which is otherwise left alone.
ContextPtr MakeContext(uint32_t blockX, uint32_t blockY, float quality, unsigned flags, uint32_t threads,
                       std::string& error) {
    astcenc_config config{};
    astcenc_error status = astcenc_config_init(ASTCENC_PRF_LDR, blockX, blockY, 1, quality, flags, &config);
    if (status != ASTCENC_SUCCESS) {
        error = astcenc_get_error_string(status);
        return nullptr;
    }
    astcenc_context* context = nullptr;
    status = astcenc_context_alloc(&config, threads, &context);
    if (status != ASTCENC_SUCCESS) {
        error = astcenc_get_error_string(status);
        return nullptr;
    }
    return ContextPtr(context);
}

uint64_t BlockBytes(uint32_t width, uint32_t height, uint32_t blockX, uint32_t blockY) {
    // An ASTC block takes 16 bytes whatever its footprint, and partial blocks at the edges count
    // as whole ones: 10x5 texels in 4x4 blocks need 3 * 2 * 16 = 96 bytes. The sums are 64-bit so
    // that rounding up cannot wrap.
    return ((width + uint64_t(blockX) - 1) / blockX) * ((height + uint64_t(blockY) - 1) / blockY) * 16;
}

}  // namespace

std::optional<std::vector<std::vector<uint8_t>>> EncodeASTCLevels(const std::vector<MipLevel>& chain,
                                                                  const AstcSettings& settings, std::string& error) {
    // The context needs at least one thread, and this count must match the indices handed out
    // below.
    const uint32_t threads = settings.threads == 0 ? 1 : settings.threads;
    ContextPtr context = MakeContext(settings.blockX, settings.blockY, settings.quality,
                                     settings.perceptual ? ASTCENC_FLG_USE_PERCEPTUAL : 0u, threads, error);
    if (!context) return std::nullopt;
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    std::vector<std::vector<uint8_t>> levels;
    core::JobSystem& jobs = core::JobSystem::Instance();
    for (const MipLevel& level : chain) {
        std::vector<uint8_t> out(BlockBytes(level.width, level.height, settings.blockX, settings.blockY));
        // astcenc takes a non-const pointer even for input it only reads. The bytes must hold four
        // 8-bit channels per texel, rows tightly packed.
        void* slice = const_cast<uint8_t*>(level.bytes.data());
        astcenc_image image{level.width, level.height, 1, ASTCENC_TYPE_U8, &slice};
        // Every thread index joins the same image; astcenc shares the blocks
        // out among whichever of them run, so an index run late finds the work done.
        std::atomic<int> failure{ASTCENC_SUCCESS};
        astcenc_context* raw = context.get();
        uint8_t* data = out.data();
        const size_t length = out.size();
        const core::JobCounterRef done = jobs.ParallelFor(0, threads, 1, [&, raw, data, length](uint32_t index) {
            const astcenc_error status = astcenc_compress_image(raw, &image, &swizzle, data, length, index);
            // Threads may fail at the same time, hence the atomic; the last status stored is the
            // one reported.
            if (status != ASTCENC_SUCCESS) failure.store(status);
        });
        // The jobs use `image`, `out` and `failure` from this loop pass, so they must finish
        // before it ends and before the context is reset.
        jobs.Wait(done);
        // astcenc requires a reset before the same context can compress another image.
        astcenc_compress_reset(raw);
        if (failure.load() != ASTCENC_SUCCESS) {
            error = astcenc_get_error_string(static_cast<astcenc_error>(failure.load()));
            return std::nullopt;
        }
        levels.push_back(std::move(out));
    }
    // An empty chain gives an empty list, which is a success and not nullopt.
    return levels;
}

}  // namespace zorv::asset
