#pragma once
// The VFX system editor's preview: the preview simulation's particles seen
// through an orbit camera over a ground grid, drawn with the UI draw list
// alone, with a one-line readout. Left drag orbits, the wheel zooms.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {
class ParticleManager;
class VFXSystemRuntime;
struct VFXSystemAsset;
}  // namespace zorv::rhi

namespace zorv::ui {
class Gui;
struct Rect;
}  // namespace zorv::ui

namespace zorv::editor {

struct PreviewOrbitCamera;

// RGBA multipliers of a renderer kind's particles in the preview.
glm::vec4 VFXRendererPreviewTint(uint8_t renderer);

// Either the manager or the instance may be null (no particles then). Returns
// the number of particles drawn.
uint32_t DrawVFXPreviewViewport(ui::Gui& gui, const ui::Rect& viewport, PreviewOrbitCamera& camera, bool& orbitDragging,
                                const rhi::ParticleManager* particles, const rhi::VFXSystemRuntime* instance,
                                const rhi::VFXSystemAsset* system);

}  // namespace zorv::editor
