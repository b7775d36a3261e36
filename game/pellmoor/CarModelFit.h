#pragma once
// Fits an imported car model to the procedural car: 4 m long, its longest
// side along +Z and its shortest up, without changing its handedness.

#include <cstdint>

#include <glm/glm.hpp>

#include "rhi/assets/MeshData.h"

namespace zorv::game {

struct CarModelFit {
    int lenAxis = 0;
    int minAxis = 1;
    int midAxis = 2;
    float scale = 1.0f;
    glm::vec3 size{0.0f};  // width, height, length after fitting
};

// Centres, turns and scales the mesh in place.
CarModelFit FitCarModel(rhi::MeshData& mesh);

}  // namespace zorv::game
