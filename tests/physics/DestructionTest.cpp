// Destruction: damage, support, fields, and the bodies of released pieces.

#include "physics/DestructibleGeometry.h"
#include "physics/DestructionDamage.h"
#include "physics/PhysicsWorld.h"
#include "physics/VoronoiFracture.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::DamageSphere;
using physics::DestructibleGeometry;
using physics::DestructiblePiece;
using physics::DestructionField;
using physics::FieldKind;
using physics::kInvalidId;

// The level only tells a root (0) from a direct child (1), so a deeper piece must have its level
// set by the caller afterwards. Damage, release state, radius and triangles keep their defaults;
// tests that need bodies fill them in by hand.
DestructiblePiece Piece(uint32_t id, uint32_t parent, glm::vec3 centre, bool anchored = false) {
    DestructiblePiece p;
    p.id = id;
    p.parentId = parent;
    p.level = parent == physics::kNoPiece ? 0 : 1;
    p.center = centre;
    p.anchored = anchored;
    return p;
}

// An anchored root with three cells at x = 0, 1, 2.
DestructibleGeometry Cells() {
    DestructibleGeometry g;
    // The root sits at x = 1, on top of cell 2, so the two are at the same distance from any
    // damage centre.
    g.AddPiece(Piece(0, physics::kNoPiece, {1, 0, 0}, true));
    // Ids run one ahead of positions: id 1 is at x = 0, id 2 at x = 1, id 3 at x = 2.
    for (uint32_t i = 0; i < 3; ++i) g.AddPiece(Piece(i + 1, 0, {static_cast<float>(i), 0, 0}));
    return g;
}

TEST(DestructionDamage, FalloffDecidesWhatBreaks) {
    DestructibleGeometry g = Cells();
    // The braces hold centre, amount and radius. A zero radius and then a zero amount must release
    // nothing and leave no damage, even on cell 1, which lies exactly on the centre.
    EXPECT_TRUE(physics::ApplyDamage(g, {{0, 0, 0}, 5.0f, 0.0f}).empty());
    EXPECT_TRUE(physics::ApplyDamage(g, {{0, 0, 0}, 0.0f, 3.0f}).empty());
    EXPECT_EQ(g.GetPiece(1)->damage, 0.0f);

    // Radius 2 round x = 0: cell 1 gets everything, cell 2 half, cell 3 (at the radius) nothing.
    const std::vector<uint32_t> released = physics::ApplyDamage(g, {{0, 0, 0}, 1.5f, 2.0f});
    // Damage falls off linearly, as amount * (1 - distance / radius): 1.5 * (1 - 0/2) = 1.5 for
    // cell 1 and 1.5 * (1 - 1/2) = 0.75 for cell 2. Only the first is enough to release a piece.
    EXPECT_EQ(released, (std::vector<uint32_t>{1}));
    EXPECT_FLOAT_EQ(g.GetPiece(1)->damage, 1.5f);
    EXPECT_FLOAT_EQ(g.GetPiece(2)->damage, 0.75f);
    EXPECT_FLOAT_EQ(g.GetPiece(3)->damage, 0.0f);
    // The anchored root takes damage but stays.
    EXPECT_FLOAT_EQ(g.GetPiece(0)->damage, 0.75f);
    EXPECT_FALSE(g.GetPiece(0)->released);
    // Released pieces take no more damage; the half-damaged cell breaks now.
    EXPECT_EQ(physics::ApplyDamage(g, {{0, 0, 0}, 1.5f, 2.0f}), (std::vector<uint32_t>{2}));
    // The second hit brought cell 2 to 0.75 + 0.75 = 1.5. The returned list names only pieces
    // released by that call, and cell 1 would read 3.0 here if the hit had still counted.
    EXPECT_FLOAT_EQ(g.GetPiece(1)->damage, 1.5f);
}

TEST(DestructionDamage, SupportFollowsTheParentChain) {
    DestructibleGeometry g = Cells();
    // A grandchild that hangs from cell 2, so its support runs 4, 2, 0 and depends on a piece that
    // is not anchored itself.
    g.AddPiece([] {
        DestructiblePiece p = Piece(4, 2, {5, 0, 0});
        p.level = 2;
        return p;
    }());
    g.AddPiece(Piece(9, 77, {0, 0, 0}));  // parent missing
    EXPECT_EQ(physics::ReleaseUnsupported(g), (std::vector<uint32_t>{9}));
    // Setting the flag directly skips the damage path, so the next call has to find the loss by
    // walking the chain. It reports 4 but not 2, because 2 was already released.
    g.GetPiece(2)->released = true;
    EXPECT_EQ(physics::ReleaseUnsupported(g), (std::vector<uint32_t>{4}));
    // Being anchored holds nothing up once the piece itself is released. Pieces 2, 4 and 9 went
    // earlier, so only 1 and 3 are left to report.
    g.GetPiece(0)->released = true;  // the root goes: every cell falls
    EXPECT_EQ(physics::ReleaseUnsupported(g), (std::vector<uint32_t>{1, 3}));

    // A cycle in the parent chain is no support.
    DestructibleGeometry loop;
    loop.AddPiece(Piece(1, 2, {}));
    loop.AddPiece(Piece(2, 1, {}));
    // The caller supplies the working state of the walk. Neither piece is anchored and 1 leads to
    // 2 and back to 1, so the walk can only end by noticing a piece it is already visiting.
    std::unordered_map<uint32_t, bool> memo;
    std::unordered_set<uint32_t> visiting;
    EXPECT_FALSE(physics::IsSupported(loop, 1, memo, visiting));
}

TEST(DestructionFields, DirectionalRadialAndNoise) {
    DestructibleGeometry g = Cells();
    // Fields push only released pieces. With the root still in place, each full result below has
    // three entries, in the order of ids 1, 2, 3.
    for (uint32_t id = 1; id <= 3; ++id) g.GetPiece(id)->released = true;
    DestructionField f;
    EXPECT_TRUE(physics::ComputeFieldImpulses(g, f).empty());  // strength 0

    f.kind = static_cast<uint8_t>(FieldKind::Directional);
    // The length of 2 is deliberate: the impulse comes out as (0, 4, 0) and not (0, 8, 0), so the
    // direction is normalised before strength is applied.
    f.direction = {0, 2, 0};
    f.strength = 4;
    auto out = physics::ComputeFieldImpulses(g, f);
    ASSERT_EQ(out.size(), 3u);  // no falloff radius: full strength for all, root not released
    for (const auto& i : out) EXPECT_EQ(i.impulse, glm::vec3(0, 4, 0));

    f.kind = static_cast<uint8_t>(FieldKind::Radial);
    f.origin = {0, 0, 0};
    f.radius = 4;
    f.direction = {0, 1, 0};
    out = physics::ComputeFieldImpulses(g, f);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].impulse, glm::vec3(0, 4, 0));  // on the origin: along the direction
    EXPECT_EQ(out[1].impulse, glm::vec3(3, 0, 0));  // 1 - 1/4 of 4, away from the origin
    EXPECT_EQ(out[2].impulse, glm::vec3(2, 0, 0));
    // A piece on the origin has no outward direction, and now no fallback either. The result must
    // be a plain zero impulse, and the entry must stay in the list.
    f.direction = {0, 0, 0};
    out = physics::ComputeFieldImpulses(g, f);
    EXPECT_EQ(out[0].impulse, glm::vec3(0));  // still listed

    f.kind = static_cast<uint8_t>(FieldKind::Noise);
    // Radius 0 turns falloff off, so each noise impulse keeps the full strength of 4 as its
    // length. The direction is still zero from the step above.
    f.radius = 0;
    f.seed = 99;
    out = physics::ComputeFieldImpulses(g, f);
    // Noise depends on the seed and the piece, not on a running generator: a repeated call gives
    // identical vectors, while two pieces under one seed differ.
    const auto again = physics::ComputeFieldImpulses(g, f);
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].impulse, again[i].impulse);
        EXPECT_LT(out[i].impulse.z, 0.0f);
        EXPECT_NEAR(glm::length(out[i].impulse), 4.0f, 1e-4f);
    }
    EXPECT_NE(out[0].impulse, out[1].impulse);
    // A kind that none of the cases above uses still lists the pieces, but with no push.
    f.kind = 7;
    EXPECT_EQ(physics::ComputeFieldImpulses(g, f)[0].impulse, glm::vec3(0));

    // FNV-1a over the id's bytes, basis xor seed.
    uint64_t h = 0xcbf29ce484222325ull ^ 5u;
    // The bytes of 0x1234 as a 32-bit value, lowest first. The two zero bytes count as well, since
    // each still causes a multiplication.
    for (uint8_t byte : {0x34, 0x12, 0x00, 0x00}) {
        h ^= byte;
        h *= 0x100000001b3ull;
    }
    EXPECT_EQ(physics::HashPieceId(0x1234, 5), h);
}

// A closed box surface of 12 triangles round a centre, fractured into cells, as the shatter path does.
DestructibleGeometry Box(glm::vec3 centre, float half, uint32_t sites) {
    DestructibleGeometry g;
    g.center = centre;
    DestructiblePiece root = Piece(0, physics::kNoPiece, centre, true);
    const glm::vec3 corner[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // The geometry is empty here, so the corners get indices 0 to 7 and the face table can use
    // them directly.
    for (const glm::vec3& c : corner) g.AddVertex(centre + c * half);
    const uint32_t faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces) {
        // Each quad is split along the diagonal from its first to its third corner, giving 6 * 2 =
        // 12 triangles.
        root.triangles.push_back(g.AddTriangle(f[0], f[1], f[2]));
        root.triangles.push_back(g.AddTriangle(f[0], f[2], f[3]));
    }
    g.AddPiece(root);
    std::vector<glm::vec3> s;
    // The sites lie on a tilted ring inside or on the box. Stopping before i = sites keeps the
    // last site from landing on the first.
    for (uint32_t i = 0; i < sites; ++i) {
        const float a = 6.2831f * static_cast<float>(i) / static_cast<float>(sites);
        s.push_back(centre + glm::vec3(std::cos(a), std::sin(a) * 0.5f, std::sin(a)) * half);
    }
    uint32_t counter = 0;
    physics::VoronoiFracture(g, 0, s, 1, counter);
    // Bounds are computed after the fracture, because the cells do not exist before it.
    physics::RecomputeBounds(g);
    return g;
}

TEST(DestructionBodies, ReleasedPiecesBecomeBodiesAndTakeImpulses) {
    physics::PhysicsWorld world;
    ASSERT_TRUE(world.Initialize(physics::PhysicsWorldSettings{}));
    DestructibleGeometry g = Box({0, 5, 0}, 1.5f, 6);
    ASSERT_GT(g.PieceCount(), 2u);
    EXPECT_EQ(g.bodies.CreateBodies(), 0u);  // not bound
    EXPECT_EQ(g.bodies.ApplyImpulses({{1, {0, 1, 0}}}), 0u);
    g.bodies.Bind(world, g);
    ASSERT_TRUE(g.bodies.IsBound());
    EXPECT_EQ(g.bodies.CreateBodies(), 0u);  // nothing released

    // The box corners are 1.5 * sqrt(3), about 2.6, from the centre, so a radius of 3 reaches
    // every cell.
    const auto first = physics::ApplyDamage(g, {{0, 5, 0}, 5.0f, 3.0f});
    EXPECT_EQ(first.size(), g.PieceCount() - 1);  // every cell, not the anchored root
    const uint32_t made = g.bodies.CreateBodies();
    EXPECT_EQ(made, first.size());
    EXPECT_EQ(g.bodies.BodyCount(), made);
    EXPECT_EQ(g.bodies.CreateBodies(), 0u);  // only pieces released since
    // The anchored root exists but has no body, and piece 999 does not exist; both give the same
    // answer.
    EXPECT_EQ(g.bodies.BodyOfPiece(0), kInvalidId);
    EXPECT_EQ(g.bodies.BodyOfPiece(999), kInvalidId);
    EXPECT_EQ(world.GetBodyCount(), made);

    DestructionField f;
    f.kind = static_cast<uint8_t>(FieldKind::Radial);
    f.origin = {0, 5, 0};
    f.strength = 2.0f;
    const auto impulses = physics::ComputeFieldImpulses(g, f);
    EXPECT_EQ(g.bodies.ApplyImpulses(impulses), made);
    // The world knows bodies by its own ids, so the piece id must be translated before its
    // velocity can be read.
    const uint32_t body = g.bodies.BodyOfPiece(first[0]);
    EXPECT_GT(glm::length(world.GetLinearVelocity(body)), 0.0f);
    EXPECT_GT(glm::dot(world.GetLinearVelocity(body), g.GetPiece(first[0])->center - glm::vec3(0, 5, 0)), 0.0f);

    g.bodies.RemoveAllBodies();
    EXPECT_EQ(world.GetBodyCount(), 0u);
    EXPECT_EQ(g.bodies.BodyCount(), 0u);
}

TEST(DestructionBodies, SmallAndFlatPiecesGetSpheresAndThinBoxes) {
    physics::PhysicsWorld world;
    ASSERT_TRUE(world.Initialize(physics::PhysicsWorldSettings{}));
    DestructibleGeometry g;
    const uint32_t a = g.AddVertex({0, 0, 0}), b = g.AddVertex({1, 0, 0}), c = g.AddVertex({0, 0, 1}),
                   d = g.AddVertex({1, 0, 1});
    DestructiblePiece tri = Piece(0, physics::kNoPiece, {0.3f, 0, 0.3f});
    // The piece's own radius is below the smallest sphere used, so the body gets 0.01 instead of
    // 0.005.
    tri.radius = 0.005f;
    tri.released = true;
    tri.triangles = {g.AddTriangle(a, b, c)};  // 3 points: a sphere of radius 0.01
    DestructiblePiece quad = Piece(1, physics::kNoPiece, {10.5f, 0, 0.5f});
    quad.released = true;
    // The quad lies ten units along x from the triangle, so each ray below can meet only one of
    // the bodies.
    const uint32_t e = g.AddVertex({10, 0, 0}), f = g.AddVertex({11, 0, 0}), h = g.AddVertex({10, 0, 1}),
                   i = g.AddVertex({11, 0, 1});
    quad.triangles = {g.AddTriangle(e, f, h), g.AddTriangle(f, i, h)};  // flat: thin axis 0.06
    (void)d;
    g.AddPiece(tri);
    g.AddPiece(quad);
    g.bodies.Bind(world, g);
    ASSERT_EQ(g.bodies.CreateBodies(), 2u);
    // The world is not stepped between creating the bodies and casting the rays, so both are still
    // centred on y = 0 and the hit height is the half thickness.
    physics::RaycastRequest ray;
    ray.direction = {0, -1, 0};
    ray.maxDistance = 10;
    ray.origin = {0.3f, 5, 0.3f};
    EXPECT_NEAR(world.Raycast(ray).point.y, 0.01f, 2e-3f);
    ray.origin = {10.5f, 5, 0.5f};
    EXPECT_NEAR(world.Raycast(ray).point.y, 0.06f, 2e-3f);
    // Binding again removes the bodies of the first binding.
    g.bodies.Bind(world, g);
    // Both pieces are still released, yet binding makes no bodies by itself; that takes another
    // CreateBodies call.
    EXPECT_EQ(world.GetBodyCount(), 0u);
    g.bodies.Reset();
    EXPECT_FALSE(g.bodies.IsBound());
}

}  // namespace
}  // namespace zorv::test
