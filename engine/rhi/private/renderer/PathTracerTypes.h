#pragma once
// What the path tracer shares with its shaders (the light and emissive-triangle
// records, the push block) and the host-side settings the r.pt commands edit.
// Pure data and CPU helpers, so the layouts and rules are checked without a device.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

inline constexpr uint32_t kPTMaxPointLights = 8;
inline constexpr uint32_t kPTMaxAreaLights = 8;
inline constexpr uint32_t kPTMaxEmissiveTris = 256;
inline constexpr uint32_t kPTPushBytes = 240;
inline constexpr uint64_t kPTLightBufferBytes = 912;
inline constexpr uint64_t kPTEmissiveBufferBytes = 16 + uint64_t(kPTMaxEmissiveTris) * 80;

struct PTLight {
    glm::vec4 posInt{0.0f};                         // position, intensity
    glm::vec4 colRad{1.0f, 1.0f, 1.0f, 0.0f};       // colour, sphere radius (0: a point)
    glm::vec4 spotAxisCos{0.0f, 0.0f, 0.0f, -1.0f}; // axis (zero: omni), cos outer angle
    glm::vec4 spotInner{-2.0f, 0.0f, 0.0f, 0.0f};   // x: cos inner angle, -2 when none
};
static_assert(sizeof(PTLight) == 64);

struct PTAreaLight {
    glm::vec4 a0{0.0f};  // centre, intensity
    glm::vec4 a1{0.0f};  // unit normal (emitting side), half-width
    glm::vec4 a2{0.0f};  // colour, half-height
};
static_assert(sizeof(PTAreaLight) == 48);

struct PTEmissiveTri {
    glm::vec4 v0{0.0f};  // w: radiance red
    glm::vec4 v1{0.0f};  // w: green
    glm::vec4 v2{0.0f};  // w: blue
    glm::vec4 cdf{0.0f};   // x: cumulative area, yz: uv of vertex 2
    glm::vec4 uv01{0.0f};  // uv of vertices 0 and 1
};
static_assert(sizeof(PTEmissiveTri) == 80);

struct PTPushData {
    glm::mat4 invViewProj{1.0f};
    glm::vec4 cameraPos{0.0f};
    glm::vec4 sunDirection{0.0f};
    glm::vec4 sunColor{0.0f};
    glm::vec4 params{0.0f};
    glm::vec4 params2{0.0f};
    glm::vec4 params3{0.0f};
    glm::vec4 params4{0.0f};
    glm::vec4 params5{0.0f};
    glm::vec4 params6{0.0f};
    glm::vec4 params7{0.0f};
    glm::vec4 params8{0.0f};
};
static_assert(sizeof(PTPushData) == kPTPushBytes);

// The integrator's settings and light lists, with their defaults.
struct PathTracerSettings {
    int32_t maxBounces = 8;
    float sunSizeDeg = 0.0f;
    float clearcoatOverride = -1.0f;
    float thinFilmOverride = -1.0f;
    float anisoOverride = -1.0f;
    float sssOverride = -1.0f;
    float hairOverride = -1.0f;
    float clothOverride = -1.0f;
    float eyeOverride = -1.0f;
    float dispersionOverride = -1.0f;
    float sssG = 0.0f;
    int32_t albedoTexMode = 0;
    int32_t emissiveTexMode = 0;
    int32_t normalTexMode = 0;
    int32_t ormMapMode = 0;
    float dofAperture = 0.0f;
    float dofFocus = 5.0f;
    int32_t dofBlades = 0;
    glm::vec3 cameraVelocity{0.0f};
    float fogDensity = 0.0f;
    float fogG = 0.0f;
    glm::vec3 fogColor{1.0f};
    float fogFalloff = 0.0f;
    float fogAlbedo = 0.0f;
    float adaptiveSensitivity = 0.0f;
    int32_t adaptiveMax = 1;
    std::array<PTLight, kPTMaxPointLights> pointLights{};
    int32_t pointLightCount = 0;
    std::array<PTAreaLight, kPTMaxAreaLights> areaLights{};
    int32_t areaLightCount = 0;
    bool areaLightVisible = false;
    bool areaLightMis = false;
    bool meshLightEnabled = false;
    bool meshLightMis = false;
    int32_t meshLightPattern = 0;
    bool thinGlass = false;
    bool envIsEnabled = false;
    bool denoiseEnabled = false;
    int32_t denoiseVarianceMode = 0;
    float denoiseFireflyK = 0.0f;
};

// The frame's emissive triangles, rebuilt by the instance gathering.
struct PTEmissiveList {
    std::array<PTEmissiveTri, kPTMaxEmissiveTris> tris{};
    uint32_t count = 0;
    float totalArea = 0.0f;
    void Clear() {
        count = 0;
        totalArea = 0.0f;
    }
    // Appends one world-space triangle; false once the list is full.
    bool Append(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec2& t0,
                const glm::vec2& t1, const glm::vec2& t2, const glm::vec3& radiance);
};

// The 912-byte light buffer the shader reads.
std::array<uint8_t, kPTLightBufferBytes> BuildPTLightBuffer(const PathTracerSettings& s);
// The emissive buffer's bytes to upload: the header and the live triangles
// (just the header with a zero count while mesh lights are off).
std::vector<uint8_t> BuildPTEmissiveUpload(const PathTracerSettings& s, const PTEmissiveList& list);

// Any element differs (exact; a NaN counts as a difference).
bool PTViewProjChanged(const glm::mat4& previous, const glm::mat4& current);

// The denoiser's push block, one per a-trous pass.
struct PTDenoisePush {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stepSize = 1;
    float blend = 0.0f;
    int32_t varianceMode = 0;
    float fireflyK = 0.0f;
    int32_t lastPass = 0;
};
static_assert(sizeof(PTDenoisePush) == 28);
// Pass 0, 1 or 2 of the three: steps 1, 2, 4; the last fades to the raw mean
// over the first 256 samples.
PTDenoisePush PTDenoisePass(const PathTracerSettings& s, uint32_t pass, uint32_t width, uint32_t height,
                            uint32_t sampleCount);

// Dispatches per frame: 1, or the adaptive maximum (1 when 0) while adaptive sampling is on.
uint32_t PTDispatchCount(const PathTracerSettings& s);

}  // namespace zorv::rhi
