/*
 * Turns the simulators' current particle positions into coloured line segments, cloth first, then
 * ropes. It keeps no state between calls, so the lines show the positions at the moment of the
 * call.
 */
#include "app/render/ClothDebugLines.h"

#include "physics/ClothSimulator.h"
#include "physics/RopeSimulator.h"

namespace zorv::app {

void AppendClothAndRopeLines(const physics::ClothSimulator* cloth, const physics::RopeSimulator* ropes,
                             std::vector<DebugLine>& out) {
    const glm::vec4 clothColor(0.9f, 0.9f, 0.9f, 0.8f);
    const glm::vec4 ropeColor(0.8f, 0.6f, 0.2f, 1.0f);
    if (cloth) {
        for (uint32_t i = 0; i < cloth->ClothCount(); ++i) {
            const physics::Cloth* c = cloth->GetCloth(i);
            // Particles are stored row by row; a grid holding fewer than columns * rows of them
            // would be read past its end below, so it is skipped whole.
            if (!c || c->particles.size() < static_cast<size_t>(c->columns) * c->rows) continue;
            for (uint32_t r = 0; r < c->rows; ++r) {
                for (uint32_t col = 0; col < c->columns; ++col) {
                    const glm::vec3 p = c->particles[col + r * c->columns].position;
                    // The last column and row link no further: 3 columns by 2 rows give 4 lines
                    // across and 3 down.
                    if (col + 1 < c->columns) out.push_back({p, c->particles[col + 1 + r * c->columns].position, clothColor});
                    if (r + 1 < c->rows) out.push_back({p, c->particles[col + (r + 1) * c->columns].position, clothColor});
                }
            }
        }
    }
    if (ropes) {
        for (uint32_t i = 0; i < ropes->RopeCount(); ++i) {
            const physics::Rope* rope = ropes->GetRope(i);
            if (!rope || rope->particles.size() < 2) continue;
            for (size_t k = 0; k + 1 < rope->particles.size(); ++k)
                out.push_back({rope->particles[k].position, rope->particles[k + 1].position, ropeColor});
        }
    }
}

}  // namespace zorv::app
