#pragma once
// The stand-in pedestrian when the game has no "ped" model: six boxes from
// y = -0.9 to 0.89, torso and arms white so the material colour shows.

#include "rhi/assets/MeshData.h"

namespace zorv::game {

// Legs, torso, arms and head: 144 vertices, 72 triangles.
rhi::MeshData BuildProceduralPedestrian();

}  // namespace zorv::game
