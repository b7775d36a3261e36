/*
 * Combines the meshes of the selected entities into one glTF model and puts a single entity
 * showing it in their place. MergeMeshes drives the steps in order: gather the sources, settle
 * their textures, choose a pivot, build the merged mesh, write the file, and only then edit the
 * scene. The steps before the edit work on gathered mesh data, so a failed merge returns with the
 * source entities still in place. Omissions and failures are reported through BuildProgress and
 * the log.
 */
#include "editor/world/MergeMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "core/Log.h"
#include "core/PathDisplay.h"
#include "editor/content/MergedMeshGltf.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/SceneEditing.h"
#include "editor/shell/asseteditors/UniqueAssetPath.h"
#include "editor/world/VertexColorBake.h"
#include "editor/project/BuildProgress.h"
#include "project/ProjectManager.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/ContentBrowsing.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/commands/SceneEditScope.h"
#include "rhi/assets/BuiltinShapeMesh.h"
#include "rhi/assets/MeshAssetImport.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

namespace {

constexpr const char* kMergeTitle = "Merge Meshes";

// Detail and log lines go to the output log too, where a console run can read them.
void AddDetail(BuildProgress& progress, const std::string& text) {
    progress.AddDetail(text);
    core::Log<"Editor">(LogLevel::Warning, "Merge Meshes: {}", text);
}

void AddLogLine(BuildProgress& progress, const std::string& text) {
    progress.AddLogLine(text);
    core::Log<"Editor">(LogLevel::Info, "Merge Meshes: {}", text);
}

// The name used in report lines. The name field is a fixed array, so the read is bounded by its
// size in case it has no terminator; an absent or empty name gives "Entity 12" for index 12.
std::string DisplayName(core::World& world, EntityID e) {
    if (world.HasComponent<NameComponent>(e)) {
        const NameComponent& name = world.GetComponent<NameComponent>(e);
        const std::string text(name.name, strnlen(name.name, sizeof(name.name)));
        if (!text.empty()) return text;
    }
    return "Entity " + std::to_string(e.index);
}

// The source's mesh; false when it has none (silently) or it cannot be made (a detail line).
bool LoadSourceMesh(core::World& world, EntityID e, const std::string& name, MergeMeshSource& source,
                    BuildProgress& progress) {
    // A model path takes precedence over a built-in shape. An empty path falls through to the
    // shape below, but a path that fails to load ends the attempt, so a broken model is reported
    // and not replaced by a shape.
    if (world.HasComponent<MeshAssetComponent>(e)) {
        const MeshAssetComponent& asset = world.GetComponent<MeshAssetComponent>(e);
        const std::string path(asset.path, strnlen(asset.path, sizeof(asset.path)));
        if (!path.empty()) {
            if (!rhi::MeshAsset::LoadMeshData(path, source.mesh, &source.texture, nullptr, nullptr)) {
                AddDetail(progress, name + ": its model did not load");
                return false;
            }
            return true;
        }
    }
    if (world.HasComponent<MeshComponent>(e)) {
        if (!rhi::BuildBuiltinShapeMesh(world.GetComponent<MeshComponent>(e).meshID, source.mesh)) {
            AddDetail(progress, name + ": its mesh is not a model or a built-in shape");
            return false;
        }
        return true;
    }
    return false;
}

// Unit normal of `n` under `m`: the inverse transpose, taken as the cofactor
// matrix with the determinant's sign so that a flat (zero-scale) axis cannot
// make it infinite. Left as it was when nothing usable comes out.
glm::vec3 TransformNormal(const glm::mat3& m, float determinant, const glm::vec3& n) {
    // The cofactor matrix is the inverse transpose times the determinant, and needs no division.
    // For a scale of (2, 1, 1) it is the diagonal (1, 2, 2), so the normal (1, 1, 0) becomes (1,
    // 2, 0) and stays perpendicular to the stretched surface.
    const glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    glm::vec3 out = cofactor * n;
    // A negative determinant has flipped the cofactor's sign. Mirroring x gives the diagonal (1,
    // -1, -1), and negating it gives the wanted (-1, 1, 1).
    if (determinant < 0.0f) out = -out;
    const float length = glm::length(out);
    // Written as a negated comparison so that a NaN length also takes this exit.
    if (!(length > 1e-20f) || !std::isfinite(length)) return n;
    return out / length;
}

// The file name without folder or extension, cut to fit the name field with one byte left for the
// terminator.
std::string StemOf(const std::string& path) {
    std::string stem = std::filesystem::path(path).stem().string();
    if (stem.size() > sizeof(NameComponent::name) - 1) stem.resize(sizeof(NameComponent::name) - 1);
    return stem;
}

// Reports the failure but does not stop the merge; the caller must return after it.
void Fail(BuildProgress& progress, const std::string& status) {
    progress.Finish(false, status);
    core::Log<"Editor">(LogLevel::Warning, "Merge Meshes: {}", status);
}

}  // namespace

std::vector<MergeMeshSource> GatherMergeMeshSources(core::World& world, const std::vector<EntityID>& selection,
                                                    BuildProgress& progress) {
    std::vector<MergeMeshSource> sources;
    size_t vertices = 0;
    size_t indices = 0;
    for (EntityID e : selection) {
        // Dead entities, like those with no mesh at all, are passed over without a detail line.
        if (!world.IsAlive(e)) continue;
        const std::string name = DisplayName(world, e);
        MergeMeshSource source;
        source.entity = e;
        if (!LoadSourceMesh(world, e, name, source, progress)) continue;
        // The totals never pass the limits, so these subtractions cannot wrap. With 4,000,000 of
        // the 4,194,304 vertices taken, a mesh of 200,000 is refused, yet a smaller one later in
        // the selection may still fit.
        if (source.mesh.vertices.size() > kMaxMergedVertices - vertices ||
            source.mesh.indices.size() > kMaxMergedIndices - indices) {
            AddDetail(progress, name + ": too many vertices to merge");
            continue;
        }
        vertices += source.mesh.vertices.size();
        indices += source.mesh.indices.size();
        if (world.HasComponent<MaterialParamsComponent>(e)) {
            const glm::vec4 tint = world.GetComponent<MaterialParamsComponent>(e).baseColor;
            // The merged entity gets no MaterialParamsComponent, so the tint has to move into the
            // vertex colours or it would be lost.
            for (rhi::Vertex& v : source.mesh.vertices) v.color *= tint;
        }
        // A stored world matrix wins over one built from the Transform. With neither, the identity
        // stays and the mesh is merged as if it stood at the origin.
        if (world.HasComponent<WorldMatrixComponent>(e)) {
            source.world = world.GetComponent<WorldMatrixComponent>(e).matrix;
        } else if (world.HasComponent<Transform>(e)) {
            source.world = world.GetComponent<Transform>(e).ToMatrix();
        }
        // Noted now because the entity may already be gone, destroyed along with a parent, when
        // MergeMeshes asks.
        source.hadBody = world.HasComponent<RigidBodyComponent>(e);
        sources.push_back(std::move(source));
    }
    return sources;
}

// Sources at x = 0 and x = 4 whose lowest vertex is at y = -1 give a pivot with x = 2 and y = -1,
// so the merged model stands on its pivot. An empty list gives the origin.
glm::vec3 MergePivot(const std::vector<MergeMeshSource>& sources) {
    if (sources.empty()) return glm::vec3(0.0f);
    double x = 0.0;
    double z = 0.0;
    float lowest = std::numeric_limits<float>::infinity();
    for (const MergeMeshSource& source : sources) {
        x += source.world[3].x;
        z += source.world[3].z;
        for (const rhi::Vertex& v : source.mesh.vertices) lowest = std::min(lowest, (source.world * glm::vec4(v.position, 1.0f)).y);
    }
    const double count = static_cast<double>(sources.size());
    // Sources without any vertices leave the starting infinity in place, which must not reach the
    // new entity's position.
    if (!std::isfinite(lowest)) lowest = 0.0f;
    return {static_cast<float>(x / count), lowest, static_cast<float>(z / count)};
}

rhi::MeshData MergeMeshSources(const std::vector<MergeMeshSource>& sources, const glm::vec3& pivot) {
    rhi::MeshData merged;
    size_t vertexTotal = 0;
    size_t indexTotal = 0;
    for (const MergeMeshSource& source : sources) {
        vertexTotal += source.mesh.vertices.size();
        indexTotal += source.mesh.indices.size();
    }
    // The totals are upper bounds, as triangles may still be dropped below.
    merged.vertices.reserve(vertexTotal);
    merged.indices.reserve(indexTotal);
    const glm::mat4 toPivot = glm::translate(glm::mat4(1.0f), -pivot);
    for (const MergeMeshSource& source : sources) {
        // The pivot is taken away after the source's world matrix is applied. The new entity
        // stands at the pivot with no rotation or scale of its own set, so the vertices end up
        // where they were.
        const glm::mat4 m = toPivot * source.world;
        const glm::mat3 linear(m);
        const float determinant = glm::determinant(linear);
        // Each source's indices are shifted by the vertices already merged: after a first source
        // of 24 vertices, index 0 of the second becomes 24. The limit applied while gathering
        // keeps this within 32 bits.
        const uint32_t base = static_cast<uint32_t>(merged.vertices.size());
        const size_t count = source.mesh.vertices.size();
        // Copied by value, so the source mesh keeps its own space; attributes other than position
        // and normal pass through unchanged.
        for (rhi::Vertex v : source.mesh.vertices) {
            v.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
            v.normal = TransformNormal(linear, determinant, v.normal);
            merged.vertices.push_back(v);
        }
        // A mirroring transform reverses the winding, which would turn front faces into back
        // faces. Swapping the last two corners, (0, 1, 2) to (0, 2, 1), restores it.
        const bool mirrored = determinant < 0.0f;
        const std::vector<uint32_t>& in = source.mesh.indices;
        // An incomplete triangle at the end is ignored: 8 indices give two triangles.
        for (size_t i = 0; i + 3 <= in.size(); i += 3) {
            const uint32_t a = in[i], b = in[i + 1], c = in[i + 2];
            // A model's index past its own vertices would point into the next source's.
            if (a >= count || b >= count || c >= count) continue;
            merged.indices.push_back(base + a);
            merged.indices.push_back(base + (mirrored ? c : b));
            merged.indices.push_back(base + (mirrored ? b : c));
        }
    }
    return merged;
}

std::string CurrentAssetFolder(const EditorContext& editor) {
    const std::string root = GetProjectRootRelativePath();
    const std::string assets = root.empty() ? std::string("Assets") : root + "/Assets";
    const std::optional<std::string> browsed = editor.Browsing().CurrentFolder();
    if (!browsed) return assets;
    // Both paths are brought to the same working-folder-relative form before they are compared,
    // and the result is returned in that form.
    const std::string current = core::MakeCwdRelativePath(*browsed);
    if (!core::IsPathInside(current, core::MakeCwdRelativePath(assets))) return assets;
    return current;
}

void MergeMeshes(EditorContext& editor, BuildProgress& progress, EntityID& outEntity, core::World& world,
                 const std::string& outputPath) {
    // Cleared first so that every early return leaves the caller with the null id.
    outEntity = EntityID{};
    progress.Begin(kMergeTitle);
    std::vector<MergeMeshSource> sources = GatherMergeMeshSources(world, editor.Editing().selection.Selected(), progress);
    // Counts usable sources, not selected entities: three selected with only one usable mesh still
    // fails here.
    if (sources.size() < 2) {
        Fail(progress, "Select two or more entities with models or built-in meshes");
        return;
    }

    // The merged model carries one texture at most. If all sources agree, it is kept as it is; an
    // untextured source beside a textured one counts as a difference, because the empty name is
    // compared too.
    std::string texture = sources.front().texture;
    const bool sameTexture = std::all_of(sources.begin(), sources.end(),
                                         [&](const MergeMeshSource& s) { return s.texture == texture; });
    if (!sameTexture) {
        texture.clear();
        for (MergeMeshSource& source : sources) {
            if (source.texture.empty()) continue;
            // A texture that cannot be baked costs only a detail line, and the merge goes on with
            // that source's colours.
            if (!BakeTextureIntoVertexColors(source.mesh.vertices, source.texture))
                AddDetail(progress, source.texture + ": could not be baked into the colours");
        }
        AddLogLine(progress, "Different textures: baked into vertex colours");
    }

    const glm::vec3 pivot = MergePivot(sources);
    const rhi::MeshData merged = MergeMeshSources(sources, pivot);
    const std::string path = outputPath.empty()
                                 ? MakeUniqueAssetPath(CurrentAssetFolder(editor) + "/Merged", "MergedMesh", ".gltf")
                                 : outputPath;
    const std::string relative = core::MakeCwdRelativePath(path);
    // The entity names its model in a fixed field; a cut path would name another file.
    if (relative.size() > sizeof(MeshAssetComponent::path) - 1) {
        Fail(progress, "Could not write the merged model: the path is longer than " +
                           std::to_string(sizeof(MeshAssetComponent::path) - 1) + " characters");
        return;
    }
    std::string error;
    // The last step that can end the merge early. It must stay ahead of the scene edit, or a
    // failed write would cost the user the source entities.
    if (!WriteMergedMeshGltf(path, merged, texture, &error)) {
        Fail(progress, "Could not write the merged model: " + error);
        return;
    }

    bool anyBody = false;
    // Destroying the sources and creating the merged entity share this scope, which makes them one
    // undo step.
    SceneEditScope edit(world, editor.Edits(), kMergeTitle);
    for (const MergeMeshSource& source : sources) {
        // Read before the alive check, so that a source already destroyed with its parent still
        // counts towards the collider.
        anyBody = anyBody || source.hadBody;
        // A source under another source went with it.
        if (!world.IsAlive(source.entity)) continue;
        // Recorded while the entity still exists, hence before the destroy call.
        edit.RecordDestroyed(source.entity);
        world.DestroyEntityRecursive(source.entity);
    }
    const EntityID e = world.CreateEntity();
    NameComponent name;
    const std::string stem = StemOf(relative);
    std::memcpy(name.name, stem.data(), stem.size());
    world.AddComponent(e, name);
    Transform transform;
    transform.position = pivot;
    world.AddComponent(e, transform);
    MeshAssetComponent asset;
    // The length check made before writing keeps this copy inside the field with at least one byte
    // to spare.
    std::memcpy(asset.path, relative.data(), relative.size());
    world.AddComponent(e, asset);
    // One body on any source is enough to give the merged entity one. It is always static and uses
    // the exact shape, whatever motion type or shape the sources had.
    if (anyBody) {
        RigidBodyComponent body;
        body.motionType = motion_type::Static;
        body.layer = physics_layer::Environment;
        body.shape.type = shape_type::Exact;
        world.AddComponent(e, body);
        world.AddComponent(e, PhysicsBodyTag{});
    }
    // Recorded once all components are in place, and before the commit closes the step.
    edit.RecordCreated(e);
    (void)edit.Commit();
    editor.Editing().selection.Select(e);

    const std::string text = "Merged " + std::to_string(sources.size()) + " meshes into " + relative + " (" +
                             std::to_string(merged.indices.size() / 3) + " triangles" +
                             (anyBody ? ", exact collider" : "") + ")";
    // Goes straight to the report instead of through the local AddLogLine, because the same text
    // is logged below and would appear twice.
    progress.AddLogLine(text);
    progress.SetProgress(1.0f);
    progress.Finish(true, text);
    editor.Toasts().SetStatusMessage(text);
    core::Log<"Editor">(LogLevel::Info, "{}", text);
    outEntity = e;
}

}  // namespace zorv::editor
