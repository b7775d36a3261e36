/*
 * Turns cloth grids and ropes into debug lines, cloth first and ropes after, added to the end of
 * the caller's list.
 */
#include "app/render/ClothDebugLines.h"

#include <gtest/gtest.h>

#include "physics/ClothSimulator.h"
#include "physics/RopeSimulator.h"

using zorv::DebugLine;
using zorv::app::AppendClothAndRopeLines;

TEST(ClothDebugLines, GridNeighboursAndRopeSegments) {
    zorv::physics::ClothSimulator cloth;
    cloth.CreateCloth(3, 2, 2.0f, 1.0f, 1.0f, true);
    zorv::physics::RopeSimulator ropes;
    ropes.AddRope(4, 2.0f, {0, 0, 0}, {2, 0, 0}, true, false, 1.0f);
    ropes.AddRope(1, 1.0f, {0, 1, 0}, {0, 2, 0}, true, true, 1.0f);

    std::vector<DebugLine> lines(1);  // appended to, never replaced
    AppendClothAndRopeLines(&cloth, &ropes, lines);
    // 3x2 grid: 2 rows of 2 horizontal lines, 3 vertical lines; ropes: 4 + 1 segments.
    ASSERT_EQ(lines.size(), 1u + 4u + 3u + 5u);
    const zorv::physics::Cloth* c = cloth.GetCloth(0);
    // Each particle gives its line to the right, then the one down. A row holds 3 particles, so
    // the one below particle 0 is particle 3.
    EXPECT_EQ(lines[1].from, c->particles[0].position);
    EXPECT_EQ(lines[1].to, c->particles[1].position);
    EXPECT_EQ(lines[2].to, c->particles[3].position);  // below the first particle
    EXPECT_FLOAT_EQ(lines[1].color.a, 0.8f);
    // The last line has the rope colour, since ropes come after cloth.
    EXPECT_EQ(lines.back().color, glm::vec4(0.8f, 0.6f, 0.2f, 1.0f));

    std::vector<DebugLine> none;
    // Either simulator may be null and then adds no lines.
    AppendClothAndRopeLines(nullptr, nullptr, none);
    EXPECT_TRUE(none.empty());
}
