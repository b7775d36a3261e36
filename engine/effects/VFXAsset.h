#pragma once
// VFX system, emitter and module records and their JSON documents (".zorvvfx",
// ".zorvemit", ".zorvmod"). Readers type-check every key and refuse a document
// with one reason text instead of throwing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace zorv::rhi {

namespace VFXModuleType {
inline constexpr uint8_t InitialPosition = 0;
inline constexpr uint8_t InitialVelocity = 1;
inline constexpr uint8_t InitialColor = 2;
inline constexpr uint8_t InitialSize = 3;
inline constexpr uint8_t InitialLifetime = 4;
inline constexpr uint8_t AddVelocity = 5;
inline constexpr uint8_t Gravity = 6;
inline constexpr uint8_t Drag = 7;
inline constexpr uint8_t ColorOverLife = 8;
inline constexpr uint8_t SizeOverLife = 9;
inline constexpr uint8_t RotationOverLife = 10;
inline constexpr uint8_t CurlNoise = 11;
inline constexpr uint8_t PointAttractor = 12;
inline constexpr uint8_t Vortex = 13;
inline constexpr uint8_t AlignToVelocity = 14;
inline constexpr uint8_t SpawnInSphere = 15;
inline constexpr uint8_t SpawnInDisc = 16;
inline constexpr uint8_t ColorByGradient = 17;
inline constexpr uint8_t SizeByCurve = 18;
inline constexpr uint8_t SpawnOnDeath = 19;
inline constexpr uint8_t CollideWithPlane = 20;
inline constexpr uint8_t CollideWithSphere = 21;
inline constexpr uint8_t SpawnOnCollision = 22;
}  // namespace VFXModuleType

namespace VFXRendererType {
inline constexpr uint8_t Sprite = 0;
inline constexpr uint8_t Mesh = 1;
inline constexpr uint8_t Ribbon = 2;
inline constexpr uint8_t Beam = 3;
inline constexpr uint8_t Light = 4;
}  // namespace VFXRendererType

// The most particles one emitter's pool grows to; larger values in a file are
// clamped with a warning.
inline constexpr uint32_t kMaxVFXEmitterParticles = 65536;
// The most recent positions a ribbon particle keeps (ribbonTrailLength is clamped to 1..this).
inline constexpr uint32_t kMaxVFXTrailPoints = 64;
// Every emitter gets a pool and every module runs per particle, so a file may
// not list more than these; a longer list refuses the document.
inline constexpr size_t kMaxVFXSystemEmitters = 64;
inline constexpr size_t kMaxVFXEmitterModules = 64;
inline constexpr size_t kMaxVFXModuleKeys = 256;

struct VFXModule {
    uint8_t type = VFXModuleType::InitialVelocity;
    glm::vec3 vecA{0.0f};
    glm::vec3 vecB{0.0f};
    glm::vec4 colorA{1.0f};
    glm::vec4 colorB{1.0f};
    float scalarA = 1.0f;
    float scalarB = 0.0f;
    std::vector<float> keyTimes;
    std::vector<glm::vec4> keyValues;
    int32_t intA = 0;
};

struct VFXEmitterDef {
    std::string name;
    uint32_t maxParticles = 256;
    float spawnRate = 10.0f;
    float spawnBurst = 0.0f;
    float defaultLifetime = 2.0f;
    std::string spriteMatPath;
    std::vector<VFXModule> modules;
    glm::vec2 pos{0.0f};
    uint8_t renderer = VFXRendererType::Sprite;
    uint32_t meshHandle = 0;
    uint32_t meshMaterial = 0;
    uint32_t ribbonTrailLength = 8;
    float beamWidth = 0.05f;
    glm::vec3 lightColor{1.0f, 0.9f, 0.7f};
    float lightIntensity = 1.0f;
    float lightRange = 4.0f;
};

struct VFXSystemAsset {
    std::vector<VFXEmitterDef> emitters;
    float duration = 5.0f;
    bool loop = true;
};

// Each reader returns nothing for a refused document and, when error is given,
// names the key and the cause ("emitter 0 "spawnRate": type must be number, but is string").
std::optional<VFXSystemAsset> ParseVFXSystem(const nlohmann::json& document, std::string* error = nullptr);
std::optional<VFXEmitterDef> ParseVFXEmitter(const nlohmann::json& object, std::string* error = nullptr);
std::optional<VFXModule> ParseVFXModule(const nlohmann::json& object, std::string* error = nullptr);
nlohmann::json VFXSystemToJson(const VFXSystemAsset& system);
nlohmann::json VFXEmitterToJson(const VFXEmitterDef& emitter);
nlohmann::json VFXModuleToJson(const VFXModule& module);

// The array's numbers when it holds exactly 3 (4) elements, else the fallback;
// a non-number element refuses (returns nothing).
std::optional<glm::vec3> Vec3FromJson(const nlohmann::json& value, const glm::vec3& fallback);
std::optional<glm::vec4> Vec4FromJson(const nlohmann::json& value, const glm::vec4& fallback);
nlohmann::json Vec3ToJson(const glm::vec3& v);
nlohmann::json Vec4ToJson(const glm::vec4& v);

VFXSystemAsset MakeDefaultVFXSystem();
const char* VFXModuleTypeName(uint8_t type);
const char* VFXRendererTypeName(uint8_t type);
bool IsVFXSpawnModule(uint8_t type);

}  // namespace zorv::rhi
