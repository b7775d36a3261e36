/*
 * Embeds the compiled words of the built-in shaders in the binary and hands them out by
 * enumerator. Each shader has a constant array filled from a generated include, and a switch pairs
 * that array with its size in bytes and a name. The name is also the key into a second generated
 * table, which tells how the shader was built from source; hot reload uses that to compile it
 * again. Everything here is constant data with static storage, so the lookups need no setup, have
 * no order of calls, and return pointers that stay valid while the program runs.
 */
#include "rhi/private/renderer/RendererShaders.h"

#include <cstring>

namespace zorv::rhi {
namespace {

// Each include has to expand to a complete initializer for the array, since nothing but the
// closing semicolon follows it, and that semicolon needs its own line because an #include
// directive takes up the whole of its line. The bound is left open, so the array is as long as the
// generated data and sizeof later gives the exact byte count. The uint32_t elements also give the
// four-byte alignment Vulkan requires of shader code.
constexpr uint32_t kSceneNonBindlessVert[] =
#include "zorv_shaders/scene_nonbindless.vert.inc"
    ;
constexpr uint32_t kSceneNonBindlessFrag[] =
#include "zorv_shaders/scene_nonbindless.frag.inc"
    ;
// The scene vertex shader for bindless rendering. Hot reload groups it with either the full or the
// lite fragment shader, never both at once, while the non-bindless pair above is used when the
// renderer's sceneBindless is off.
constexpr uint32_t kSceneVert[] =
#include "zorv_shaders/scene.vert.inc"
    ;
constexpr uint32_t kSceneFullFrag[] =
#include "zorv_shaders/scene_full.frag.inc"
    ;
constexpr uint32_t kSceneLiteFrag[] =
#include "zorv_shaders/scene_lite.frag.inc"
    ;
// The debug line fragment shaders are rebuilt together with the non-bindless scene pipeline. With
// bindless on they are not in the reload list, so a change to their sources alone does not touch
// the scene pipeline.
constexpr uint32_t kDebugLineGatherFrag[] =
#include "zorv_shaders/debug_line_gather.frag.inc"
    ;
constexpr uint32_t kDebugLineResolveFrag[] =
#include "zorv_shaders/debug_line_resolve.frag.inc"
    ;
constexpr uint32_t kDebugLineMaskFrag[] =
#include "zorv_shaders/debug_line_mask.frag.inc"
    ;
// The suffix before .inc is the shader stage, and it has to agree with the use made of the words:
// Vulkan is told the stage apart from the code, and the entry point must exist for that stage.
constexpr uint32_t kSkyVert[] =
#include "zorv_shaders/sky.vert.inc"
    ;
constexpr uint32_t kSkyFrag[] =
#include "zorv_shaders/sky.frag.inc"
    ;
constexpr uint32_t kShadowVert[] =
#include "zorv_shaders/shadow.vert.inc"
    ;
constexpr uint32_t kShadowFrag[] =
#include "zorv_shaders/shadow.frag.inc"
    ;
constexpr uint32_t kPointCloudVert[] =
#include "zorv_shaders/pointcloud.vert.inc"
    ;
constexpr uint32_t kPointCloudFrag[] =
#include "zorv_shaders/pointcloud.frag.inc"
    ;
constexpr uint32_t kCompositeVert[] =
#include "zorv_shaders/composite.vert.inc"
    ;
constexpr uint32_t kCompositeFrag[] =
#include "zorv_shaders/composite.frag.inc"
    ;
// The four atmosphere compute shaders form one reload group. A change to the source of one of them
// rebuilds the pipelines of the group through a single RebuildPipelines call.
constexpr uint32_t kAtmosphereTransmittance[] =
#include "zorv_shaders/atmosphere_transmittance.comp.inc"
    ;
constexpr uint32_t kAtmosphereMultiScatter[] =
#include "zorv_shaders/atmosphere_multiscatter.comp.inc"
    ;
constexpr uint32_t kAtmosphereSkyView[] =
#include "zorv_shaders/atmosphere_skyview.comp.inc"
    ;
constexpr uint32_t kAtmosphereAerial[] =
#include "zorv_shaders/atmosphere_aerial.comp.inc"
    ;
constexpr uint32_t kSkinning[] =
#include "zorv_shaders/skinning.comp.inc"
    ;
// The UI shaders are in no hot-reload group, so their pipelines are not rebuilt by
// RebuildPipelinesForShaderSource; the same goes for the particle, bloom, TAA and upscale shaders
// further down.
constexpr uint32_t kUIVert[] =
#include "zorv_shaders/ui.vert.inc"
    ;
constexpr uint32_t kUIFrag[] =
#include "zorv_shaders/ui.frag.inc"
    ;
constexpr uint32_t kUILegacyFrag[] =
#include "zorv_shaders/ui_legacy.frag.inc"
    ;
constexpr uint32_t kCull[] =
#include "zorv_shaders/cull.comp.inc"
    ;
constexpr uint32_t kGpuParticleSim[] =
#include "zorv_shaders/gpu_particles.comp.inc"
    ;
constexpr uint32_t kGpuParticleVert[] =
#include "zorv_shaders/gpu_particles.vert.inc"
    ;
constexpr uint32_t kGpuParticleFrag[] =
#include "zorv_shaders/gpu_particles.frag.inc"
    ;
// A fragment shader without a vertex array of the same name, like this one, gets its vertex stage
// from whichever shader the pipeline's creator pairs with it. Nothing in this table records such
// pairings.
constexpr uint32_t kBloomFrag[] =
#include "zorv_shaders/bloom.frag.inc"
    ;
// One terrain vertex shader and two fragment shaders, this group's second one being
// kTerrainRvtFrag further down, share a reload group. Editing any of the three sources therefore
// goes through the same CreatePipeline call.
constexpr uint32_t kTerrainVert[] =
#include "zorv_shaders/terrain.vert.inc"
    ;
constexpr uint32_t kTerrainFrag[] =
#include "zorv_shaders/terrain.frag.inc"
    ;
constexpr uint32_t kTaaFrag[] =
#include "zorv_shaders/taa.frag.inc"
    ;
constexpr uint32_t kMotionFrag[] =
#include "zorv_shaders/motion.frag.inc"
    ;
constexpr uint32_t kParticleBillboardVert[] =
#include "zorv_shaders/particle_billboard.vert.inc"
    ;
constexpr uint32_t kTrailRibbonFrag[] =
#include "zorv_shaders/trail_ribbon.frag.inc"
    ;
constexpr uint32_t kProbePrefilter[] =
#include "zorv_shaders/probe_prefilter.comp.inc"
    ;
constexpr uint32_t kUpscaleFrag[] =
#include "zorv_shaders/upscale.frag.inc"
    ;
constexpr uint32_t kBrdfLut[] =
#include "zorv_shaders/brdf_lut.comp.inc"
    ;
// Reloaded only once the runtime virtual texture has its GPU side and an atlas; until then the
// group is skipped and these words are left as they are.
constexpr uint32_t kRvtFill[] =
#include "zorv_shaders/rvt_fill.comp.inc"
    ;
constexpr uint32_t kTerrainRvtFrag[] =
#include "zorv_shaders/terrain_rvt.frag.inc"
    ;
// The fluid surface set is seven compute shaders followed by a vertex and fragment pair. The order
// of the arrays does not fix the order of dispatch, which is up to the code that records the
// passes.
constexpr uint32_t kFluidSurfaceClassify[] =
#include "zorv_shaders/fluid_surface_classify.comp.inc"
    ;
constexpr uint32_t kFluidSurfaceCount[] =
#include "zorv_shaders/fluid_surface_count.comp.inc"
    ;
constexpr uint32_t kFluidSurfaceScanBlock[] =
#include "zorv_shaders/fluid_surface_scan_block.comp.inc"
    ;
constexpr uint32_t kFluidSurfaceScan[] =
#include "zorv_shaders/fluid_surface_scan.comp.inc"
    ;
constexpr uint32_t kFluidSurfaceScanFixup[] =
#include "zorv_shaders/fluid_surface_scan_fixup.comp.inc"
    ;
constexpr uint32_t kFluidSurfaceEmit[] =
#include "zorv_shaders/fluid_surface_emit.comp.inc"
    ;
constexpr uint32_t kFluidSurfaceCompact[] =
#include "zorv_shaders/fluid_surface_compact.comp.inc"
    ;
constexpr uint32_t kFluidSurfaceVert[] =
#include "zorv_shaders/fluid_surface.vert.inc"
    ;
constexpr uint32_t kFluidSurfaceFrag[] =
#include "zorv_shaders/fluid_surface.frag.inc"
    ;
constexpr uint32_t kGpuParticleSoftFrag[] =
#include "zorv_shaders/gpu_particles_soft.frag.inc"
    ;
// Ray tracing stages start here: .rgen is ray generation, .rmiss is miss and .rchit is closest
// hit. They need Vulkan's ray tracing extension, but the words are compiled in and returned
// whatever the device supports, so the caller has to check for support before building a pipeline
// from them.
constexpr uint32_t kRtAoRgen[] =
#include "zorv_shaders/rt_ao.rgen.inc"
    ;
constexpr uint32_t kRtShadowRgen[] =
#include "zorv_shaders/rt_shadow.rgen.inc"
    ;
constexpr uint32_t kRtVisibilityMiss[] =
#include "zorv_shaders/rt_visibility.rmiss.inc"
    ;
constexpr uint32_t kRtVisibilityHit[] =
#include "zorv_shaders/rt_visibility.rchit.inc"
    ;
// Task and mesh stages belong to Vulkan's mesh shading extension and replace the vertex stage in a
// pipeline. As with the ray tracing stages, finding the words here says nothing about whether the
// device can run them.
constexpr uint32_t kMeshletTask[] =
#include "zorv_shaders/meshlet.task.inc"
    ;
constexpr uint32_t kMeshletMesh[] =
#include "zorv_shaders/meshlet.mesh.inc"
    ;
constexpr uint32_t kMeshletVisFrag[] =
#include "zorv_shaders/meshlet_vis.frag.inc"
    ;
constexpr uint32_t kMeshletResolveFrag[] =
#include "zorv_shaders/meshlet_resolve.frag.inc"
    ;
constexpr uint32_t kRtReflectionRgen[] =
#include "zorv_shaders/rt_reflection.rgen.inc"
    ;
constexpr uint32_t kRtRefractionRgen[] =
#include "zorv_shaders/rt_refraction.rgen.inc"
    ;
constexpr uint32_t kRtShadeSkyMiss[] =
#include "zorv_shaders/rt_shade_sky.rmiss.inc"
    ;
constexpr uint32_t kRtShadeShadowMiss[] =
#include "zorv_shaders/rt_shade_shadow.rmiss.inc"
    ;
constexpr uint32_t kRtShadeHit[] =
#include "zorv_shaders/rt_shade.rchit.inc"
    ;
constexpr uint32_t kRtGiRgen[] =
#include "zorv_shaders/rt_gi.rgen.inc"
    ;
constexpr uint32_t kRtGiMiss[] =
#include "zorv_shaders/rt_gi.rmiss.inc"
    ;
constexpr uint32_t kRtGiHit[] =
#include "zorv_shaders/rt_gi.rchit.inc"
    ;
// A .comp file among ray tracing shaders goes into a compute pipeline of its own, not into the ray
// tracing pipeline with the .rgen, .rmiss and .rchit stages. The same holds for the compute
// shaders in the pt and ddgi families below.
constexpr uint32_t kRtGiAtrous[] =
#include "zorv_shaders/rt_gi_atrous.comp.inc"
    ;
constexpr uint32_t kPtRgen[] =
#include "zorv_shaders/pt.rgen.inc"
    ;
constexpr uint32_t kPtMiss[] =
#include "zorv_shaders/pt.rmiss.inc"
    ;
constexpr uint32_t kPtHit[] =
#include "zorv_shaders/pt.rchit.inc"
    ;
constexpr uint32_t kPtEnvCdf[] =
#include "zorv_shaders/pt_env_cdf.comp.inc"
    ;
constexpr uint32_t kPtDenoise[] =
#include "zorv_shaders/pt_denoise.comp.inc"
    ;
constexpr uint32_t kDdgiProbeRgen[] =
#include "zorv_shaders/ddgi_probe.rgen.inc"
    ;
constexpr uint32_t kDdgiUpdate[] =
#include "zorv_shaders/ddgi_update.comp.inc"
    ;
constexpr uint32_t kDdgiApply[] =
#include "zorv_shaders/ddgi_apply.comp.inc"
    ;
constexpr uint32_t kDdgiRelocate[] =
#include "zorv_shaders/ddgi_relocate.comp.inc"
    ;
constexpr uint32_t kVsmRequest[] =
#include "zorv_shaders/vsm_request.comp.inc"
    ;
constexpr uint32_t kRadiantGlobalSdf[] =
#include "zorv_shaders/radiant_global_sdf.comp.inc"
    ;
constexpr uint32_t kRadiantProbeGather[] =
#include "zorv_shaders/radiant_probe_gather.comp.inc"
    ;
constexpr uint32_t kRadiantProbeUpsample[] =
#include "zorv_shaders/radiant_probe_upsample.comp.inc"
    ;
constexpr uint32_t kMeshDemoMesh[] =
#include "zorv_shaders/mesh_demo.mesh.inc"
    ;
constexpr uint32_t kMeshDemoFrag[] =
#include "zorv_shaders/mesh_demo.frag.inc"
    ;
constexpr uint32_t kRadiantSurfaceCacheBake[] =
#include "zorv_shaders/radiant_surface_cache_bake.comp.inc"
    ;
constexpr uint32_t kStreakTiles[] =
#include "zorv_shaders/streak_tiles.comp.inc"
    ;
constexpr uint32_t kBloomTiles[] =
#include "zorv_shaders/bloom_tiles.comp.inc"
    ;
// A new shader needs an array here, an enumerator, a case in GetBuiltinShader, and an entry in the
// build's table. That last entry produces the row in kSources; without it the shader still runs
// from its embedded words but has no source to reload from.
constexpr uint32_t kBloomDownTiles[] =
#include "zorv_shaders/bloom_down_tiles.comp.inc"
    ;

// Written by the build from the same table that compiled the words above.
constexpr BuiltinShaderSource kSources[] = {
#include "zorv_shaders/shader_sources.inc"
};

}  // namespace

// Finds the build record of a shader by going from the enumerator to its name and from the name to
// the row of kSources. BuiltinShader::Cull, for example, becomes "cull.comp", and the row with
// exactly that name is returned by value. The shader has to be one that GetBuiltinShader names,
// because the name goes straight into the comparison.
BuiltinShaderSource GetBuiltinShaderSource(BuiltinShader shader) {
    const char* name = GetBuiltinShader(shader).name;
    for (const BuiltinShaderSource& source : kSources) {
        // strcmp compares the text, since equal literals from two places need not share an
        // address. The whole name has to match, so "pt.rgen" and "pt.rmiss" stay apart although
        // they begin alike.
        if (std::strcmp(source.name, name) == 0) return source;
    }
    // No row carries the name, so the caller gets a value-initialized record.
    return {};
}

// Maps an enumerator to its words, their size in bytes and the shader's name. sizeof has to be
// applied to the array itself, because a pointer no longer knows the length: an array of 1000
// words gives 4000, the byte count Vulkan expects as the code size, not the number of words. The
// array and the sizeof in a case must name the same shader, or the size would not fit the words.
// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// missing case.
ShaderWords GetBuiltinShader(BuiltinShader shader) {
    switch (shader) {
        // The name in each case equals the include's file name without .inc. It must match the
        // build table to the letter, as it is the key for finding the source, the library's handle
        // and the stage, and it appears in the reload log.
        case BuiltinShader::SceneNonBindlessVert:
            return {kSceneNonBindlessVert, sizeof(kSceneNonBindlessVert), "scene_nonbindless.vert"};
        case BuiltinShader::SceneNonBindlessFrag:
            return {kSceneNonBindlessFrag, sizeof(kSceneNonBindlessFrag), "scene_nonbindless.frag"};
        case BuiltinShader::SceneVert:
            return {kSceneVert, sizeof(kSceneVert), "scene.vert"};
        case BuiltinShader::SceneFullFrag:
            return {kSceneFullFrag, sizeof(kSceneFullFrag), "scene_full.frag"};
        case BuiltinShader::SceneLiteFrag:
            return {kSceneLiteFrag, sizeof(kSceneLiteFrag), "scene_lite.frag"};
        case BuiltinShader::SkyVert:
            return {kSkyVert, sizeof(kSkyVert), "sky.vert"};
        case BuiltinShader::SkyFrag:
            return {kSkyFrag, sizeof(kSkyFrag), "sky.frag"};
        case BuiltinShader::ShadowVert:
            return {kShadowVert, sizeof(kShadowVert), "shadow.vert"};
        case BuiltinShader::ShadowFrag:
            return {kShadowFrag, sizeof(kShadowFrag), "shadow.frag"};
        case BuiltinShader::PointCloudVert:
            return {kPointCloudVert, sizeof(kPointCloudVert), "pointcloud.vert"};
        case BuiltinShader::PointCloudFrag:
            return {kPointCloudFrag, sizeof(kPointCloudFrag), "pointcloud.frag"};
        case BuiltinShader::CompositeVert:
            return {kCompositeVert, sizeof(kCompositeVert), "composite.vert"};
        case BuiltinShader::CompositeFrag:
            return {kCompositeFrag, sizeof(kCompositeFrag), "composite.frag"};
        case BuiltinShader::AtmosphereTransmittance:
            return {kAtmosphereTransmittance, sizeof(kAtmosphereTransmittance), "atmosphere_transmittance.comp"};
        case BuiltinShader::AtmosphereMultiScatter:
            return {kAtmosphereMultiScatter, sizeof(kAtmosphereMultiScatter), "atmosphere_multiscatter.comp"};
        case BuiltinShader::AtmosphereSkyView:
            return {kAtmosphereSkyView, sizeof(kAtmosphereSkyView), "atmosphere_skyview.comp"};
        case BuiltinShader::AtmosphereAerial:
            return {kAtmosphereAerial, sizeof(kAtmosphereAerial), "atmosphere_aerial.comp"};
        case BuiltinShader::Skinning:
            return {kSkinning, sizeof(kSkinning), "skinning.comp"};
        case BuiltinShader::UIVert:
            return {kUIVert, sizeof(kUIVert), "ui.vert"};
        case BuiltinShader::UIFrag:
            return {kUIFrag, sizeof(kUIFrag), "ui.frag"};
        case BuiltinShader::UILegacyFrag:
            return {kUILegacyFrag, sizeof(kUILegacyFrag), "ui_legacy.frag"};
        case BuiltinShader::Cull:
            return {kCull, sizeof(kCull), "cull.comp"};
        // Names do not follow mechanically from enumerators: GpuParticleSim is
        // "gpu_particles.comp", not "gpu_particle_sim.comp". That is why every case spells its
        // name out.
        case BuiltinShader::GpuParticleSim:
            return {kGpuParticleSim, sizeof(kGpuParticleSim), "gpu_particles.comp"};
        case BuiltinShader::GpuParticleVert:
            return {kGpuParticleVert, sizeof(kGpuParticleVert), "gpu_particles.vert"};
        case BuiltinShader::GpuParticleFrag:
            return {kGpuParticleFrag, sizeof(kGpuParticleFrag), "gpu_particles.frag"};
        case BuiltinShader::BloomFrag:
            return {kBloomFrag, sizeof(kBloomFrag), "bloom.frag"};
        case BuiltinShader::TerrainVert:
            return {kTerrainVert, sizeof(kTerrainVert), "terrain.vert"};
        case BuiltinShader::TerrainFrag:
            return {kTerrainFrag, sizeof(kTerrainFrag), "terrain.frag"};
        case BuiltinShader::TaaFrag:
            return {kTaaFrag, sizeof(kTaaFrag), "taa.frag"};
        case BuiltinShader::MotionFrag:
            return {kMotionFrag, sizeof(kMotionFrag), "motion.frag"};
        case BuiltinShader::ParticleBillboardVert:
            return {kParticleBillboardVert, sizeof(kParticleBillboardVert), "particle_billboard.vert"};
        case BuiltinShader::TrailRibbonFrag:
            return {kTrailRibbonFrag, sizeof(kTrailRibbonFrag), "trail_ribbon.frag"};
        case BuiltinShader::ProbePrefilter:
            return {kProbePrefilter, sizeof(kProbePrefilter), "probe_prefilter.comp"};
        case BuiltinShader::UpscaleFrag:
            return {kUpscaleFrag, sizeof(kUpscaleFrag), "upscale.frag"};
        case BuiltinShader::BrdfLut:
            return {kBrdfLut, sizeof(kBrdfLut), "brdf_lut.comp"};
        case BuiltinShader::RvtFill:
            return {kRvtFill, sizeof(kRvtFill), "rvt_fill.comp"};
        case BuiltinShader::TerrainRvtFrag:
            return {kTerrainRvtFrag, sizeof(kTerrainRvtFrag), "terrain_rvt.frag"};
        case BuiltinShader::FluidSurfaceClassify:
            return {kFluidSurfaceClassify, sizeof(kFluidSurfaceClassify), "fluid_surface_classify.comp"};
        case BuiltinShader::FluidSurfaceCount:
            return {kFluidSurfaceCount, sizeof(kFluidSurfaceCount), "fluid_surface_count.comp"};
        case BuiltinShader::FluidSurfaceScanBlock:
            return {kFluidSurfaceScanBlock, sizeof(kFluidSurfaceScanBlock), "fluid_surface_scan_block.comp"};
        case BuiltinShader::FluidSurfaceScan:
            return {kFluidSurfaceScan, sizeof(kFluidSurfaceScan), "fluid_surface_scan.comp"};
        case BuiltinShader::FluidSurfaceScanFixup:
            return {kFluidSurfaceScanFixup, sizeof(kFluidSurfaceScanFixup), "fluid_surface_scan_fixup.comp"};
        case BuiltinShader::FluidSurfaceEmit:
            return {kFluidSurfaceEmit, sizeof(kFluidSurfaceEmit), "fluid_surface_emit.comp"};
        case BuiltinShader::FluidSurfaceCompact:
            return {kFluidSurfaceCompact, sizeof(kFluidSurfaceCompact), "fluid_surface_compact.comp"};
        case BuiltinShader::FluidSurfaceVert:
            return {kFluidSurfaceVert, sizeof(kFluidSurfaceVert), "fluid_surface.vert"};
        case BuiltinShader::FluidSurfaceFrag:
            return {kFluidSurfaceFrag, sizeof(kFluidSurfaceFrag), "fluid_surface.frag"};
        case BuiltinShader::GpuParticleSoftFrag:
            return {kGpuParticleSoftFrag, sizeof(kGpuParticleSoftFrag), "gpu_particles_soft.frag"};
        case BuiltinShader::RtAoRgen:
            return {kRtAoRgen, sizeof(kRtAoRgen), "rt_ao.rgen"};
        case BuiltinShader::RtShadowRgen:
            return {kRtShadowRgen, sizeof(kRtShadowRgen), "rt_shadow.rgen"};
        case BuiltinShader::RtVisibilityMiss:
            return {kRtVisibilityMiss, sizeof(kRtVisibilityMiss), "rt_visibility.rmiss"};
        case BuiltinShader::RtVisibilityHit:
            return {kRtVisibilityHit, sizeof(kRtVisibilityHit), "rt_visibility.rchit"};
        // The task and mesh shaders share the base name "meshlet" and differ only in the suffix,
        // so the suffix cannot be dropped from the key.
        case BuiltinShader::MeshletTask:
            return {kMeshletTask, sizeof(kMeshletTask), "meshlet.task"};
        case BuiltinShader::MeshletMesh:
            return {kMeshletMesh, sizeof(kMeshletMesh), "meshlet.mesh"};
        case BuiltinShader::MeshletVisFrag:
            return {kMeshletVisFrag, sizeof(kMeshletVisFrag), "meshlet_vis.frag"};
        case BuiltinShader::MeshletResolveFrag:
            return {kMeshletResolveFrag, sizeof(kMeshletResolveFrag), "meshlet_resolve.frag"};
        case BuiltinShader::RtReflectionRgen:
            return {kRtReflectionRgen, sizeof(kRtReflectionRgen), "rt_reflection.rgen"};
        case BuiltinShader::RtRefractionRgen:
            return {kRtRefractionRgen, sizeof(kRtRefractionRgen), "rt_refraction.rgen"};
        case BuiltinShader::RtShadeSkyMiss:
            return {kRtShadeSkyMiss, sizeof(kRtShadeSkyMiss), "rt_shade_sky.rmiss"};
        case BuiltinShader::RtShadeShadowMiss:
            return {kRtShadeShadowMiss, sizeof(kRtShadeShadowMiss), "rt_shade_shadow.rmiss"};
        case BuiltinShader::RtShadeHit:
            return {kRtShadeHit, sizeof(kRtShadeHit), "rt_shade.rchit"};
        case BuiltinShader::RtGiRgen:
            return {kRtGiRgen, sizeof(kRtGiRgen), "rt_gi.rgen"};
        case BuiltinShader::RtGiMiss:
            return {kRtGiMiss, sizeof(kRtGiMiss), "rt_gi.rmiss"};
        case BuiltinShader::RtGiHit:
            return {kRtGiHit, sizeof(kRtGiHit), "rt_gi.rchit"};
        case BuiltinShader::RtGiAtrous:
            return {kRtGiAtrous, sizeof(kRtGiAtrous), "rt_gi_atrous.comp"};
        // Here too the three stages share the base name "pt", and the suffix decides both which
        // source row is found and which stage the library compiles for.
        case BuiltinShader::PtRgen:
            return {kPtRgen, sizeof(kPtRgen), "pt.rgen"};
        case BuiltinShader::PtMiss:
            return {kPtMiss, sizeof(kPtMiss), "pt.rmiss"};
        case BuiltinShader::PtHit:
            return {kPtHit, sizeof(kPtHit), "pt.rchit"};
        case BuiltinShader::PtEnvCdf:
            return {kPtEnvCdf, sizeof(kPtEnvCdf), "pt_env_cdf.comp"};
        case BuiltinShader::PtDenoise:
            return {kPtDenoise, sizeof(kPtDenoise), "pt_denoise.comp"};
        case BuiltinShader::DdgiProbeRgen:
            return {kDdgiProbeRgen, sizeof(kDdgiProbeRgen), "ddgi_probe.rgen"};
        case BuiltinShader::DdgiUpdate:
            return {kDdgiUpdate, sizeof(kDdgiUpdate), "ddgi_update.comp"};
        case BuiltinShader::DdgiApply:
            return {kDdgiApply, sizeof(kDdgiApply), "ddgi_apply.comp"};
        case BuiltinShader::DdgiRelocate:
            return {kDdgiRelocate, sizeof(kDdgiRelocate), "ddgi_relocate.comp"};
        case BuiltinShader::VsmRequest:
            return {kVsmRequest, sizeof(kVsmRequest), "vsm_request.comp"};
        case BuiltinShader::RadiantGlobalSdf:
            return {kRadiantGlobalSdf, sizeof(kRadiantGlobalSdf), "radiant_global_sdf.comp"};
        case BuiltinShader::RadiantProbeGather:
            return {kRadiantProbeGather, sizeof(kRadiantProbeGather), "radiant_probe_gather.comp"};
        case BuiltinShader::RadiantProbeUpsample:
            return {kRadiantProbeUpsample, sizeof(kRadiantProbeUpsample), "radiant_probe_upsample.comp"};
        case BuiltinShader::MeshDemoMesh:
            return {kMeshDemoMesh, sizeof(kMeshDemoMesh), "mesh_demo.mesh"};
        case BuiltinShader::MeshDemoFrag:
            return {kMeshDemoFrag, sizeof(kMeshDemoFrag), "mesh_demo.frag"};
        case BuiltinShader::RadiantSurfaceCacheBake:
            return {kRadiantSurfaceCacheBake, sizeof(kRadiantSurfaceCacheBake), "radiant_surface_cache_bake.comp"};
        case BuiltinShader::StreakTiles:
            return {kStreakTiles, sizeof(kStreakTiles), "streak_tiles.comp"};
        case BuiltinShader::BloomTiles:
            return {kBloomTiles, sizeof(kBloomTiles), "bloom_tiles.comp"};
        case BuiltinShader::BloomDownTiles:
            return {kBloomDownTiles, sizeof(kBloomDownTiles), "bloom_down_tiles.comp"};
        // These cases come last although their arrays stand near the top. Order matters in neither
        // place, since the switch selects by enumerator and each case refers to its array by name.
        case BuiltinShader::DebugLineGatherFrag:
            return {kDebugLineGatherFrag, sizeof(kDebugLineGatherFrag), "debug_line_gather.frag"};
        case BuiltinShader::DebugLineResolveFrag:
            return {kDebugLineResolveFrag, sizeof(kDebugLineResolveFrag), "debug_line_resolve.frag"};
        case BuiltinShader::DebugLineMaskFrag:
            return {kDebugLineMaskFrag, sizeof(kDebugLineMaskFrag), "debug_line_mask.frag"};
        // Count is an enumerator but has no shader. Giving it a case keeps the switch complete
        // without a default label, and the break leads to the empty result below.
        case BuiltinShader::Count:
            break;
    }
    // Reached for Count and for a value outside the enumerators, such as one cast from an integer.
    // The result is value-initialized and refers to none of the arrays above.
    return {};
}

}  // namespace zorv::rhi
