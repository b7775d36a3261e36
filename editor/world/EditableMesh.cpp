/*
 * Holds an indexed triangle mesh that can be built from primitives, edited in place, and converted
 * to and from renderer data and JSON. Two arrays carry all state: faces name vertices by index,
 * and corners running anticlockwise mark the front. Edits that add geometry ask CanGrow before
 * touching anything, and those that add, move or flip geometry end in RecomputeNormals, so
 * imported normals last only until the first such edit. AddFace checks nothing; the loops that
 * read positions through faces skip bad ones with ValidFace.
 */
#include "editor/world/EditableMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "rhi/assets/MeshData.h"

namespace zorv::geometry {

using core::LogLevel;

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct V3 {
    float x, y, z;
};
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Pos(const EditableMesh::Vertex& v) { return {v.px, v.py, v.pz}; }

// A vector shorter than about 0.000001 has no usable direction and becomes straight up, which also
// keeps the divisions below away from zero.
V3 NormalizeOrUp(const V3& v) {
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (l2 < 1e-12f) return {0.0f, 1.0f, 0.0f};
    const float l = std::sqrt(l2);
    return {v.x / l, v.y / l, v.z / l};
}

// The result points to the side from which a, b, c run anticlockwise, and its length is twice the
// area: (0,0,0), (2,0,0), (0,2,0) gives (0,0,4), area 2. FaceNormal uses the direction, FaceArea
// the length. Indices are not checked here.
V3 FaceCross(const std::vector<EditableMesh::Vertex>& vertices, const EditableMesh::Face& face) {
    const V3 a = Pos(vertices[face.a]);
    return Cross(Sub(Pos(vertices[face.b]), a), Sub(Pos(vertices[face.c]), a));
}

// The count is a parameter so that an edit which adds vertices can keep judging faces by the count
// it started with.
bool ValidFace(const EditableMesh::Face& face, uint32_t vertexCount) {
    return face.a < vertexCount && face.b < vertexCount && face.c < vertexCount;
}

}  // namespace

// Colour stays at the Vertex default, opaque white; callers that have one set it afterwards.
EditableMesh::Vertex MakeEditableVertex(float px, float py, float pz, float nx, float ny, float nz, float u, float v) {
    EditableMesh::Vertex out;
    out.px = px, out.py = py, out.pz = pz;
    out.nx = nx, out.ny = ny, out.nz = nz;
    out.u = u, out.v = v;
    return out;
}

void EditableMesh::Clear() {
    m_vertices.clear();
    m_faces.clear();
}

// The arguments are upper bounds on what an edit adds, in 64 bits so that products such as 6 *
// faces do not wrap. Landing exactly on a limit is allowed.
bool EditableMesh::CanGrow(uint64_t vertices, uint64_t faces, const char* operation) const {
    if (m_vertices.size() + vertices <= kMaxEditableVertices && m_faces.size() + faces <= kMaxEditableFaces) return true;
    core::Log<"Editor">(LogLevel::Warning, "{}: not done, the mesh would exceed {} vertices or {} faces", operation,
                        kMaxEditableVertices, kMaxEditableFaces);
    return false;
}

void EditableMesh::FaceNormal(const Face& face, float out[3]) const {
    const V3 n = NormalizeOrUp(FaceCross(m_vertices, face));
    out[0] = n.x, out[1] = n.y, out[2] = n.z;
}

float EditableMesh::FaceArea(const Face& face) const {
    const V3 x = FaceCross(m_vertices, face);
    return 0.5f * std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
}

// Vertices shared between faces come out smooth, while corners with a separate vertex per side, as
// Box makes them, stay hard. The normal fields serve as the accumulators, so they are zeroed
// first.
void EditableMesh::RecomputeNormals() {
    for (Vertex& v : m_vertices) v.nx = v.ny = v.nz = 0.0f;
    const uint32_t count = VertexCount();
    for (const Face& face : m_faces) {
        if (!ValidFace(face, count)) continue;  // positions are read through all three
        float n[3];
        FaceNormal(face, n);
        // Large triangles count more: area 3 facing +X and area 1 facing +Y sum to (3, 1, 0),
        // about (0.95, 0.32, 0) once normalised. A degenerate face reports up, but its near-zero
        // area gives that hardly any weight.
        const float w = FaceArea(face);
        for (uint32_t index : {face.a, face.b, face.c}) {
            m_vertices[index].nx += n[0] * w;
            m_vertices[index].ny += n[1] * w;
            m_vertices[index].nz += n[2] * w;
        }
    }
    for (Vertex& v : m_vertices) {
        const V3 n = NormalizeOrUp({v.nx, v.ny, v.nz});
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
    }
}

// Each face spans a tetrahedron with the origin, of signed volume a . (b x c) / 6, and the parts
// outside the mesh cancel. The sum is a volume only if the mesh is closed and wound consistently;
// flipping all faces changes its sign. Doubles limit the loss when large terms cancel.
double EditableMesh::SignedVolume() const {
    double volume = 0.0;
    const uint32_t count = VertexCount();
    for (const Face& face : m_faces) {
        if (!ValidFace(face, count)) continue;
        const Vertex& a = m_vertices[face.a];
        const Vertex& b = m_vertices[face.b];
        const Vertex& c = m_vertices[face.c];
        volume += (double(a.px) * (double(b.py) * c.pz - double(b.pz) * c.py) -
                   double(a.py) * (double(b.px) * c.pz - double(b.pz) * c.px) +
                   double(a.pz) * (double(b.px) * c.py - double(b.py) * c.px)) /
                  6.0;
    }
    return volume;
}

bool EditableMesh::Bounds(float minimum[3], float maximum[3]) const {
    if (m_vertices.empty()) return false;
    // Starts inside out, so the first vertex replaces both ends. Vertices that no face uses count
    // too.
    for (int i = 0; i < 3; ++i) minimum[i] = std::numeric_limits<float>::max(), maximum[i] = -minimum[i];
    for (const Vertex& v : m_vertices) {
        const float p[3] = {v.px, v.py, v.pz};
        for (int i = 0; i < 3; ++i) minimum[i] = std::min(minimum[i], p[i]), maximum[i] = std::max(maximum[i], p[i]);
    }
    return true;
}

// Later faces move down to fill the gaps, so face selections go stale: with 4 vertices, {0,1,2},
// {0,2,9}, {0,2,3} leaves the last as face 1 and returns 1. Vertices and normals are left alone.
uint32_t EditableMesh::DropInvalidFaces() {
    const uint32_t count = VertexCount();
    const size_t before = m_faces.size();
    std::erase_if(m_faces, [count](const Face& face) { return !ValidFace(face, count); });
    return static_cast<uint32_t>(before - m_faces.size());
}

// All or nothing. Incoming face indices are raised by the old vertex count, so onto 24 vertices
// {0,2,1} arrives as {24,26,25}. Coincident vertices are not welded.
void EditableMesh::Append(const EditableMesh& other) {
    if (!CanGrow(other.m_vertices.size(), other.m_faces.size(), "Append")) return;
    const uint32_t base = VertexCount();
    // Copies first: `other` may be this mesh.
    const std::vector<Vertex> vertices = other.m_vertices;
    const std::vector<Face> faces = other.m_faces;
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    m_faces.reserve(m_faces.size() + faces.size());
    for (const Face& f : faces) m_faces.push_back({f.a + base, f.b + base, f.c + base});
    RecomputeNormals();
}

// Indices past the end are ignored and not counted. If none was valid, the existing normals
// survive untouched.
uint32_t EditableMesh::TranslateVertices(const IndexSet& vertices, float dx, float dy, float dz) {
    uint32_t moved = 0;
    for (uint32_t index : vertices) {
        if (index >= VertexCount()) continue;
        m_vertices[index].px += dx;
        m_vertices[index].py += dy;
        m_vertices[index].pz += dz;
        ++moved;
    }
    if (moved != 0) RecomputeNormals();
    return moved;
}

void EditableMesh::FlipFaces(const IndexSet& faces) {
    for (uint32_t i = 0; i < FaceCount(); ++i) {
        // Swapping b and c reverses the winding and keeps corner a first: {4,5,6} becomes {4,6,5}.
        // Walking the faces instead of the set means that indices past the end match nothing.
        if (faces.empty() || faces.count(i)) std::swap(m_faces[i].b, m_faces[i].c);
    }
    RecomputeNormals();
}

// Each face is lifted on its own along its normal, so two selected neighbours both get a wall
// along their shared edge. A negative distance sinks the face. An empty set does nothing here,
// unlike in FlipFaces and SubdivideFaces.
std::vector<uint32_t> EditableMesh::ExtrudeFaces(const IndexSet& faces, float distance) {
    std::vector<uint32_t> created;
    if (faces.empty()) return created;
    // Three corner copies and six wall triangles per face; the lifted face reuses its slot.
    // Invalid indices are counted as well, so this is an upper bound.
    if (!CanGrow(uint64_t{3} * faces.size(), uint64_t{6} * faces.size(), "Extrude")) return created;
    // Ascending, so the numbering of the new vertices does not depend on the set's hashing.
    std::vector<uint32_t> order(faces.begin(), faces.end());
    std::sort(order.begin(), order.end());
    std::vector<Face> sides;
    sides.reserve(4 * faces.size());
    created.reserve(3 * faces.size());
    const uint32_t count = VertexCount();
    for (uint32_t i : order) {
        if (i >= FaceCount() || !ValidFace(m_faces[i], count)) continue;
        // A copy, because slot i is overwritten below while the walls still need the old corners.
        const Face face = m_faces[i];
        float n[3];
        FaceNormal(face, n);
        uint32_t top[3];
        const uint32_t corners[3] = {face.a, face.b, face.c};
        for (int k = 0; k < 3; ++k) {
            Vertex v = m_vertices[corners[k]];
            v.px += n[0] * distance, v.py += n[1] * distance, v.pz += n[2] * distance;
            v.nx = n[0], v.ny = n[1], v.nz = n[2];
            v.r = v.g = v.b = v.a = 1.0f;
            top[k] = VertexCount();
            m_vertices.push_back(v);
            created.push_back(top[k]);
        }
        // The face moves rather than being duplicated, so nothing is left closing the bottom and
        // index i now names the lifted face. With 8 vertices, {0,1,2} becomes {8,9,10}.
        m_faces[i] = {top[0], top[1], top[2]};
        const uint32_t a = face.a, b = face.b, c = face.c, a2 = top[0], b2 = top[1], c2 = top[2];
        // Two triangles per edge join the old edge to the lifted one; for a-b in that example they
        // are {0,1,9} and {0,9,8}. With a positive distance the walls face outwards.
        sides.insert(sides.end(), {{a, b, b2}, {a, b2, a2}, {b, c, c2}, {b, c2, b2}, {c, a, a2}, {c, a2, c2}});
    }
    if (created.empty()) return created;  // no face named was there: nothing changed
    // Added after the loop so that FaceCount() covers just the original faces while indices are
    // checked, and existing faces keep their numbers.
    m_faces.insert(m_faces.end(), sides.begin(), sides.end());
    RecomputeNormals();
    return created;
}

void EditableMesh::SubdivideFaces(const IndexSet& faces) {
    if (m_faces.empty()) return;
    // A set can hold more indices than there are faces, hence the minimum. One face becomes four,
    // a gain of three, with at most three new vertices, fewer where split faces share an edge.
    const uint64_t chosen = faces.empty() ? m_faces.size() : std::min<uint64_t>(faces.size(), m_faces.size());
    if (!CanGrow(3 * chosen, 3 * chosen, "Subdivide")) return;
    std::vector<Face> result;
    result.reserve(4 * m_faces.size());
    std::unordered_map<uint64_t, uint32_t> midpoints;
    const uint32_t count = VertexCount();
    auto midpoint = [&](uint32_t p, uint32_t q) {
        // The smaller index goes in the high half, so (5,2) and (2,5) give the same key. Two split
        // faces sharing an edge therefore share its midpoint, and no crack opens between them.
        const uint64_t key = (uint64_t{std::min(p, q)} << 32) | std::max(p, q);
        if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
        // These references point into m_vertices, which the push_back below may reallocate; m is
        // complete by then.
        const Vertex& x = m_vertices[p];
        const Vertex& y = m_vertices[q];
        Vertex m = MakeEditableVertex((x.px + y.px) * 0.5f, (x.py + y.py) * 0.5f, (x.pz + y.pz) * 0.5f,
                                      (x.nx + y.nx) * 0.5f, (x.ny + y.ny) * 0.5f, (x.nz + y.nz) * 0.5f,
                                      (x.u + y.u) * 0.5f, (x.v + y.v) * 0.5f);
        const uint32_t index = VertexCount();
        m_vertices.push_back(m);
        midpoints.emplace(key, index);
        return index;
    };
    for (uint32_t i = 0; i < FaceCount(); ++i) {
        const Face f = m_faces[i];
        if ((!faces.empty() && !faces.count(i)) || !ValidFace(f, count)) {
            result.push_back(f);
            continue;
        }
        // These are the new vertices on edges a-b, b-c and c-a, not texture coordinates. Splitting
        // {0,1,2} in a mesh of 3 vertices makes 3, 4 and 5, then {0,3,5}, {3,1,4}, {5,4,2} and the
        // centre {3,4,5}, all wound like the original.
        const uint32_t uv = midpoint(f.a, f.b), vw = midpoint(f.b, f.c), wu = midpoint(f.c, f.a);
        result.insert(result.end(), {{f.a, uv, wu}, {uv, f.b, vw}, {wu, vw, f.c}, {uv, vw, wu}});
    }
    m_faces = std::move(result);
    RecomputeNormals();
}

// Each pass covers the share `weight` of the way to the neighbours' average: from x = 0 with
// average 4 and weight 0.5, x becomes 2. A weight above 1 is not clamped and overshoots; NaN fails
// the test below and changes nothing.
void EditableMesh::SmoothVertices(const IndexSet& vertices, float weight, uint32_t iterations) {
    if (vertices.empty() || !(weight > 0.0f) || iterations == 0) return;
    const uint32_t count = VertexCount();
    std::vector<std::vector<uint32_t>> neighbours(count);
    for (const Face& f : m_faces) {
        // Links follow indices, so coincident vertices, like those at a Box corner, are averaged
        // separately. Repeats are kept: an edge used by two faces lists its neighbour twice, a
        // boundary edge once, which gives the former double weight.
        const uint32_t pairs[6][2] = {{f.a, f.b}, {f.b, f.a}, {f.b, f.c}, {f.c, f.b}, {f.c, f.a}, {f.a, f.c}};
        for (const auto& pair : pairs) {
            if (pair[0] < count && pair[1] < count) neighbours[pair[0]].push_back(pair[1]);
        }
    }
    std::vector<uint32_t> moving;
    for (uint32_t v : vertices) {
        // A vertex without neighbours has no average, and its count of zero would be divided by
        // below.
        if (v < count && !neighbours[v].empty()) moving.push_back(v);
    }
    std::vector<V3> targets(moving.size());
    for (uint32_t it = 0; it < iterations; ++it) {
        // All targets are taken from the old positions before any vertex moves; otherwise the
        // result would depend on the set's iteration order.
        for (size_t k = 0; k < moving.size(); ++k) {
            V3 sum{0, 0, 0};
            for (uint32_t n : neighbours[moving[k]]) {
                sum.x += m_vertices[n].px, sum.y += m_vertices[n].py, sum.z += m_vertices[n].pz;
            }
            const float inv = 1.0f / static_cast<float>(neighbours[moving[k]].size());
            targets[k] = {sum.x * inv, sum.y * inv, sum.z * inv};
        }
        for (size_t k = 0; k < moving.size(); ++k) {
            Vertex& v = m_vertices[moving[k]];
            v.px += (targets[k].x - v.px) * weight;
            v.py += (targets[k].y - v.py) * weight;
            v.pz += (targets[k].z - v.pz) * weight;
        }
    }
    RecomputeNormals();
}

// Blends colours inside a sphere, fading out towards its rim. Positions stay put, so normals need
// no update. The count returned includes vertices exactly on the rim, whose colour does not
// change.
uint32_t EditableMesh::PaintVertexColor(float cx, float cy, float cz, float radius, float r, float g, float b, float a,
                                        float strength) {
    if (!(radius > 0.0f) || !(strength > 0.0f)) return 0;
    uint32_t painted = 0;
    const float r2 = radius * radius;
    for (Vertex& v : m_vertices) {
        const float dx = v.px - cx, dy = v.py - cy, dz = v.pz - cz;
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (!(d2 <= r2)) continue;
        // t is 1 at the centre and 0 at the rim, and the next line eases both ends. Halfway out, t
        // = 0.5 gives (3 - 1) * 0.25 = 0.5, and strength 0.5 makes f 0.25. The clamp stops a
        // strength above 1 from overshooting the colour.
        const float t = 1.0f - std::sqrt(d2) / radius;
        const float f = std::clamp((3.0f - 2.0f * t) * t * t * strength, 0.0f, 1.0f);
        v.r += (r - v.r) * f;
        v.g += (g - v.g) * f;
        v.b += (b - v.b) * f;
        v.a += (a - v.a) * f;
        ++painted;
    }
    return painted;
}

// Centred on the origin, with four vertices per side instead of eight shared ones, so that each
// side keeps its own normal and texture coordinates.
EditableMesh EditableMesh::Box(float sx, float sy, float sz) {
    const float hx = sx * 0.5f, hy = sy * 0.5f, hz = sz * 0.5f;
    struct Side {
        float n[3];
        float c[4][3];
    };
    const Side sides[6] = {
        {{1, 0, 0}, {{hx, -hy, -hz}, {hx, -hy, hz}, {hx, hy, hz}, {hx, hy, -hz}}},
        {{-1, 0, 0}, {{-hx, -hy, hz}, {-hx, -hy, -hz}, {-hx, hy, -hz}, {-hx, hy, hz}}},
        {{0, 1, 0}, {{-hx, hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}, {-hx, hy, hz}}},
        {{0, -1, 0}, {{-hx, -hy, hz}, {hx, -hy, hz}, {hx, -hy, -hz}, {-hx, -hy, -hz}}},
        {{0, 0, 1}, {{hx, -hy, hz}, {-hx, -hy, hz}, {-hx, hy, hz}, {hx, hy, hz}}},
        {{0, 0, -1}, {{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz}}},
    };
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EditableMesh mesh;
    mesh.ReserveVertices(24);
    mesh.ReserveFaces(12);
    for (const Side& side : sides) {
        const uint32_t n = mesh.VertexCount();
        for (int k = 0; k < 4; ++k) {
            mesh.AddVertex(MakeEditableVertex(side.c[k][0], side.c[k][1], side.c[k][2], side.n[0], side.n[1], side.n[2],
                                              uvs[k][0], uvs[k][1]));
        }
        // The table lists corners clockwise as seen from outside, so the faces take them in
        // reverse. The second side starts at n = 4 and gives {4,6,5} and {4,7,6}.
        mesh.AddFace({n, n + 2, n + 1});
        mesh.AddFace({n, n + 3, n + 2});
    }
    return mesh;
}

EditableMesh EditableMesh::Plane(float width, float depth, uint32_t sx, uint32_t sz) {
    // Zero becomes one segment, which keeps the divisions by sx and sz valid.
    sx = std::clamp(sx, 1u, kMaxPlaneSegments);
    sz = std::clamp(sz, 1u, kMaxPlaneSegments);
    EditableMesh mesh;
    mesh.ReserveVertices((sx + 1) * (sz + 1));
    mesh.ReserveFaces(2 * sx * sz);
    for (uint32_t i = 0; i <= sz; ++i) {
        for (uint32_t j = 0; j <= sx; ++j) {
            const float fu = float(j) / float(sx), fv = float(i) / float(sz);
            mesh.AddVertex(MakeEditableVertex(fu * width - width * 0.5f, 0.0f, fv * depth - depth * 0.5f, 0, 1, 0, fu, fv));
        }
    }
    for (uint32_t i = 0; i < sz; ++i) {
        for (uint32_t k = 0; k < sx; ++k) {
            // A row holds sx + 1 vertices. With sx = 2, i = 1 and k = 0: c = 3, d = 6, e = 4,
            // giving {3,6,4} and {4,6,7}, both facing +Y.
            const uint32_t c = i * (sx + 1) + k, d = (i + 1) * (sx + 1) + k, e = c + 1;
            mesh.AddFace({c, d, e});
            mesh.AddFace({e, d, d + 1});
        }
    }
    return mesh;
}

EditableMesh EditableMesh::Sphere(float radius, uint32_t rings) {
    const uint32_t n = std::clamp(rings, 3u, kMaxSphereRings);
    EditableMesh mesh;
    mesh.ReserveVertices((n + 1) * (2 * n + 1));
    mesh.ReserveFaces(4 * n * n);
    for (uint32_t i = 0; i <= n; ++i) {
        // The last column repeats the first one's positions with u = 1 instead of 0, so the
        // texture does not run backwards across the seam.
        for (uint32_t j = 0; j <= 2 * n; ++j) {
            const float phi = float(i) / float(n) * kPi, theta = float(j) / float(2 * n) * 2.0f * kPi;
            const float nx = std::cos(theta) * std::sin(phi), ny = std::cos(phi), nz = std::sin(theta) * std::sin(phi);
            mesh.AddVertex(MakeEditableVertex(radius * nx, radius * ny, radius * nz, nx, ny, nz, float(j) / float(2 * n),
                                              float(i) / float(n)));
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t k = 0; k < 2 * n; ++k) {
            // With n = 3, i = 1 and k = 0: d = 7, e = 8, f = 14, giving {7,8,14} and {8,15,14}. In
            // the first and last band one triangle of each pair has practically no area, as two of
            // its corners sit on the pole.
            const uint32_t d = i * (2 * n + 1) + k, e = d + 1, f = (i + 1) * (2 * n + 1) + k;
            mesh.AddFace({d, e, f});
            mesh.AddFace({e, f + 1, f});
        }
    }
    return mesh;
}

// The cap has its own vertices so that the rim stays hard against the wall. `ny` sets the stored
// normal and `top` the winding, so they must agree: 1 with true, -1 with false.
void EditableMesh::AddCylinderCap(float radius, float y, float ny, uint32_t s, bool top) {
    const uint32_t c = VertexCount();
    AddVertex(MakeEditableVertex(0.0f, y, 0.0f, 0.0f, ny, 0.0f, 0.5f, 0.5f));
    for (uint32_t i = 0; i <= s; ++i) {
        const float a = float(i) / float(s) * 2.0f * kPi;
        AddVertex(MakeEditableVertex(radius * std::cos(a), y, radius * std::sin(a), 0.0f, ny, 0.0f, 0.5f * std::cos(a) + 0.5f,
                                     0.5f * std::sin(a) + 0.5f));
    }
    // The rim starts at c + 1. On a three-segment cylinder the wall uses 8 vertices, so the top
    // cap has c = 8 and faces {8,10,9}, {8,11,10}, {8,12,11}, where 12 repeats the position of 9.
    for (uint32_t j = 0; j < s; ++j) {
        if (top) AddFace({c, c + j + 2, c + j + 1});
        else AddFace({c, c + j + 1, c + j + 2});
    }
}

EditableMesh EditableMesh::Cylinder(float radius, float height, uint32_t segments, bool caps) {
    const uint32_t s = std::clamp(segments, 3u, kMaxCylinderSegments);
    const float h = height * 0.5f;
    EditableMesh mesh;
    mesh.ReserveVertices(2 * (s + 1) + (caps ? 2 * (s + 2) : 0));
    mesh.ReserveFaces(2 * s + (caps ? 2 * s : 0));
    for (uint32_t i = 0; i <= s; ++i) {
        const float a = float(i) / float(s) * 2.0f * kPi, x = std::cos(a), z = std::sin(a);
        mesh.AddVertex(MakeEditableVertex(radius * x, h, radius * z, x, 0.0f, z, float(i) / float(s), 1.0f));
        mesh.AddVertex(MakeEditableVertex(radius * x, -h, radius * z, x, 0.0f, z, float(i) / float(s), 0.0f));
    }
    for (uint32_t j = 0; j < s; ++j) {
        // Even indices are the top ring and odd ones the bottom. For j = 1 the two faces are
        // {2,4,3} and {4,5,3}, facing outwards.
        mesh.AddFace({2 * j, 2 * j + 2, 2 * j + 1});
        mesh.AddFace({2 * j + 2, 2 * j + 3, 2 * j + 1});
    }
    if (caps) {
        mesh.AddCylinderCap(radius, h, 1.0f, s, true);
        mesh.AddCylinderCap(radius, -h, -1.0f, s, false);
    }
    return mesh;
}

// Tangents, bone data and lightmap coordinates have no place in this mesh and are dropped. Indices
// are copied unchecked, and one or two left over at the end are ignored: 7 indices make 2 faces.
EditableMesh EditableMesh::FromMeshData(const rhi::MeshData& data) {
    EditableMesh mesh;
    mesh.ReserveVertices(static_cast<uint32_t>(data.vertices.size()));
    for (const rhi::Vertex& v : data.vertices) {
        Vertex out = MakeEditableVertex(v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                                        v.texCoord.x, v.texCoord.y);
        out.r = v.color.r, out.g = v.color.g, out.b = v.color.b, out.a = v.color.a;
        mesh.AddVertex(out);
    }
    mesh.ReserveFaces(static_cast<uint32_t>(data.indices.size() / 3));
    // The renderer's triangles run the other way round (clockwise seen from the front).
    for (size_t i = 0; i + 3 <= data.indices.size(); i += 3) {
        mesh.AddFace({data.indices[i], data.indices[i + 2], data.indices[i + 1]});
    }
    return mesh;
}

rhi::MeshData EditableMesh::ToMeshData(const EditableMesh& mesh) {
    rhi::MeshData data;
    data.vertices.reserve(mesh.m_vertices.size());
    for (const Vertex& v : mesh.m_vertices) {
        rhi::Vertex out{};
        out.position = {v.px, v.py, v.pz};
        out.normal = {v.nx, v.ny, v.nz};
        out.texCoord = {v.u, v.v};
        // The mesh stores none of the following except colour, so each vertex gets the same fixed
        // values.
        out.tangent = {1.0f, 0.0f, 0.0f};
        out.color = {v.r, v.g, v.b, v.a};
        out.boneIndices = glm::uvec4(0u);
        out.boneWeights = glm::vec4(0.0f);
        out.lightmapUV = glm::vec2(0.0f);
        data.vertices.push_back(out);
    }
    data.indices.reserve(mesh.m_faces.size() * 3);
    for (const Face& f : mesh.m_faces) data.indices.insert(data.indices.end(), {f.a, f.c, f.b});
    return data;
}

nlohmann::json EditableMesh::ToJson(const EditableMesh& mesh) {
    nlohmann::json verts = nlohmann::json::array();
    for (const Vertex& v : mesh.m_vertices) {
        // The order is the one FromJson reads: position, normal, texture coordinates, colour.
        // Widening a float to double is exact, so finite values come back unchanged.
        verts.push_back({double(v.px), double(v.py), double(v.pz), double(v.nx), double(v.ny), double(v.nz), double(v.u),
                         double(v.v), double(v.r), double(v.g), double(v.b), double(v.a)});
    }
    nlohmann::json faces = nlohmann::json::array();
    for (const Face& f : mesh.m_faces) faces.push_back({f.a, f.b, f.c});
    return {{"type", "editableMesh"}, {"verts", std::move(verts)}, {"faces", std::move(faces)}};
}

EditableMesh EditableMesh::FromJson(const nlohmann::json& document, std::string* problems) {
    EditableMesh mesh;
    // The first entry of each kind of skip, named in `problems`.
    std::optional<size_t> badVertex, badFace, pastVertices;
    bool vertsNotArray = false, facesNotArray = false;
    auto finite = [](const nlohmann::json& value, float& out) {
        if (!value.is_number()) return false;
        const double d = value.get<double>();
        // Tested before the cast: 1e39 is a finite double but does not fit a float.
        if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(d);
        return true;
    };
    if (problems) problems->clear();
    if (!document.is_object()) return mesh;
    // A missing member simply counts as empty; one of the wrong type is reported.
    if (auto it = document.find("verts"); it != document.end() && !it->is_array()) {
        vertsNotArray = true;
    } else if (it != document.end()) {
        for (size_t e = 0; e < it->size(); ++e) {
            const nlohmann::json& entry = (*it)[e];
            // Colour is preset to white for entries in the 8-number form.
            float f[12] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
            bool ok = entry.is_array() && (entry.size() == 8 || entry.size() == 12);
            for (size_t i = 0; ok && i < entry.size(); ++i) ok = finite(entry[i], f[i]);
            if (!ok) {
                if (!badVertex) badVertex = e;
                continue;
            }
            Vertex v = MakeEditableVertex(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
            v.r = f[8], v.g = f[9], v.b = f[10], v.a = f[11];
            mesh.AddVertex(v);
            if (mesh.VertexCount() >= kMaxEditableVertices) break;
        }
    }
    if (auto it = document.find("faces"); it != document.end() && !it->is_array()) {
        facesNotArray = true;
    } else if (it != document.end()) {
        for (size_t e = 0; e < it->size(); ++e) {
            const nlohmann::json& entry = (*it)[e];
            uint32_t idx[3];
            bool ok = entry.is_array() && entry.size() == 3;
            for (size_t i = 0; i < 3 && ok; ++i) {
                // Compared in 64 bits before narrowing, since 4294967296 would otherwise turn into
                // index 0. Negative and fractional numbers are not unsigned and fail too.
                ok = entry[i].is_number_unsigned() && entry[i].get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
                if (ok) idx[i] = static_cast<uint32_t>(entry[i].get<uint64_t>());
            }
            if (!ok) {
                if (!badFace) badFace = e;
                continue;
            }
            // Needs the final vertex count, which is why "verts" is read before "faces".
            if (!ValidFace({idx[0], idx[1], idx[2]}, mesh.VertexCount())) {
                if (!pastVertices) pastVertices = e;
                continue;
            }
            mesh.AddFace({idx[0], idx[1], idx[2]});
            if (mesh.FaceCount() >= kMaxEditableFaces) break;
        }
    }
    if (problems) {
        const auto add = [problems](const std::string& line) { *problems += (problems->empty() ? "" : "; ") + line; };
        if (vertsNotArray) add("\"verts\" is not an array");
        if (badVertex) add("\"verts\" entry " + std::to_string(*badVertex) + " is not 8 or 12 finite numbers; such entries were skipped");
        if (facesNotArray) add("\"faces\" is not an array");
        if (badFace) add("\"faces\" entry " + std::to_string(*badFace) + " is not 3 vertex indices; such entries were skipped");
        if (pastVertices) {
            add("\"faces\" entry " + std::to_string(*pastVertices) +
                " names a vertex past the vertex count; such faces were dropped");
        }
    }
    return mesh;
}

}  // namespace zorv::geometry
