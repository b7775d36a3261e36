// Pre-rotated rectangles, and the swap-chain capture and reflection-probe faces written to PNG.

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/ReflectionProbePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"

namespace zorv::rhi {

using core::LogLevel;

// Maps a rectangle from display orientation into the pre-rotated swap-chain image. The extent used
// is the one before rotation. With 1920 x 1080 and a 200 x 80 rectangle at (100, 50), rotation 1
// gives 80 x 200 at (950, 100), and rotation 2 gives 200 x 80 at (1620, 950).
VkRect2D RendererCore::TransformScissor(const VkRect2D& rect) const {
    const uint32_t r = swapchain ? swapchain->GetRotation() : 0;
    if (r == 0) return rect;
    const Extent2D e = swapchain->GetExtent();
    const int32_t dw = static_cast<int32_t>(e.width), dh = static_cast<int32_t>(e.height);
    const int32_t x = rect.offset.x, y = rect.offset.y;
    const int32_t w = static_cast<int32_t>(rect.extent.width), h = static_cast<int32_t>(rect.extent.height);
    switch (r) {
        case 1:
            return {{dh - y - h, x}, {static_cast<uint32_t>(h), static_cast<uint32_t>(w)}};
        case 2:
            return {{dw - x - w, dh - y - h}, {static_cast<uint32_t>(w), static_cast<uint32_t>(h)}};
        // Rotation 3: the same rectangle lands at (50, 1620) with size 80 x 200.
        default:
            return {{y, dw - x - w}, {static_cast<uint32_t>(h), static_cast<uint32_t>(w)}};
    }
}

// The same mapping as TransformScissor, in floats and with the depth range untouched. The two must
// stay in step, or the scissor would cut a different area from the one the viewport draws to.
VkViewport RendererCore::TransformViewport(const VkViewport& v) const {
    const uint32_t r = swapchain ? swapchain->GetRotation() : 0;
    if (r == 0) return v;
    const Extent2D e = swapchain->GetExtent();
    const float dw = static_cast<float>(e.width), dh = static_cast<float>(e.height);
    switch (r) {
        case 1:
            return {dh - v.y - v.height, v.x, v.height, v.width, v.minDepth, v.maxDepth};
        case 2:
            return {dw - v.x - v.width, dh - v.y - v.height, v.width, v.height, v.minDepth, v.maxDepth};
        default:
            return {v.y, dw - v.x - v.width, v.height, v.width, v.minDepth, v.maxDepth};
    }
}

// Gives the captured frame as tightly packed RGBA bytes in display orientation. On false the
// outputs are untouched. The ready flag is not cleared here, so the same capture can be read
// again.
bool RendererCore::ReadCapturedFrame(std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height) {
    if (!vk || !captureReady || !captureBuffer || !captureBuffer->mapped) return false;
    // The copy was recorded into a submitted frame: wait until it has run.
    vkQueueWaitIdle(vk->graphicsQueue);
    const uint32_t W = captureWidth, H = captureHeight;
    const uint8_t* src = static_cast<const uint8_t*>(captureBuffer->mapped);
    std::vector<uint8_t> pixels(src, src + static_cast<size_t>(W) * H * 4);
    // Blue-first formats get red and blue swapped; the bytes of other formats are taken as they
    // are.
    if (captureFormat == Format::B8G8R8A8_SRGB || captureFormat == Format::B8G8R8A8_UNORM) {
        for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
    }
    uint32_t outW = W, outH = H;
    const uint32_t q = captureRotation;
    if (q != 0) {
        // Back into display orientation: output (row i, column j).
        if (q == 1 || q == 3) std::swap(outW, outH);
        std::vector<uint8_t> rotated(pixels.size());
        for (uint32_t i = 0; i < outH; ++i) {
            for (uint32_t j = 0; j < outW; ++j) {
                uint32_t sr = 0, sc = 0;
                // The inverse of TransformScissor's mapping, one pixel at a time. For a 1080 x
                // 1920 image, display pixel (0, 0) comes from row 0, column 1079 with rotation 1,
                // and from row 1919, column 0 with rotation 3.
                if (q == 1) {
                    sr = j;
                    sc = outH - 1 - i;
                } else if (q == 2) {
                    sr = outH - 1 - i;
                    sc = outW - 1 - j;
                } else {
                    sr = outW - 1 - j;
                    sc = i;
                }
                // The source row length is W and the target's is outW; they differ after a quarter
                // turn.
                std::copy_n(&pixels[(static_cast<size_t>(sr) * W + sc) * 4], 4,
                            &rotated[(static_cast<size_t>(i) * outW + j) * 4]);
            }
        }
        pixels.swap(rotated);
    }
    rgba.swap(pixels);
    width = outW;
    height = outH;
    return true;
}

// Crops first, then shrinks, so maxWidth is compared with the cropped width. The crop is (x, y,
// width, height) in display pixels; without a positive width and height the whole frame is kept.
bool RendererCore::CaptureSwapchainToPNG(const std::string& path, const glm::vec4& crop, uint32_t maxWidth) {
    if (!device || !swapchain) return false;
    std::vector<uint8_t> pixels;
    uint32_t W = 0, H = 0;
    if (!ReadCapturedFrame(pixels, W, H)) {
        core::Log<"Rendering">(LogLevel::Error,
                               "CaptureSwapchainToPNG: no captured frame for {} (request the capture before the frame)",
                               path);
        return false;
    }
    const bool cropped = crop.z > 0.0f && crop.w > 0.0f;
    if (cropped) {
        // Both edges are clamped while still floats, as casting a negative float to unsigned is
        // undefined. A crop at x -50 with width 200 keeps columns 0 to 149.
        const uint32_t x0 = static_cast<uint32_t>(std::clamp(crop.x, 0.0f, static_cast<float>(W)));
        const uint32_t x1 = static_cast<uint32_t>(std::clamp(crop.x + crop.z, 0.0f, static_cast<float>(W)));
        const uint32_t y0 = static_cast<uint32_t>(std::clamp(crop.y, 0.0f, static_cast<float>(H)));
        const uint32_t y1 = static_cast<uint32_t>(std::clamp(crop.y + crop.w, 0.0f, static_cast<float>(H)));
        // An overlap less than two pixels wide or high is not cut out; the full frame is written
        // instead.
        if (x1 > x0 + 1 && y1 > y0 + 1) {
            std::vector<uint8_t> out(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
            for (uint32_t y = y0; y < y1; ++y) {
                std::copy_n(&pixels[(static_cast<size_t>(y) * W + x0) * 4], (x1 - x0) * 4,
                            &out[static_cast<size_t>(y - y0) * (x1 - x0) * 4]);
            }
            pixels.swap(out);
            W = x1 - x0;
            H = y1 - y0;
        }
    }
    // Only ever shrinks; 0 or a width no smaller than the image keeps the size. The height follows
    // in proportion, rounded down but at least 1: 1920 x 1080 at maxWidth 500 becomes 500 x 281.
    if (maxWidth != 0 && maxWidth < W) {
        const uint32_t newW = maxWidth;
        const uint32_t newH = std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<uint64_t>(H) * maxWidth / W));
        std::vector<uint8_t> out(static_cast<size_t>(newW) * newH * 4);
        for (uint32_t e = 0; e < newH; ++e) {
            const uint32_t r0 = static_cast<uint32_t>(static_cast<uint64_t>(e) * H / newH);
            const uint32_t r1 = std::max(r0 + 1, static_cast<uint32_t>(static_cast<uint64_t>(e + 1) * H / newH));
            for (uint32_t c = 0; c < newW; ++c) {
                // Each output pixel averages a block of source pixels, and neighbouring blocks
                // meet without gaps. From 1920 to 500 columns, the first block covers columns 0 to
                // 2 and the second 3 to 6. The max keeps a block from being empty, so n is never
                // 0.
                const uint32_t c0 = static_cast<uint32_t>(static_cast<uint64_t>(c) * W / newW);
                const uint32_t c1 = std::max(c0 + 1, static_cast<uint32_t>(static_cast<uint64_t>(c + 1) * W / newW));
                uint32_t sum[4] = {0, 0, 0, 0};
                for (uint32_t y = r0; y < r1; ++y) {
                    for (uint32_t x = c0; x < c1; ++x) {
                        for (int k = 0; k < 4; ++k) sum[k] += pixels[(static_cast<size_t>(y) * W + x) * 4 + k];
                    }
                }
                const uint32_t n = (r1 - r0) * (c1 - c0);
                for (int k = 0; k < 4; ++k) out[(static_cast<size_t>(e) * newW + c) * 4 + k] = static_cast<uint8_t>(sum[k] / n);
            }
        }
        pixels.swap(out);
        W = newW;
        H = newH;
    }
    // Makes the image opaque whenever a crop or width limit was asked for, even if neither changed
    // the size. A plain capture keeps its captured alpha.
    if (cropped || maxWidth != 0) {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    }

    if (!SaveImagePNG(path, W, H, 4, pixels.data(), static_cast<size_t>(W) * 4)) {
        core::Log<"Rendering">(LogLevel::Error, "CaptureSwapchainToPNG: stbi_write_png failed for {}", path);
        return false;
    }
    core::Log<"Rendering">(LogLevel::Info, "Captured swapchain to {} ({}x{})", path, W, H);
    return true;
}

// Does not use the captured frame, so no RequestFrameCapture is needed; the probe pass does the
// reading and writing.
bool RendererCore::CaptureProbeFaceToPNG(uint32_t probe, uint32_t face, const std::string& path) {
    return probes->DumpFace(*this, probe, face, path);
}

}  // namespace zorv::rhi
