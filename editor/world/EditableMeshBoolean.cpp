// Solid geometry on CGAL: exact corefinement, and Nef polyhedra where the
// result touches itself at an edge or a vertex (corefinement refuses those).
// CGAL is slow to compile, so it lives in this file alone.

#include <array>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <vector>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/convert_nef_polyhedron_to_polygon_mesh.h>

#include "core/Log.h"
#include "editor/world/EditableMesh.h"

namespace zorv::geometry {

using core::LogLevel;

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Point = Kernel::Point_3;
using Solid = CGAL::Surface_mesh<Point>;
using Nef = CGAL::Nef_polyhedron_3<Kernel>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Exact corefinement takes seconds past this many faces; one edit must not stall the editor.
constexpr size_t kMaxBooleanFaces = 20000;
// Positions weld on a 0.0001 grid; beyond this the grid cell no longer fits 32 bits.
constexpr double kMaxWeldCoordinate = 2.0e5;

// One cell of the weld grid, a position in steps of 0.0001. Equality compares all three numbers,
// so a hash collision cannot merge different cells.
struct CellKey {
    int32_t x, y, z;
    bool operator==(const CellKey&) const = default;
};
struct CellHash {
    size_t operator()(const CellKey& k) const {
        // Widened to 64 bits first, because a cell number near 2e9 times one of these factors far
        // exceeds 32 bits.
        return static_cast<size_t>((int64_t(k.x) * 73856093) ^ (int64_t(k.y) * 19349663) ^ (int64_t(k.z) * 83492791));
    }
};

const char* OpName(EditableMesh::BooleanOp op) {
    switch (op) {
        case EditableMesh::BooleanOp::Union: return "union";
        case EditableMesh::BooleanOp::Subtract: return "subtract";
        case EditableMesh::BooleanOp::Intersect: return "intersect";
    }
    return "?";
}

// Welds, drops collapsed triangles, orients the soup alike and checks that it bounds a volume.
EditableMesh::BooleanStatus BuildSolid(const EditableMesh& mesh, Solid& out) {
    using Status = EditableMesh::BooleanStatus;
    const auto& vertices = mesh.Vertices();
    const uint32_t count = mesh.VertexCount();
    // The cheap refusals come first. Once the indices have passed, the lookups through remap and
    // vertices below need no further checks.
    if (mesh.FaceCount() > kMaxBooleanFaces) return Status::TooLarge;
    for (const auto& f : mesh.Faces()) {
        if (f.a >= count || f.b >= count || f.c >= count) return Status::BadIndex;
    }
    std::unordered_map<CellKey, size_t, CellHash> cells;
    cells.reserve(vertices.size());
    std::vector<Point> points;
    std::vector<float> welded;  // x, y, z of each point, for orienting
    std::vector<size_t> remap(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& v = vertices[i];
        for (float c : {v.px, v.py, v.pz}) {
            // At the limit 2e5 * 10000 = 2e9, just under the int32 maximum of 2147483647, so the
            // casts below cannot overflow. Vertices that no face uses are tested as well.
            if (!std::isfinite(c) || std::abs(c) > kMaxWeldCoordinate) return Status::NonFinite;
        }
        // 1.00003 and 1.00004 both round to cell 10000 and weld, while 1.00006 goes to 10001.
        // Cells are never compared with their neighbours, so two close positions on either side of
        // a boundary stay apart.
        const CellKey key{static_cast<int32_t>(std::lround(double(v.px) * 10000.0)),
                          static_cast<int32_t>(std::lround(double(v.py) * 10000.0)),
                          static_cast<int32_t>(std::lround(double(v.pz) * 10000.0))};
        // emplace keeps an existing entry, so the first vertex in a cell supplies the position for
        // all later ones. The 24 vertices of a one-unit Box become 8 points this way, which is
        // what joins its sides into a closed surface.
        auto [it, added] = cells.emplace(key, points.size());
        if (added) {
            points.emplace_back(v.px, v.py, v.pz);
            welded.insert(welded.end(), {v.px, v.py, v.pz});
        }
        remap[i] = it->second;
    }
    std::vector<std::array<size_t, 3>> triangles;
    triangles.reserve(mesh.FaceCount());
    for (const auto& f : mesh.Faces()) {
        const size_t a = remap[f.a], b = remap[f.b], c = remap[f.c];
        // Welding can bring corners together, as in the triangles at a Sphere's pole; such a
        // triangle has no area left.
        if (a == b || b == c || a == c) continue;
        // Wound as the face's vertex normals say, when they disagree with its corners.
        const float* pa = &welded[3 * a];
        const float* pb = &welded[3 * b];
        const float* pc = &welded[3 * c];
        const float e1[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const float e2[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        const float x[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const auto& va = vertices[f.a];
        const auto& vb = vertices[f.b];
        const auto& vc = vertices[f.c];
        const float s[3] = {va.nx + vb.nx + vc.nx, va.ny + vb.ny + vc.ny, va.nz + vb.nz + vc.nz};
        // The sum of the normals is compared with the corner cross product. If the corners give
        // (0,0,1) and the normals add up to (0,0,-3), the product is -3 and b and c are swapped. A
        // product of zero keeps the corner order.
        if (s[0] * x[0] + s[1] * x[1] + s[2] * x[2] < 0.0f) triangles.push_back({a, c, b});
        else triangles.push_back({a, b, c});
    }
    if (triangles.empty()) return Status::NotClosed;
    // Choosing each winding by its normals can leave neighbours disagreeing, so the soup is
    // reoriented only when its triangles do not already fit together.
    if (!PMP::is_polygon_soup_a_polygon_mesh(triangles)) {
        // Duplicated points mean an edge or vertex had to be split: not a manifold surface.
        if (!PMP::orient_polygon_soup(points, triangles) || !PMP::is_polygon_soup_a_polygon_mesh(triangles)) {
            return Status::NotManifold;
        }
    }
    PMP::polygon_soup_to_polygon_mesh(points, triangles, out);
    // The order matters: a volume has meaning only for a closed surface that does not cross
    // itself. A negative one means the whole surface is inside out, so it is turned round instead
    // of refused.
    if (!CGAL::is_closed(out)) return Status::NotClosed;
    if (PMP::does_self_intersect(out)) return Status::SelfIntersecting;
    if (PMP::volume(out) < 0) PMP::reverse_face_orientations(out);
    return Status::Ok;
}

// A fan from the first corner: {4,5,6,7} gives {4,5,6} and {4,6,7}, and fewer than three corners
// give nothing. It suits convex polygons only, so keep the input triangulated or convex.
void AddPolygon(EditableMesh& mesh, const std::vector<uint32_t>& corners) {
    for (size_t k = 1; k + 1 < corners.size(); ++k) mesh.AddFace({corners[0], corners[k], corners[k + 1]});
}

// Exact coordinates are rounded to float here. The normal is a placeholder until RecomputeNormals
// runs; texture coordinates are zero and colour is white, so the operands' own values do not reach
// the result.
EditableMesh::Vertex ResultVertex(const Point& p) {
    return MakeEditableVertex(static_cast<float>(CGAL::to_double(p.x())), static_cast<float>(CGAL::to_double(p.y())),
                              static_cast<float>(CGAL::to_double(p.z())), 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

EditableMesh FromSolid(const Solid& solid) {
    EditableMesh mesh;
    // Surface_mesh indices may have gaps where elements were removed, so they are mapped to
    // consecutive vertex numbers.
    std::unordered_map<Solid::Vertex_index, uint32_t> index;
    index.reserve(solid.number_of_vertices());
    for (Solid::Vertex_index v : solid.vertices()) {
        index.emplace(v, mesh.VertexCount());
        mesh.AddVertex(ResultVertex(solid.point(v)));
    }
    std::vector<uint32_t> corners;
    for (Solid::Face_index f : solid.faces()) {
        corners.clear();
        for (Solid::Vertex_index v : CGAL::vertices_around_face(solid.halfedge(f), solid)) corners.push_back(index.at(v));
        AddPolygon(mesh, corners);
    }
    mesh.RecomputeNormals();
    return mesh;
}

// On Nef polyhedra + is union, - difference and * intersection. Both operands must be closed,
// which BuildSolid has established. Slower than corefinement, hence used only as the second
// choice.
bool NefBoolean(const Solid& a, const Solid& b, EditableMesh::BooleanOp op, EditableMesh& out) {
    const Nef na(a), nb(b);
    Nef result = op == EditableMesh::BooleanOp::Union ? na + nb : op == EditableMesh::BooleanOp::Subtract ? na - nb : na * nb;
    // Lower-dimensional leftovers (a shared edge of an intersection) bound no volume.
    result = result.regularization();
    std::vector<Point> points;
    std::vector<std::vector<std::size_t>> polygons;
    // The last argument asks for triangulated faces, which the fan in AddPolygon relies on.
    CGAL::convert_nef_polyhedron_to_polygon_soup(result, points, polygons, true);
    out.Clear();
    for (const Point& p : points) out.AddVertex(ResultVertex(p));
    std::vector<uint32_t> corners;
    for (const auto& polygon : polygons) {
        corners.assign(polygon.begin(), polygon.end());
        AddPolygon(out, corners);
    }
    out.RecomputeNormals();
    return true;
}

}  // namespace

const char* EditableMesh::BooleanStatusText(BooleanStatus status) {
    switch (status) {
        case BooleanStatus::Ok: return "ok";
        case BooleanStatus::NonFinite: return "a coordinate is not finite or too large";
        case BooleanStatus::BadIndex: return "a face names a missing vertex";
        case BooleanStatus::NotClosed: return "the surface is not closed";
        case BooleanStatus::NotManifold: return "the surface is not manifold";
        case BooleanStatus::SelfIntersecting: return "the surface intersects itself";
        case BooleanStatus::TooLarge: return "too many faces";
        case BooleanStatus::OperationFailed: return "the operation failed";
    }
    return "unknown";
}

// Runs the same conversion as Boolean and discards the solid, so it costs as much as preparing one
// operand. An empty mesh gives NotClosed here, although Boolean accepts it as an operand.
EditableMesh::BooleanStatus EditableMesh::CheckSolid() const {
    try {
        Solid solid;
        return BuildSolid(*this, solid);
    } catch (const std::exception& e) {
        core::Log<"Editor">(LogLevel::Warning, "CheckSolid: {}", e.what());
        return BooleanStatus::OperationFailed;
    }
}

EditableMesh::BooleanStatus EditableMesh::Boolean(const EditableMesh& other, BooleanOp op) {
    const bool thisEmpty = IsEmpty(), otherEmpty = other.IsEmpty();
    if (thisEmpty && otherEmpty) {
        Clear();
        return BooleanStatus::Ok;
    }
    // An operand without vertices or faces counts as empty space: a union is the other operand, an
    // intersection is nothing, and a difference leaves this mesh as it is. The operand that does
    // have faces is not checked for being solid on this path.
    if (thisEmpty || otherEmpty) {
        if (op == BooleanOp::Union && thisEmpty && &other != this) *this = other;
        if (op == BooleanOp::Intersect) Clear();
        return BooleanStatus::Ok;
    }
    const auto refuse = [op](const char* operand, BooleanStatus status) {
        core::Log<"Editor">(LogLevel::Warning, "Boolean {}: {} mesh refused: {} (status={}); the mesh is unchanged", OpName(op),
                            operand, BooleanStatusText(status), static_cast<int>(status));
        return status;
    };
    try {
        // Both operands are converted before anything is written, and this mesh is assigned only
        // at the end. An early return or an exception therefore leaves it unchanged, and `other`
        // may be this same mesh.
        Solid a, b, result;
        if (const BooleanStatus s = BuildSolid(*this, a); s != BooleanStatus::Ok) return refuse("this", s);
        if (const BooleanStatus s = BuildSolid(other, b); s != BooleanStatus::Ok) return refuse("the other", s);
        EditableMesh out;
        Solid na = a, nb = b;  // corefinement changes its inputs; the Nef path needs them whole
        bool done = false;
        switch (op) {
            case BooleanOp::Union: done = PMP::corefine_and_compute_union(na, nb, result); break;
            case BooleanOp::Subtract: done = PMP::corefine_and_compute_difference(na, nb, result); break;
            case BooleanOp::Intersect: done = PMP::corefine_and_compute_intersection(na, nb, result); break;
        }
        // Corefinement returns false when the result would not be manifold, for instance the union
        // of two boxes that touch along a single edge. NefBoolean then starts again from the
        // unmodified a and b.
        if (done) out = FromSolid(result);
        else if (!NefBoolean(a, b, op, out)) return refuse("result", BooleanStatus::OperationFailed);
        *this = std::move(out);
        return BooleanStatus::Ok;
    } catch (const std::exception& e) {
        core::Log<"Editor">(LogLevel::Warning, "Boolean {}: {}; the mesh is unchanged", OpName(op), e.what());
        return BooleanStatus::OperationFailed;
    }
}

}  // namespace zorv::geometry
