/*
 * Keeps a model's summary beside two copies of its import settings, working and saved, whose
 * difference is what counts as modified. ReadModel fills only the summary, while New, Read and
 * Reload set both copies and the unreadable mark. The LOD and socket edits touch the working copy
 * alone. Triangle estimates and the place of a new socket come from the summary, so they rest on
 * zeros until a model has been read.
 */
#include "editor/content/StaticMeshDocument.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include <glm/common.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::editor {

using core::LogLevel;

std::shared_ptr<const rhi::ModelData> StaticMeshDocument::ReadModel(const std::string& modelPath) {
    // Cleared before anything can fail, so an empty path or a failed load leaves no counts or
    // names of the previous model.
    model = StaticMeshModelSummary{};
    if (modelPath.empty()) return nullptr;
    auto opened = std::make_shared<rhi::ModelData>(rhi::LoadModel(modelPath));
    const rhi::ModelData& data = *opened;
    model.loaded = data.loaded;
    if (!model.loaded) {
        model.failure = data.failure.empty() ? std::string("it could not be read (see the Output Log)") : data.failure;
        // The settings stay editable: they may be what keeps the model from importing.
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: could not load the model '{}': {}",
                            core::LoggedName(modelPath), core::LoggedName(model.failure));
        return nullptr;
    }
    bool first = true;
    for (const rhi::ModelMesh& mesh : data.meshes) {
        for (const rhi::Vertex& v : mesh.mesh.vertices) {
            // The first vertex of the whole model seeds both corners. Starting from the zero
            // bounds would pull the box to the origin: vertices from x = 5 to 7 would give 0 to 7.
            model.boundsMin = first ? v.position : glm::min(model.boundsMin, v.position);
            model.boundsMax = first ? v.position : glm::max(model.boundsMax, v.position);
            first = false;
        }
        model.vertexCount += static_cast<uint32_t>(mesh.mesh.vertices.size());
        model.triangleCount += static_cast<uint32_t>(mesh.mesh.indices.size() / 3);
    }
    model.meshCount = static_cast<uint32_t>(data.meshes.size());
    model.boneCount = data.hasSkeleton ? data.skeleton.boneCount : 0;
    for (const rhi::ModelMaterial& material : data.materials) {
        std::string label = material.name.empty() ? std::string("(unnamed)") : material.name;
        if (!material.albedoTexture.empty()) label += " (" + std::filesystem::path(material.albedoTexture).filename().string() + ")";
        model.materialNames.push_back(std::move(label));
    }
    for (const rhi::AnimationClip& clip : data.clips) model.clipNames.push_back(clip.name);
    core::Log<"Editor">(LogLevel::Info, "StaticMeshEditor: opened '{}' ({} verts, {} tris)",
                        core::LoggedName(modelPath), model.vertexCount, model.triangleCount);
    return opened;
}

void StaticMeshDocument::New() {
    m_unreadable = false;
    working = saved = rhi::MeshSettings{};
}

// Missing text marks the sidecar unreadable, empty text means the defaults, and other text is
// parsed. Both copies end up equal in each case, so the document is unmodified afterwards.
void StaticMeshDocument::Read(const std::string& sidecar, const std::optional<std::string>& text) {
    working = rhi::MeshSettings{};
    m_unreadable = false;
    // The renderer takes the defaults for what it cannot read; the user is told why here.
    rhi::MeshSettings read;
    // Serves the warning when there is no text, as the parser does not run then.
    std::string problem = "cannot be read";
    if (text && text->empty()) {
        saved = working;
        return;
    }
    // Parsed into a separate object, so a parse that fails halfway leaves the defaults in the
    // working copy.
    if (!text || !rhi::ParseMeshSettings(*text, read, &problem)) {
        m_unreadable = true;
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: '{}' {}; Save will not replace it",
                            core::LoggedName(sidecar), core::LoggedName(problem));
    } else {
        working = read;
        if (!problem.empty())
            core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: '{}': {}; the default is used",
                                core::LoggedName(sidecar), core::LoggedName(problem));
    }
    saved = working;
}

bool StaticMeshDocument::Reload(const std::string& modelPath) {
    // Dropped before the settings are asked for, so the engine does not answer with the copy it
    // already holds.
    rhi::InvalidateMeshSettings(modelPath);
    working = rhi::GetMeshSettings(modelPath);
    saved = working;
    m_unreadable = false;
    const std::string sidecar = rhi::GetMeshSettingsPath(modelPath);
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link counts as existing and goes
    // on to the read below. A missing file may set the error code too, which is why the type is
    // tested before warning.
    const std::filesystem::file_status status = std::filesystem::symlink_status(sidecar, ec);
    if (ec && status.type() != std::filesystem::file_type::not_found) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: cannot look for '{}': {}", core::LoggedName(sidecar),
                            ec.message());
        return false;
    }
    if (!std::filesystem::exists(status)) return false;
    const rhi::MeshSettings engine = working;
    // Through the file layer, as the renderer reads it: a sidecar that leads out of the project is refused there.
    const std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(sidecar);
    Read(sidecar, bytes ? std::optional<std::string>(std::in_place, bytes->begin(), bytes->end()) : std::nullopt);
    // Read has put the defaults into both copies; the engine's settings, kept from before, go
    // back, and the unreadable mark stays to block saving.
    if (m_unreadable) working = saved = engine;
    return true;
}

bool StaticMeshDocument::WriteCopyFor(const std::string& modelPath) const { return rhi::SaveMeshSettings(modelPath, working); }

// Text that does not parse leaves the edits as they were. The saved copy is not touched, so the
// modified state is right again after an undo.
bool StaticMeshDocument::Restore(const std::string& bytes) {
    rhi::MeshSettings read;
    if (!rhi::ParseMeshSettings(bytes, read, nullptr)) return false;
    working = read;
    return true;
}

std::vector<std::string> StaticMeshDocument::References() const {
    return working.material.empty() ? std::vector<std::string>() : std::vector<std::string>{working.material};
}

// From an empty list, the entries become 0.5/0.3, 0.25/0.15 and 0.125/0.075 (reduction/screen
// size); a fourth is refused.
bool StaticMeshDocument::AddLod() {
    std::vector<rhi::MeshLodSetting>& lods = working.lods;
    if (lods.size() >= 3) return false;
    lods.push_back(lods.empty() ? rhi::MeshLodSetting{0.5f, 0.3f}
                                : rhi::MeshLodSetting{lods.back().reduction * 0.5f, lods.back().screenSize * 0.5f});
    return true;
}

bool StaticMeshDocument::RemoveLod(size_t index) {
    if (index >= working.lods.size()) return false;
    working.lods.erase(working.lods.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

uint32_t StaticMeshDocument::EstimatedLodTriangles(size_t index) const {
    if (index >= working.lods.size()) return 0;
    // The reduction is the share that is kept: 10000 triangles at 0.25 give 2500, with any
    // fraction cut off.
    return static_cast<uint32_t>(static_cast<double>(model.triangleCount) * static_cast<double>(working.lods[index].reduction));
}

int StaticMeshDocument::AddSocket() {
    std::vector<rhi::MeshSocket>& sockets = working.sockets;
    std::string name;
    // The size is only a starting guess, since removals leave gaps: with Socket_0 and Socket_2 the
    // size is 2, that name is taken, and the new one is Socket_3.
    for (size_t n = sockets.size();; ++n) {
        name = "Socket_" + std::to_string(n);
        if (!working.FindSocket(name)) break;
    }
    const glm::vec3& lo = model.boundsMin;
    const glm::vec3& hi = model.boundsMax;
    const glm::vec3 top{(lo.x + hi.x) * 0.5f, hi.y, (lo.z + hi.z) * 0.5f};
    // The bounds are in model units, the socket in scaled ones: a top centre at y = 2 with an
    // import scale of 2 puts it at y = 4.
    sockets.push_back({name, top * working.importScale, glm::vec3(0.0f)});
    return static_cast<int>(sockets.size()) - 1;
}

bool StaticMeshDocument::RemoveSocket(int index) {
    std::vector<rhi::MeshSocket>& sockets = working.sockets;
    if (index < 0 || static_cast<size_t>(index) >= sockets.size()) return false;
    sockets.erase(sockets.begin() + index);
    return true;
}

}  // namespace zorv::editor
