// The editable mesh: its edits on small hand-made meshes whose results are
// known face by face, the primitives' counts and winding, the renderer
// conversion both ways and the document reader's handling of bad entries.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/world/EditableMesh.h"
#include "rhi/assets/MeshData.h"

namespace zorv::geometry {
namespace {

using Face = EditableMesh::Face;
using nlohmann::json;

// A right triangle in the plane z = 0, with area 0.5 and counter-clockwise seen from +z, which
// matches its stored normals. Its texture coordinates equal x and y.
EditableMesh Triangle() {
    EditableMesh m;
    m.AddVertex(MakeEditableVertex(0, 0, 0, 0, 0, 1, 0, 0));
    m.AddVertex(MakeEditableVertex(1, 0, 0, 0, 0, 1, 1, 0));
    m.AddVertex(MakeEditableVertex(0, 1, 0, 0, 0, 1, 0, 1));
    m.AddFace({0, 1, 2});
    return m;
}

// Keeps the face order and each face's starting corner, so comparing two of these lists is
// stricter than comparing shapes: 0, 1, 2 and 1, 2, 0 count as different.
std::vector<std::array<uint32_t, 3>> FacesOf(const EditableMesh& m) {
    std::vector<std::array<uint32_t, 3>> out;
    for (const Face& f : m.Faces()) out.push_back({f.a, f.b, f.c});
    return out;
}

void ExpectUnitNormals(const EditableMesh& m) {
    for (const auto& v : m.Vertices()) EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f);
}

// The extrusion leaves no floor, yet the volume still comes to the full 0.5 * 2 = 1. The missing
// floor lies in a plane through the origin, so it would add nothing to a volume summed from the
// origin.
TEST(EditableMesh, ExtrudingALoneTriangleOpensItAndClosesItWithWallsAndACap) {
    EditableMesh m = Triangle();
    const std::vector<uint32_t> created = m.ExtrudeFaces({0}, 2.0f);
    EXPECT_EQ(created, (std::vector<uint32_t>{3, 4, 5}));
    using F = std::array<uint32_t, 3>;
    // The cap takes over slot 0 with the new vertices, and each old edge then adds two wall
    // triangles in edge order. Edge 0-1 with its raised copies 3 and 4 gives 0, 1, 4 and 0, 4, 3.
    EXPECT_EQ(FacesOf(m), (std::vector<F>{{3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}}));
    for (uint32_t i = 3; i < 6; ++i) {
        EXPECT_FLOAT_EQ(m.Vertices()[i].pz, 2.0f) << "moved along the face normal";
        EXPECT_FLOAT_EQ(m.Vertices()[i].r, 1.0f);
    }
    // The walls and the cap face outward: the open prism's volume is positive.
    EXPECT_NEAR(m.SignedVolume(), 0.5 * 2.0, 1e-5);
    ExpectUnitNormals(m);
}

// Every edit gets a fresh triangle, so one that wrongly changes something cannot affect the next
// case.
TEST(EditableMesh, SelectionsNamingNothingChangeNothing) {
    struct Case {
        const char* name;
        // The lambdas check the return value where there is one; the mesh itself is compared in
        // the loop below.
        std::function<void(EditableMesh&)> edit;
    };
    // The triangle has face 0 and vertices 0 to 2. Face 1 and vertex 3 are thus the first indices
    // past the end, and 7 and 99 lie far beyond it.
    const Case cases[] = {
        {"extrude of an empty set", [](EditableMesh& m) { EXPECT_TRUE(m.ExtrudeFaces({}, 1.0f).empty()); }},
        {"extrude past the face count", [](EditableMesh& m) { EXPECT_TRUE(m.ExtrudeFaces({1, 7}, 1.0f).empty()); }},
        {"translate out of range", [](EditableMesh& m) { EXPECT_EQ(m.TranslateVertices({3, 99}, 1, 1, 1), 0u); }},
        {"smooth with weight 0", [](EditableMesh& m) { m.SmoothVertices({0, 1, 2}, 0.0f, 4); }},
        {"smooth with 0 iterations", [](EditableMesh& m) { m.SmoothVertices({0, 1, 2}, 0.5f, 0); }},
        {"smooth of an empty set", [](EditableMesh& m) { m.SmoothVertices({}, 0.5f, 4); }},
        {"paint with radius 0", [](EditableMesh& m) { EXPECT_EQ(m.PaintVertexColor(0, 0, 0, 0, 1, 0, 0, 1, 1), 0u); }},
        {"paint with strength 0", [](EditableMesh& m) { EXPECT_EQ(m.PaintVertexColor(0, 0, 0, 5, 1, 0, 0, 1, 0), 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditableMesh m = Triangle();
        // Deliberately stale normals: an edit that does nothing must not recompute them.
        m.Vertices()[0].nx = 0.6f, m.Vertices()[0].nz = 0.8f;
        // Taken after the normal was changed. 0.6, 0, 0.8 has unit length but is not the face
        // normal 0, 0, 1, so a needless recomputation shows up in the comparison.
        const json before = EditableMesh::ToJson(m);
        c.edit(m);
        EXPECT_EQ(EditableMesh::ToJson(m), before);
    }
}

TEST(EditableMesh, SubdivisionSharesMidpointsOfSharedEdges) {
    EditableMesh m = Triangle();
    // As with flipping, an empty selection stands for all faces.
    m.SubdivideFaces({});
    using F = std::array<uint32_t, 3>;
    // Vertices 3, 4 and 5 are the midpoints of edges 0-1, 1-2 and 2-0. The three corner triangles
    // come first and the middle one last, all wound like the original.
    EXPECT_EQ(FacesOf(m), (std::vector<F>{{0, 3, 5}, {3, 1, 4}, {5, 4, 2}, {3, 4, 5}}));
    EXPECT_FLOAT_EQ(m.Vertices()[3].px, 0.5f);
    EXPECT_FLOAT_EQ(m.Vertices()[4].py, 0.5f);

    EditableMesh quad = Triangle();
    quad.AddVertex(MakeEditableVertex(1, 1, 0, 0, 0, 1, 1, 1));
    quad.AddFace({1, 3, 2});
    quad.SubdivideFaces({});
    // Four corners and one midpoint for each of the five edges make 9. A separate midpoint per
    // face on the shared edge 1-2 would make 10.
    EXPECT_EQ(quad.VertexCount(), 9u);
    EXPECT_EQ(quad.FaceCount(), 8u);

    // Only face 1: its edge with face 0 gets a midpoint face 0 does not use.
    EditableMesh half = Triangle();
    half.AddVertex(MakeEditableVertex(1, 1, 0, 0, 0, 1, 1, 1));
    half.AddFace({1, 3, 2});
    half.SubdivideFaces({1});
    // Four corners plus the three midpoints of face 1 make 7. The untouched face and the four new
    // ones make 5.
    EXPECT_EQ(half.VertexCount(), 7u);
    EXPECT_EQ(half.FaceCount(), 5u);
    // The unselected face keeps both its slot and its corners, so the new midpoint on edge 1-2
    // merely lies along it.
    EXPECT_EQ(FacesOf(half)[0], (std::array<uint32_t, 3>{0, 1, 2}));
}

TEST(EditableMesh, FlipSmoothPaintAndAppend) {
    EditableMesh box = EditableMesh::Box(1, 1, 1);
    const auto faces = FacesOf(box);
    box.FlipFaces({});
    EXPECT_NEAR(box.SignedVolume(), -1.0, 1e-5) << "every face flipped";
    // A second flip restores the very same index lists, starting corners included, because a flip
    // only exchanges the second and third corner.
    box.FlipFaces({});
    EXPECT_EQ(FacesOf(box), faces);
    box.FlipFaces({3});
    EXPECT_EQ(FacesOf(box)[3], (std::array<uint32_t, 3>{faces[3][0], faces[3][2], faces[3][1]}));

    // Smoothing pulls a spike back toward its neighbours, by the weight.
    EditableMesh spike = Triangle();
    spike.Vertices()[2].pz = 3.0f;
    // The neighbours of vertex 2 are 0, 0, 0 and 1, 0, 0, with the mean 0.5, 0, 0. Weight 0.5 goes
    // half of the way there: z from 3 to 1.5 and x from 0 to 0.25.
    spike.SmoothVertices({2}, 0.5f, 1);
    EXPECT_FLOAT_EQ(spike.Vertices()[2].pz, 1.5f);
    EXPECT_FLOAT_EQ(spike.Vertices()[2].px, 0.25f);

    EditableMesh painted = Triangle();
    // The vertices lie at distances 0, 1 and 1 from the centre. Strength 2 must not overshoot the
    // paint: an unlimited blend from 1 toward 0.4 would end at -0.2.
    EXPECT_EQ(painted.PaintVertexColor(0, 0, 0, 1.0f, 0.2f, 0.4f, 0.6f, 0.8f, 2.0f), 3u) << "the two on the radius count";
    EXPECT_FLOAT_EQ(painted.Vertices()[0].g, 0.4f) << "at the centre the colour is the paint";
    EXPECT_FLOAT_EQ(painted.Vertices()[1].g, 1.0f) << "on the radius the colour stays";

    EditableMesh twice = Triangle();
    // Source and target are the same object, so the lists being read are also the ones that grow.
    // Exactly one copy must be added, with its indices shifted by the three vertices already
    // there.
    twice.Append(twice);
    EXPECT_EQ(twice.VertexCount(), 6u);
    EXPECT_EQ(FacesOf(twice)[1], (std::array<uint32_t, 3>{3, 4, 5}));
}

TEST(EditableMesh, DegenerateFacesGiveTheUpNormal) {
    EditableMesh m;
    // Three points on one line give a face without area or direction, and vertex 3, added next,
    // belongs to no face. All start with a normal along x, so the fallback to +y is visible as a
    // change.
    for (int i = 0; i < 3; ++i) m.AddVertex(MakeEditableVertex(float(i), 0, 0, 1, 0, 0, 0, 0));
    m.AddVertex(MakeEditableVertex(5, 5, 5, 1, 0, 0, 0, 0));
    m.AddFace({0, 1, 2});
    m.RecomputeNormals();
    for (const auto& v : m.Vertices()) {
        EXPECT_FLOAT_EQ(v.ny, 1.0f);
        EXPECT_FLOAT_EQ(v.nx, 0.0f);
    }
}

// Checks the vertex and face counts, the direction of the faces against the stored normals, and
// the sign of the volume where the shape is closed.
TEST(EditableMesh, PrimitivesHaveTheirCountsAndFaceOutward) {
    struct Case {
        const char* name;
        EditableMesh mesh;
        uint32_t vertices, faces;
        bool closed;
    };
    // Sizes outside the range are clamped. A sphere has (rings + 1) * (2 * rings + 1) vertices, so
    // the 28 vertices and 36 faces for one ring are those of three rings. A cylinder of 8 segments
    // has 18 wall vertices, the seam being doubled, and 16 wall faces; the caps add 20 vertices
    // and 16 faces.
    const Case cases[] = {
        {"box", EditableMesh::Box(1, 2, 3), 24, 12, true},
        {"plane", EditableMesh::Plane(2, 2, 1, 1), 4, 2, false},
        {"plane 0 segments", EditableMesh::Plane(2, 2, 0, 0), 4, 2, false},
        {"plane too many segments", EditableMesh::Plane(1, 1, 100000, 1), (kMaxPlaneSegments + 1) * 2, 2 * kMaxPlaneSegments, false},
        {"sphere 1 ring", EditableMesh::Sphere(1, 1), 28, 36, true},
        {"sphere too many rings", EditableMesh::Sphere(1, 0xFFFFFFFFu), (kMaxSphereRings + 1) * (2 * kMaxSphereRings + 1),
         4 * kMaxSphereRings * kMaxSphereRings, true},
        {"cylinder", EditableMesh::Cylinder(0.5f, 1, 8, true), 38, 32, true},
        {"cylinder no caps", EditableMesh::Cylinder(0.5f, 1, 8, false), 18, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.VertexCount(), c.vertices);
        EXPECT_EQ(c.mesh.FaceCount(), c.faces);
        for (const Face& f : c.mesh.Faces()) {
            // A triangle without area has no usable normal to compare.
            if (c.mesh.FaceArea(f) < 1e-7f) continue;  // the sphere's pole triangles
            float n[3];
            c.mesh.FaceNormal(f, n);
            // The normal from the winding is held against the stored one at the first corner. On
            // curved shapes the two differ a little, so up to 60 degrees is allowed; a face wound
            // backward gives a negative product.
            const auto& v = c.mesh.Vertices()[f.a];
            EXPECT_GT(n[0] * v.nx + n[1] * v.ny + n[2] * v.nz, 0.5f) << "face " << f.a << " " << f.b << " " << f.c;
        }
        if (c.closed) EXPECT_GT(c.mesh.SignedVolume(), 0.0);
    }
    // The three sizes are full lengths, so 1, 2, 3 reaches 0.5, 1 and 1.5 from the centre and
    // holds a volume of 6.
    const EditableMesh box = EditableMesh::Box(1, 2, 3);
    float lo[3], hi[3];
    ASSERT_TRUE(box.Bounds(lo, hi));
    EXPECT_FLOAT_EQ(hi[0], 0.5f);
    EXPECT_FLOAT_EQ(lo[1], -1.0f);
    EXPECT_FLOAT_EQ(hi[2], 1.5f);
    EXPECT_NEAR(box.SignedVolume(), 6.0, 1e-5);
    const EditableMesh plane = EditableMesh::Plane(2, 2, 1, 1);
    // The triangles run along their common edge in opposite directions, 2 to 1 and 1 to 2, so both
    // face the same way.
    EXPECT_EQ(FacesOf(plane), (std::vector<std::array<uint32_t, 3>>{{0, 2, 1}, {1, 2, 3}}));
    EXPECT_FLOAT_EQ(plane.Vertices()[3].px, 1.0f);
    EXPECT_FLOAT_EQ(plane.Vertices()[3].pz, 1.0f);
}

TEST(EditableMesh, RendererConversionRoundTripsAndIgnoresTrailingIndices) {
    rhi::MeshData data = rhi::MeshData::CreateCube(1.0f);
    // Two extra indices do not make a triangle and must not become a face.
    data.indices.insert(data.indices.end(), {0, 1});
    data.vertices[5].color = {0.1f, 0.2f, 0.3f, 0.4f};
    const EditableMesh m = EditableMesh::FromMeshData(data);
    EXPECT_EQ(m.FaceCount(), (data.indices.size() - 2) / 3);
    EXPECT_FLOAT_EQ(m.Vertices()[5].b, 0.3f);
    EXPECT_NEAR(m.SignedVolume(), 1.0, 1e-5) << "the renderer's cube faces outward once converted";
    const rhi::MeshData box = EditableMesh::ToMeshData(EditableMesh::Box(1, 1, 1));
    EXPECT_EQ(box.indices[1], 1u) << "wound the renderer's way round";
    const EditableMesh back = EditableMesh::FromMeshData(EditableMesh::ToMeshData(m));
    // The json form holds positions, normals, texture coordinates, colours and faces, so a single
    // comparison covers all that the editable mesh stores. The winding has to be turned on the way
    // out and back again on the way in.
    EXPECT_EQ(EditableMesh::ToJson(back), EditableMesh::ToJson(m));
    // Tangents have no place in the editable mesh, so the conversion fills in +x.
    EXPECT_EQ(EditableMesh::ToMeshData(m).vertices[0].tangent, glm::vec3(1, 0, 0));
}

TEST(EditableMesh, DocumentReaderSkipsBadEntriesAndDropsFacesPastTheVertices) {
    // Three good vertices come first, so their indices stay valid once the rest is skipped. The
    // others have seven numbers, are no array, hold a string, or hold 1e300, which is finite as a
    // double but too large for a float. Face 0, 1, 3 then names a vertex past the three that are
    // left.
    const json document = json::parse(R"({"verts": [[0,0,0, 0,1,0, 0,0], [1,0,0, 0,1,0, 1,0],
        [0,0,1, 0,1,0, 0,1, 1,0,0,1], [1,2,3,4,5,6,7], "x", [0,0,"a",0,1,0,0,0], [0,0,1e300,0,1,0,0,0]],
        "faces": [[0,1,2], [0,1], [0,1,3], [0,-1,2], [0,1.5,2], [2,1,0,9]]})");
    std::string problems;
    const EditableMesh m = EditableMesh::FromJson(document, &problems);
    ASSERT_EQ(m.VertexCount(), 3u);
    EXPECT_FLOAT_EQ(m.Vertices()[0].g, 1.0f) << "eight numbers: white";
    EXPECT_FLOAT_EQ(m.Vertices()[2].g, 0.0f) << "twelve numbers: the stored colour";
    EXPECT_EQ(FacesOf(m), (std::vector<std::array<uint32_t, 3>>{{0, 1, 2}})) << "a face of four indices is skipped too";
    EXPECT_NE(problems.find("dropped"), std::string::npos) << problems;
    EXPECT_NE(problems.find("skipped"), std::string::npos) << problems;

    const json saved = EditableMesh::ToJson(m);
    EXPECT_EQ(saved["type"], "editableMesh");
    // Saving writes the colour out even for vertices read from eight numbers, so a second pass
    // through the reader and writer changes nothing.
    for (const json& v : saved["verts"]) EXPECT_EQ(v.size(), 12u);
    EXPECT_EQ(EditableMesh::ToJson(EditableMesh::FromJson(saved)), saved);

    // A document of another type, without the members or with empty lists gives an empty mesh and
    // is not reported as a problem.
    for (const char* text : {R"([])", R"({})", R"({"verts": [], "faces": []})"}) {
        std::string why;
        EXPECT_EQ(EditableMesh::FromJson(json::parse(text), &why).VertexCount(), 0u) << text;
        EXPECT_TRUE(why.empty()) << text;
    }
    // Every skip is named, with the member and its first entry, so a caller can refuse the document.
    const struct {
        const char* text;
        const char* problem;
    } skips[] = {
        {R"({"verts": 3, "faces": {}})", "\"verts\" is not an array; \"faces\" is not an array"},
        {R"({"verts": [[0,0,0, 0,1,0, 0,0], [0,0,0, 0,1,0, 0,0,1]]})", "\"verts\" entry 1 is not 8 or 12 finite numbers"},
        {R"({"verts": [[0,0,0, 0,1,0, 0,0]], "faces": [[0,0,0], [0,0,0,0]]})", "\"faces\" entry 1 is not 3 vertex indices"},
        {R"({"verts": [[0,0,0, 0,1,0, 0,0]], "faces": [[0,0,1]]})", "\"faces\" entry 0 names a vertex past the vertex count"},
    };
    for (const auto& skip : skips) {
        std::string why;
        (void)EditableMesh::FromJson(json::parse(skip.text), &why);
        // Searched for as a part of the report, so further wording around it does not matter.
        // Entries are counted from 0.
        EXPECT_NE(why.find(skip.problem), std::string::npos) << skip.text << ": " << why;
    }
}

}  // namespace
}  // namespace zorv::geometry
