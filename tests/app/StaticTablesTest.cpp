/*
 * Checks one mission row by its values and every row for its kind and checkpoint limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/MissionTable.h"

namespace {

TEST(StaticTables, MissionRowsWrapByIndex) {
    const zorv::game::MissionDef& m = zorv::game::MissionTable[13 % zorv::game::kMissionCount];
    EXPECT_STREQ(m.name, "AIRPORT FERRY");
    EXPECT_EQ(m.checkpoints.size(), 2u);
    EXPECT_FLOAT_EQ(m.timeLimit, 70.0f);
    EXPECT_EQ(m.reward, 500);
    for (const zorv::game::MissionDef& row : zorv::game::MissionTable) {
        EXPECT_LE(row.kind, 7) << row.name;
        // Checkpoints lie on the ground plane, at most 18 units from the origin along x and along
        // z, so a corner such as (18, 0, -18) still passes.
        for (const glm::vec3& c : row.checkpoints) {
            EXPECT_EQ(c.y, 0.0f) << row.name;
            EXPECT_LE(std::abs(c.x), 18.0f) << row.name;
            EXPECT_LE(std::abs(c.z), 18.0f) << row.name;
        }
    }
}

}  // namespace
