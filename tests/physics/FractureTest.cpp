// Box fracture: layouts, determinism, debris lifetime.

#include <random>

#include "physics/FractureManager.h"
#include "physics/PhysicsComponents.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "world/World.h"

namespace zorv::test {
namespace {

using physics::FractureManager;
using physics::FractureParams;
using physics::FracturePattern;
using physics::FractureResult;

// The pattern is stored as a raw byte, which lets a test overwrite it with a value that has no
// name in the enum.
FractureParams Params(FracturePattern pattern, uint32_t count, float mass = 2.0f, float speed = 4.0f) {
    FractureParams p;
    p.pattern = static_cast<uint8_t>(pattern);
    p.pieceCount = count;
    p.massPerPiece = mass;
    p.impulseSpeed = speed;
    return p;
}

// The box is 2 units wide. Fracture returns piece positions relative to its centre, so they run
// from -1 to 1, and SpawnDebris adds the origin back.
const glm::vec3 kOrigin{0, 8, 0}, kHalf{1, 1, 1};

// Counts, masses and the passed-through impact data are checked for each pattern byte, including
// zero counts and the unknown patterns 4 and 200, which give no pieces.
TEST(Fracture, CountsAndTotalsPerPattern) {
    FractureManager m;
    struct Case {
        uint8_t pattern;
        uint32_t count;
        size_t pieces;
    };
    const Case cases[] = {
        {0, 24, 24}, {1, 24, 24}, {2, 24, 24}, {3, 24, 48},  // DoubleGrid: twice the count
        {0, 0, 0},   {1, 0, 0},   {2, 0, 0},   {3, 0, 0},   {4, 10, 0}, {200, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pattern) << " x " << c.count);
        FractureParams p = Params(FracturePattern::Random, c.count);
        p.pattern = c.pattern;
        const FractureResult r = m.Fracture(p, kOrigin, kHalf, {0.5f, 8, 0}, {0, 1, 0});
        EXPECT_EQ(r.pieces.size(), c.pieces);
        // The total is the requested count times the mass per piece, not a sum over the pieces.
        // DoubleGrid with 24 reports 48 although it returns 48 pieces of mass 2, and pattern 4
        // with 10 reports 20 with no pieces at all.
        EXPECT_FLOAT_EQ(r.totalMass, 2.0f * static_cast<float>(c.count));
        EXPECT_EQ(r.impactPoint, glm::vec3(0.5f, 8, 0));
        EXPECT_EQ(r.impactDirection, glm::vec3(0, 1, 0));
        for (const auto& piece : r.pieces) EXPECT_FLOAT_EQ(piece.mass, 2.0f);
    }
}

TEST(Fracture, EqualRequestsGiveEqualPiecesWhateverWasDrawnBefore) {
    FractureManager m;
    for (const FracturePattern pattern : {FracturePattern::Random, FracturePattern::Grid, FracturePattern::Radial}) {
        const FractureResult a = m.Fracture(Params(pattern, 16), kOrigin, kHalf, kOrigin, {0, 1, 0});
        // If a call continued from wherever the generator stood, these 37 draws would shift the
        // second layout. Equal results show that each call starts again from the manager's seed.
        for (int i = 0; i < 37; ++i) physics::RandomRange(0, 1);  // disturb the generator
        const FractureResult b = m.Fracture(Params(pattern, 16), kOrigin, kHalf, kOrigin, {0, 1, 0});
        ASSERT_EQ(a.pieces.size(), b.pieces.size());
        for (size_t i = 0; i < a.pieces.size(); ++i) {
            // Exact comparison is intended: the same draws through the same arithmetic must give
            // the same bits, so no tolerance is needed.
            EXPECT_EQ(a.pieces[i].position, b.pieces[i].position);
            EXPECT_EQ(a.pieces[i].halfExtents, b.pieces[i].halfExtents);
            EXPECT_EQ(a.pieces[i].velocity, b.pieces[i].velocity);
        }
    }
    // Another seed gives another layout.
    FractureManager other;
    other.seed = 7;
    const FractureResult c = other.Fracture(Params(FracturePattern::Random, 16), kOrigin, kHalf, kOrigin, {});
    const FractureResult d = m.Fracture(Params(FracturePattern::Random, 16), kOrigin, kHalf, kOrigin, {});
    EXPECT_NE(c.pieces[0].position, d.pieces[0].position);
}

// The expected values depend on the exact order of draws in the layout: position, size, then speed
// factor. Adding, removing or swapping a draw there changes all later values and breaks this test.
TEST(Fracture, RandomLayoutMatchesItsDefinition) {
    // The first piece recomputed by hand from the generator, as the layout draws it.
    FractureManager m;
    const FractureResult r = m.Fracture(Params(FracturePattern::Random, 8, 1.0f, 4.0f), kOrigin, kHalf,
                                        kOrigin + glm::vec3(5, 0, 0), {});
    // This is the seed a manager has by default.
    std::mt19937 gen(1337);
    // Dropping 8 of the 32 bits leaves 24, which a float holds exactly, so the fraction stays
    // below 1 and can never round up to it.
    auto range = [&](float lo, float hi) { return lo + static_cast<float>(gen() >> 8) / 16777216.0f * (hi - lo); };
    // The axes are drawn z first and x last. Each declarator finishes before the next begins, so
    // the order written here is the order of the draws.
    const float z = range(-1, 1), y = range(-1, 1), x = range(-1, 1);
    const float s = range(0.6f, 1.2f);
    EXPECT_EQ(r.pieces[0].position, glm::vec3(x, y, z));
    EXPECT_FLOAT_EQ(r.pieces[0].halfExtents.x, s / 2.0f);  // cbrt(8) = 2
    // The impact lies at (5, 0, 0) relative to the box centre, and the piece flies from there
    // towards its own position.
    const glm::vec3 dir = glm::normalize(glm::vec3(x, y, z) - glm::vec3(5, 0, 0));
    const float k = range(0.5f, 1.5f);
    EXPECT_NEAR(r.pieces[0].velocity.x, dir.x * 4 * k, 1e-5f);
    // A lift of 0.3 times the impulse speed, here 1.2, is added to the vertical part whatever the
    // direction.
    EXPECT_NEAR(r.pieces[0].velocity.y, 0.3f * 4 + dir.y * 4 * k, 1e-5f);
    for (const auto& p : r.pieces) {
        EXPECT_LE(glm::abs(p.position.x), 1.0f);
        EXPECT_LE(glm::abs(p.position.y), 1.0f);
    }
    // A piece on the impact point gets a random, unnormalised direction whose vertical part
    // lies in [0.5, 1): aim the impact at where the first piece will be.
    FractureManager single;
    // Count 1 changes the piece size but not the draws before it, so the first piece lands on the
    // same x, y, z as above. Speed 1 leaves the factors easy to read.
    const FractureResult one =
        single.Fracture(Params(FracturePattern::Random, 1, 1, 1), kOrigin, kHalf, kOrigin + glm::vec3(x, y, z), {});
    std::mt19937 g2(1337);
    auto r2 = [&](float lo, float hi) { return lo + static_cast<float>(g2() >> 8) / 16777216.0f * (hi - lo); };
    // Each call uses up one draw whatever its range, so four calls skip the three position values
    // and the size.
    for (int i = 0; i < 4; ++i) r2(0, 1);  // position and size
    const float dz = r2(-1, 1), dy = r2(0.5f, 1), dx = r2(-1, 1), k1 = r2(0.5f, 1.5f);
    EXPECT_GE(dy, 0.5f);
    EXPECT_NEAR(one.pieces[0].velocity.x, dx * k1, 1e-5f);
    EXPECT_NEAR(one.pieces[0].velocity.y, 0.3f + dy * k1, 1e-5f);
    EXPECT_NEAR(one.pieces[0].velocity.z, dz * k1, 1e-5f);
}

TEST(Fracture, GridAndRadialLayouts) {
    FractureManager m;
    const FractureResult grid = m.Fracture(Params(FracturePattern::Grid, 24), kOrigin, kHalf, kOrigin, {});
    // n = 3: cells walked i (x), then j (y), then k (z); the cells with i = 2, j = 2 stay empty.
    const float c = 2.0f / 3.0f;
    // The cell edge is c = 2/3, so the first centre lies at 0.5 * 2/3 - 1, about -0.667.
    EXPECT_NEAR(grid.pieces[0].position.x, 0.5f * c - 1.0f, 1e-6f);
    EXPECT_NEAR(grid.pieces[1].position.z, 1.5f * c - 1.0f, 1e-6f);
    // Index 23 = 2 * 9 + 1 * 3 + 2, which is cell i = 2, j = 1, k = 2: the last one filled before
    // the three empty cells.
    EXPECT_NEAR(grid.pieces[23].position.x, 2.5f * c - 1.0f, 1e-6f);
    EXPECT_NEAR(grid.pieces[23].position.y, 1.5f * c - 1.0f, 1e-6f);
    // Half a cell would be 0.5 * c; 0.45 leaves a gap of a tenth of a cell between neighbours, so
    // fresh pieces do not touch.
    EXPECT_NEAR(grid.pieces[0].halfExtents.x, 0.45f * c, 1e-6f);
    for (const auto& p : grid.pieces) {
        EXPECT_FALSE(p.position.x > 0.5f && p.position.y > 0.5f);
        // The middle cell is centred on about zero, where a dot product with the position says
        // nothing. The small offset gives it a direction to compare with.
        EXPECT_GT(glm::dot(p.velocity, p.position + glm::vec3(0.001f)), 0.0f);  // away from the centre
    }
    const FractureResult doubled = m.Fracture(Params(FracturePattern::DoubleGrid, 24), kOrigin, kHalf, kOrigin, {});
    // Twice 24 is 48 pieces, which need 4 cells per axis since 3 * 3 * 3 = 27 is too few. The cell
    // edge is then 2/4 = 0.5.
    EXPECT_NEAR(doubled.pieces[0].halfExtents.x, 0.45f * 0.5f, 1e-6f);  // 4 x 4 x 4

    const glm::vec3 impact = kOrigin + glm::vec3(0.2f, 0.3f, -0.1f);
    const FractureResult radial = m.Fracture(Params(FracturePattern::Radial, 12), kOrigin, kHalf, impact, {});
    const glm::vec3 rel = impact - kOrigin;
    for (const auto& p : radial.pieces) {
        // Piece positions are relative to the box centre, so the impact height has to be made
        // relative before the two are compared.
        EXPECT_LE(std::abs(p.position.y - rel.y), 0.5f);  // ring round the impact point
        EXPECT_GT(p.velocity.y, 0.0f);
    }
    const FractureResult one = m.Fracture(Params(FracturePattern::Radial, 1), kOrigin, kHalf, kOrigin, {});
    // A single radial piece sits at angle 0, along +x from the impact point.
    EXPECT_GT(one.pieces[0].position.x, 0.0f);
    EXPECT_NEAR(one.pieces[0].position.z, 0.0f, 1e-6f);
}

TEST(FractureDebris, SpawnedDebrisAgesAndExpires) {
    CapturedLog log;
    core::World world;
    FractureManager m;
    // The manager is passed along because the registered system lowers its activeDebris count as
    // pieces expire.
    physics::fracture_system::Register(world, m);
    EXPECT_EQ(CountLines(log, "Fracture system registered"), 1u);
    ASSERT_EQ(world.GetSystems().size(), 1u);
    EXPECT_EQ(world.GetSystems()[0].name, "FractureUpdate");
    EXPECT_EQ(world.GetSystems()[0].phase, 2);
    EXPECT_EQ(world.GetSystems()[0].priority, 80);

    const FractureResult r = m.Fracture(Params(FracturePattern::Grid, 8), kOrigin, kHalf, kOrigin, {});
    const auto shortLived = m.SpawnDebris(world, r, kOrigin, 0.5f);
    // A lifetime of 0 means the debris never expires; it does not mean expire at once.
    const auto forever = m.SpawnDebris(world, r, kOrigin, 0.0f);
    EXPECT_EQ(m.activeDebris, 16u);
    const Transform& t = world.GetComponent<Transform>(shortLived[0]);
    EXPECT_EQ(t.position, kOrigin + r.pieces[0].position);
    // Half extents become a full-size scale, hence the factor of 2.
    EXPECT_EQ(t.scale, r.pieces[0].halfExtents * 2.0f);

    // 29 steps give an age of 29/60, about 0.483, just short of the lifetime of 0.5.
    for (int i = 0; i < 29; ++i) world.RunSystems(1.0 / 60.0);
    EXPECT_TRUE(world.IsAlive(shortLived[0]));
    world.RunSystems(1.0 / 60.0);
    // The 30th step reaches 0.5 only up to rounding. The 31st, at about 0.517, passes it for
    // certain, so the test does not depend on the last bit.
    world.RunSystems(1.0 / 60.0);
    for (const EntityID e : shortLived) EXPECT_FALSE(world.IsAlive(e));
    EXPECT_EQ(m.activeDebris, 8u);
    for (const EntityID e : forever) {
        ASSERT_TRUE(world.IsAlive(e));
        // Debris without a lifetime still ages, which matters below: giving it a lifetime later
        // can expire it on the next step.
        EXPECT_GT(world.GetComponent<physics::DebrisLifetimeComponent>(e).age, 0.5f);
    }
    // Debris not counted by the manager does not wrap the count below zero.
    m.activeDebris = 0;
    // The ages already exceed 0.5, so a lifetime of 0.01 makes all eight expire in one step while
    // the count stands at 0.
    for (const EntityID e : forever) world.GetComponent<physics::DebrisLifetimeComponent>(e).lifetime = 0.01f;
    world.RunSystems(1.0 / 60.0);
    EXPECT_EQ(m.activeDebris, 0u);
    // The entities go even though the manager was not counting them; only the counter stops at
    // zero.
    EXPECT_EQ(world.GetEntityCount(), 0u);
}

}  // namespace
}  // namespace zorv::test
