#pragma once
// A mesh modelling editor's document: one ".zorvmesh" editable mesh, read
// strictly and written whole, and the edits that replace, reshape or combine
// it. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editor/world/EditableMesh.h"

namespace zorv::editor {

class EditableMeshDocument {
public:
    enum class Primitive : uint8_t { Cube, Sphere, Plane, Cylinder };

    // The unit cube.
    void New();
    // False (`why` the cause) leaves the mesh as it was: a document with an
    // entry that does not read, which the next save would drop.
    bool Read(const nlohmann::json& document, std::string& why);
    // An empty object before the first New or Read.
    nlohmann::json ToJson() const;

    // Null before the first New or Read.
    const geometry::EditableMesh* Mesh() const { return m_mesh ? &*m_mesh : nullptr; }

    void ReplaceWithPrimitive(Primitive primitive);
    // The modelling tools on the selection they are given; each does nothing
    // without a mesh. Extrude gives the vertices it made, three per face.
    std::vector<uint32_t> Extrude(const geometry::IndexSet& faces, float distance);
    // No faces: every face. Face indices move, so a face selection is stale afterwards.
    void Subdivide(const geometry::IndexSet& faces);
    // No vertices: every vertex.
    void Smooth(const geometry::IndexSet& vertices, float weight, uint32_t iterations);
    // No faces: every face.
    void FlipNormals(const geometry::IndexSet& faces);
    // The mesh combined with `other`, the unit cube standing in for no mesh
    // yet; a refusal leaves the mesh as it was.
    geometry::EditableMesh::BooleanStatus Combine(const geometry::EditableMesh& other, geometry::EditableMesh::BooleanOp op);

private:
    std::optional<geometry::EditableMesh> m_mesh;
};

}  // namespace zorv::editor
