/*
 * Measures the mesh's bounding box, ranks its axes by length and rewrites positions and normals in
 * the new axis order.
 */
#include "game/pellmoor/CarModelFit.h"

namespace zorv::game {

CarModelFit FitCarModel(rhi::MeshData& mesh) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const rhi::Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const glm::vec3 e = hi - lo;
    const glm::vec3 center = (lo + hi) * 0.5f;
    CarModelFit fit;
    fit.lenAxis = 0;
    fit.minAxis = 0;
    for (int a = 1; a < 3; ++a) {
        if (e[a] > e[fit.lenAxis]) fit.lenAxis = a;
        if (e[a] < e[fit.minAxis]) fit.minAxis = a;
    }
    // With three equal extents both searches stay on axis 0; the axes must differ for the
    // subtraction below to yield the third.
    if (fit.minAxis == fit.lenAxis) fit.minAxis = (fit.lenAxis + 1) % 3;
    fit.midAxis = 3 - fit.lenAxis - fit.minAxis;
    fit.scale = e[fit.lenAxis] > 1e-4f ? 4.0f / e[fit.lenAxis] : 1.0f;
    // An odd permutation of the axes would mirror the model: flip X back.
    const int order[3] = {fit.midAxis, fit.minAxis, fit.lenAxis};
    int inversions = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (order[i] > order[j]) ++inversions;
    // Extents (2, 5, 1) give the order 0, 2, 1 with one inversion, so X is negated; the scale is
    // 0.8 and the size (1.6, 0.8, 4).
    const float sigma = (inversions % 2) ? -1.0f : 1.0f;
    for (rhi::Vertex& v : mesh.vertices) {
        const glm::vec3 q = v.position - center;
        v.position = glm::vec3(sigma * q[fit.midAxis], q[fit.minAxis], q[fit.lenAxis]) * fit.scale;
        const glm::vec3 n = v.normal;
        v.normal = glm::vec3(sigma * n[fit.midAxis], n[fit.minAxis], n[fit.lenAxis]);
    }
    fit.size = glm::vec3(e[fit.midAxis], e[fit.minAxis], e[fit.lenAxis]) * fit.scale;
    return fit;
}

}  // namespace zorv::game
