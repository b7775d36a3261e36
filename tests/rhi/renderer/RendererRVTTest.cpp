// The runtime virtual texture on a device: the terrain's feedback words
// become page requests, the requested pages become resident and are
// produced into the atlas, the page table maps them and the terrain drawn
// through them looks like the terrain drawn from its splat map. A new splat
// map drops the pages made from the old one, and the console answers from
// the real feedback ring.

#include <set>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/assets/Heightmap.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/RVTGpu.h"
#include "rhi/private/renderer/RuntimeVirtualTexture.h"
#include "rhi/private/renderer/TerrainPass.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

// A 1024-unit landscape: one virtual page spans 4 units, so the close view
// below needs a few dozen pages rather than the whole table.
constexpr uint32_t kSide = 33;
constexpr float kSpacing = 32.0f;
const glm::vec3 kEye{512.0f, 12.0f, 508.0f};
const glm::vec3 kTarget{512.0f, 0.0f, 514.0f};

// Flat at height 0; grass west of the middle column, snow from it on (or the other way round).
rhi::Heightmap SplitLandscape(bool snowWest) {
    rhi::Heightmap map;
    map.Resize(kSide, kSide, kSpacing, 0.0f);
    for (uint32_t z = 0; z < kSide; ++z)
        for (uint32_t x = 0; x < kSide; ++x) {
            const bool west = x < kSide / 2;
            const uint32_t layer = (west == snowWest) ? 3u : 0u;
            for (uint32_t l = 0; l < 4; ++l) map.SetLayerWeight(x, z, l, l == layer ? 1.0f : 0.0f);
        }
    return map;
}

bool IsRequest(uint32_t word) { return word >= 0x01000000u; }

struct Difference {
    int maxDelta = 0;
    double meanDelta = 0.0;
    double overFraction = 0.0;  // pixels more than 8 apart in some channel
};

Difference Compare(const Image& a, const Image& b) {
    Difference d;
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return {255, 255.0, 1.0};
    double sum = 0.0;
    size_t over = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int pixel = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            pixel = std::max(pixel, delta);
            sum += delta;
        }
        d.maxDelta = std::max(d.maxDelta, pixel);
        over += pixel > 8 ? 1 : 0;
    }
    d.meanDelta = sum / double(a.rgba.size() / 4 * 3);
    d.overFraction = double(over) / double(a.rgba.size() / 4);
    return d;
}

// Alike but for quantisation and the few pixels on the layers' sharp border,
// where the software devices' filtering precision differs.
void ExpectAlike(const Image& a, const Image& b) {
    const Difference d = Compare(a, b);
    EXPECT_LT(d.overFraction, 0.005) << "max " << d.maxDelta << " mean " << d.meanDelta;
    EXPECT_LT(d.meanDelta, 1.0) << "max " << d.maxDelta;
}

class RVTTest : public RendererTest {
protected:
    bool Start(bool snowWest = false) {
        if (!InitRenderer()) return false;
        renderer->settings.taaEnabled = false;
        map = SplitLandscape(snowWest);
        mesh = map.BuildMesh();
        const std::vector<uint8_t> splat = map.BuildSplatmapRGBA8();
        return renderer->SetTerrainSplatmap(splat.data(), map.cellsX, map.cellsZ);
    }
    Image Frames(int count) {
        core::World world;
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        rhi::FrameView view = TestFrameView(world, kEye, kTarget, aspect);
        view.terrain = &mesh;
        Image image;
        for (int i = 0; i < count; ++i) {
            if (i == count - 1) renderer->RequestFrameCapture();
            renderer->BeginFrame();
            renderer->DrawScene(view);
            renderer->EndFrame();
        }
        EXPECT_TRUE(renderer->ReadCapturedFrame(image.rgba, image.width, image.height));
        return image;
    }
    // Requests left in both ring entries once every submitted frame finished.
    size_t OpenRequests() {
        renderer->device->WaitIdle();
        size_t open = 0;
        for (const auto& entry : renderer->rvt->feedbackRing) {
            if (!entry.words) continue;
            for (uint32_t i = 0; i < entry.count; ++i) open += IsRequest(entry.words[i]) ? 1 : 0;
        }
        return open;
    }
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    rhi::Heightmap map;
    rhi::MeshData mesh;
};

TEST_F(RVTTest, FeedbackRequestsPagesThatBecomeResidentMappedAndSampled) {
    ASSERT_TRUE(Start());
    rhi::RuntimeVirtualTexture& rvt = *renderer->rvt;
    ASSERT_TRUE(rvt.GpuSamplingReady());
    ASSERT_TRUE(renderer->terrain->FeedbackActive());
    EXPECT_TRUE(Log().Contains("RVT GPU atlas ready (4096^2 RGBA8 = 64 MB, 1024 slots)."));
    EXPECT_TRUE(Log().Contains("RVT sampler side ready (atlas sampler + page-table 256^2 RGBA8 = 256 KB)."));

    const Image direct = Frames(3);
    EXPECT_EQ(rvt.cache.ResidentCount(), 0u) << "nothing samples the atlas while r.rvt.enabled is off";
    EXPECT_EQ(OpenRequests(), 0u);

    ASSERT_EQ(Run("r.rvt.enabled 1"), "r.rvt.enabled = 1");
    // The first frame through the atlas finds every page missing and asks for each one under it.
    (void)Frames(1);
    std::set<uint32_t> asked;
    renderer->device->WaitIdle();
    for (const auto& entry : rvt.feedbackRing) {
        if (!entry.ready || !entry.words) continue;
        for (uint32_t i = 0; i < entry.count; ++i)
            if (IsRequest(entry.words[i])) asked.insert(entry.words[i]);
    }
    ASSERT_GT(asked.size(), 4u);
    ASSERT_LT(asked.size(), 1024u) << "the view needs more pages than the atlas holds";
    for (uint32_t word : asked) {
        // Pages under a view of the landscape's middle: x and y within a few dozen of 128.
        EXPECT_NEAR(double(word & 0xFF), 128.0, 24.0);
        EXPECT_NEAR(double((word >> 8) & 0xFF), 128.0, 24.0);
        EXPECT_EQ(word >> 16, 0xFF00u) << "group 0, mip 0, valid";
    }

    // Two frames later the slot's words are consumed: each asked page resident and mapped.
    const Image through = Frames(4);
    EXPECT_GE(rvt.cache.ResidentCount(), asked.size());
    EXPECT_EQ(rvt.pagesProduced, rvt.cache.ResidentCount());
    for (uint32_t word : asked) {
        const uint32_t x = word & 0xFF, y = (word >> 8) & 0xFF;
        const uint32_t entry = rvt.context.GetEntry(x, y);
        EXPECT_EQ(entry >> 24, 0xFFu) << "page " << x << "," << y << " not mapped";
    }
    EXPECT_FALSE(rvt.pageTableDirty) << "the terrain draw uploads the table";
    // Everything on screen is resident: no pixel asks any more, and the cache holds still.
    EXPECT_EQ(OpenRequests(), 0u);
    const uint32_t resident = rvt.cache.ResidentCount();
    const Image again = Frames(2);
    EXPECT_EQ(rvt.cache.ResidentCount(), resident);
    EXPECT_TRUE(again.rgba == through.rgba);

    // The device's table is the CPU one, uploaded by the last draw.
    std::vector<uint32_t> table;
    ASSERT_TRUE(rvt.gpu->ReadBack(rhi::RVTGpu::Image::PageTable, 0, 0, 256, 256, table));
    EXPECT_TRUE(table == rvt.context.Entries());

    // The pages hold the splat blend: the image matches the direct one within quantisation.
    ExpectAlike(direct, through);
    // And the image shows both layers, so a page mapped to the wrong place would show.
    EXPECT_GT(through.DistinctColours(), 2u);
}

TEST_F(RVTTest, ANewSplatMapDropsThePagesMadeFromTheOldOne) {
    ASSERT_TRUE(Start(false));
    rhi::RuntimeVirtualTexture& rvt = *renderer->rvt;
    ASSERT_TRUE(rvt.GpuSamplingReady());
    ASSERT_EQ(Run("r.rvt.enabled 1"), "r.rvt.enabled = 1");
    const Image before = Frames(6);
    ASSERT_GT(rvt.cache.ResidentCount(), 0u);

    // The layers swap sides: stale pages would keep the old picture.
    const rhi::Heightmap swapped = SplitLandscape(true);
    const std::vector<uint8_t> splat = swapped.BuildSplatmapRGBA8();
    ASSERT_TRUE(renderer->SetTerrainSplatmap(splat.data(), swapped.cellsX, swapped.cellsZ));
    EXPECT_EQ(rvt.cache.ResidentCount(), 0u);
    EXPECT_EQ(rvt.context.GetEntry(128, 128), 0u);
    const Image after = Frames(6);
    EXPECT_GT(rvt.cache.ResidentCount(), 0u);
    ASSERT_EQ(Run("r.rvt.enabled 0"), "r.rvt.enabled = 0");
    const Image direct = Frames(2);
    ExpectAlike(direct, after);
    EXPECT_GT(Compare(before, after).maxDelta, 60) << "the swapped layers did not reach the image";
}

TEST_F(RVTTest, ConsoleAnswersFromTheFeedbackRingAndEvictionUnmaps) {
    renderer->SetRVTAtlasSize(512);  // 4 x 4 slots
    ASSERT_TRUE(Start());
    rhi::RuntimeVirtualTexture& rvt = *renderer->rvt;
    ASSERT_TRUE(rvt.GpuSamplingReady());
    EXPECT_TRUE(Log().Contains("RVT GPU atlas ready (512^2 RGBA8 = 1 MB, 16 slots)."));
    struct Case {
        const char* line;
        const char* reply;
    };
    const Case cases[] = {
        {"r.rvt.feedback.demo 5 6", "r.rvt.feedback.demo: requested (5, 6); resident=1 free=15"},
        {"r.rvt.feedback.demo 5 6", "r.rvt.feedback.demo: requested (5, 6); resident=1 free=15"},
        {"r.rvt.feedback.demo x 6", "usage: r.rvt.feedback.demo <pageX> <pageY>"},
        {"r.rvt.request 7 6", "r.rvt.request: page (7, 6) requested; resident=2 free=14"},
        {"r.rvt.stats", "r.rvt.stats: resident=2 pending=0 free=14"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.reply) << c.line;
    EXPECT_EQ(rvt.feedbackRing[0].words[0], 0u) << "the demo word is set back";
    EXPECT_EQ(rvt.pagesProduced, 2u);
    EXPECT_EQ(rvt.context.GetEntry(5, 6), rhi::EncodePageTableEntry(0, 0, 0, true));
    EXPECT_EQ(rvt.context.GetEntry(7, 6), rhi::EncodePageTableEntry(1, 0, 0, true));
    // Each slot holds its page's albedo: grass on the west half of the landscape, snow on the east.
    ASSERT_EQ(Run("r.rvt.request 200 6"), "r.rvt.request: page (200, 6) requested; resident=3 free=13");
    struct Texel {
        uint32_t x, y;
        uint8_t rgb[3];
    };
    const Texel texels[] = {
        {0, 0, {38, 89, 26}},       // slot 0, page (5, 6): grass
        {127, 127, {38, 89, 26}},   // its last texel
        {128 + 64, 64, {38, 89, 26}},  // slot 1, page (7, 6)
        {256 + 5, 100, {230, 235, 242}},  // slot 2, page (200, 6): snow
    };
    for (const Texel& t : texels) {
        std::vector<uint32_t> word;
        ASSERT_TRUE(rvt.gpu->ReadBack(rhi::RVTGpu::Image::Atlas, t.x, t.y, 1, 1, word));
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(double((word[0] >> (8 * c)) & 0xFF), t.rgb[c], 1.0) << t.x << "," << t.y;
        EXPECT_EQ(word[0] >> 24, 0xFFu);
    }
    std::vector<uint32_t> outside;
    EXPECT_FALSE(rvt.gpu->ReadBack(rhi::RVTGpu::Image::Atlas, 500, 0, 13, 1, outside));

    // Sixteen more pages: the three oldest give up their slots and their entries.
    for (uint32_t i = 0; i < 16; ++i) Run("r.rvt.request " + std::to_string(20 + i) + " 1");
    EXPECT_EQ(Run("r.rvt.stats"), "r.rvt.stats: resident=16 pending=0 free=0");
    EXPECT_EQ(rvt.context.GetEntry(5, 6), 0u);
    EXPECT_EQ(rvt.context.GetEntry(7, 6), 0u);
    EXPECT_EQ(rvt.context.GetEntry(200, 6), 0u);
    EXPECT_EQ(rvt.pagesProduced, 19u);

    // Drawn through a 16-slot atlas the view never settles, yet every frame stays valid.
    ASSERT_EQ(Run("r.rvt.enabled 1"), "r.rvt.enabled = 1");
    (void)Frames(4);
    EXPECT_EQ(Run("r.rvt.stats"), "r.rvt.stats: resident=16 pending=0 free=0");
    uint32_t mapped = 0;
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) mapped += rvt.context.GetEntry(x, y) != 0 ? 1 : 0;
    EXPECT_EQ(mapped, 16u) << "every mapped entry names a resident page";
    // And so does the device's copy: no evicted page keeps pointing at a reused slot.
    std::vector<uint32_t> table;
    ASSERT_TRUE(rvt.gpu->ReadBack(rhi::RVTGpu::Image::PageTable, 0, 0, 256, 256, table));
    EXPECT_TRUE(table == rvt.context.Entries());
    EXPECT_EQ(Run("r.rvt.invalidate"), "r.rvt.invalidate: cache cleared");
    EXPECT_EQ(Run("r.rvt.stats"), "r.rvt.stats: resident=0 pending=0 free=16");
}

TEST_F(RVTTest, TheFeedbackTargetGrowsWithTheRenderExtentAndNeverShrinks) {
    ASSERT_TRUE(Start());
    rhi::RVTGpu& gpu = *renderer->rvt->gpu;
    const uint32_t w = gpu.FeedbackWidth(), h = gpu.FeedbackHeight();
    EXPECT_EQ(w, renderer->renderWidth);
    EXPECT_EQ(h, renderer->renderHeight);
    ASSERT_EQ(Run("r.rvt.enabled 1"), "r.rvt.enabled = 1");
    Run("r.renderScale 0.5");
    (void)Frames(4);
    EXPECT_LT(renderer->renderWidth, w);
    EXPECT_EQ(gpu.FeedbackWidth(), w);
    EXPECT_EQ(gpu.FeedbackHeight(), h);
    // The words copied follow the smaller extent.
    EXPECT_EQ(renderer->rvt->feedbackRing[0].count, renderer->renderWidth * renderer->renderHeight);
    EXPECT_GT(renderer->rvt->cache.ResidentCount(), 0u);
    Run("r.renderScale 1");
    (void)Frames(2);
    EXPECT_EQ(gpu.FeedbackWidth(), w);
    EXPECT_EQ(OpenRequests(), 0u);

    // An extent wider than the target (the window here cannot grow, so the extent is set as a
    // resize would leave it): target and ring are re-made wider, the height kept, the ring re-pointed.
    renderer->device->WaitIdle();
    renderer->renderWidth = w + 64;
    renderer->rvt->OnResize(*renderer);
    renderer->renderWidth = w;
    EXPECT_EQ(gpu.FeedbackWidth(), w + 64);
    EXPECT_EQ(gpu.FeedbackHeight(), h);
    EXPECT_EQ(gpu.RingBytes(), uint64_t(w + 64) * h * 4);
    for (uint32_t f = 0; f < 2; ++f) {
        EXPECT_EQ(renderer->rvt->feedbackRing[f].words, gpu.RingWords(f)) << "ring entry " << f;
        EXPECT_FALSE(renderer->rvt->feedbackRing[f].ready);
    }
    // Drawn into the larger target, the words copied still cover the render extent alone.
    (void)Frames(3);
    EXPECT_EQ(renderer->rvt->feedbackRing[0].count, w * h);
    EXPECT_EQ(OpenRequests(), 0u);
}

TEST_F(RVTTest, ShutdownTwiceReleasesTheDeviceSideAndARestartBuildsItAgain) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(renderer->rvt->GpuSamplingReady());
    renderer->Shutdown();
    renderer->Shutdown();
    EXPECT_EQ(renderer->rvt->gpu, nullptr);
    EXPECT_EQ(renderer->rvt->feedbackRing[0].words, nullptr);
    EXPECT_FALSE(core::ConsoleSystem::Instance().HasCommand("r.rvt.stats"));
    ASSERT_TRUE(InitRenderer());
    EXPECT_TRUE(renderer->rvt->GpuSamplingReady());
    EXPECT_TRUE(renderer->terrain->FeedbackActive());
}

}  // namespace
