// Gameplay destruction: fracture debris entities and Voronoi-destructible boxes.

#include <memory>

#include "gameplay/FractureDebris.h"
#include "gameplay/ShatterDestructibleManager.h"
#include "physics/PhysicsComponents.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace zorv::test {
namespace {

using gameplay::kNoDestructible;
using gameplay::ShatterDestructibleManager;

constexpr double kStep = 1.0 / 60.0;
const glm::vec4 kGrey{0.62f, 0.62f, 0.68f, 1.0f};

// Members are destroyed in reverse order, so the manager goes before the world and the physics
// world it holds pointers to. Moving it above them would leave those pointers dangling while it is
// torn down.
struct DestructionGameplayTest : ::testing::Test {
    void SetUp() override {
        // A failed assertion here leaves SetUp before either system is registered, and GoogleTest
        // then skips the test body.
        ASSERT_TRUE(physicsWorld.Initialize(physics::PhysicsWorldSettings{}));
        physics::physics_system::Register(world, physicsWorld);
        gameplay::shatter_destruction_system::Register(world, manager);
    }
    core::World world;
    physics::PhysicsWorld physicsWorld;
    ShatterDestructibleManager manager{&world, &physicsWorld};
};

TEST(BoxSurfaceMesh, SixFacesOfThreeByThreeCells) {
    physics::DestructibleGeometry g;
    // Six faces of 3 x 3 cells at two triangles a cell: 6 * 9 * 2 = 108. Each face has its own 4 x
    // 4 grid of vertices, 6 * 16 = 96, so faces meeting at an edge do not share vertices.
    EXPECT_EQ(gameplay::BuildBoxSurfaceMesh(g, {0, 6, 0}, 1.5f, 3), 108u);
    EXPECT_EQ(g.vertices.size(), 96u);
    // The first vertex is the lowest corner, centre minus half extent: y is 6 - 1.5 = 4.5.
    EXPECT_EQ(g.vertices[0], glm::vec3(-1.5f, 4.5f, -1.5f));
    for (const glm::vec3& v : g.vertices) {
        const glm::vec3 d = glm::abs(v - glm::vec3(0, 6, 0));
        EXPECT_NEAR(std::max({d.x, d.y, d.z}), 1.5f, 1e-5f);  // every vertex on the surface
    }
    physics::DestructibleGeometry one;
    // Zero cells along an edge counts as one: 6 faces of 2 triangles give 12, not an empty mesh.
    EXPECT_EQ(gameplay::BuildBoxSurfaceMesh(one, {}, 1, 0), 12u);
}

TEST_F(DestructionGameplayTest, VoronoiBoxIsDeterministicAndShowsEveryLeaf) {
    // Without a world there is nowhere to put the piece entities, so creation is refused with
    // kNoDestructible.
    ShatterDestructibleManager lonely(nullptr, &physicsWorld);
    EXPECT_EQ(lonely.CreateDestructibleBox({0, 6, 0}, 1.5f, 24, 1337, 0, kGrey), kNoDestructible);

    const uint32_t a = manager.CreateDestructibleBox({0, 6, 0}, 1.5f, 24, 1337, 7, kGrey);
    ASSERT_NE(a, kNoDestructible);
    // The second manager gets its own world, so its piece entities stay out of the fixture's
    // world. Both boxes take the same arguments, seed 1337 included, and must come out piece for
    // piece alike.
    core::World otherWorld;
    ShatterDestructibleManager other(&otherWorld, &physicsWorld);
    const uint32_t b = other.CreateDestructibleBox({0, 6, 0}, 1.5f, 24, 1337, 7, kGrey);
    const physics::DestructibleGeometry& ga = *manager.Get(a);
    const physics::DestructibleGeometry& gb = *other.Get(b);
    ASSERT_EQ(ga.leafIds, gb.leafIds);
    // Two empty lists would also compare equal; this makes sure the box was really split before
    // the loop looks at its leaves.
    ASSERT_GT(ga.leafIds.size(), 10u);
    for (uint32_t id : ga.leafIds) {
        // Centres are compared exactly, without a tolerance: the same seed must repeat the same
        // arithmetic, not just land close.
        EXPECT_EQ(ga.GetPiece(id)->center, gb.GetPiece(id)->center);
        EXPECT_EQ(ga.GetPiece(id)->triangles, gb.GetPiece(id)->triangles);
        const EntityID e = ga.leafEntities.at(id);
        ASSERT_TRUE(world.IsAlive(e));
        EXPECT_EQ(world.GetComponent<Transform>(e).position, ga.GetPiece(id)->center);
        // However thin a piece is, its scale along x stays at 0.05 or more.
        EXPECT_GE(world.GetComponent<Transform>(e).scale.x, 0.05f);
        EXPECT_EQ(world.GetComponent<MeshComponent>(e).meshID, 7u);
        EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(e).baseColor, kGrey);
    }
    // Every triangle belongs to exactly one leaf.
    size_t owned = 0;
    // A triangle left out lowers the sum and one listed in two leaves raises it. 108 is what a box
    // of 3 x 3 cells a face has.
    for (uint32_t id : ga.leafIds) owned += ga.GetPiece(id)->triangles.size();
    EXPECT_EQ(owned, 108u);
    // Another seed cuts differently; a count below 2 still uses 2 sites.
    const uint32_t c = manager.CreateDestructibleBox({10, 6, 0}, 1.5f, 24, 99, 7, kGrey);
    // The third box stands 10 further along x. That offset is taken off first, or the centres
    // would differ merely because of where the box stands.
    EXPECT_NE(manager.Get(c)->GetPiece(1)->center - glm::vec3(10, 0, 0), ga.GetPiece(1)->center);
    const uint32_t d = manager.CreateDestructibleBox({20, 6, 0}, 1.5f, 0, 5, 7, kGrey);
    ASSERT_NE(d, kNoDestructible);
    // Two sites give two leaves at most, so only the upper limit is checked.
    EXPECT_LE(manager.Get(d)->leafIds.size(), 2u);
}

TEST_F(DestructionGameplayTest, DamageReleasesPiecesThatFlyAndFollowTheirBodies) {
    const uint32_t box = manager.CreateDestructibleBox({0, 6, 0}, 1.5f, 24, 1337, 0, kGrey);
    // An unknown id, or a zero as third argument, releases nothing and returns 0 instead of
    // failing.
    EXPECT_EQ(manager.ApplyDamage(99, {0, 6, 0}, 3, 5), 0u);
    EXPECT_EQ(manager.ApplyDamage(box, {0, 6, 0}, 0, 5), 0u);
    EXPECT_EQ(manager.CountReleasedPieces(box), 0u);

    const uint32_t released = manager.ApplyDamage(box, {0, 6, 0}, 3, 5);
    EXPECT_GT(released, 0u);
    EXPECT_EQ(manager.CountReleasedPieces(box), released);
    const physics::DestructibleGeometry& g = *manager.Get(box);
    // Each released piece has one body. The box's own tally and the physics world agree, because
    // nothing else in this test creates bodies and attached pieces have none.
    EXPECT_EQ(g.bodies.BodyCount(), released);
    EXPECT_EQ(physicsWorld.GetBodyCount(), released);

    // The first leaf has to be among the released pieces: an attached one has no body and would
    // stay where it is, failing the checks below.
    const uint32_t piece = g.leafIds[0];
    const EntityID e = g.leafEntities.at(piece);
    const glm::vec3 start = world.GetComponent<Transform>(e).position;
    // Thirty steps of 1/60 s, half a second of motion.
    for (int i = 0; i < 30; ++i) world.RunSystems(kStep);
    const glm::vec3 now = world.GetComponent<Transform>(e).position;
    EXPECT_NE(now, start);
    glm::vec3 p;
    glm::quat q;
    physicsWorld.GetBodyTransform(g.bodies.BodyOfPiece(piece), p, q);
    // Exact equality works only if the body's position is copied to the entity after the physics
    // step of the same run. Copying before it would leave the entity one step behind.
    EXPECT_EQ(now, p);
    // A piece entity destroyed by the game is skipped, and so is one whose Transform was taken away.
    world.DestroyEntity(e);
    for (const uint32_t id : g.leafIds) {
        const EntityID other = g.leafEntities.at(id);
        // Skips the entity just destroyed and pieces still attached, as only a released piece has
        // a body to follow. One such piece is enough, hence the break.
        if (id != piece && g.GetPiece(id)->released && world.IsAlive(other)) {
            world.RemoveComponent<Transform>(other);
            break;
        }
    }
    // This run meets both gaps at once, a dead entity and a live one with no Transform, and must
    // get past them.
    world.RunSystems(kStep);

    // Clearing takes away the boxes, their bodies and all piece entities, whether attached,
    // released or stripped of their Transform, so the world ends up empty. Old ids then count as
    // unknown, and the systems must still run with nothing to do.
    manager.Clear();
    EXPECT_EQ(manager.Count(), 0u);
    EXPECT_EQ(physicsWorld.GetBodyCount(), 0u);
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_EQ(manager.CountReleasedPieces(0), 0u);
    world.RunSystems(kStep);
}

TEST_F(DestructionGameplayTest, FractureDebrisBecomesFallingBodies) {
    physics::FractureManager fracture;
    physics::FractureParams params;
    params.pattern = static_cast<uint8_t>(physics::FracturePattern::Random);
    params.pieceCount = 24;
    params.massPerPiece = 1.0f;
    params.impulseSpeed = 4.0f;
    const glm::vec3 centre{0, 8, 0};
    const auto debris = gameplay::SpawnFractureDebris(world, fracture, params, centre, {1, 1, 1}, centre, {0, 1, 0},
                                                      3, kGrey, 0.0f);
    ASSERT_EQ(debris.size(), 24u);
    // The spawned pieces live as entities in the world, so the fracture manager's own debris
    // counter stays at zero.
    EXPECT_EQ(fracture.activeDebris, 0u);
    // Fracturing again with the same arguments must repeat the same pieces in the same order, even
    // for the Random pattern. That is what lets entity i be checked against piece i.
    const physics::FractureResult same = fracture.Fracture(params, centre, {1, 1, 1}, centre, {0, 1, 0});
    for (size_t i = 0; i < debris.size(); ++i) {
        const EntityID e = debris[i];
        // Piece positions are relative to the fractured object's centre, so the centre is added to
        // get a world position.
        EXPECT_EQ(world.GetComponent<Transform>(e).position, centre + same.pieces[i].position);
        // The transform's scale is the full size, twice the half extents, while the collision
        // shape below takes the half extents as they are.
        EXPECT_EQ(world.GetComponent<Transform>(e).scale, same.pieces[i].halfExtents * 2.0f);
        const RigidBodyComponent& rb = world.GetComponent<RigidBodyComponent>(e);
        EXPECT_EQ(rb.motionType, motion_type::Dynamic);
        EXPECT_EQ(rb.shape.half, same.pieces[i].halfExtents);
        EXPECT_EQ(rb.initialVelocity, same.pieces[i].velocity);
        EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(e));
        EXPECT_TRUE(world.HasComponent<physics::DebrisLifetimeComponent>(e));
        EXPECT_EQ(world.GetComponent<MeshComponent>(e).meshID, 3u);
    }
    for (int i = 0; i < 60; ++i) world.RunSystems(kStep);
    // Spawning only adds components; the bodies are counted after the systems have run, one for
    // each of the 24 entities.
    EXPECT_EQ(physicsWorld.GetBodyCount(), 24u);
    // The average is taken because the impulse may throw single pieces upward. Each height is
    // divided by 24 as it is added, so the sum is already the mean.
    float meanY = 0.0f;
    for (const EntityID e : debris) meanY += world.GetComponent<Transform>(e).position.y / 24.0f;
    EXPECT_LT(meanY, 8.0f);  // no ground: everything falls
}

}  // namespace
}  // namespace zorv::test
