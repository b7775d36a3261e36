// The frame's scene uniform block and light buffers.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RadiantGIPass.h"
#include "rhi/private/renderer/AmbientHarmonics.h"
#include "rhi/private/renderer/ClusteredLightGrid.h"
#include "rhi/private/renderer/DDGIPass.h"
#include "rhi/private/renderer/RTGIPass.h"
#include "rhi/private/renderer/RTReflectionPass.h"
#include "rhi/private/renderer/RTVisibilityPass.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/renderer/LocalShadowPass.h"
#include "rhi/private/renderer/ReflectionProbePass.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/renderer/VirtualShadowMapPass.h"

namespace zorv::rhi {

namespace {

// Reads the monotonic clock, so a later reading is never below an earlier one and the unsigned
// subtraction in the sun spin can't wrap. The epoch is arbitrary: only differences between two
// readings mean anything.
uint64_t SteadyNanoseconds() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

// Bins the first pointCount point lights into the view's clusters and uploads three buffers for
// the current frame index: ranges, light indices and the active mask. pointCount must not exceed
// pointLights.size(), and the view and projection members must already hold this frame's camera.
// Lights are passed in pointLights order, the same order the point light buffer is filled in, so
// an index means the same light in both.
void RendererCore::BuildLightClusters(uint32_t pointCount) {
    const uint32_t f = frameIndex;
    if (!clusterRangeBuffers[f] || !lightIndexBuffers[f] || !clusterActiveBuffers[f]) return;
    // With no lights, an upload is needed only once per frame index. The flag is kept per index
    // because each has its own buffers: after the last light goes, each index still has to
    // overwrite its old grid before it can skip.
    if (pointCount == 0 && clusterGridEmpty[f]) return;
    ClusterGridDesc desc;
    desc.view = viewMatrix;
    desc.projection = projectionMatrix;
    std::vector<ClusterLight> lights(pointCount);
    for (uint32_t i = 0; i < pointCount; ++i) lights[i] = {pointLights[i].position, pointLights[i].radius};
    ClusterGrid grid = BuildClusterGrid(desc, lights);
    // The index buffer holds kClusterLightIndices entries: a list past them would read outside it.
    ClampClusterGrid(grid, kClusterLightIndices);
    std::vector<glm::uvec2> ranges(grid.counts.size());
    // Each cluster's entry pairs the start of its list with its length: offset 12 and count 3
    // cover index entries 12, 13 and 14.
    for (size_t n = 0; n < ranges.size(); ++n) ranges[n] = {grid.offsets[n], grid.counts[n]};
    // Derived from the counts after clamping, so that the mask agrees with the uploaded ranges.
    const std::vector<uint32_t> active = ClusterActiveMask(grid.counts);
    clusterRangeBuffers[f]->UpdateData(ranges.data(), ranges.size() * sizeof(glm::uvec2), 0);
    if (!grid.indices.empty()) {
        lightIndexBuffers[f]->UpdateData(grid.indices.data(), grid.indices.size() * sizeof(uint32_t), 0);
    }
    clusterActiveBuffers[f]->UpdateData(active.data(), active.size() * sizeof(uint32_t), 0);
    // Without an index every range and mask word is zero: the grid as the buffers were made.
    clusterGridEmpty[f] = grid.indices.empty();
}

// Gathers the frame's camera, sun, lights and pass states into one uniform block, then uploads it
// along with the light buffers. It reads the shadow pass's cascades and the light lists as they
// stand, so those must be settled before the call. It also changes state: the stored camera,
// settings.sunDirection while spinning, and scenePaths.
void RendererCore::BuildSceneConstants(const glm::mat4& viewProj, const glm::vec3& position) {
    cameraViewProj = viewProj;
    cameraPosition = position;

    // Sun spin about the vertical axis; the first frame of a spin only starts the clock.
    if (settings.sunSpinRate != 0.0f) {
        const uint64_t now = SteadyNanoseconds();
        if (sunSpinRunning) {
            const glm::vec3 n = glm::normalize(settings.sunDirection);
            // Rounding in normalize can push y slightly past 1, where asin returns NaN; the clamp
            // prevents that.
            const float elevation = std::asin(std::clamp(n.y, -1.0f, 1.0f));
            const float seconds = static_cast<float>(static_cast<double>(now - sunSpinLastNs) * 1e-9);
            // The rate is in degrees per second. From direction (1, 0, 0) at rate 90, one second
            // adds about 1.571 radians and gives (0, 0, 1). Elevation is kept, and the result is
            // written back to settings, so the next frame turns on from there.
            const float azimuth = std::atan2(n.z, n.x) + seconds * settings.sunSpinRate * 3.14159265f / 180.0f;
            settings.sunDirection = glm::vec3(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                                     std::cos(elevation) * std::sin(azimuth));
        }
        sunSpinLastNs = now;
        sunSpinRunning = true;
    } else {
        // Forgets the running clock, so time spent stopped isn't added as one jump when the spin
        // resumes.
        sunSpinRunning = false;
    }

    // Value-initialised because some entries are filled conditionally, such as matrices of unused
    // spot slots.
    SceneUBO ubo{};
    ubo.viewProjection = viewProj;
    ubo.cameraPos = position;
    const glm::vec3 sun = glm::normalize(settings.sunDirection);
    ubo.sunDirection = sun;
    ubo.sunColor = settings.sunColor;
    ubo.sunIntensity = settings.sunIntensity;
    ubo.ambientColor = glm::vec4(settings.ambientColor, settings.ambientIntensity);

    const uint32_t f = frameIndex;
    // Point lights, with the cube-atlas slot of the first shadow casters (the point pass's rule).
    std::vector<int32_t> pointSlots(pointLights.size(), -1);
    // Slots are assigned over the whole list, before the count is capped, so slot i still belongs
    // to light i. Without an atlas every light keeps -1, meaning no shadow.
    if (localShadows->HasPointAtlas()) pointSlots = AssignShadowSlots(pointLights, kPointShadowSlots);
    const uint32_t pointCount = std::min<uint32_t>(static_cast<uint32_t>(pointLights.size()), kMaxPointLights);
    if (pointCount > 0 && pointLightBuffers[f]) {
        std::vector<PointLightData> gpu(pointCount);
        for (uint32_t i = 0; i < pointCount; ++i) {
            const PointLightComponent& l = pointLights[i];
            gpu[i].positionAndRadius = glm::vec4(l.position, l.radius);
            gpu[i].colorAndIntensity = glm::vec4(l.color, l.intensity);
            gpu[i].shadowParams = glm::vec4(static_cast<float>(pointSlots[i]), 0.0f, 0.0f, 0.0f);
        }
        pointLightBuffers[f]->UpdateData(gpu.data(), gpu.size() * sizeof(PointLightData), 0);
    }
    ubo.pointLightCount = static_cast<int32_t>(pointCount);

    std::vector<int32_t> spotSlots(spotLights.size(), -1);
    if (localShadows->HasSpotAtlas()) spotSlots = AssignShadowSlots(spotLights, kSpotShadowSlots);
    int32_t spotShadowCount = 0;
    for (size_t i = 0; i < spotLights.size(); ++i) {
        if (spotSlots[i] < 0) continue;
        // Matrices are stored by slot, not by light: slots {-1, 0, 1} put light 1 in matrix 0 and
        // light 2 in matrix 1, for a count of 2.
        ubo.spotShadowMatrices[spotSlots[i]] = ComputeSpotShadowMatrix(spotLights[i]);
        ++spotShadowCount;
    }
    const uint32_t spotCount = std::min<uint32_t>(static_cast<uint32_t>(spotLights.size()), kMaxSpotLights);
    if (spotCount > 0 && spotLightBuffers[f]) {
        std::vector<SpotLightData> gpu(spotCount);
        for (uint32_t i = 0; i < spotCount; ++i) {
            const SpotLightComponent& l = spotLights[i];
            glm::vec3 dir = l.direction;
            const float len = glm::length(dir);
            // A near-zero direction is left as it is, since dividing by its length could yield NaN
            // or infinity.
            if (len > 1e-5f) dir /= len;
            gpu[i].positionAndRange = glm::vec4(l.position, l.range);
            // Cone angles are in degrees and are sent as cosines, so a wider cone has a smaller
            // value: 60 degrees becomes 0.5.
            gpu[i].directionAndInnerCone = glm::vec4(dir, std::cos(glm::radians(l.innerConeAngle)));
            gpu[i].colorAndIntensity = glm::vec4(l.color, l.intensity);
            gpu[i].outerConeAndPad =
                glm::vec4(std::cos(glm::radians(l.outerConeAngle)), static_cast<float>(spotSlots[i]), 0.0f, 0.0f);
        }
        spotLightBuffers[f]->UpdateData(gpu.data(), gpu.size() * sizeof(SpotLightData), 0);
    }
    ubo.spotLightCount = static_cast<int32_t>(spotCount);
    ubo.spotShadowCount = spotShadowCount;

    const uint32_t areaCount = std::min<uint32_t>(static_cast<uint32_t>(areaLights.size()), kMaxAreaLights);
    if (areaCount > 0 && areaLightBuffers[f]) {
        // Copied byte for byte with no conversion, so the elements of areaLights must match the
        // AreaLightData layout.
        areaLightBuffers[f]->UpdateData(areaLights.data(), areaCount * sizeof(AreaLightData), 0);
    }
    ubo.areaLightCount = static_cast<int32_t>(areaCount);

    // Cascaded sun shadows: zero cascades when the pass did not run this frame.
    ubo.shadowCascadeCount = static_cast<int32_t>(shadows->activeCount);
    if (shadows->activeCount > 0) {
        for (uint32_t i = 0; i < kShadowCascadeSlots; ++i) ubo.shadowMatrices[i] = shadows->matrices[i];
        ubo.cascadeSplits = shadows->selection;
    }
    vsm->FillSceneConstants(*this, ubo);

    // Uses the sun after this frame's spin, so sky and ambient light follow the direction sent
    // above.
    const SkyEnvironment env = SkyEnvironmentForSun(sun.y);
    const AmbientCoefficients sh = AmbientFromSkyAndGround(env.skyColor, env.groundColor);
    for (size_t i = 0; i < sh.size(); ++i) ubo.shCoefficients[i] = sh[i] * settings.iblDiffuseScale;
    // The w weight favours day: at scale 1, day 1 and night 0 give 0.5, while day 0 and night 1
    // give 0.05.
    ubo.iblSpecular = glm::vec4(env.skyColor * 0.6f, (0.5f * env.day + 0.05f * env.night) * settings.iblSpecularScale);

    ubo.reflectionProbeMode = probes->ShaderMode();
    for (uint32_t i = 0; i < 4; ++i) ubo.reflectionProbePositions[i] = probes->ShaderProbe(i);
    ubo.radiantIndirect =
        glm::vec4(radiant->Active(*this) ? 1.0f : 0.0f, settings.radiantIndirectIntensity, 0.0f, 0.0f);
    const bool traced = rtReflections->Active(*this) || ddgi->WritesGlossy(*this);
    // Refraction writes the same image: it then is no reflection to shade with.
    const bool refracting = rtReflections->ChosenTrace(*this) == 2;
    // x and z are never both 1: a chosen trace of 2 yields (0, 1, 1, 0), even when traced is true.
    ubo.rtReflections = glm::vec4(traced && !refracting ? 1.0f : 0.0f, 1.0f, refracting ? 1.0f : 0.0f, 0.0f);
    ubo.rtGI = glm::vec4(rtgi->Active(*this) || ddgi->Active(*this) ? 1.0f : 0.0f, 1.0f, 0.0f, 0.0f);
    ubo.rtShadows = glm::vec4(rtVisibility->ShadowsActive(*this) ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    // Clustered point lights over the unjittered camera: each fragment visits its cluster's lights.
    BuildLightClusters(pointCount);
    ubo.clusterParams = glm::vec4(16.0f, 9.0f, 24.0f, 1.0f);
    // View modes above 2 are sent as 0.
    ubo.clusterDepth = glm::vec4(0.1f, 500.0f, static_cast<float>(settings.viewMode <= 2 ? settings.viewMode : 0), 0.0f);
    ubo.clusterStochastic = glm::vec4(8.0f, 0.0f, 0.0f, 0.0f);
    ubo.meshAmbient = glm::vec4(settings.ambientMeshColor, settings.ambientMeshIntensity);

    // Must stay after the last write to ubo, because the block is copied whole here.
    if (sceneUniformBuffers[f]) sceneUniformBuffers[f]->UpdateData(&ubo, sizeof(ubo), 0);
    // Built from the finished block rather than from settings, so the path bits match the uploaded
    // values. The flags are floats, hence the 0.5 threshold. Three point lights with radiant
    // indirect on, and nothing else, set just those two bits.
    scenePaths = (ubo.vsmConfig.x > 0.5f ? kScenePathVirtualShadow : 0u) |
                 (ubo.reflectionProbeMode.x > 0.5f ? kScenePathReflectionProbes : 0u) |
                 (ubo.radiantIndirect.x > 0.5f ? kScenePathRadiantIndirect : 0u) |
                 (ubo.pointLightCount > 0 ? kScenePathPointLights : 0u) | (ubo.spotLightCount > 0 ? kScenePathSpotLights : 0u);
}

}  // namespace zorv::rhi
