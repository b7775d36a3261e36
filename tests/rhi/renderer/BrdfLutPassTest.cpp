// The split-sum table as the scene reads it: with the probes on, a smooth
// surface's probe specular depends on what lighting-set binding 2 holds, and
// putting the table back restores the picture; with the probes off nothing
// reads it. Kept in a folder, the table a start computed is the next one's.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/BrdfLutPass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

class BrdfLutSceneTest : public RendererTest {
protected:
    std::string Exec(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    // Binding 2 of the lighting set: the table, or the sky view (what it holds before the table exists).
    void BindTable(bool table) {
        vkDeviceWaitIdle(renderer->vk->device);
        const rhi::detail::ImageWrite w =
            table ? rhi::detail::ImageWrite{2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, renderer->brdfLut->lut.view,
                                            renderer->brdfLut->sampler, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}
                  : rhi::detail::ImageWrite{2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
                                            renderer->atmosphere->skyViewLut.view, renderer->atmosphere->sampler,
                                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        rhi::detail::WriteImages(renderer->vk, renderer->lightingSet, {w});
    }

    // Largest per-channel difference over the centre of the frame, where the cube sits.
    static int CentreDelta(const Image& a, const Image& b) {
        int worst = 0;
        for (uint32_t y = a.height / 3; y < a.height * 2 / 3; ++y)
            for (uint32_t x = a.width / 3; x < a.width * 2 / 3; ++x)
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])));
        return worst;
    }
};

}  // namespace

TEST_F(BrdfLutSceneTest, ProbeSpecularReadsTheTableAndOtherPathsDoNot) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->brdfLut->IsReady());
    renderer->settings.taaEnabled = false;
    core::World world;
    // A smooth white dielectric cube filling the view's centre, its probe at its centre.
    const EntityID cube = AddShape(world, 0, {0.0f, 1.0f, 0.0f}, {0.9f, 0.9f, 0.9f, 1.0f}, 2.0f);
    world.GetComponent<MaterialParamsComponent>(cube).roughness = 0.1f;
    Exec("r.reflection.probe.pos 0 0 1 0");
    Exec("r.reflection.probe.radius 0 20");
    const glm::vec3 eye(2.5f, 2.5f, -4.0f), target(0.0f, 1.0f, 0.0f);

    struct Case {
        const char* probes;
        bool tableMatters;
    };
    for (const Case c : {Case{"r.reflection.probe 1", true}, Case{"r.reflection.probe 0", false}}) {
        Exec(c.probes);
        BindTable(true);
        const Image withTable = Render(world, eye, target, 4);
        BindTable(false);
        const Image withSky = Render(world, eye, target, 2);
        BindTable(true);
        const Image restored = Render(world, eye, target, 2);
        ASSERT_EQ(withTable.width, withSky.width);
        EXPECT_LE(CentreDelta(withTable, restored), 2) << c.probes;
        if (c.tableMatters)
            EXPECT_GE(CentreDelta(withTable, withSky), 12) << c.probes << ": the probe specular ignores binding 2";
        else
            EXPECT_LE(CentreDelta(withTable, withSky), 2) << c.probes << ": a path without probes reads binding 2";
    }
}

namespace {

// The table kept in a folder between starts: the next start copies the file
// instead of computing, and a file that is not a whole table is computed over.
class BrdfLutCacheTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zorv-brdf-cache-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        // The folder is made by the first start that writes into it.
        ::setenv("ZORV_RENDER_CACHE_DIR", (folder / "nested").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ZORV_RENDER_CACHE_DIR");
        std::filesystem::remove_all(folder);
        RendererTest::TearDown();
    }
    // The table again, as a later start makes it.
    std::vector<uint16_t> Restart() {
        vkDeviceWaitIdle(renderer->vk->device);
        renderer->brdfLut->Destroy(*renderer);
        EXPECT_TRUE(renderer->brdfLut->Create(*renderer));
        std::vector<uint16_t> texels;
        EXPECT_TRUE(renderer->brdfLut->ReadBack(*renderer, texels));
        return texels;
    }
    std::filesystem::path TableFile() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "nested")) files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files[0];
    }
    static std::string Bytes(const std::vector<uint16_t>& texels) {
        return {reinterpret_cast<const char*>(texels.data()), texels.size() * sizeof(uint16_t)};
    }
    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::filesystem::path folder;
};

}  // namespace

TEST_F(BrdfLutCacheTest, TheNextStartCopiesTheFileAndAFileThatIsNotATableIsComputedOver) {
    ASSERT_TRUE(InitRenderer());
    std::vector<uint16_t> computed;
    ASSERT_TRUE(renderer->brdfLut->ReadBack(*renderer, computed));
    const std::filesystem::path file = TableFile();
    ASSERT_EQ(ReadBytes(file), Bytes(computed));
    const size_t complaints = Log().Count("BRDF table:");

    // A start copies what the file holds: a marked texel comes back as it was written.
    std::vector<uint16_t> marked = computed;
    marked[0] = 0x3c00;  // 1.0
    marked[1] = 0x3800;  // 0.5
    std::ofstream(file, std::ios::binary | std::ios::trunc) << Bytes(marked);
    EXPECT_EQ(Restart(), marked);
    EXPECT_EQ(Log().Count("BRDF table:"), complaints);

    // A cut file is not read: the table is computed and the file holds it whole again.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << Bytes(marked).substr(0, 1000);
    EXPECT_EQ(Restart(), computed);
    EXPECT_TRUE(Log().Contains("BRDF table: '" + file.string() + "' not read: not 1048576 bytes; computing it"));
    EXPECT_EQ(ReadBytes(file), Bytes(computed));
}
