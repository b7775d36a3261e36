/*
 * Keeps at most one mesh in an optional and routes each edit to it. New, Read and
 * ReplaceWithPrimitive swap the whole mesh; the other edits change it in place and return at once
 * when there is none, except Combine, which first makes the default cube.
 */
#include "editor/world/EditableMeshDocument.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "rhi/assets/MeshData.h"

namespace zorv::editor {

using geometry::EditableMesh;
using geometry::IndexSet;

void EditableMeshDocument::New() { m_mesh = EditableMesh::FromMeshData(rhi::MeshData::CreateCube(1.0f)); }

bool EditableMeshDocument::Read(const nlohmann::json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    std::string problems;
    // The parse goes into a local mesh, and m_mesh is assigned only once `problems` is empty, so
    // an error found halfway through a document cannot leave the open mesh partly replaced. `why`
    // is written only on failure.
    EditableMesh mesh = EditableMesh::FromJson(document, &problems);
    if (!problems.empty()) {
        why = problems;
        return false;
    }
    m_mesh = std::move(mesh);
    return true;
}

nlohmann::json EditableMeshDocument::ToJson() const { return m_mesh ? EditableMesh::ToJson(*m_mesh) : nlohmann::json::object(); }

void EditableMeshDocument::ReplaceWithPrimitive(Primitive primitive) {
    rhi::MeshData data;
    switch (primitive) {
        case Primitive::Cube: data = rhi::MeshData::CreateCube(1.0f); break;
        case Primitive::Sphere: data = rhi::MeshData::CreateSphere(16, 12, 0.5f); break;
        case Primitive::Plane: data = rhi::MeshData::CreatePlane(1.0f, 1.0f, 4, 4); break;
        case Primitive::Cylinder: data = rhi::MeshData::CreateCylinder(0.5f, 1.0f, 16); break;
    }
    m_mesh = EditableMesh::FromMeshData(data);
}

std::vector<uint32_t> EditableMeshDocument::Extrude(const IndexSet& faces, float distance) {
    if (!m_mesh) return {};
    return m_mesh->ExtrudeFaces(faces, distance);
}

void EditableMeshDocument::Subdivide(const IndexSet& faces) {
    if (m_mesh) m_mesh->SubdivideFaces(faces);
}

void EditableMeshDocument::Smooth(const IndexSet& vertices, float weight, uint32_t iterations) {
    if (!m_mesh) return;
    // An empty selection means the whole mesh, so `all` is filled with 0 to VertexCount() - 1 only
    // in that case. With 8 vertices it holds 0 to 7.
    IndexSet all;
    if (vertices.empty()) {
        for (uint32_t i = 0; i < m_mesh->VertexCount(); ++i) all.insert(i);
    }
    m_mesh->SmoothVertices(vertices.empty() ? all : vertices, weight, iterations);
}

void EditableMeshDocument::FlipNormals(const IndexSet& faces) {
    if (m_mesh) m_mesh->FlipFaces(faces);
}

EditableMesh::BooleanStatus EditableMeshDocument::Combine(const EditableMesh& other, EditableMesh::BooleanOp op) {
    if (!m_mesh) New();
    return m_mesh->Boolean(other, op);
}

}  // namespace zorv::editor
