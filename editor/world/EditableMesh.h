#pragma once
// The modelling tools' mesh: full vertices and index triangles with a few
// destructive edits that keep vertex normals consistent. A plain value; not synchronised.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::rhi {
struct MeshData;
}

namespace zorv::geometry {

// Vertex or face indices, 0-based; the argument of the operations that act on a selection.
using IndexSet = std::unordered_set<uint32_t>;

// Edits that would grow a mesh past these are not made (a warning says so):
// scripts loop, and every subdivision multiplies the faces by four.
inline constexpr uint32_t kMaxEditableVertices = 1u << 21;
inline constexpr uint32_t kMaxEditableFaces = 1u << 22;
// Primitive counts are raised to their minimum and lowered to these.
inline constexpr uint32_t kMaxPlaneSegments = 256;
inline constexpr uint32_t kMaxSphereRings = 128;
inline constexpr uint32_t kMaxCylinderSegments = 1024;

class EditableMesh {
public:
    struct Vertex {
        float px = 0, py = 0, pz = 0;
        float nx = 0, ny = 1, nz = 0;
        float u = 0, v = 0;
        float r = 1, g = 1, b = 1, a = 1;
    };
    struct Face {
        uint32_t a = 0, b = 0, c = 0;
    };
    enum class BooleanOp : uint8_t { Union = 0, Subtract = 1, Intersect = 2 };
    // Why a solid-geometry operation was refused; the mesh is then unchanged.
    enum class BooleanStatus : uint8_t {
        Ok = 0,
        NonFinite = 1,         // a coordinate is NaN, infinite or too large to weld
        BadIndex = 2,          // a face names a vertex that does not exist
        NotClosed = 3,         // the surface has a boundary
        NotManifold = 4,       // an edge is shared by more than two faces, or faces cannot be oriented alike
        SelfIntersecting = 5,  // the surface crosses itself
        TooLarge = 6,          // more faces than the operation takes
        OperationFailed = 7,   // the library could not compute the result
    };

    void AddVertex(const Vertex& vertex) { m_vertices.push_back(vertex); }
    void AddFace(const Face& face) { m_faces.push_back(face); }
    void ReserveVertices(uint32_t count) { m_vertices.reserve(count); }
    void ReserveFaces(uint32_t count) { m_faces.reserve(count); }
    uint32_t VertexCount() const { return static_cast<uint32_t>(m_vertices.size()); }
    uint32_t FaceCount() const { return static_cast<uint32_t>(m_faces.size()); }
    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<Face>& Faces() const { return m_faces; }
    std::vector<Vertex>& Vertices() { return m_vertices; }
    std::vector<Face>& Faces() { return m_faces; }
    void Clear();
    bool IsEmpty() const { return m_vertices.empty() || m_faces.empty(); }

    // Geometric normal (B - A) x (C - A), or (0, 1, 0) when degenerate. The face's indices must be valid.
    void FaceNormal(const Face& face, float out[3]) const;
    float FaceArea(const Face& face) const;
    // Area-weighted; a vertex on no face of area gets (0, 1, 0).
    void RecomputeNormals();
    // The enclosed volume by the divergence theorem (positive for outward faces); faces with bad indices count nothing.
    double SignedVolume() const;
    // False (nothing read) for an empty mesh.
    bool Bounds(float minimum[3], float maximum[3]) const;
    // Faces with an index past the vertex count are removed; returns how many.
    uint32_t DropInvalidFaces();

    void Append(const EditableMesh& other);
    uint32_t TranslateVertices(const IndexSet& vertices, float dx, float dy, float dz);
    // An empty set flips every face.
    void FlipFaces(const IndexSet& faces);
    // New vertex indices, three per extruded face.
    std::vector<uint32_t> ExtrudeFaces(const IndexSet& faces, float distance);
    // An empty set subdivides every face. Face indices move: drop face selections afterwards.
    void SubdivideFaces(const IndexSet& faces);
    void SmoothVertices(const IndexSet& vertices, float weight, uint32_t iterations);
    uint32_t PaintVertexColor(float cx, float cy, float cz, float radius, float r, float g, float b, float a,
                              float strength);

    // Union, difference (this minus other) or intersection, exact. On a refusal
    // this mesh stays as it was and a warning names the operand and the cause.
    BooleanStatus Boolean(const EditableMesh& other, BooleanOp op);
    // Ok when the mesh bounds a volume the boolean operations take.
    BooleanStatus CheckSolid() const;
    static const char* BooleanStatusText(BooleanStatus status);

    static EditableMesh Box(float sx, float sy, float sz);
    static EditableMesh Plane(float width, float depth, uint32_t segmentsX, uint32_t segmentsZ);
    static EditableMesh Sphere(float radius, uint32_t rings);
    static EditableMesh Cylinder(float radius, float height, uint32_t segments, bool caps);
    // Both conversions swap each triangle's last two corners: the renderer's
    // triangles run clockwise seen from the front, this mesh's anticlockwise.
    static EditableMesh FromMeshData(const rhi::MeshData& data);
    static rhi::MeshData ToMeshData(const EditableMesh& mesh);

    static nlohmann::json ToJson(const EditableMesh& mesh);
    // Elements of the wrong shape are skipped: a vertex that is not 8 or 12
    // finite numbers, a face that is not 3 u32 indices; faces naming missing
    // vertices are dropped, and "verts" or "faces" that is not an array is
    // taken as empty. `problems` (when given) gets one line per kind of skip,
    // naming the member and its first such entry; empty when all was read.
    static EditableMesh FromJson(const nlohmann::json& document, std::string* problems = nullptr);

private:
    void AddCylinderCap(float radius, float y, float ny, uint32_t segments, bool top);
    bool CanGrow(uint64_t vertices, uint64_t faces, const char* operation) const;

    std::vector<Vertex> m_vertices;
    std::vector<Face> m_faces;
};

EditableMesh::Vertex MakeEditableVertex(float px, float py, float pz, float nx, float ny, float nz, float u, float v);

}  // namespace zorv::geometry
