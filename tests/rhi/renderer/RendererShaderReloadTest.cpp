// Hot reload of the renderer's pipelines: a changed source or included file
// rebuilds exactly the pipelines whose shaders read it; a shader that no
// longer compiles keeps its pipeline and the renderer keeps drawing.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "RendererTestSupport.h"
#include "rhi/ShaderLibrary.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/SkinningPass.h"

namespace zorv::test {
namespace {

namespace fs = std::filesystem;

// Relative folder that is joined to the temporary root below. Its trailing slash is dropped in
// InitRenderer, because Rebuild adds a separator of its own.
const char* kFolder = "engine/rhi/private/vulkan/shaders/";

// Each test works on a private copy of the shader folder, so it can damage files without touching
// the sources. The order in a test is InitRenderer, Append, ShaderLibrary::ReloadAll, then Rebuild
// with the name of the edited file.
class RendererShaderReloadTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        root = fs::temp_directory_path() / ("zorv_shader_reload_" + std::to_string(::getpid()));
        // The process id in the name keeps test processes that run at the same time out of each
        // other's copies.
        fs::create_directories(root / kFolder);
        // Without overwrite_existing, files left in the folder by an aborted run with the same
        // process id would make the copy throw.
        fs::copy(ZORV_SHADER_SOURCE_DIR, root / kFolder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        // Later tests in this process must draw with the built-in code again.
        rhi::ShaderLibrary::Instance().Clear();
        // With an error code a failed removal does not throw, so the base TearDown still runs.
        std::error_code ec;
        fs::remove_all(root, ec);
        RendererTest::TearDown();
    }
    // The renderer reads the copies, as it reads the folder its shader watch is made on.
    bool InitRenderer() {
        if (!RendererTest::InitRenderer()) return false;
        // Normalising keeps the trailing slash, and with it Rebuild would form a path with two
        // slashes in a row that need not match the names the renderer compares.
        renderer->shaderSourceFolder = (root / kFolder).lexically_normal().generic_string();
        if (renderer->shaderSourceFolder.ends_with('/')) renderer->shaderSourceFolder.pop_back();
        return true;
    }
    void Append(const std::string& file, const std::string& text) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // text is on disk before ReloadAll runs.
        std::ofstream(root / kFolder / file, std::ios::binary | std::ios::app) << text;
    }
    // Returns how many pipelines were replaced; one that was kept because its shader failed to
    // compile is not counted.
    uint32_t Rebuild(const std::string& file) {
        return renderer->RebuildPipelinesForShaderSource(renderer->shaderSourceFolder + "/" + file);
    }

    fs::path root;
};

// Edits pile up from case to case, but each Rebuild names one file, so only that file's readers
// may be replaced.
TEST_F(RendererShaderReloadTest, ChangedFilesRebuildThePipelinesThatReadThem) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->skinning->IsAvailable());
    struct Case {
        const char* file;
        std::vector<std::string> pipelines;
    };
    // The scene's shared include is read by the terrain shaders too.
    const Case cases[] = {
        {"scene_common.glsl", {"scene", "terrain"}}, {"atmosphere_common.glsl", {"atmosphere"}},
        {"sky.frag", {"sky"}},                       {"shadow.vert", {"shadow"}},
        {"composite.frag", {"composite"}},           {"pointcloud.vert", {"point-cloud"}},
        {"skinning.comp", {"skinning"}},             {"cull.comp", {"cull"}},
        {"terrain.frag", {"terrain"}},
        {"probe_prefilter.comp", {"reflection-probe prefilter"}}, {"scene_probes.glsl", {"scene"}},
        // The layer blend is shared by the terrain and the virtual texture's page fill.
        {"rvt_fill.comp", {"rvt-fill"}},             {"terrain_layers.glsl", {"terrain", "rvt-fill"}},
    };
    // Each case is checked against all of these names, so a needless rebuild fails the test just
    // as a missing one does. A new pipeline has to be added here to be covered.
    const std::vector<std::string> all = {"scene",     "point-cloud", "atmosphere", "sky",    "shadow",
                                          "composite", "skinning",    "cull",       "terrain",
                                          "reflection-probe prefilter", "rvt-fill"};
    for (const Case& c : cases) {
        // Messages from the previous case would otherwise count as rebuilds of this one.
        Log().Clear();
        Append(c.file, "\n// edited\n");
        rhi::ShaderLibrary::Instance().ReloadAll();
        // For example, scene_common.glsl must give 2 (scene and terrain) and sky.frag must give 1.
        EXPECT_EQ(Rebuild(c.file), c.pipelines.size()) << c.file;
        for (const std::string& name : all) {
            const bool rebuilt = Log().Contains("Hot-reload: " + name + " pipeline rebuilt from the shader library");
            const bool expected = std::find(c.pipelines.begin(), c.pipelines.end(), name) != c.pipelines.end();
            EXPECT_EQ(rebuilt, expected) << c.file << " -> " << name;
        }
    }
    EXPECT_EQ(Rebuild("unrelated.glsl"), 0u);

    // Every rebuilt pipeline draws.
    core::World world;
    AddShape(world, 0, glm::vec3(0.0f), glm::vec4(0.8f, 0.2f, 0.2f, 1.0f));
    const Image image = Render(world, glm::vec3(0.0f, 1.0f, -4.0f), glm::vec3(0.0f));
    EXPECT_GT(image.DistinctColours(), 2u);
}

TEST_F(RendererShaderReloadTest, AShaderThatNoLongerCompilesKeepsItsPipeline) {
    ASSERT_TRUE(InitRenderer());
    // The raw addresses identify the pipeline objects; they are compared after the failed rebuild
    // to show that neither was swapped.
    const rhi::IRHIPipeline* scene = renderer->scenePipeline.get();
    const rhi::IRHIPipeline* skyView = renderer->atmosphere->skyViewPipeline.get();
    // Both files are broken before the single ReloadAll, so each Rebuild below meets sources that
    // fail to compile.
    Append("scene_common.glsl", "\nthis does not compile\n");
    Append("atmosphere_common.glsl", "\nneither does this\n");
    rhi::ShaderLibrary::Instance().ReloadAll();
    EXPECT_EQ(Rebuild("scene_common.glsl"), 0u);
    EXPECT_TRUE(Log().Contains("Hot-reload: scene pipeline kept; '"));
    EXPECT_EQ(renderer->scenePipeline.get(), scene);
    EXPECT_EQ(Rebuild("atmosphere_common.glsl"), 0u);
    EXPECT_TRUE(Log().Contains("Hot-reload: atmosphere pipeline kept; '"));
    EXPECT_EQ(renderer->atmosphere->skyViewPipeline.get(), skyView);

    core::World world;
    AddShape(world, 0, glm::vec3(0.0f), glm::vec4(0.8f, 0.2f, 0.2f, 1.0f));
    const Image image = Render(world, glm::vec3(0.0f, 1.0f, -4.0f), glm::vec3(0.0f));
    EXPECT_GT(image.DistinctColours(), 2u);
}

}  // namespace
}  // namespace zorv::test
