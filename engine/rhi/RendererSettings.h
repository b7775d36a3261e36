#pragma once
// Every tuning value of the renderer in one structure. The passes read it each
// time they record; console commands bound to its fields change it
// (RendererSettingsCommands.h). Plain values, main thread only.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct RendererSettings {
    bool ssaoEnabled = true;
    bool ssrEnabled = true;
    bool fogEnabled = true;
    bool dofEnabled = false;
    bool motionBlurEnabled = false;
    bool chromaticAberrationEnabled = false;
    bool contactShadowsEnabled = false;
    glm::vec3 sunDirection{0.3f, 1.0f, 0.5f};
    glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
    float sunIntensity = 3.0f;
    glm::vec3 ambientColor{0.4f, 0.45f, 0.6f};
    float ambientIntensity = 0.15f;
    bool sunPinned = false;
    bool sunCastsShadows = true;
    float sunSpinRate = 0.0f;  // degrees per second
    uint32_t shadowMapResolution = 2048;
    uint32_t cascadeCount = 4;
    uint32_t spotShadowTileSize = 1024;
    uint32_t pointShadowFaceSize = 512;
    uint32_t rvtAtlasSize = 4096;
    double frameCap = 0.0;
    bool sceneLiteRequested = false;
    bool compositeEasu = true;
    bool skyEnabled = true;
    float renderScale = 1.0f;
    bool wireframe = false;
    uint32_t viewMode = 0;  // 0 lit, 1 unlit base colour, 2 world normals
    bool spotLightTestEnabled = false;
    float exposure = 0.0f;
    float tonemapMode = 0.0f;
    float gradeSaturation = 1.0f;
    float gradeContrast = 1.0f;
    float vignette = 0.4f;
    float dither = 1.0f / 255.0f;
    float fogDensity = 0.008f;
    float fogHeightFalloff = 0.15f;
    float fogGodRays = 0.0f;
    float dofFocus = 10.0f;
    float dofRange = 5.0f;
    float ssrDistance = 50.0f;
    bool fxaaEnabled = true;
    float lensFlare = 0.45f;
    float iblSpecularScale = 1.0f;
    float iblDiffuseScale = 1.0f;
    glm::vec3 ambientMeshColor{0.0f};
    float ambientMeshIntensity = 0.0f;
    float materialMetallic = -1.0f;
    float materialRoughness = -1.0f;
    bool materialEmissiveOverrideEnabled = false;
    glm::vec3 materialEmissiveOverride{0.0f};
    float materialTransmission = -1.0f;  // >= 0 replaces every entity's transmission
    float materialIor = -1.0f;           // > 0 replaces every entity's index of refraction
    float taaSharpAmount = 0.3f;
    bool debugGroundEnabled = false;
    bool groundPlaneEnabled = true;
    bool debugFrustumEnabled = false;
    float cloudCoverage = 0.0f;
    bool bloomEnabled = true;
    float bloomIntensity = 0.6f;
    float bloomThreshold = 1.0f;
    float bloomRadius = 4.0f;
    bool taaEnabled = true;
    bool upscaleEnabled = true;
    bool aerialEnabled = true;
    float aerialMaxDistance = 32000.0f;
    float aerialDensity = 1.0f;
    bool vsmDebugEnabled = false;
    uint32_t radiantSDFVizMesh = 0;
    // Off until the raster baselines move to the traced masks; r.rt.ao / r.rt.shadows switch them on.
    bool rtaoEnabled = false;
    bool rtaoViz = false;
    bool cullEnabled = false;
    bool cullStatsEnabled = false;
    bool mdiEnabled = true;
    int32_t sceneSkipSlot = -1;
    bool sceneDrawsEnabled = true;
    bool lightmapEnabled = false;
    uint32_t visibleLayerMask = 0xFFFFFFFFu;
    // Per frame slot the instance buffer grows to at most this many instances (112 bytes each).
    uint32_t maxInstancesPerFrame = 1u << 20;
    float rtaoRadius = 0.5f;          // metres
    bool rtShadowsEnabled = false;
    float rtShadowsMaxDist = 1000.0f;  // metres
    // Off until the raster baselines move to the traced reflections; r.rt.reflections switches them on.
    bool rtReflectionsEnabled = false;
    float rtReflectionsMaxDist = 100.0f;  // metres, reflection and refraction rays
    bool rtRefractionEnabled = false;     // replaces the reflection trace
    float rtRefractionIor = 1.5f;
    // Off until the raster baselines move to the traced indirect light; r.rt.gi switches it on.
    bool rtgiEnabled = false;
    float rtgiMaxDist = 100.0f;  // metres
    bool rtgiDenoiseEnabled = true;
    bool vrsEnabled = false;    // only switched on where the device has attachment shading rates
    uint32_t vrsRateByte = 10;  // fragment-shading-rate encoding: 0 = 1x1, 5 = 2x2, 10 = 4x4
    // The probe volume replaces the per-pixel GI trace; its rays reach rtgiMaxDist.
    bool ddgiEnabled = false;
    bool ddgiRelocate = true;
    bool ddgiGlossy = false;
    float ddgiBlend = 0.3f;  // weight of the new estimate
    glm::vec3 ddgiOrigin{-9.0f, 0.5f, -9.0f};  // the corner probe
    glm::vec3 ddgiSpacing{2.5714285f, 1.3333333f, 2.5714285f};  // spans -9..9 x 0.5..4.5 x -9..9
    // Radiant distance-field GI: its passes run only while the lighting reads them (r.radiant.indirect).
    bool radiantGlobalSDFEnabled = true;
    bool radiantProbesEnabled = true;
    bool radiantProbeTemporal = true;
    float radiantProbeAlpha = 0.1f;  // weight of the new estimate
    bool radiantIndirectEnabled = false;
    float radiantIndirectIntensity = 1.0f;
    bool radiantSurfaceCacheEnabled = true;  // probe hits lit from their surface, else the sky at the normal
    bool radiantUpsampleEnabled = true;
    float radiantUpsampleSigma = 1.0f;  // metres
    // A surface-cache bake is due (start-up, r.surfacecache.refresh, history reset); the bake clears it.
    bool surfaceCacheBakeRequested = true;
};

}  // namespace zorv::rhi
