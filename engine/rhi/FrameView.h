#pragma once
// The plain frame view the renderer draws: the camera, the lights and the
// mesh instances of one frame, all in world space. Scene extraction builds it
// from the world (rhi/SceneExtraction.h); the renderer reads nothing else of
// the world.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "rhi/assets/RuntimeLODGroup.h"
#include "world/Components.h"
#include "world/EntityID.h"

namespace zorv::rhi {

// The camera of a frame without a camera entity: a position, yaw and pitch
// (radians) and a vertical field of view. Looks along
// (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
struct FreeCamera {
    glm::vec3 position{0.0f, 10.0f, -15.0f};
    float yaw = 0.0f;
    float pitch = 0.3f;
    float fovDegrees = 60.0f;
    // The editor's camera while the level is edited: camera entities and
    // gameplay cameras do not take the view from it.
    bool keepsView = false;
};

struct FrameCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    float fovDegrees = 60.0f;
    EntityID entity{};  // the camera entity the view comes from; none for the free camera
};

inline constexpr uint32_t kNoFrameMaterial = 0xFFFFFFFFu;
inline constexpr uint32_t kNoFrameLod = 0xFFFFFFFFu;

// One mesh to draw. `world` is the entity's world matrix (parents applied).
// The material is an index into the view's material table, so an instance
// stays small whatever the material holds.
struct FrameInstance {
    EntityID entity{};
    uint32_t meshID = 0;
    uint32_t layer = 0;
    uint32_t materialIndex = kNoFrameMaterial;  // into FrameView::materials
    // Into FrameView::lodGroups: the entity's level-of-detail group chooses the slot drawn.
    uint32_t lodIndex = kNoFrameLod;
    glm::mat4 world{1.0f};
    bool useLightmap = true;
};

// An area light with its frame in world space.
struct FrameAreaLight {
    AreaLightComponent light;
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

// A reflection probe: its capture centre in world space and influence radius.
struct FrameProbe {
    glm::vec3 position{0.0f};
    float radius = 0.0f;
};

// A DigitalHuman face drawn as a point cloud: the renderer's cloud, the points
// its rig handed over and the entity's world matrix.
struct FramePointCloud {
    EntityID entity{};
    uint32_t meshID = 0;
    uint32_t vertexCount = 0;
    glm::mat4 world{1.0f};
};

struct MeshData;

struct FrameView {
    FrameCamera camera;
    // Positions and directions in world space.
    std::vector<PointLightComponent> pointLights;
    std::vector<SpotLightComponent> spotLights;
    std::vector<FrameAreaLight> areaLights;
    std::vector<FrameInstance> instances;  // visible mesh components only
    // One entry per instance that has material parameters, in instance order.
    std::vector<MaterialParamsComponent> materials;
    // One entry per instance that has a level-of-detail group, in instance order.
    std::vector<RuntimeLODGroup> lodGroups;
    EntityID selected{};  // drawn highlighted when it is one of the instances
    // The scene's landscape mesh, drawn at the origin; null without one. Uploaded
    // on the first draw and again after Renderer::MarkTerrainDirty.
    const MeshData* terrain = nullptr;
    // The enabled reflection probes, at most four, in world iteration order.
    std::vector<FrameProbe> probes;
    // The DigitalHuman faces, in world iteration order.
    std::vector<FramePointCloud> pointClouds;

    // The instance's material parameters; null for an instance without them.
    const MaterialParamsComponent* MaterialOf(const FrameInstance& instance) const {
        return instance.materialIndex < materials.size() ? &materials[instance.materialIndex] : nullptr;
    }
    // The instance's level-of-detail group; null for an instance without one.
    const RuntimeLODGroup* LodOf(const FrameInstance& instance) const {
        return instance.lodIndex < lodGroups.size() ? &lodGroups[instance.lodIndex] : nullptr;
    }
};

// Near and far planes of every frame camera.
inline constexpr float kCameraNear = 0.1f;
inline constexpr float kCameraFar = 500.0f;

// Perspective projection (left-handed, depth 0 to 1, y flipped for Vulkan).
glm::mat4 FrameProjection(float fovDegrees, float aspect);
// The camera looking from `position` along the free camera's direction.
FrameCamera MakeFreeFrameCamera(const FreeCamera& camera, float aspect);
// The camera at a world position and rotation (forward = rotation applied to +z).
FrameCamera MakeFrameCamera(const glm::vec3& position, const glm::quat& rotation, float fovDegrees, float aspect);

}  // namespace zorv::rhi
