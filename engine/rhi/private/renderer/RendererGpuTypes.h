/*
 * Defines the plain records that are copied byte for byte into uniform buffers, storage buffers
 * and push constants. InstanceData is the central one: it serves as the mesh push block under a
 * second name and is embedded in Candidate for culling. Explicit padding keeps the C++ offsets
 * equal to what the shaders read, and the static asserts stop the build when a size or a checked
 * offset moves. A change to a member needs the same change in the shader's declaration.
 */
#pragma once
// Records the renderer shares with its shaders. Member names are the shaders'
// own; the byte layouts are the contract and are checked below.

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {

// std140, set 1 binding 0 of the scene shaders.
struct SceneUBO {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPos{0.0f};
    // std140 starts a vec3 on a 16-byte boundary, but glm::vec3 takes only 12 bytes. cameraPos
    // lies at 64, this pad at 76, and so sunDirection lands on 80.
    float _pad0 = 0.0f;
    glm::vec3 sunDirection{0.0f};
    float _pad1 = 0.0f;
    glm::vec3 sunColor{0.0f};
    // Fills the fourth slot behind sunColor, so no pad is needed here: 96 + 12 = 108, and
    // ambientColor follows at 112.
    float sunIntensity = 0.0f;
    glm::vec4 ambientColor{0.0f};
    int32_t pointLightCount = 0;
    int32_t spotLightCount = 0;
    int32_t shadowCascadeCount = 0;
    // Brings the three counts up to 16 bytes, from 128 to 144, where the matrices must start.
    float _pad2 = 0.0f;
    glm::mat4 shadowMatrices[4]{};
    glm::vec4 cascadeSplits{0.0f};
    // Array elements are 16 bytes apart in std140, so vec4 matches the shader's stride where a
    // tighter type would not: 416 + 9 * 16 = 560.
    glm::vec4 shCoefficients[9]{};
    glm::vec4 iblSpecular{0.0f};
    glm::vec4 reflectionProbeMode{0.0f};
    glm::vec4 reflectionProbePositions[4]{};
    glm::vec4 vsmConfig{0.0f};
    glm::vec4 vsmLevelExtents{0.0f};
    glm::mat4 vsmLevelMatrices[4]{};
    glm::vec4 radiantIndirect{0.0f};
    glm::vec4 rtReflections{0.0f};
    glm::vec4 rtShadows{0.0f};
    glm::vec4 rtGI{0.0f};
    // Sixteen matrices of 64 bytes take 1024, from 1008 to 2032. The array length is part of the
    // layout; changing it moves all that follows.
    glm::mat4 spotShadowMatrices[16]{};
    int32_t spotShadowCount = 0;
    // Three separate ints rather than an array, as std140 would spread int[3] over 48 bytes. With
    // the count they fill 2032 to 2048.
    int32_t _padShadow0 = 0;
    int32_t _padShadow1 = 0;
    int32_t _padShadow2 = 0;
    int32_t areaLightCount = 0;
    int32_t _padArea0 = 0;
    int32_t _padArea1 = 0;
    int32_t _padArea2 = 0;
    glm::vec4 clusterParams{0.0f};
    glm::vec4 clusterDepth{0.0f};
    glm::vec4 clusterStochastic{0.0f};
    glm::vec4 meshAmbient{0.0f};
};
// The last vec4 starts at 2112 and ends at 2128. The size alone would miss two swapped members of
// equal size, hence the offset checks below.
static_assert(sizeof(SceneUBO) == 2128);
static_assert(offsetof(SceneUBO, pointLightCount) == 128 && offsetof(SceneUBO, shadowMatrices) == 144 &&
              offsetof(SceneUBO, cascadeSplits) == 400 && offsetof(SceneUBO, shCoefficients) == 416 &&
              offsetof(SceneUBO, iblSpecular) == 560 && offsetof(SceneUBO, reflectionProbeMode) == 576 &&
              offsetof(SceneUBO, reflectionProbePositions) == 592 && offsetof(SceneUBO, vsmConfig) == 656 &&
              offsetof(SceneUBO, vsmLevelMatrices) == 688 && offsetof(SceneUBO, radiantIndirect) == 944 &&
              offsetof(SceneUBO, rtGI) == 992 && offsetof(SceneUBO, spotShadowMatrices) == 1008 &&
              offsetof(SceneUBO, spotShadowCount) == 2032 && offsetof(SceneUBO, areaLightCount) == 2048 &&
              offsetof(SceneUBO, clusterParams) == 2064 && offsetof(SceneUBO, clusterDepth) == 2080 &&
              offsetof(SceneUBO, clusterStochastic) == 2096 && offsetof(SceneUBO, meshAmbient) == 2112);

// Built from whole vec4s, so its array stride is 48 bytes under std140 and std430 alike.
// shadowParams.x starts at -1, so zero-filled memory is not the same as a default record.
struct PointLightData {
    glm::vec4 positionAndRadius{0.0f};
    glm::vec4 colorAndIntensity{0.0f};
    glm::vec4 shadowParams{-1.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(PointLightData) == 48);

// Four vec4s, 64 bytes. The second component of outerConeAndPad starts at -1, which a zero fill
// would lose.
struct SpotLightData {
    glm::vec4 positionAndRange{0.0f};
    glm::vec4 directionAndInnerCone{0.0f};
    glm::vec4 colorAndIntensity{0.0f};
    glm::vec4 outerConeAndPad{0.0f, -1.0f, 0.0f, 0.0f};
};
static_assert(sizeof(SpotLightData) == 64);

// Six vec4s, 96 bytes, with no padding between elements of an array.
struct AreaLightData {
    glm::vec4 positionAndShape{0.0f};
    glm::vec4 rightAndWidth{0.0f};
    glm::vec4 upAndHeight{0.0f};
    glm::vec4 forwardAndRadius{0.0f};
    glm::vec4 colorAndIntensity{0.0f};
    glm::vec4 rangeFalloffTwoSided{0.0f};
};
static_assert(sizeof(AreaLightData) == 96);

// One instance of a scene mesh; also the layout of the mesh push block.
struct InstanceData {
    // The matrix and the colour take 80 bytes, the four scalars reach 96 and the two vec4s end at
    // 128. Nothing can be added without outgrowing the push block.
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    uint32_t textureSlot = 0;
    float metallic = 0.0f;
    float roughness = 0.5f;
    // Starts at the largest uint32_t, unlike textureSlot, which starts at 0.
    uint32_t lightmapSlot = 0xFFFFFFFFu;
    glm::vec4 emissive{0.0f};  // w: the material's uv rotation (radians)
    glm::vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};  // the material's uv scale (xy) and offset (zw)
};
// 128 bytes: the push block every device takes.
static_assert(sizeof(InstanceData) == 128 && offsetof(InstanceData, textureSlot) == 80 &&
              offsetof(InstanceData, emissive) == 96 && offsetof(InstanceData, uvTransform) == 112);

using PushConstants = InstanceData;

// Input of the GPU culling pass: the instance and the slot's local box.
struct Candidate {
    // Held by value, so a change to InstanceData also moves the box: 128 + 16 + 16 = 160.
    InstanceData instance;
    glm::vec4 aabbMin{0.0f};
    glm::vec4 aabbMax{0.0f};
};
static_assert(sizeof(Candidate) == 160);

// Vulkan's indexed indirect command.
struct DrawIndexedIndirectCommand {
    // Field order and types are fixed by Vulkan, which reads these from the indirect buffer;
    // packed commands lie 20 bytes apart, the fourth at 60. vertexOffset is signed because it is
    // added to each index, and an instanceCount of 0 draws nothing.
    uint32_t indexCount = 0;
    uint32_t instanceCount = 0;
    uint32_t firstIndex = 0;
    int32_t vertexOffset = 0;
    uint32_t firstInstance = 0;
};
static_assert(sizeof(DrawIndexedIndirectCommand) == 20);

// 64 + 16 + 16 = 96 bytes, within the 128 of the push block.
struct SkyPushConstants {
    glm::mat4 inverseVP{1.0f};
    glm::vec4 sunDirIntensity{0.0f};
    glm::vec4 cameraPosAndPad{0.0f};
};
static_assert(sizeof(SkyPushConstants) == 96);

struct SkyViewPushData {
    glm::vec4 sunDirIntensity{0.0f};
};
static_assert(sizeof(SkyViewPushData) == 16);

// One matrix and three vec4s make 112 bytes, leaving room for a single further vec4 in a 128-byte
// push range.
struct AerialPushData {
    glm::mat4 invViewProj{1.0f};
    glm::vec4 cameraWorldPos{0.0f};
    glm::vec4 sunDirIntensity{0.0f};
    glm::vec4 params{0.0f};
};
static_assert(sizeof(AerialPushData) == 112);

// The composite pass's parameters (std140, all scalars 4 bytes).
struct CompositePC {
    // The scalars are packed by position, so inserting or reordering one shifts the values the
    // shader reads. Switches are floats too, which keeps them all one type.
    float ssaoRadius = 0.5f;
    float ssaoBias = 0.025f;
    float ssaoIntensity = 0.8f;
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    float ssaoEnabled = 0.0f;
    float ssrEnabled = 0.0f;
    float ssrMaxDistance = 0.0f;
    float fogEnabled = 0.0f;
    float fogDensity = 0.0f;
    float fogHeightFalloff = 0.0f;
    float fogGodRayIntensity = 0.0f;
    float dofEnabled = 0.0f;
    float dofFocusDistance = 0.0f;
    float dofFocusRange = 0.0f;
    float dofBokehRadius = 4.0f;
    float motionBlurEnabled = 0.0f;
    float motionBlurIntensity = 1.0f;
    float chromaticAberrationEnabled = 0.0f;
    float chromaticAberrationIntensity = 0.005f;
    float contactShadowsEnabled = 0.0f;
    float contactShadowLength = 0.1f;
    float colorSaturation = 1.0f;
    float colorContrast = 1.0f;
    float bloomEnabled = 0.0f;
    float bloomIntensity = 0.0f;
    float bloomThreshold = 0.0f;
    float bloomRadius = 0.0f;
    float tonemapMode = 0.0f;
    float vignetteIntensity = 0.0f;
    float ditherStrength = 0.0f;
    float exposureStops = 0.0f;
    float fxaaEnabled = 0.0f;
    float lensFlareIntensity = 0.0f;
    // A vec2 needs 8-byte alignment in std140. The 34 floats before it end at 136, which is 17 *
    // 8, so no pad is required.
    glm::vec2 sunScreenPos{0.5f};
    float sunOnScreen = 0.0f;
    float radiantSDFVizMesh = 0.0f;
    float aerialEnabled = 0.0f;
    float aerialMaxDistance = 0.0f;
    float vsmDebugEnabled = 0.0f;
    float renderScale = 1.0f;
    float rtAOVizEnabled = 0.0f;
    float preRotation = 0.0f;
    // Must start on a multiple of 16; the eight floats after sunScreenPos run from 144 to 176 and
    // meet it exactly. A further float would need three more as padding.
    glm::vec4 radiantCameraPos{0.0f};
    glm::mat4 radiantInvViewProj{1.0f};
};
// 192 + 64 = 256 bytes, twice the push constant size Vulkan guarantees.
static_assert(sizeof(CompositePC) == 256 && offsetof(CompositePC, sunScreenPos) == 136 &&
              offsetof(CompositePC, preRotation) == 172 && offsetof(CompositePC, radiantCameraPos) == 176 &&
              offsetof(CompositePC, radiantInvViewProj) == 192);

}  // namespace zorv::rhi
