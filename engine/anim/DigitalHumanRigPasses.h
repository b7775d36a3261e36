#pragma once
// The per-entity passes between World entities and registered DigitalHumans:
// ticking the named rigs, and handing changed face points to renderer meshes.

#include <cstdint>

#include "anim/DigitalHumanComponents.h"

namespace zorv::core {
class World;
}

namespace zorv::anim {

// Every entity whose key names a registered DigitalHuman ticks it once; the count ticked.
uint32_t TickDigitalHumans(core::World& world, float dt);
// Entities with both components whose DigitalHuman ticked since their last
// upload hand its points to upload; the count uploaded. An empty upload visits nothing.
uint32_t UploadDigitalHumanFacePoints(core::World& world, const DigitalHumanMeshUploader& upload);

}  // namespace zorv::anim
