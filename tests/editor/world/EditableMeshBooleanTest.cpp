// Solid geometry on editable meshes: union, difference and intersection of
// overlapping and of touching boxes give closed results of the right volume
// and bounds; inputs that bound no volume are refused with their status and
// the mesh stays as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/world/EditableMesh.h"
#include "tests/core/CapturedLog.h"

namespace zorv::geometry {
namespace {

using Op = EditableMesh::BooleanOp;
using Status = EditableMesh::BooleanStatus;

// Box comes centred on the origin, so the offset is also the new centre: size 1 moved by 0.5 spans
// 0 to 1 on that axis.
EditableMesh BoxAt(float sx, float sy, float sz, float dx, float dy, float dz) {
    EditableMesh box = EditableMesh::Box(sx, sy, sz);
    IndexSet all;
    // A box repeats its corners for each face, so every index is selected. Leaving out one copy
    // would tear the faces apart at that corner.
    for (uint32_t i = 0; i < box.VertexCount(); ++i) all.insert(i);
    box.TranslateVertices(all, dx, dy, dz);
    return box;
}

// Closed: welded by position, every directed edge has its opposite as often as itself.
bool IsClosed(const EditableMesh& m) {
    // The key is the exact float position, with no tolerance: two corners that differ in the last
    // bit get different ids and leave the edges between them unmatched.
    std::map<std::tuple<float, float, float>, uint32_t> weld;
    std::vector<uint32_t> id(m.VertexCount());
    for (uint32_t i = 0; i < m.VertexCount(); ++i) {
        const auto& v = m.Vertices()[i];
        // emplace keeps an entry that is already there and returns it, so a repeated position gets
        // the id of its first copy. The size is read before the insertion, which numbers new
        // points 0, 1, 2 and so on.
        id[i] = weld.emplace(std::make_tuple(v.px, v.py, v.pz), static_cast<uint32_t>(weld.size())).first->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (const auto& f : m.Faces()) {
        const uint32_t c[3] = {id[f.a], id[f.b], id[f.c]};
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = c[k], q = c[(k + 1) % 3];
            // Both directions of an edge share one key, and the sign records the direction: 2 to 5
            // adds 1, 5 to 2 takes 1 away. A sum of zero also accepts four faces on one edge,
            // which two boxes touching along an edge need.
            edges[{std::min(p, q), std::max(p, q)}] += p < q ? 1 : -1;
        }
    }
    for (const auto& [edge, balance] : edges) {
        if (balance != 0) return false;
    }
    // A mesh without faces has no edges to fail the loop above, so it has to be turned down here.
    return !m.Faces().empty();
}

// Runs each operation on a unit box at the origin and a second unit box moved by the offset, then
// measures the result in place, since Boolean writes it into the mesh it is called on.
TEST(EditableMeshBoolean, BoxesGiveClosedSolidsOfTheExpectedVolumeAndBounds) {
    struct Case {
        const char* name;
        float offset[3];
        Op op;
        double volume;
        float lo[3], hi[3];  // ignored for an empty result
    };
    // The volumes follow from the shared part. Moved by 0.5 along x, the boxes share 0.5, so the
    // union has 1 + 1 - 0.5 = 1.5 and the difference 1 - 0.5 = 0.5. Boxes that only touch or lie
    // apart share nothing, which gives 2, 1 and 0.
    const Case cases[] = {
        // Unit boxes overlapping by half along x.
        {"overlap union", {0.5f, 0, 0}, Op::Union, 1.5, {-0.5f, -0.5f, -0.5f}, {1.0f, 0.5f, 0.5f}},
        {"overlap subtract", {0.5f, 0, 0}, Op::Subtract, 0.5, {-0.5f, -0.5f, -0.5f}, {0.0f, 0.5f, 0.5f}},
        {"overlap intersect", {0.5f, 0, 0}, Op::Intersect, 0.5, {0.0f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        // Sharing a face.
        {"face union", {1, 0, 0}, Op::Union, 2.0, {-0.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}},
        {"face subtract", {1, 0, 0}, Op::Subtract, 1.0, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"face intersect", {1, 0, 0}, Op::Intersect, 0.0, {}, {}},
        // Sharing only an edge: the union is not a manifold, so it goes the Nef way.
        {"edge union", {1, 1, 0}, Op::Union, 2.0, {-0.5f, -0.5f, -0.5f}, {1.5f, 1.5f, 0.5f}},
        {"edge subtract", {1, 1, 0}, Op::Subtract, 1.0, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"edge intersect", {1, 1, 0}, Op::Intersect, 0.0, {}, {}},
        // Sharing only a corner.
        {"vertex union", {1, 1, 1}, Op::Union, 2.0, {-0.5f, -0.5f, -0.5f}, {1.5f, 1.5f, 1.5f}},
        // Apart.
        {"apart union", {3, 0, 0}, Op::Union, 2.0, {-0.5f, -0.5f, -0.5f}, {3.5f, 0.5f, 0.5f}},
        {"apart intersect", {3, 0, 0}, Op::Intersect, 0.0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditableMesh mesh = EditableMesh::Box(1, 1, 1);
        const EditableMesh other = BoxAt(1, 1, 1, c.offset[0], c.offset[1], c.offset[2]);
        // Asserted, because a refused operation leaves the mesh as the unit box and the checks
        // below would then measure the input.
        ASSERT_EQ(mesh.Boolean(other, c.op), Status::Ok);
        EXPECT_NEAR(mesh.SignedVolume(), c.volume, 1e-4);
        // Touching boxes meet in a face or an edge, yet no flat remnant may stay in the result.
        // The remaining checks are skipped because IsClosed rejects an empty mesh and the table
        // has no bounds for it.
        if (c.volume == 0.0) {
            EXPECT_EQ(mesh.FaceCount(), 0u) << "nothing of volume is left";
            continue;
        }
        EXPECT_TRUE(IsClosed(mesh));
        float lo[3], hi[3];
        ASSERT_TRUE(mesh.Bounds(lo, hi));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(lo[i], c.lo[i], 1e-5f) << "axis " << i;
            EXPECT_NEAR(hi[i], c.hi[i], 1e-5f) << "axis " << i;
        }
        // Result vertices do not carry the inputs' texture coordinates: u is 0 throughout, red is
        // 1, and the normals have unit length.
        for (const auto& v : mesh.Vertices()) {
            EXPECT_EQ(v.u, 0.0f);
            EXPECT_EQ(v.r, 1.0f);
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f);
        }
    }
}

// Each bad mesh is tried through CheckSolid, as the argument of Boolean and as the mesh being
// edited. All three have to report the same status.
TEST(EditableMeshBoolean, InputsThatBoundNoVolumeAreRefusedAndTheMeshIsKept) {
    EditableMesh triangle;
    triangle.AddVertex(MakeEditableVertex(0, 0, 0, 0, 0, 1, 0, 0));
    triangle.AddVertex(MakeEditableVertex(1, 0, 0, 0, 0, 1, 0, 0));
    triangle.AddVertex(MakeEditableVertex(0, 1, 0, 0, 0, 1, 0, 0));
    triangle.AddFace({0, 1, 2});
    EditableMesh open = EditableMesh::Box(1, 1, 1);
    // The last triangle goes, which leaves its three edges with one face each.
    open.Faces().pop_back();
    EditableMesh badIndex = EditableMesh::Box(1, 1, 1);
    // A box has 24 vertices, so valid indices end at 23.
    badIndex.Faces()[4].b = 999;
    EditableMesh nan = EditableMesh::Box(1, 1, 1);
    nan.Vertices()[7].py = std::numeric_limits<float>::quiet_NaN();
    EditableMesh crossing = EditableMesh::Box(1, 1, 1);
    // The second box spans 0 to 1 in x while the first reaches 0.5, so their surfaces cross. Each
    // shell is closed by itself, so counting edges would not find this.
    crossing.Append(BoxAt(1, 1, 1, 0.5f, 0.25f, 0.25f));  // two shells through each other
    EditableMesh fin = EditableMesh::Box(1, 1, 1);     // a third face on one edge
    // These two repeat the positions of box corners and become vertices 24 and 25. Once welded,
    // the fin hangs on an existing box edge, with its tip out at x = 2.
    fin.AddVertex(MakeEditableVertex(0.5f, -0.5f, -0.5f, 0, 0, 1, 0, 0));
    fin.AddVertex(MakeEditableVertex(0.5f, 0.5f, -0.5f, 0, 0, 1, 0, 0));
    fin.AddVertex(MakeEditableVertex(2.0f, 0.0f, -0.5f, 0, 0, 1, 0, 0));
    // The triangle is added in both windings so that its directed edges cancel out. The mesh then
    // counts as closed, and the reason left for refusing it is the crowded edge.
    fin.AddFace({24, 25, 26});
    fin.AddFace({24, 26, 25});
    // A sphere has 4 * rings * rings faces, here 4 * 128 * 128.
    const EditableMesh huge = EditableMesh::Sphere(1.0f, 128);  // 65536 faces

    struct Case {
        const char* name;
        // A reference, so the meshes above must outlive the table; the large sphere is not copied
        // into it.
        const EditableMesh& input;
        Status status;
    };
    const Case cases[] = {
        {"single triangle", triangle, Status::NotClosed}, {"box without a face", open, Status::NotClosed},
        {"face past the vertices", badIndex, Status::BadIndex}, {"NaN coordinate", nan, Status::NonFinite},
        {"self-intersecting", crossing, Status::SelfIntersecting}, {"fin on an edge", fin, Status::NotManifold},
        {"too many faces", huge, Status::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.input.CheckSolid(), c.status);
        for (const Op op : {Op::Union, Op::Subtract, Op::Intersect}) {
            // As the other operand and as this one.
            EditableMesh box = EditableMesh::Box(1, 1, 1);
            const std::string before = EditableMesh::ToJson(box).dump();
            // Set up before the call and anew for each operation, so a line logged by an earlier
            // refusal cannot satisfy the check.
            test::CapturedLog log;
            EXPECT_EQ(box.Boolean(c.input, op), c.status);
            EXPECT_EQ(EditableMesh::ToJson(box).dump(), before) << "refused: unchanged";
            EXPECT_TRUE(log.Contains("status=" + std::to_string(static_cast<int>(c.status)))) << log.Dump();
            EditableMesh self = c.input;
            // Compared as text, because a NaN is unequal even to itself: json values holding one
            // would differ although nothing had changed. dump writes it as null.
            const std::string input = EditableMesh::ToJson(self).dump();
            EXPECT_EQ(self.Boolean(EditableMesh::Box(1, 1, 1), op), c.status);
            EXPECT_EQ(EditableMesh::ToJson(self).dump(), input);
        }
    }
}

// With nothing as one operand, a union gives the other one, a difference leaves the mesh alone and
// an intersection leaves nothing.
TEST(EditableMeshBoolean, EmptyOperandsFollowTheSetRules) {
    const EditableMesh box = EditableMesh::Box(1, 1, 1);
    const nlohmann::json boxJson = EditableMesh::ToJson(box);
    EditableMesh empty;
    EXPECT_EQ(empty.Boolean(box, Op::Union), Status::Ok);
    EXPECT_EQ(EditableMesh::ToJson(empty), boxJson) << "copied as it is: uvs kept, nothing welded";
    EditableMesh kept = box;
    EXPECT_EQ(kept.Boolean(EditableMesh{}, Op::Subtract), Status::Ok);
    EXPECT_EQ(EditableMesh::ToJson(kept), boxJson);
    // The same mesh runs through all three operations, which works because the first two leave it
    // untouched. Intersect comes last since it empties the mesh.
    EXPECT_EQ(kept.Boolean(EditableMesh{}, Op::Union), Status::Ok);
    EXPECT_EQ(EditableMesh::ToJson(kept), boxJson);
    EXPECT_EQ(kept.Boolean(EditableMesh{}, Op::Intersect), Status::Ok);
    EXPECT_EQ(kept.VertexCount(), 0u);
}

TEST(EditableMeshBoolean, WeldingMergesCornersAndDropsCollapsedTriangles) {
    // The box's 24 corner copies weld to 8 points; a sliver whose two corners
    // round to one grid point is dropped rather than breaking the solid.
    EditableMesh box = EditableMesh::Box(1, 1, 1);
    EXPECT_EQ(box.CheckSolid(), Status::Ok);
    box.AddVertex(MakeEditableVertex(0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0));
    // Only 0.00004 away from vertex 24 along x, so both round to one grid point and face 24, 25,
    // 26 is left with two distinct corners.
    box.AddVertex(MakeEditableVertex(0.50004f, 0.5f, 0.5f, 1, 0, 0, 0, 0));
    box.AddVertex(MakeEditableVertex(0.5f, -0.5f, 0.5f, 1, 0, 0, 0, 0));
    box.AddFace({24, 25, 26});
    EXPECT_EQ(box.CheckSolid(), Status::Ok);
    // Inward-wound input is turned outward first.
    EditableMesh inside = EditableMesh::Box(2, 2, 2);
    // An empty selection means every face.
    inside.FlipFaces({});
    for (auto& v : inside.Vertices()) v.nx = -v.nx, v.ny = -v.ny, v.nz = -v.nz;
    ASSERT_EQ(inside.Boolean(EditableMesh::Box(1, 1, 1), Op::Subtract), Status::Ok);
    // 2 * 2 * 2 - 1 * 1 * 1 = 7, and the positive sign shows that the result faces outward.
    EXPECT_NEAR(inside.SignedVolume(), 7.0, 1e-4);
}

}  // namespace
}  // namespace zorv::geometry
