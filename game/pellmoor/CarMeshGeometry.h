#pragma once
// Flat-shaded solids appended to a mesh: the procedural car and the other
// builders of the city game are made of these. Every triangle is wound so
// that (Q - P) x (R - P) points out of its solid.

#include <glm/glm.hpp>

#include "rhi/assets/MeshData.h"

namespace zorv::game {

// One flat quad whose winding faces away from the reference point.
void AppendFaceQuad(rhi::MeshData& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                    const glm::vec3& d, const glm::vec3& reference, const glm::vec4& color);
// A quad facing away from the origin.
void AppendOutwardQuad(rhi::MeshData& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                       const glm::vec3& d, const glm::vec4& color);
// A six-faced solid: bottom four corners, then top four, each as (-x,-z), (+x,-z), (+x,+z), (-x,+z).
void AppendBox(rhi::MeshData& mesh, const glm::vec3 (&corners)[8], const glm::vec4& color);
void AppendBoxAt(rhi::MeshData& mesh, const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec4& color);

// The low-polygon car facing +Z: body, cabin and four wheels (144 vertices, 72 triangles).
rhi::MeshData BuildProceduralCar();
// A unit box around the origin whose sides are 14 bands, white and window-blue in turn.
rhi::MeshData BuildBuildingMesh();

}  // namespace zorv::game
