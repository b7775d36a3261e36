// Sight (range, cone, line of sight over the grid), hearing, and the awareness
// that follows from them step by step.

#include <gtest/gtest.h>

#include <vector>

#include "ai/NavMesh.h"
#include "ai/Perception.h"

namespace zorv::ai {
namespace {

// Checks SenseTarget and NextAwareness against hand-computed distances, angles and times. A table
// of SenseCase rows goes through the parameterised suite with no grid, which pins down the flat
// range and cone arithmetic. The plain tests then add what that table leaves out: the wider ranges
// after noticing, a NavMesh that can block sight, and the state changes. NextAwareness gets the
// senses as hand-built values, so its test does not depend on the geometry.
struct SenseCase {
    const char* name;
    glm::vec3 target;
    glm::vec3 facing;
    bool seen;
    bool heard;
};

void PrintTo(const SenseCase& c, std::ostream* os) { *os << c.name; }

class SenseTargetCase : public ::testing::TestWithParam<SenseCase> {};

// Sight 20 m in a 120-degree cone, hearing 15 m; the agent stands at the origin.
TEST_P(SenseTargetCase, RangesAndConeInThePlane) {
    const SenseCase& c = GetParam();
    // Unaware matters here: the ranges get no extension in this state, so 20.5 m ahead must fail
    // against a sight range of 20.
    const PerceptionComponent senses{20.0f, 120.0f, 15.0f, awareness::Unaware};
    const Senses s = SenseTarget(senses, {0, 1, 0}, c.facing, c.target, nullptr);
    EXPECT_EQ(s.seen, c.seen);
    EXPECT_EQ(s.heard, c.heard);
}

// The cone is 120 degrees in total, so its limit is 60 to either side of the facing. The two cone
// rows stand 5 m away at 59.5 degrees (cosine 0.5075) and 61 degrees (cosine 0.4848).
// FacingIsFlattened needs the y of the facing dropped: unflattened, (1, -3, 0) has a cosine of
// only 0.316 to the target, below the 0.5 of the limit.
INSTANTIATE_TEST_SUITE_P(
    Perception, SenseTargetCase,
    ::testing::Values(SenseCase{"AheadAndNear", {0, 1, 5}, {0, 0, 1}, true, true},
                      SenseCase{"AheadBeyondHearing", {0, 1, 18}, {0, 0, 1}, true, false},
                      SenseCase{"AheadBeyondSight", {0, 1, 20.5f}, {0, 0, 1}, false, false},
                      SenseCase{"AtTheHearingEdge", {15, 1, 0}, {0, 0, 1}, false, true},
                      SenseCase{"BehindIsOnlyHeard", {0, 1, -5}, {0, 0, 1}, false, true},
                      SenseCase{"JustInsideTheCone", {5.0f * 0.8616f, 1, 5.0f * 0.5075f}, {0, 0, 1}, true, true},
                      SenseCase{"JustOutsideTheCone", {5.0f * 0.8746f, 1, 5.0f * 0.4848f}, {0, 0, 1}, false, true},
                      SenseCase{"HeightIsIgnored", {0, 30, 5}, {0, 0, 1}, true, true},
                      SenseCase{"FacingIsFlattened", {5, 1, 0}, {1, -3, 0}, true, true},
                      SenseCase{"NoFacingLooksAlongZ", {0, 1, 5}, {0, 0, 0}, true, true}),
    [](const ::testing::TestParamInfo<SenseCase>& info) { return info.param.name; });

// Once noticed, the target is kept a tenth further out: no flicker at the edge.
TEST(Perception, ANoticedTargetIsKeptALittleBeyondTheRanges) {
    PerceptionComponent senses{20.0f, 120.0f, 15.0f, awareness::Unaware};
    const glm::vec3 eye{0, 1, 0}, ahead{0, 0, 1};
    // The target stands behind the agent, so only hearing can answer; 16 m is past the 15 m range.
    EXPECT_FALSE(SenseTarget(senses, eye, ahead, {0, 1, -16}, nullptr).heard);
    EXPECT_FALSE(SenseTarget(senses, eye, ahead, {0, 1, 21}, nullptr).seen);
    // With a tenth added, hearing reaches 16.5 m and sight 22 m. So 16 and 21 pass while 17 and 23
    // still fail.
    for (uint8_t state : {awareness::Suspicious, awareness::Detected}) {
        senses.awareness = state;
        EXPECT_TRUE(SenseTarget(senses, eye, ahead, {0, 1, -16}, nullptr).heard);
        EXPECT_FALSE(SenseTarget(senses, eye, ahead, {0, 1, -17}, nullptr).heard);
        EXPECT_TRUE(SenseTarget(senses, eye, ahead, {0, 1, 21}, nullptr).seen);
        EXPECT_FALSE(SenseTarget(senses, eye, ahead, {0, 1, 23}, nullptr).seen);
    }
    // Lost gets the plain ranges again, as Unaware does.
    senses.awareness = awareness::Lost;
    EXPECT_FALSE(SenseTarget(senses, eye, ahead, {0, 1, -16}, nullptr).heard);
}

// A 10 x 1 strip of 1 m cells with cell 5 missing: across the gap there is no line of sight.
TEST(Perception, TheGridBlocksTheLineOfSight) {
    NavMesh grid;
    grid.ResetGrid(0.0f, 0.0f, 10, 1, 1.0f, 0.4f);
    for (uint32_t col = 0; col < 10; ++col)
        if (col != 5) grid.AddCellPolygon(col, 0, 0.0f);
    // Linking comes after the last cell is added, since it joins cells that already exist.
    grid.LinkNeighbours();
    const PerceptionComponent senses{20.0f, 120.0f, 15.0f, awareness::Unaware};
    // Pivots a metre above the floor still see along it.
    EXPECT_TRUE(SenseTarget(senses, {0.5f, 1, 0.5f}, {1, 0, 0}, {4.5f, 1, 0.5f}, &grid).seen);
    // The target is 8 m straight ahead, within both ranges, so only the missing cell can explain
    // the failed sight. Hearing ignores the gap.
    EXPECT_FALSE(SenseTarget(senses, {0.5f, 1, 0.5f}, {1, 0, 0}, {8.5f, 1, 0.5f}, &grid).seen);
    EXPECT_TRUE(SenseTarget(senses, {0.5f, 1, 0.5f}, {1, 0, 0}, {8.5f, 1, 0.5f}, &grid).heard);
    // A grid without polygons blocks nothing, just like a null grid.
    NavMesh empty;
    EXPECT_TRUE(SenseTarget(senses, {0.5f, 1, 0.5f}, {1, 0, 0}, {8.5f, 1, 0.5f}, &empty).seen);
}

TEST(Perception, AwarenessFollowsTheSenses) {
    // The order is seen, then heard.
    const Senses none{}, heard{false, true}, seen{true, false};
    struct Step {
        uint8_t from;
        Senses senses;
        float dt;
        uint8_t to;
    };
    // One timer is carried through the whole table, so the steps must run in order; except for the
    // last row, each starts in the state the row before ended in. The time in Lost starts afresh
    // on re-entry: the earlier 2.0 s plus 4.5 s still leaves Lost, and only 4.5 + 0.5 s in the
    // second stay ends it. The last row shows that an unknown state counts as Unaware.
    float lost = 0.0f;
    const std::vector<Step> steps = {
        {awareness::Unaware, none, 0.1f, awareness::Unaware},       {awareness::Unaware, heard, 0.1f, awareness::Suspicious},
        {awareness::Suspicious, seen, 0.1f, awareness::Detected},   {awareness::Detected, heard, 0.1f, awareness::Detected},
        {awareness::Detected, none, 0.1f, awareness::Lost},         {awareness::Lost, none, 2.0f, awareness::Lost},
        {awareness::Lost, heard, 0.1f, awareness::Suspicious},      {awareness::Suspicious, none, 0.1f, awareness::Lost},
        {awareness::Lost, none, 4.5f, awareness::Lost},             {awareness::Lost, none, 0.5f, awareness::Unaware},
        {awareness::Unaware, seen, 0.1f, awareness::Detected},      {7, none, 0.1f, awareness::Unaware},
    };
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(NextAwareness(steps[i].from, steps[i].senses, steps[i].dt, lost), steps[i].to) << "step " << i;
    EXPECT_STREQ(AwarenessName(awareness::Lost), "Lost");
    EXPECT_STREQ(AwarenessName(9), "Unaware");
}

}  // namespace
}  // namespace zorv::ai
