#pragma once
// The ".meshsettings" sidecar of a model: import scale, default material,
// sockets and LOD chain, cached process-wide under one mutex.

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct MeshSocket {
    std::string name;
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 rotation{0.0f, 0.0f, 0.0f};  // degrees about x, y, z

    bool operator==(const MeshSocket&) const = default;
};

struct MeshLodSetting {
    float reduction = 0.5f;   // fraction of triangles kept, [0.01, 1]
    float screenSize = 0.3f;  // [0, 2]

    bool operator==(const MeshLodSetting&) const = default;
};

struct MeshSettings {
    float importScale = 1.0f;
    std::string material;
    std::vector<MeshSocket> sockets;
    std::vector<MeshLodSetting> lods;

    const MeshSocket* FindSocket(const std::string& name) const;
    bool operator==(const MeshSettings&) const = default;
};

std::string GetMeshSettingsPath(const std::string& modelPath);
// A sidecar naming more sockets keeps the first ones.
inline constexpr size_t kMaxMeshSockets = 1024;
// Resets `out` to the defaults first; false when the text is not a JSON object.
// A field of the wrong type keeps its default and the rest is still read;
// `problem`, when given, receives the first such field's reason (empty when none).
bool ParseMeshSettings(const std::string& text, MeshSettings& out, std::string* problem = nullptr);
// Read through the virtual file system on first use; never fails (defaults).
const MeshSettings& GetMeshSettings(const std::string& modelPath);
// An empty path empties the whole cache.
void InvalidateMeshSettings(const std::string& modelPath);
std::string MeshSettingsToJson(const MeshSettings& settings);
bool SaveMeshSettings(const std::string& modelPath, const MeshSettings& settings);
// translation(position) * rotation of the Euler angles (x applied first).
glm::mat4 GetMeshSocketMatrix(const MeshSocket& socket);
std::vector<MeshLodSetting> DefaultMeshLods();

}  // namespace zorv::rhi
