/*
 * Prepares an imported model for use as a single mesh: it looks for a texture, joins the parts and
 * fits the result into a frame. Merging belongs before OrientProp, which measures one bounding box
 * over the whole mesh and rewrites its vertices in place; parts oriented one by one would each be
 * centred and lose their places.
 */
#include "game/pellmoor/PropImport.h"

#include <cmath>

#include "game/pellmoor/PropTextures.h"

namespace zorv::game {

std::string FindModelTexture(const rhi::ModelData& model, std::string_view projectFolder) {
    for (const rhi::ModelMaterial& material : model.materials) {
        if (material.albedoTexture.empty()) continue;
        std::string resolved = ResolvePropTexture(material.albedoTexture, projectFolder);
        if (!resolved.empty()) return resolved;
    }
    return {};
}

rhi::MeshData MergeModelMeshes(const rhi::ModelData& model, bool textured) {
    rhi::MeshData merged;
    for (const rhi::ModelMesh& part : model.meshes) {
        // Indices count from the start of their own part, so they are shifted by the vertices
        // already merged: after a part of 100, index 3 becomes 103.
        const uint32_t base = static_cast<uint32_t>(merged.vertices.size());
        const glm::vec4 color = textured ? glm::vec4(1.0f) : PartColorFromName(part.name);
        for (rhi::Vertex v : part.mesh.vertices) {
            v.color = color;
            merged.vertices.push_back(v);
        }
        for (uint32_t i : part.mesh.indices) merged.indices.push_back(base + i);
    }
    return merged;
}

void OrientProp(rhi::MeshData& mesh, const PropFrame& frame) {
    // With no vertices the bounds stay inverted, the extents are negative and the size tests below
    // leave the scale at 1.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const rhi::Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const glm::vec3 e = hi - lo, c = (lo + hi) * 0.5f;
    int xAxis = 0, upAxis = 1, zAxis = 2;
    if (frame.autoOrient) {
        upAxis = 0;
        for (int a = 1; a < 3; ++a)
            if (e[a] > e[upAxis]) upAxis = a;
        // The two axes left over, in ascending order. Sides of 2, 0.5 and 1 give x as up, y as
        // depth and z as width.
        const int r0 = upAxis == 0 ? 1 : 0, r1 = upAxis == 2 ? 1 : 2;
        zAxis = e[r1] < e[r0] ? r1 : r0;
        xAxis = zAxis == r0 ? r1 : r0;
    }
    const int order[3] = {xAxis, upAxis, zAxis};
    int inversions = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (order[i] > order[j]) ++inversions;
    // An odd number of swapped axes mirrors the mesh; negating x undoes that, so triangles keep
    // their winding.
    const float sigma = (inversions % 2) ? -1.0f : 1.0f;
    glm::vec3 scale(1.0f);
    if (frame.stretch) {
        // A flat side keeps scale 1, which avoids dividing by zero.
        for (int a = 0; a < 3; ++a)
            if (e[order[a]] > 1e-4f) scale[a] = 1.0f / e[order[a]];
    } else if (e[upAxis] > 1e-4f) {
        scale = glm::vec3(frame.size / e[upAxis]);
    }
    const float cy = std::cos(frame.yaw), sy = std::sin(frame.yaw);
    for (rhi::Vertex& v : mesh.vertices) {
        const glm::vec3 q = v.position - c;
        glm::vec3 p = glm::vec3(sigma * q[xAxis], q[upAxis], q[zAxis]) * scale;
        glm::vec3 n{sigma * v.normal[xAxis], v.normal[upAxis], v.normal[zAxis]};
        if (frame.yaw != 0.0f) {
            // Applied after scaling, so a stretch follows the unturned axes. Positive yaw turns +Z
            // towards +X.
            p = {p.x * cy + p.z * sy, p.y, p.z * cy - p.x * sy};
            n = {n.x * cy + n.z * sy, n.y, n.z * cy - n.x * sy};
        }
        v.position = p;
        v.normal = n;
    }
}

}  // namespace zorv::game
