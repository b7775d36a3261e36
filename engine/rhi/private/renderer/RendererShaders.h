/*
 * Names the built-in shaders by id and declares two lookups on that id: one gives the SPIR-V words
 * to make a module from, the other the GLSL file and definitions those words were compiled from.
 * Both results are small structs of raw pointers whose defaults are null words, size zero and
 * empty strings.
 */
#pragma once
// The renderer's SPIR-V modules, compiled from engine/rhi/private/vulkan/shaders
// at build time and held in the program.

#include <cstddef>
#include <cstdint>

namespace zorv::rhi {

// The enumerators carry no explicit values, so they number the shaders from 0 without gaps, and
// inserting or moving one renumbers those after it. Anything laid out by this order has to change
// with it.
enum class BuiltinShader : uint32_t {
    SceneNonBindlessVert,
    SceneNonBindlessFrag,
    SceneVert,
    SceneFullFrag,
    SceneLiteFrag,
    SkyVert,
    SkyFrag,
    ShadowVert,
    ShadowFrag,
    PointCloudVert,
    PointCloudFrag,
    CompositeVert,
    CompositeFrag,
    AtmosphereTransmittance,
    AtmosphereMultiScatter,
    AtmosphereSkyView,
    AtmosphereAerial,
    Skinning,
    UIVert,
    UIFrag,
    UILegacyFrag,
    Cull,
    GpuParticleSim,
    GpuParticleVert,
    GpuParticleFrag,
    BloomFrag,
    TerrainVert,
    TerrainFrag,
    TaaFrag,
    MotionFrag,
    ParticleBillboardVert,
    TrailRibbonFrag,
    ProbePrefilter,
    UpscaleFrag,
    BrdfLut,
    RvtFill,
    TerrainRvtFrag,
    FluidSurfaceClassify,
    FluidSurfaceCount,
    FluidSurfaceScanBlock,
    FluidSurfaceScan,
    FluidSurfaceScanFixup,
    FluidSurfaceEmit,
    FluidSurfaceCompact,
    FluidSurfaceVert,
    FluidSurfaceFrag,
    GpuParticleSoftFrag,
    RtAoRgen,
    RtShadowRgen,
    RtVisibilityMiss,
    RtVisibilityHit,
    MeshletTask,
    MeshletMesh,
    MeshletVisFrag,
    MeshletResolveFrag,
    RtReflectionRgen,
    RtRefractionRgen,
    RtShadeSkyMiss,
    RtShadeShadowMiss,
    RtShadeHit,
    RtGiRgen,
    RtGiMiss,
    RtGiHit,
    RtGiAtrous,
    PtRgen,
    PtMiss,
    PtHit,
    PtEnvCdf,
    PtDenoise,
    DdgiProbeRgen,
    DdgiUpdate,
    DdgiApply,
    DdgiRelocate,
    VsmRequest,
    RadiantGlobalSdf,
    RadiantProbeGather,
    RadiantProbeUpsample,
    MeshDemoMesh,
    MeshDemoFrag,
    RadiantSurfaceCacheBake,
    StreakTiles,
    BloomTiles,
    BloomDownTiles,
    DebugLineGatherFrag,
    DebugLineResolveFrag,
    DebugLineMaskFrag,
    // Stays last: its value is the number of shaders above it, so a new shader goes before it.
    Count,
};

struct ShaderWords {
    const uint32_t* words = nullptr;
    // In bytes, the unit Vulkan's codeSize takes, not in words: a module of 100 words has 400
    // here.
    size_t sizeBytes = 0;
    const char* name = "";
};

ShaderWords GetBuiltinShader(BuiltinShader shader);

// What the build compiled a built-in shader from: its GLSL file in the shader
// folder and its preprocessor definitions (space-separated, "" for none).
struct BuiltinShaderSource {
    const char* name = "";
    const char* file = "";
    const char* defines = "";
};

BuiltinShaderSource GetBuiltinShaderSource(BuiltinShader shader);

}  // namespace zorv::rhi
