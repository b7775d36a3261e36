/*
 * Draws a preview of a running particle system with flat 2D shapes. Mouse input moves the camera
 * first, then the view-projection matrix is built from it, so grid, axes and particles all reflect
 * this frame's movement. Living particles are projected, collected as discs, sorted by depth and
 * painted after the grid. The drag state belongs to the caller, since it must last from frame to
 * frame.
 */
#include "editor/tools/effects/VFXPreviewViewport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "editor/shell/asseteditors/PreviewOrbitCamera.h"
#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXSystemRuntime.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

// One particle ready to paint: centre and diameter in display units, with the projected depth kept
// for sorting.
struct Disc {
    float x, y, diameter, depth;
    ui::Color color;
};

ui::Color ToColor(const glm::vec4& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// The tint is multiplied into the particle's own colour, so white, the default case, leaves that
// colour unchanged.
glm::vec4 VFXRendererPreviewTint(uint8_t renderer) {
    switch (renderer) {
        case rhi::VFXRendererType::Mesh: return {0.75f, 0.95f, 1.0f, 1.0f};
        case rhi::VFXRendererType::Ribbon: return {1.0f, 0.85f, 0.55f, 1.0f};
        case rhi::VFXRendererType::Beam: return {1.0f, 0.55f, 0.75f, 1.0f};
        case rhi::VFXRendererType::Light: return {1.1f, 1.1f, 0.7f, 1.0f};
        default: return glm::vec4(1.0f);
    }
}

uint32_t DrawVFXPreviewViewport(ui::Gui& gui, const ui::Rect& r, PreviewOrbitCamera& camera, bool& orbitDragging,
                                const rhi::ParticleManager* particles, const rhi::VFXSystemRuntime* instance,
                                const rhi::VFXSystemAsset* system) {
    ui::UIDrawContext& draw = gui.drawList;
    draw.FillRect(r, {0.07f, 0.07f, 0.09f, 1.0f});

    const ui::GuiInput& in = gui.input;
    // The right and bottom edges are excluded, so a point on the border between two adjoining
    // rectangles counts for one of them.
    const bool over = in.mouseX >= r.x && in.mouseX < r.x + r.w && in.mouseY >= r.y && in.mouseY < r.y + r.h;
    // A drag must begin inside the viewport but may continue outside it; only releasing the button
    // ends it.
    if (in.mousePressed[0] && over) orbitDragging = true;
    if (!in.mouseDown[0]) {
        orbitDragging = false;
    } else if (orbitDragging && (in.mouseDeltaX != 0.0f || in.mouseDeltaY != 0.0f)) {
        camera.Orbit(in.mouseDeltaX, in.mouseDeltaY, 200.0f);
    }
    if (over && in.mouseWheel != 0.0f) camera.Dolly(in.mouseWheel, 0.85f);

    // A viewport with no height gets an aspect of 1 instead of a division by zero.
    const float aspect = r.h > 0.0f ? r.w / r.h : 1.0f;
    const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    const glm::vec2 size(r.w, r.h);
    // Projection gives positions relative to the viewport, so its corner is added to reach display
    // coordinates.
    auto project = [&](const glm::vec3& p) {
        ViewportPoint v = ProjectToScreen(p, viewProjection, size);
        v.x += r.x;
        v.y += r.y;
        return v;
    };

    draw.PushClipRect(r);
    for (const GroundGridLine& line : BuildPreviewGrid(2.0f, 10)) {
        const ViewportPoint a = project(line.from), b = project(line.to);
        // A line with either end not visible is left out whole; it is not cut at the edge.
        if (a.visible && b.visible) draw.DrawLine({a.x, a.y}, {b.x, b.y}, {0.18f, 0.18f, 0.22f, 1.0f}, 1.0f);
    }
    const ViewportPoint origin = project(glm::vec3(0.0f));
    if (origin.visible) {
        const ViewportPoint x = project({2.0f, 0.0f, 0.0f}), z = project({0.0f, 0.0f, 2.0f});
        if (x.visible) draw.DrawLine({origin.x, origin.y}, {x.x, x.y}, {0.85f, 0.3f, 0.3f, 1.0f}, 1.5f);
        if (z.visible) draw.DrawLine({origin.x, origin.y}, {z.x, z.y}, {0.3f, 0.55f, 0.95f, 1.0f}, 1.5f);
    }

    std::vector<Disc> discs;
    discs.reserve(256);
    if (particles && instance && system) {
        // Display units covered by one world unit at distance 1. With a height of 400 and a field
        // of view of 90 degrees this is 200 / tan(45) = 200, so a particle of size 0.5 at distance
        // 5 gets a diameter of 20.
        const float focal = r.h * 0.5f / std::tan(glm::radians(camera.fovDegrees) * 0.5f);
        const glm::vec3 eye = camera.EyePosition();
        // Caps a disc at a quarter of the viewport height, so a particle close to the eye cannot
        // cover the view.
        const float largest = std::max(r.h * 0.25f, 1.0f);
        // The asset and the running instance can hold different numbers of emitters, so only
        // indices present in both are visited.
        const size_t emitters = std::min(system->emitters.size(), instance->emitterStates.size());
        for (size_t e = 0; e < emitters; ++e) {
            const uint32_t poolIndex = instance->GetEmitterPoolIndex(static_cast<uint32_t>(e));
            // An index outside the manager's pools skips the emitter before GetPool is called.
            if (poolIndex >= particles->PoolCount()) continue;
            const glm::vec4 tint = VFXRendererPreviewTint(system->emitters[e].renderer);
            for (const rhi::Particle& p : particles->GetPool(poolIndex).particles) {
                if (!p.alive) continue;
                const ViewportPoint v = project(p.position);
                if (!v.visible) continue;
                // The lower bound avoids dividing by zero when a particle sits at the eye.
                const float distance = std::max(glm::length(p.position - eye), 0.001f);
                float diameter = focal * p.size / distance;
                // Written as a negated test because every comparison with NaN is false; a plain
                // "diameter > largest" would let NaN through to the drawing.
                if (!(diameter <= largest)) diameter = largest;  // NaN too
                diameter = std::max(diameter, 1.0f);
                discs.push_back({v.x, v.y, diameter, v.depth, ToColor(tint * p.color)});
            }
        }
    }
    // Larger depths come first, so discs with smaller depths are painted over them. The sort is
    // across all emitters, not within each one.
    std::sort(discs.begin(), discs.end(), [](const Disc& a, const Disc& b) { return a.depth > b.depth; });
    for (const Disc& d : discs)
        draw.FillRoundedRect({d.x - d.diameter * 0.5f, d.y - d.diameter * 0.5f, d.diameter, d.diameter}, d.color,
                             d.diameter * 0.5f);
    draw.PopClipRect();

    char readout[160];
    std::snprintf(readout, sizeof(readout), "Alive: %u   Yaw: %.2f   Pitch: %.2f   Dist: %.2f",
                  instance ? instance->GetAliveCount() : 0u, static_cast<double>(camera.yaw),
                  static_cast<double>(camera.pitch), static_cast<double>(camera.distance));
    draw.DrawText(readout, {r.x + 8.0f, r.y + 6.0f}, 12.0f, {0.8f, 0.8f, 0.8f, 1.0f});
    // Counts the discs painted, so living particles that did not project into view are left out,
    // unlike the instance's own count in the readout.
    return static_cast<uint32_t>(discs.size());
}

}  // namespace zorv::editor
