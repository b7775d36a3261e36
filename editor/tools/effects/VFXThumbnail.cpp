/*
 * Bakes a still picture of a particle system without a GPU. The file entry point reads and parses
 * the document and hands the system to the baker, which paints a ground grid and two axes, steps
 * the simulation, projects the living particles and blends them as discs from far to near. The
 * canvas holds float colours so that many faint layers add up without rounding, and turns them
 * into bytes once at the end. Input that cannot be used gives an empty vector.
 */
#include "editor/tools/effects/VFXThumbnail.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/shell/asseteditors/PreviewOrbitCamera.h"
#include "editor/tools/effects/VFXPreviewViewport.h"
#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXSystemRuntime.h"
#include "world/DocumentFiles.h"

namespace zorv::editor {

namespace {
// A system file is small; anything larger is not one.
constexpr uint64_t kMaxSystemFileBytes = 16ull << 20;
// 2048 x 2048 floats is already 48 MB.
constexpr uint32_t kMaxSide = 2048;

// One living particle reduced to the canvas: centre and radius in pixels, and the depth used only
// for sorting.
struct Splat {
    float x, y, radius, depth;
    glm::vec3 colour;
    float alpha;
};
}  // namespace

// Both factors are widened before the product. The size must not be negative; the baker passes 1
// to 2048.
ThumbnailCanvas::ThumbnailCanvas(int32_t size, const glm::vec3& fill)
    : side(size), pixels(static_cast<size_t>(size) * static_cast<size_t>(size), fill) {}

void ThumbnailCanvas::BlendPixel(int32_t x, int32_t y, const glm::vec3& colour, float blend) {
    // Written as a negated test so that a NaN blend is turned away as well. There is no upper
    // limit: a blend above 1 would overshoot the colour. Old 0.2 towards 1.0 at blend 0.5 gives
    // 0.6.
    if (!(blend > 0.0f) || x < 0 || y < 0 || x >= side || y >= side) return;
    glm::vec3& p = pixels[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)];
    p += (colour - p) * blend;
}

// Cuts the line to the canvas, then takes one step per pixel along its longer axis: (0,0) to
// (10,4) makes 10 steps and 11 points, with y rising 0.4 each time.
void ThumbnailCanvas::DrawLine(float x0, float y0, float x1, float y1, const glm::vec3& colour, float blend) {
    if (!(blend > 0.0f)) return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // Only the part over the canvas is stepped, so a line far past its sides costs nothing.
    float t0 = 0.0f, t1 = 1.0f;
    // The bounds lie one pixel outside the canvas, so rounding at the cut does not lose an edge
    // pixel. BlendPixel drops what falls outside.
    const float lo = -1.0f, hi = static_cast<float>(side);
    // Narrows t0..t1 by one side at a time. On a 100 pixel canvas, x from -50 to 150 gives -49 /
    // -200, so t0 = 0.245, then 150 / 200, so t1 = 0.75: the line is drawn from x = -1 to x = 100.
    // With p at 0 the line runs parallel to that side and is wholly kept or wholly rejected.
    auto clip = [&](float p, float q) {  // keep t where p * t <= q
        if (p == 0.0f) return q >= 0.0f;
        const float r = q / p;
        if (p < 0.0f) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        return t0 <= t1;
    };
    const float dx = x1 - x0, dy = y1 - y0;
    if (!clip(-dx, x0 - lo) || !clip(dx, hi - x0) || !clip(-dy, y0 - lo) || !clip(dy, hi - y0)) return;
    const float ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    const int n = static_cast<int>(std::ceil(std::max(std::abs(bx - ax), std::abs(by - ay))));
    for (int i = 0; i <= n; ++i) {
        // When both ends are the same point n is 0; one pixel is drawn and the division by zero
        // avoided.
        const float t = n == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(n);
        BlendPixel(static_cast<int32_t>(std::lround(ax + t * (bx - ax))), static_cast<int32_t>(std::lround(ay + t * (by - ay))),
                   colour, blend);
    }
}

void ThumbnailCanvas::SplatDisc(float cx, float cy, float r, const glm::vec3& colour, float alpha) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return;
    // The box reaches a pixel past the radius to take in the soft edge, and is cut to the canvas.
    // A disc wholly outside leaves an empty range and draws nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::max(cx - r - 1.0f, -1.0f))));
    const int x1 = std::min(side - 1, static_cast<int>(std::ceil(std::min(cx + r + 1.0f, static_cast<float>(side)))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::max(cy - r - 1.0f, -1.0f))));
    const int y1 = std::min(side - 1, static_cast<int>(std::ceil(std::min(cy + r + 1.0f, static_cast<float>(side)))));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            // Measured from the pixel's centre, hence the 0.5. With r = 2, coverage is full at
            // distance 1.5, half at 2 and zero from 2.5 on.
            const float d = std::hypot(static_cast<float>(px) + 0.5f - cx, static_cast<float>(py) + 0.5f - cy);
            const float coverage = alpha * std::clamp(r + 0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f) BlendPixel(px, py, colour, coverage);
        }
    }
}

std::vector<uint8_t> ThumbnailCanvas::ToRGBA8() const {
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 4);
    for (const glm::vec3& p : pixels) {
        // Colours outside 0..1 are cut here and the rest rounded: 0.5 becomes 128. The fourth byte
        // makes every pixel opaque.
        for (int c = 0; c < 3; ++c) out.push_back(static_cast<uint8_t>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255.0f)));
        out.push_back(255);
    }
    return out;
}

std::vector<uint8_t> BakeVFXThumbnail(const rhi::VFXSystemAsset& system, uint32_t side, float seconds) {
    // A side above kMaxSide is refused like 0, before any pixels are allocated, and the cast to a
    // signed side then fits.
    if (side == 0 || side > kMaxSide) return {};
    const int32_t S = static_cast<int32_t>(side);
    ThumbnailCanvas canvas(S, {0.07f, 0.07f, 0.09f});
    const PreviewOrbitCamera camera;
    const glm::mat4 viewProjection = camera.ProjectionMatrix(1.0f) * camera.ViewMatrix();
    const glm::vec2 size(static_cast<float>(S));
    for (const GroundGridLine& line : BuildPreviewGrid(2.0f, 10)) {
        const ViewportPoint a = ProjectToScreen(line.from, viewProjection, size);
        const ViewportPoint b = ProjectToScreen(line.to, viewProjection, size);
        // A line with either end not visible is skipped whole, since that end has no usable place
        // on the canvas.
        if (a.visible && b.visible) canvas.DrawLine(a.x, a.y, b.x, b.y, {0.18f, 0.18f, 0.22f}, 1.0f);
    }
    const ViewportPoint origin = ProjectToScreen(glm::vec3(0.0f), viewProjection, size);
    if (origin.visible) {
        const ViewportPoint x = ProjectToScreen({2.0f, 0.0f, 0.0f}, viewProjection, size);
        const ViewportPoint z = ProjectToScreen({0.0f, 0.0f, 2.0f}, viewProjection, size);
        if (x.visible) canvas.DrawLine(origin.x, origin.y, x.x, x.y, {0.85f, 0.3f, 0.3f}, 1.0f);
        if (z.visible) canvas.DrawLine(origin.x, origin.y, z.x, z.y, {0.3f, 0.55f, 0.95f}, 1.0f);
    }

    // Declared before the instance, so the manager is destroyed after the runtime bound to it.
    rhi::ParticleManager particles;
    rhi::VFXSystemRuntime instance;
    instance.Bind(&system, &particles);
    // A non-finite time counts as 0 and the rest is held to 0..60, which caps the work at 3600
    // ticks. 1.5 s makes 90 ticks, and 0 still makes one.
    const float wanted = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 60.0f) : 0.0f;
    const int ticks = std::max(1, static_cast<int>(std::lround(wanted * 60.0f)));
    for (int i = 0; i < ticks; ++i) instance.Update(1.0f / 60.0f, glm::vec3(0.0f));

    // Pixels covered by one world unit at distance 1. With a side of 256 and a 60 degree view it
    // is about 222, so a particle of size 0.1 at distance 5 is about 4.4 pixels wide.
    const float focal = static_cast<float>(S) * 0.5f / std::tan(glm::radians(camera.fovDegrees) * 0.5f);
    const glm::vec3 eye = camera.EyePosition();
    const float largest = std::max(static_cast<float>(S) * 0.25f, 1.0f);
    std::vector<Splat> splats;
    for (size_t e = 0; e < instance.emitterStates.size(); ++e) {
        // A state with no emitter behind its index is tinted white rather than read past the list.
        const glm::vec3 tint = e < system.emitters.size() ? glm::vec3(VFXRendererPreviewTint(system.emitters[e].renderer))
                                                          : glm::vec3(1.0f);
        // An emitter's index need not be its pool's index, so the pool is looked up and an index
        // out of range skips the emitter.
        const uint32_t pool = instance.GetEmitterPoolIndex(static_cast<uint32_t>(e));
        if (pool >= particles.PoolCount()) continue;
        for (const rhi::Particle& p : particles.GetPool(pool).particles) {
            if (!p.alive) continue;
            const ViewportPoint v = ProjectToScreen(p.position, viewProjection, size);
            if (!v.visible) continue;
            // The floor on the distance avoids dividing by zero for a particle at the eye. The
            // negated comparison then sends a NaN diameter to the upper limit, a quarter of the
            // side, and the last step keeps specks at one pixel or more.
            float diameter = focal * p.size / std::max(glm::length(p.position - eye), 0.001f);
            if (!(diameter <= largest)) diameter = largest;
            diameter = std::max(diameter, 1.0f);
            splats.push_back({v.x, v.y, diameter * 0.5f, v.depth,
                              glm::clamp(tint * glm::vec3(p.color), glm::vec3(0.0f), glm::vec3(1.0f)),
                              std::clamp(p.color.a, 0.0f, 1.0f)});
        }
    }
    // Blending depends on order: the greater depth goes first so that nearer particles cover it.
    // Particles are gathered from all pools before this, so emitters interleave by depth.
    std::sort(splats.begin(), splats.end(), [](const Splat& a, const Splat& b) { return a.depth > b.depth; });
    for (const Splat& s : splats) canvas.SplatDisc(s.x, s.y, s.radius, s.colour, s.alpha);
    return canvas.ToRGBA8();
}

// Three stages can fail: reading, JSON parsing and the runtime's own check. Each logs its own
// warning with the path, so the log tells which one it was.
std::vector<uint8_t> BakeVFXThumbnailFromFile(const std::string& path, uint32_t side) {
    const std::optional<std::string> text = core::ReadDocumentFile(path, kMaxSystemFileBytes);
    if (!text) {
        core::Log<"Editor">(core::LogLevel::Warning, "BakeVFXThumbnailFromFile: cannot open '{}'", path);
        return {};
    }
    // Besides the size, nesting is held to 32 levels and the document to 1,048,576 values, so a
    // small but deeply nested file is refused too.
    constexpr core::DocumentBounds kBounds{.maxBytes = kMaxSystemFileBytes, .maxDepth = 32, .maxValues = 1u << 20};
    std::string cause;
    const std::optional<nlohmann::json> parsed = core::ParseJsonDocument(*text, kBounds, &cause);
    if (!parsed) {
        core::Log<"Editor">(core::LogLevel::Warning, "BakeVFXThumbnailFromFile: JSON parse failed for '{}' ({})", path,
                            core::IsJsonSyntaxError(cause) ? std::string("not a JSON document") : cause);
        return {};
    }
    const nlohmann::json& document = *parsed;
    std::string why;
    const std::optional<rhi::VFXSystemAsset> system = rhi::ParseVFXSystem(document, &why);
    if (!system) {
        core::Log<"Editor">(core::LogLevel::Warning, "BakeVFXThumbnailFromFile: '{}' is not a VFX system ({})", path, why);
        return {};
    }
    return BakeVFXThumbnail(*system, side, 1.5f);
}

}  // namespace zorv::editor
