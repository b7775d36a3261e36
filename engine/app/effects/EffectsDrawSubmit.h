#pragma once
// Turns the effects of a frame into the renderer's effects list: the CPU
// particle pools as one sprite batch, each alive VFX instance's sprite
// emitters as a batch of its own, its mesh particles and light-emitter lights
// (from the frame's render records), the ribbon trails as camera-facing strips
// and the decal instances as boxes.

#include <glm/glm.hpp>

namespace zorv::rhi {
class DecalManager;
class ParticleManager;
class TrailManager;
class VFXManager;
struct EffectsDrawList;
struct VFXFrameData;
}  // namespace zorv::rhi

namespace zorv::app {

// Any source may be null. `out` is cleared first. When the frame's sprites
// are full, the system left out is named once through `records`.
void BuildEffectsDrawList(const rhi::ParticleManager* pools, const rhi::VFXManager* vfx,
                          rhi::VFXFrameData* records, const rhi::DecalManager* decals,
                          rhi::EffectsDrawList& out);

// Appends every trail's ribbon facing the camera, whole trails only, as far as
// the list holds (the first trail that does not fit is reported once).
void AddTrailRibbons(const rhi::TrailManager& trails, const glm::vec3& camera, rhi::EffectsDrawList& out);

}  // namespace zorv::app
