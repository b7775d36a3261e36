#pragma once
// A static mesh editor's document: the model in front as read (counts, bounds,
// material and clip names) and the settings of its ".meshsettings" sidecar
// (scale, material, LODs, sockets) as edited and as last read or saved, with
// their bytes. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "rhi/assets/MeshSettings.h"

namespace zorv::rhi {
struct ModelData;
}

namespace zorv::editor {

// What the model holds, as the engine's loader reads it.
struct StaticMeshModelSummary {
    bool loaded = false;
    std::string failure;  // why it did not load, for the preview to say
    uint32_t vertexCount = 0, triangleCount = 0, meshCount = 0, boneCount = 0;
    std::vector<std::string> materialNames;  // "<name> (<albedo file>)"
    std::vector<std::string> clipNames;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // over every vertex, model units
};

class StaticMeshDocument {
public:
    // The model at `modelPath` read into the summary (empty: none); the model
    // read, for the preview to take, or null when it did not load (a warning).
    std::shared_ptr<const rhi::ModelData> ReadModel(const std::string& modelPath);

    // The defaults, edited and saved alike.
    void New();
    // The model's settings afresh into both copies; whether the sidecar exists
    // (a file system error counts as absent, after a warning). An unreadable
    // sidecar leaves what the engine takes for it, and is marked so.
    bool Reload(const std::string& modelPath);
    // The sidecar's text (none: it could not be read) into both copies, with
    // its warnings; an empty text holds the defaults.
    void Read(const std::string& sidecar, const std::optional<std::string>& text);
    // The sidecar's bytes for the settings as edited.
    std::string Write() const { return rhi::MeshSettingsToJson(working) + "\n"; }
    // The working settings as the sidecar of another model; false when unwritten.
    bool WriteCopyFor(const std::string& modelPath) const;
    // An earlier state of the edits (bytes Write gave); the saved settings stay.
    bool Restore(const std::string& bytes);
    void MarkSaved() { saved = working; }
    bool IsModified() const { return working != saved; }
    // The sidecar exists but could not be read as settings; it must not be overwritten.
    bool Unreadable() const { return m_unreadable; }
    // The files the sidecar refers to: its material.
    std::vector<std::string> References() const;

    // At most three entries, each halving the last; false when full.
    bool AddLod();
    void SetDefaultLods() { working.lods = rhi::DefaultMeshLods(); }
    void ClearLods() { working.lods.clear(); }
    // False for an index out of range.
    bool RemoveLod(size_t index);
    // Triangles entry `index` keeps, estimated from the model's count.
    uint32_t EstimatedLodTriangles(size_t index) const;
    // "Socket_<n>", n from the list's size up to the first free name, at the
    // top centre of the scaled model: its index.
    int AddSocket();
    // False for an index out of range.
    bool RemoveSocket(int index);

    StaticMeshModelSummary model;
    rhi::MeshSettings working;
    rhi::MeshSettings saved;

private:
    bool m_unreadable = false;
};

}  // namespace zorv::editor
