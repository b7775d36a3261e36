#pragma once
// The engine's component catalogue: plain structures stored by value, each
// default-constructed to its catalogue defaults. Fields marked "runtime" are
// never written to or read from documents.

#include <cstdint>

#include <glm/glm.hpp>

#include "world/EntityID.h"
#include "world/HierarchyComponents.h"
#include "world/Transform.h"

namespace zorv {

// Enumerations stored as one unsigned byte; labels are the editor's.
namespace motion_type {
inline constexpr uint8_t Static = 0, Kinematic = 1, Dynamic = 2;
inline constexpr const char* kLabels[] = {"Static", "Kinematic", "Dynamic"};
}  // namespace motion_type
namespace shape_type {
inline constexpr uint8_t Sphere = 0, Box = 1, Capsule = 2, ConvexHull = 3, Exact = 4;
inline constexpr const char* kLabels[] = {"Sphere", "Box", "Capsule", "Convex Hull (model)", "Exact (model, static)"};
}  // namespace shape_type
namespace physics_layer {
inline constexpr uint8_t Default = 0, Player = 1, Enemy = 2, Projectile = 3, Trigger = 4, Environment = 5,
                         Ragdoll = 6, Vehicle = 7;
inline constexpr const char* kLabels[] = {"Default", "Player",      "Enemy",   "Projectile",
                                          "Trigger", "Environment", "Ragdoll", "Vehicle"};
}  // namespace physics_layer
namespace audio_bus {
inline constexpr uint8_t Master = 0, SFX = 1, Music = 2, Dialogue = 3;
inline constexpr const char* kLabels[] = {"Master", "SFX", "Music", "Dialogue"};
}  // namespace audio_bus

inline constexpr uint32_t kNoHandle32 = 0xFFFFFFFFu;
inline constexpr uint64_t kNoHandle64 = 0xFFFFFFFFFFFFFFFFull;

struct NameComponent {
    char name[64] = {};
};

struct MaterialParamsComponent {
    glm::vec4 baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    float metallic = 0.0f;
    float roughness = 0.5f;
    float ao = 1.0f;
    float transmission = 0.0f;
    glm::vec3 emissive{0.0f, 0.0f, 0.0f};
    float ior = 1.5f;
    float clearcoat = 0.0f;
    float thinFilmThickness = 0.0f;  // nanometres
    float anisotropy = 0.0f;
    float subsurface = 0.0f;
    float hair = 0.0f;
    float cloth = 0.0f;
    float eye = 0.0f;
    float dispersion = 0.0f;
    // Renderer and render-asset data (texture-table ids, 0 = none); never in documents.
    uint32_t baseColorTexture = 0;
    uint32_t emissiveTexture = 0;
    uint32_t normalTexture = 0;
    uint32_t occlusionRoughnessMetallicTexture = 0;
    uint32_t heightTexture = 0;
    float heightScale = 0.0f;
    uint32_t detailTexture = 0;
    float detailTiling = 8.0f;
    float detailParams[2] = {0.0f, 0.0f};
    glm::vec2 uvScale{1.0f, 1.0f};
    glm::vec2 uvOffset{0.0f, 0.0f};
    float uvRotation = 0.0f;  // radians
    uint32_t detailAlbedoTexture = 0;
    float triplanarBlend = 0.0f;
    float triplanarSharpness = 0.0f;
    uint32_t extraTextures[3] = {0, 0, 0};
    float extraTextureParam = 0.0f;
};
static_assert(sizeof(MaterialParamsComponent) == 168);

struct MeshComponent {
    uint32_t meshID = 0;
    uint32_t materialID = 0;
    bool visible = true;
    bool useLightmap = true;
};

struct DirectionalLightComponent {
    glm::vec3 direction{0.26f, 0.88f, 0.4f};
    uint32_t reserved = 0;
    glm::vec3 color{1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    bool castShadows = true;
};

struct PointLightComponent {
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    uint32_t reserved = 0;
    glm::vec3 color{1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float radius = 10.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.09f;
    float quadraticAttenuation = 0.032f;
    bool runtimeFlag = false;
    int32_t rendererSlot = -1;  // runtime: the renderer's slot, -1 = none
};

struct SpotLightComponent {
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    uint32_t reserved0 = 0;
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    uint32_t reserved1 = 0;
    glm::vec3 color{1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float innerConeAngle = 12.5f;  // degrees
    float outerConeAngle = 17.5f;  // degrees
    float range = 50.0f;
    bool castShadows = false;
    int32_t rendererSlot = -1;         // runtime
    glm::mat4 rendererMatrix{1.0f};    // runtime
};

struct AreaLightComponent {
    uint8_t shape = 0;
    glm::vec3 color{1.0f, 1.0f, 1.0f};
    float intensity = 10.0f;
    float width = 1.0f;
    float height = 1.0f;
    float radius = 0.5f;
    float range = 20.0f;
    float falloffExponent = 2.0f;
    bool castShadows = false;
    bool twoSided = false;
};

struct ReflectionProbeComponent {
    bool enabled = true;
    float influenceRadius = 50.0f;
    uint32_t probeState = 0;  // runtime
};

struct CameraComponent {
    float fov = 60.0f;  // vertical, degrees
    float near = 0.1f;
    float far = 1000.0f;
    float aspect = 16.0f / 9.0f;  // runtime
    bool orthographic = false;
    float orthoSize = 10.0f;
    bool active = true;
};

struct StormVolumeComponent {
    float radius = 60.0f;
    float minRadius = 6.0f;
    float shrinkRate = 1.6f;
    float graceTime = 8.0f;
    float damagePerSecond = 6.0f;
};

struct CollisionShape {
    uint8_t type = shape_type::Sphere;
    float radius = 0.5f;  // sphere
    glm::vec3 half{0.5f, 0.5f, 0.5f};
    float capsuleRadius = 0.5f;
    float halfHeight = 1.0f;
    uint32_t convexShapeId = kNoHandle32;  // runtime
    uint32_t exactShapeId = kNoHandle32;   // runtime
    glm::vec3 offset{0.0f, 0.0f, 0.0f};
};

struct RigidBodyComponent {
    uint32_t bodyId = kNoHandle32;  // runtime
    uint8_t motionType = motion_type::Static;
    CollisionShape shape{};
    uint8_t layer = physics_layer::Environment;
    float friction[2] = {0.5f, 0.5f};  // both take the document's value; [1] is written
    float restitution = 0.3f;
    float density = 1000.0f;
    float mass = 1.0f;
    float linearDamping = 0.05f;
    float angularDamping = 0.05f;
    float gravityFactor = 1.0f;
    glm::vec3 initialVelocity{0.0f, 0.0f, 0.0f};
    bool isTrigger = false;
    bool continuousCollision = false;  // runtime; no scene key or editor field sets it
    char physicalMaterial[96] = {};
};

struct ScriptComponent {
    char path[256] = {};
    uint32_t instanceId = kNoHandle32;  // runtime
    bool enabled = true;
    bool runtimeFlag = false;
    char params[192] = {};
};

struct PickupComponent {
    uint32_t itemID = 0;
    uint32_t quantity = 1;
    float bobSpeed = 2.0f;
    float bobHeight = 0.2f;
    float spinSpeed = 90.0f;  // degrees per second
    float respawnTime = 0.0f;
    bool inactive = false;  // runtime
};

struct DoorComponent {
    float openAngle = 90.0f;
    float openSpeed = 2.0f;
    float currentAngle = 0.0f;  // runtime
    bool isOpen = false;
    bool isLocked = false;
    glm::vec3 hingeAxis{0.0f, 1.0f, 0.0f};
};

struct InteractableComponent {
    uint8_t type = 0;
    float radius = 2.0f;
    float angle = 90.0f;
    bool enabled = true;
    bool stepFlag = false;  // runtime
    bool requiresKey = false;
    uint32_t keyItemID = 0;
    float cooldown = 0.0f;
    float cooldownRemaining = 0.0f;  // runtime
    bool singleUse = false;
    bool used = false;  // runtime
    char prompt[32] = "Interact";
};

struct CharacterComponent {
    float health = 100.0f;
    float maxHealth = 100.0f;
    float armor = 0.0f;
    float moveSpeed = 5.0f;
    float jumpHeight = 2.0f;
    uint8_t characterClass = 0;  // document key "class"
};

struct MeshAssetComponent {
    char path[192] = {};
    bool resolved = false;  // runtime
    uint8_t pad[3] = {};
};

struct MaterialComponent {
    char path[192] = {};
    bool applied = false;    // runtime
    bool fromModel = false;  // runtime: assigned from the model's own material
    uint8_t pad[2] = {};
};

struct AnimBlueprintComponent {
    char path[192] = {};
    bool resolved = false;  // runtime
    uint8_t pad[3] = {};
};

struct BlueprintComponent {
    uint64_t instanceHandle = kNoHandle64;  // runtime
    bool enabled = true;                    // runtime, not stored
    char path[160] = {};
};

struct SequenceComponent {
    char path[192] = {};
    bool autoPlay = true;
    bool loop = false;
};

struct AIControllerComponent {
    uint32_t treeSlot = kNoHandle32;        // runtime: written by the AI system at each build
    uint32_t blackboardSlot = kNoHandle32;  // runtime
    bool active = true;
    char behaviorTree[192] = {};
    char blackboard[192] = {};
};

struct VFXComponent {
    uint32_t system = kNoHandle32;    // runtime: the VFX system slot resolved from path
    uint32_t instance = kNoHandle32;  // runtime: the instance slot playing for the entity
    glm::vec3 offset{0.0f, 0.0f, 0.0f};
    bool active = true;
    char path[192] = {};
};

struct AudioSourceComponent {
    uint64_t soundHandle = 0;  // runtime
    uint8_t bus = audio_bus::SFX;
    uint8_t attenuation = 1;
    float volume = 1.0f;
    float pitch = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 100.0f;
    bool looping = false;
    bool spatialized = true;
    bool playOnAdd = true;
    char clip[192] = {};
};

// A pool is allocated whole at its capacity, so a scene may not ask for more
// than this; the scene reader clamps larger values with a warning.
inline constexpr uint32_t kMaxEmitterParticles = 65536;

struct ParticleEmitterComponent {
    uint32_t poolIndex = 0;  // runtime: the particle pool this emitter feeds
    float spawnRate = 10.0f;
    float lifetime = 2.0f;
    glm::vec3 velocityMin{-0.5f, 1.0f, -0.5f};
    glm::vec3 velocityMax{0.5f, 3.0f, 0.5f};
    float sizeStart = 0.3f;
    float sizeEnd = 0.0f;
    glm::vec4 colorStart{1.0f, 0.8f, 0.2f, 1.0f};
    glm::vec4 colorEnd{1.0f, 0.2f, 0.0f, 0.0f};
    float gravity = -2.0f;
    float drag = 0.5f;
    uint32_t maxParticles = 256;
    bool active = true;
};

// A decal laid at the entity's position when its scene loads (scene key
// "Decal"); the decal manager holds it from then until the next scene load.
struct DecalComponent {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 tangent{1.0f, 0.0f, 0.0f};
    float width = 1.0f;
    float height = 1.0f;
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    float lifetime = 0.0f;  // seconds; 0 or less: permanent
};

// Ids from this value up are reserved for entities placed in scenes.
inline constexpr uint32_t kSceneNetworkIdBase = 0x40000000u;

struct ReplicatedComponent {
    uint32_t networkId = 0;
};

struct PrefabComponent {
    char path[192] = {};
};

struct LayerComponent {
    uint32_t layer = 0;
};

// Markers never written to documents.
struct PhysicsBodyTag {
    uint8_t value = 0;
};
struct LockedComponent {
    uint32_t value = 0;
};
struct TransientComponent {};

}  // namespace zorv
