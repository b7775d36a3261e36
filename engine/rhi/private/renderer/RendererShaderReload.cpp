// Hot reload of the renderer's pipelines: each built-in shader is compiled by the
// shader library from its source the way the build compiled it, and a changed
// source file rebuilds exactly the pipelines whose shaders read it.

#include <string>
#include <vector>

#include "core/Log.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/ShaderLibrary.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/DigitalHumanPointCloudPass.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/renderer/SkinningPass.h"
#include "rhi/private/renderer/SkyPass.h"
#include "rhi/private/renderer/CullPass.h"
#include "rhi/private/renderer/ReflectionProbePass.h"
#include "rhi/private/renderer/RVTGpu.h"
#include "rhi/private/renderer/RuntimeVirtualTexture.h"
#include "rhi/private/renderer/TerrainPass.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// One row for a pipeline, or a set of pipelines, that is rebuilt as a unit. A row whose exists is
// false is passed over, so a reload does not create a pipeline the renderer has not made yet.
// rebuild is a plain function pointer, which only captureless lambdas convert to, so the renderer
// arrives as its argument.
struct PipelineGroup {
    const char* name;
    bool exists;
    std::vector<BuiltinShader> shaders;
    bool (*rebuild)(RendererCore&);
};

// Splits the defines string at spaces and each piece at its first '='. "A=1 B" gives ("A", "1")
// and then ("B", ""): the first space is at 3, so start moves to 4; the second search finds none,
// so end becomes 5, and start = 6 ends the loop. Two spaces in a row leave an empty piece, which
// is skipped.
ShaderCompileSettings BuildSettings(const BuiltinShaderSource& source) {
    ShaderCompileSettings settings;
    settings.targetEnv = "vulkan1.0";  // as the build compiles them
    std::string defines = source.defines;
    size_t start = 0;
    while (start < defines.size()) {
        size_t end = defines.find(' ', start);
        if (end == std::string::npos) end = defines.size();
        const std::string d = defines.substr(start, end - start);
        const size_t eq = d.find('=');
        if (!d.empty()) settings.defines.emplace_back(d.substr(0, eq), eq == std::string::npos ? "" : d.substr(eq + 1));
        start = end + 1;
    }
    return settings;
}

// The library's handle for a built-in shader, loading it from its source first; 0 when it does not compile.
ShaderHandle LibraryHandle(BuiltinShader shader, const std::string& folder) {
    ShaderLibrary& library = ShaderLibrary::Instance();
    const BuiltinShaderSource source = GetBuiltinShaderSource(shader);
    // The lookup goes by shader name, not by file, so one source file compiled with different
    // defines can stand as separate entries. A shader already held is returned as it is and is not
    // compiled again here.
    const ShaderHandle handle = library.GetHandle(source.name);
    if (handle.id != 0 || source.file[0] == '\0' || folder.empty()) return handle;
    // The stage is read from the suffix of the name, as in "sky.frag", while the path to compile
    // comes from the file field.
    return library.LoadShader(source.name, folder + "/" + source.file, ShaderStageFromPath(source.name),
                              BuildSettings(source));
}

}  // namespace

// Walks the pipeline groups and returns how many were rebuilt; groups kept because of an error are
// not counted. A shader the library already holds is not recompiled here: only its dependencies
// and the outcome of its last reload are consulted, so the library has to process the change
// before this call.
uint32_t RendererCore::RebuildPipelinesForShaderSource(const std::string& changedPath) {
    if (!device) return 0;
    // Lite takes effect only with bindless; a request without it still ends in the non-bindless
    // list below.
    const bool lite = settings.sceneLiteRequested && sceneBindless;
    const BuiltinShader sceneFragment = lite ? BuiltinShader::SceneLiteFrag : BuiltinShader::SceneFullFrag;
    // The debug lines' passes are built with the non-bindless scene pipeline, two of them from its sources.
    const std::vector<BuiltinShader> sceneShaders =
        sceneBindless ? std::vector{BuiltinShader::SceneVert, sceneFragment}
                      : std::vector{BuiltinShader::SceneNonBindlessVert, BuiltinShader::SceneNonBindlessFrag,
                                    BuiltinShader::DebugLineGatherFrag, BuiltinShader::DebugLineResolveFrag,
                                    BuiltinShader::DebugLineMaskFrag};
    // Built anew on each call, so exists and the scene's shader list reflect the renderer as it is
    // now.
    const PipelineGroup groups[] = {
        {"scene", scenePipeline != nullptr, sceneShaders, [](RendererCore& r) { return r.CreateScenePipeline(); }},
        {"point-cloud", digitalHumans->HasPipeline(), {BuiltinShader::PointCloudVert, BuiltinShader::PointCloudFrag},
         [](RendererCore& r) { return r.digitalHumans->CreatePipeline(r); }},
        {"atmosphere", atmosphere->skyViewPipeline != nullptr,
         {BuiltinShader::AtmosphereTransmittance, BuiltinShader::AtmosphereMultiScatter,
          BuiltinShader::AtmosphereSkyView, BuiltinShader::AtmosphereAerial},
         [](RendererCore& r) { return r.atmosphere->RebuildPipelines(r); }},
        {"sky", sky->pipeline != nullptr, {BuiltinShader::SkyVert, BuiltinShader::SkyFrag},
         [](RendererCore& r) { return r.sky->CreatePipeline(r); }},
        {"shadow", shadows->pipeline != nullptr, {BuiltinShader::ShadowVert, BuiltinShader::ShadowFrag},
         [](RendererCore& r) { return r.shadows->CreatePipeline(r); }},
        {"composite", composite->pipeline != nullptr, {BuiltinShader::CompositeVert, BuiltinShader::CompositeFrag},
         [](RendererCore& r) { return r.composite->CreatePipeline(r); }},
        {"skinning", skinning->IsAvailable(), {BuiltinShader::Skinning},
         [](RendererCore& r) { return r.skinning->CreatePipeline(r); }},
        {"cull", cull->pipeline != nullptr, {BuiltinShader::Cull}, [](RendererCore& r) { return r.cull->CreatePipeline(r); }},
        {"terrain", terrain->IsReady(),
         {BuiltinShader::TerrainVert, BuiltinShader::TerrainFrag, BuiltinShader::TerrainRvtFrag},
         [](RendererCore& r) { return r.terrain->CreatePipeline(r); }},
        {"reflection-probe prefilter", probes->HasPrefilter(), {BuiltinShader::ProbePrefilter},
         [](RendererCore& r) { return r.probes->RebuildPrefilter(r); }},
        {"rvt-fill", rvt->gpu && rvt->gpu->HasAtlas(), {BuiltinShader::RvtFill},
         [](RendererCore& r) { return r.rvt->RebuildFillPipeline(r); }},
    };

    const ShaderLibrary& library = ShaderLibrary::Instance();
    bool idle = false;
    uint32_t rebuilt = 0;
    for (const PipelineGroup& group : groups) {
        if (!group.exists) continue;
        bool affected = false;
        const char* broken = nullptr;
        for (BuiltinShader shader : group.shaders) {
            const ShaderHandle handle = LibraryHandle(shader, shaderSourceFolder);
            // A shader that does not compile from its sources may be what the change broke.
            if (handle.id == 0 || library.LastReloadFailed(handle)) {
                // Keeps the first failing name for the log. A failed reload alone does not mark
                // the group: if sky.vert failed earlier and now only sky.frag changes, the
                // dependency test marks it, and the sky pipeline is kept while sky.vert stays
                // broken.
                if (!broken) broken = GetBuiltinShader(shader).name;
                // Without a handle there are no dependencies to ask about, so the group counts as
                // affected whatever file changed.
                if (handle.id == 0) affected = true;
            }
            if (handle.id != 0 && library.DependsOn(handle, changedPath)) affected = true;
        }
        if (!affected) continue;
        if (broken) {
            core::Log<"Rendering">(LogLevel::Error,
                                   "Hot-reload: {} pipeline kept; '{}' could not be rebuilt from its source",
                                   group.name, broken);
            continue;
        }
        // The wait comes once, before the first replacement: a file read by three groups stalls
        // the device one time, and a file read by none not at all.
        if (!idle) {
            device->WaitIdle();  // frames in flight may still use the pipelines being replaced
            idle = true;
        }
        if (group.rebuild(*this)) {
            ++rebuilt;
            core::Log<"Rendering">(LogLevel::Info, "Hot-reload: {} pipeline rebuilt from the shader library",
                                   group.name);
        } else {
            core::Log<"Rendering">(LogLevel::Error,
                                   "Hot-reload: rebuilding the {} pipeline failed; the previous one is kept",
                                   group.name);
        }
    }
    return rebuilt;
}

}  // namespace zorv::rhi
