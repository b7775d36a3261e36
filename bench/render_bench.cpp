// Renderer frame cost on this machine's device at 640x360: the CPU time a
// frame takes to extract, gather, record and submit 1, 1000 and 10000
// instances of a built-in mesh (all of them visible and drawn; 10000 also
// with material parameters on every instance), and the
// frames per second of the whole frame including the GPU work, each against
// the empty-scene frame measured in the same run. Also 100,000 instances
// culled on the GPU against the CPU, and the terrain page cache's updates
// per frame against decoding the feedback alone, and on the device (pages
// produced into the atlas, the page table uploaded) against the CPU update.
// Needs a display: run the benchmark binary under xvfb-run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "platform/Environment.h"
#include "platform/Window.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/SceneExtraction.h"
#include "rhi/private/renderer/CullPass.h"
#include "rhi/private/renderer/MeshletPass.h"
#include "rhi/private/renderer/RuntimeVirtualTexture.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "world/Components.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread: the renderer's own work, without the GPU
// (lavapipe runs it on threads of its own) and without blocking waits.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct RenderBenchEnv {
    zorv::platform::Window window;
    std::unique_ptr<zorv::rhi::RendererCore> renderer;
    bool ok = false;
    double emptyCpuSeconds = 0.0;
    double emptyFrameSeconds = 0.0;

    static RenderBenchEnv& Get() {
        static RenderBenchEnv* env = new RenderBenchEnv();
        return *env;
    }

private:
    RenderBenchEnv() {
        if (!zorv::platform::GetEnvironmentVariable("SDL_VIDEO_DRIVER")) {
            zorv::platform::SetEnvironmentVariable("SDL_VIDEO_DRIVER", "x11");
        }
        zorv::platform::WindowDesc desc;
        desc.title = "render bench";
        desc.width = 640;
        desc.height = 360;
        desc.resizable = false;
        if (!window.Create(desc)) return;
        renderer = std::make_unique<zorv::rhi::RendererCore>();
        ok = renderer->Initialize(window.GetSDLWindow(), static_cast<uint32_t>(window.GetPixelWidth()),
                                  static_cast<uint32_t>(window.GetPixelHeight()));
    }
};

// A square grid of spheres (built-in mesh 2) in front of the camera, each with
// its own material parameters when asked.
void FillGrid(zorv::core::World& world, int count, bool materials = false) {
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    for (int i = 0; i < count; ++i) {
        zorv::EntityID e = world.CreateEntity();
        zorv::Transform t;
        t.position = glm::vec3((i % side) * 0.3f - side * 0.15f, 0.2f, (i / side) * 0.3f);
        t.scale = glm::vec3(0.25f);
        world.AddComponent(e, t);
        zorv::MeshComponent m;
        m.meshID = 2;
        world.AddComponent(e, m);
        if (materials) {
            zorv::MaterialParamsComponent material;
            material.baseColor = glm::vec4(float(i % side) / float(side), 0.5f, 0.8f, 1.0f);
            world.AddComponent(e, material);
        }
    }
}

glm::mat4 BenchViewProjection(float aspect, glm::vec3& eye) {
    eye = glm::vec3(0.0f, 12.0f, -14.0f);
    glm::mat4 view = glm::lookAtLH(eye, glm::vec3(0.0f, 0.0f, 12.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    glm::mat4 proj = glm::perspectiveLH_ZO(glm::radians(60.0f), aspect, 0.1f, 500.0f);
    proj[1][1] = -proj[1][1];
    return proj * view;
}

// Scene extraction is part of a frame's CPU work: it runs inside the measured loop.
void ExtractBenchView(zorv::core::World& world, const glm::mat4& vp, const glm::vec3& eye, zorv::rhi::FrameView& view) {
    zorv::rhi::ExtractFrameView(world, zorv::rhi::FreeCamera{}, 1.0f, view);
    view.camera.viewProjection = vp;
    view.camera.position = eye;
}

// CPU side of a frame: gather, cull, pack, record and submit, as CPU time of
// the main thread (the wait for the frame slot's fence and the present are
// GPU time and do not count).
void RenderFrameCpu(benchmark::State& state, bool materials) {
    RenderBenchEnv& env = RenderBenchEnv::Get();
    if (!env.ok) {
        state.SkipWithError("no window or Vulkan device (run under xvfb-run)");
        return;
    }
    zorv::rhi::RendererCore& r = *env.renderer;
    zorv::core::World world;
    FillGrid(world, static_cast<int>(state.range(0)), materials);
    glm::vec3 eye;
    const glm::mat4 vp = BenchViewProjection(float(r.displayWidth) / float(r.displayHeight), eye);
    zorv::rhi::FrameView view;
    // One untimed frame per frame slot: the steady state is measured, not the buffers' first growth.
    for (uint32_t i = 0; i < zorv::rhi::kFramesInFlight; ++i) {
        r.BeginFrame();
        ExtractBenchView(world, vp, eye, view);
        r.DrawScene(view);
        r.EndFrame();
    }
    double total = 0.0;
    double extraction = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        r.BeginFrame();
        const double extractStart = ThreadCpuSeconds();
        ExtractBenchView(world, vp, eye, view);
        extraction += ThreadCpuSeconds() - extractStart;
        r.DrawScene(view);
        r.EndFrame();
        const double seconds = ThreadCpuSeconds() - start;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double perFrame = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    if (state.range(0) == 0) env.emptyCpuSeconds = perFrame;
    state.counters["instances_visible"] = r.lastFrameVisibleCount;
    state.counters["instances_drawn"] = r.lastFrameInstanceCount;
    if (r.lastFrameInstanceCount != static_cast<uint32_t>(state.range(0))) {
        state.SkipWithError("not every instance of the grid was visible and drawn");
    }
    state.counters["cpu_ms_per_frame"] = perFrame * 1000.0;
    // The part of it spent in scene extraction (the world turned into the frame view).
    state.counters["extract_ms_per_frame"] =
        extraction * 1000.0 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    if (env.emptyCpuSeconds > 0.0) state.counters["ratio_vs_empty"] = perFrame / env.emptyCpuSeconds;
}

void BM_RenderFrameCpu(benchmark::State& state) { RenderFrameCpu(state, false); }
// The same grid where every instance has material parameters, as scene entities do.
void BM_RenderFrameCpuWithMaterials(benchmark::State& state) { RenderFrameCpu(state, true); }
// Fixed iteration counts: a software device needs up to a second and a half for a frame of 10000.
BENCHMARK(BM_RenderFrameCpu)->Arg(0)->Arg(1)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameCpu)->Arg(1000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameCpu)->Arg(10000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameCpuWithMaterials)->Arg(10000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// Whole frames, GPU included: frames per second.
void BM_RenderFrameFps(benchmark::State& state) {
    RenderBenchEnv& env = RenderBenchEnv::Get();
    if (!env.ok) {
        state.SkipWithError("no window or Vulkan device (run under xvfb-run)");
        return;
    }
    zorv::rhi::RendererCore& r = *env.renderer;
    zorv::core::World world;
    FillGrid(world, static_cast<int>(state.range(0)));
    glm::vec3 eye;
    const glm::mat4 vp = BenchViewProjection(float(r.displayWidth) / float(r.displayHeight), eye);
    zorv::rhi::FrameView view;
    const auto start = Clock::now();
    for (auto _ : state) {
        r.BeginFrame();
        ExtractBenchView(world, vp, eye, view);
        r.DrawScene(view);
        r.EndFrame();
    }
    r.device->WaitIdle();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double perFrame = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    if (state.range(0) == 0) env.emptyFrameSeconds = perFrame;
    state.counters["fps"] = perFrame > 0.0 ? 1.0 / perFrame : 0.0;
    state.counters["width"] = r.displayWidth;
    state.counters["height"] = r.displayHeight;
    if (env.emptyFrameSeconds > 0.0) state.counters["frame_time_ratio_vs_empty"] = perFrame / env.emptyFrameSeconds;
}
BENCHMARK(BM_RenderFrameFps)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFrameFps)->Arg(1000)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFrameFps)->Arg(10000)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100,000 instances, every other one outside the view: the CPU time of a frame
// that culls them on the GPU (candidates packed, one dispatch per slot) against
// the same frame culling them on the CPU, in the same run.
constexpr int kCullInstances = 100000;

void FillCullField(zorv::core::World& world) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(kCullInstances / 2))));
    for (int i = 0; i < kCullInstances; ++i) {
        zorv::EntityID e = world.CreateEntity();
        zorv::Transform t;
        const int k = i / 2;
        // The odd ones lie far behind the camera.
        const float z = (i % 2 == 0) ? (k / side) * 0.3f : -200.0f - (k / side) * 0.3f;
        t.position = glm::vec3((k % side) * 0.3f - side * 0.15f, 0.2f, z);
        t.scale = glm::vec3(0.25f);
        world.AddComponent(e, t);
        zorv::MeshComponent m;
        m.meshID = 0;
        world.AddComponent(e, m);
    }
}

struct CullBenchResult {
    double cpuSeconds = 0.0;
};
CullBenchResult g_cpuCull;

void CullFrameCpu(benchmark::State& state, bool gpu) {
    RenderBenchEnv& env = RenderBenchEnv::Get();
    if (!env.ok) {
        state.SkipWithError("no window or Vulkan device (run under xvfb-run)");
        return;
    }
    zorv::rhi::RendererCore& r = *env.renderer;
    if (gpu && !r.cull->pipeline) {
        state.SkipWithError("no GPU cull pipeline on this device");
        return;
    }
    r.cull->enabled = gpu;
    zorv::core::World world;
    FillCullField(world);
    glm::vec3 eye;
    const glm::mat4 vp = BenchViewProjection(float(r.displayWidth) / float(r.displayHeight), eye);
    zorv::rhi::FrameView view;
    ExtractBenchView(world, vp, eye, view);
    // Untimed frames let both frame slots grow their buffers first.
    for (uint32_t i = 0; i < 2 * zorv::rhi::kFramesInFlight; ++i) {
        r.BeginFrame();
        r.DrawScene(view);
        r.EndFrame();
    }
    double total = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        r.BeginFrame();
        r.DrawScene(view);
        r.EndFrame();
        const double seconds = ThreadCpuSeconds() - start;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    r.device->WaitIdle();
    r.cull->enabled = r.cull->pipeline != nullptr;
    const double perFrame = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["cpu_ms_per_frame"] = perFrame * 1000.0;
    state.counters["instances"] = kCullInstances;
    if (!gpu) g_cpuCull.cpuSeconds = perFrame;
    if (gpu && g_cpuCull.cpuSeconds > 0.0) state.counters["ratio_gpu_vs_cpu_cull"] = perFrame / g_cpuCull.cpuSeconds;
}

void BM_CullCpu100k(benchmark::State& state) { CullFrameCpu(state, false); }
void BM_CullGpu100k(benchmark::State& state) { CullFrameCpu(state, true); }
// The CPU figure first: the GPU one reports its ratio to it.
BENCHMARK(BM_CullCpu100k)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CullGpu100k)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// Terrain page-cache updates per frame: a 640x360 feedback buffer naming 64
// pages, 16 of them new each frame, fed into a full 256-slot cache (every new
// page evicts one and rewrites two page-table entries), against decoding the
// same buffers alone.
struct FeedbackFrames {
    static constexpr uint32_t kWords = 640 * 360;
    std::vector<std::vector<uint32_t>> frames;
    FeedbackFrames() {
        for (uint32_t f = 0; f < 64; ++f) {
            std::vector<uint32_t> words(kWords, 0u);
            for (uint32_t i = 0; i < kWords; i += 7) {
                const uint32_t page = (f * 16 + (i / 7) % 64) % 4096;
                zorv::rhi::PageRequest r;
                r.x = static_cast<uint16_t>(page % 64);
                r.y = static_cast<uint16_t>(page / 64);
                words[i] = zorv::rhi::EncodeFeedbackWord(r);
            }
            frames.push_back(std::move(words));
        }
    }
};

const FeedbackFrames& Feed() {
    static const FeedbackFrames feed;
    return feed;
}

double g_decodeSeconds = 0.0;
double g_cacheUpdateSeconds = 0.0;

void BM_RVTFeedbackDecodeOnly(benchmark::State& state) {
    const FeedbackFrames& feed = Feed();
    uint32_t frame = 0;
    size_t pages = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto& words = feed.frames[frame++ % feed.frames.size()];
        auto list = zorv::rhi::DecodeFeedbackBuffer(words.data(), FeedbackFrames::kWords, 1024);
        pages += list.size();
        benchmark::DoNotOptimize(list.data());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    g_decodeSeconds = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["pages_per_frame"] = double(pages) / double(std::max<int64_t>(state.iterations(), 1));
}

void BM_RVTPageCacheUpdate(benchmark::State& state) {
    const FeedbackFrames& feed = Feed();
    zorv::rhi::RendererSettings settings;
    settings.rvtAtlasSize = 2048;  // 16 x 16 slots
    zorv::rhi::RuntimeVirtualTexture rvt;
    rvt.Initialize(settings);
    // Fill the cache first so that every later new page evicts one.
    for (uint32_t f = 0; f < 64; ++f) rvt.ProcessFeedback(feed.frames[f].data(), FeedbackFrames::kWords);
    for (uint16_t i = 0; rvt.cache.FreeCount() > 0; ++i) {
        zorv::rhi::PageRequest r;
        r.x = static_cast<uint16_t>(100 + i % 150);
        r.y = static_cast<uint16_t>(100 + i / 150);
        const uint32_t word = zorv::rhi::EncodeFeedbackWord(r);
        rvt.ProcessFeedback(&word, 1);
    }
    uint32_t frame = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto& words = feed.frames[frame++ % feed.frames.size()];
        rvt.ProcessFeedback(words.data(), FeedbackFrames::kWords);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double perFrame = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["resident"] = rvt.cache.ResidentCount();
    state.counters["new_pages_per_frame"] = 16;
    state.counters["ms_per_frame"] = perFrame * 1000.0;
    if (g_decodeSeconds > 0.0) state.counters["ratio_vs_decode_only"] = perFrame / g_decodeSeconds;
    g_cacheUpdateSeconds = perFrame;
    rvt.Shutdown();
}

// The same updates on the renderer's device side: each frame's new pages
// produced into the atlas in one submission and the page table uploaded, as
// BeginFrame and the terrain draw do, against the cache update alone.
void BM_RVTPageCacheUpdateGpu(benchmark::State& state) {
    RenderBenchEnv& env = RenderBenchEnv::Get();
    if (!env.ok || !env.renderer->rvt->GpuSamplingReady()) {
        state.SkipWithError("no renderer with the virtual texture's GPU side");
        return;
    }
    zorv::rhi::RuntimeVirtualTexture& rvt = *env.renderer->rvt;
    const FeedbackFrames& feed = Feed();
    rvt.InvalidateAll();
    // 1024 slots: the 4096 pages of the feed fill it within 64 frames, after which each new page evicts one.
    for (uint32_t f = 0; f < 64; ++f) rvt.ProcessFeedback(feed.frames[f].data(), FeedbackFrames::kWords);
    for (uint16_t i = 0; rvt.cache.FreeCount() > 0; ++i) {
        zorv::rhi::PageRequest r;
        r.x = static_cast<uint16_t>(100 + i % 150);
        r.y = static_cast<uint16_t>(100 + i / 150);
        const uint32_t word = zorv::rhi::EncodeFeedbackWord(r);
        rvt.ProcessFeedback(&word, 1);
    }
    rvt.UploadPageTableIfDirty();
    const uint64_t producedBefore = rvt.pagesProduced;
    uint32_t frame = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto& words = feed.frames[frame++ % feed.frames.size()];
        rvt.ProcessFeedback(words.data(), FeedbackFrames::kWords);
        rvt.UploadPageTableIfDirty();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double iterations = double(std::max<int64_t>(state.iterations(), 1));
    const double perFrame = seconds / iterations;
    state.counters["resident"] = rvt.cache.ResidentCount();
    state.counters["pages_produced_per_frame"] = double(rvt.pagesProduced - producedBefore) / iterations;
    state.counters["ms_per_frame"] = perFrame * 1000.0;
    if (g_cacheUpdateSeconds > 0.0) state.counters["ratio_vs_cpu_cache_only"] = perFrame / g_cacheUpdateSeconds;
    rvt.InvalidateAll();
}
BENCHMARK(BM_RVTFeedbackDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RVTPageCacheUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RVTPageCacheUpdateGpu)->Iterations(32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The frame's features as a scene with them uses them: the sun's cascades,
// four shadow-casting spot lights and one shadow-casting point light, TAA and
// bloom. Off: no shadow pass of any kind, no TAA, no bloom.
void SetFeatures(zorv::rhi::RendererCore& r, zorv::core::World& world, bool on, std::vector<zorv::EntityID>& lights) {
    for (zorv::EntityID e : lights) world.DestroyEntity(e);
    lights.clear();
    r.settings.sunCastsShadows = on;
    r.settings.taaEnabled = on;
    r.settings.bloomEnabled = on;
    if (!on) return;
    for (int i = 0; i < 4; ++i) {
        zorv::EntityID e = world.CreateEntity();
        world.AddComponent(e, zorv::Transform{});
        zorv::SpotLightComponent spot;
        spot.position = glm::vec3(-6.0f + 4.0f * float(i), 6.0f, 6.0f);
        spot.direction = glm::vec3(0.0f, -1.0f, 0.2f);
        spot.outerConeAngle = 40.0f;
        spot.range = 20.0f;
        spot.castShadows = true;
        world.AddComponent(e, spot);
        lights.push_back(e);
    }
    zorv::EntityID e = world.CreateEntity();
    world.AddComponent(e, zorv::Transform{});
    zorv::PointLightComponent point;
    point.position = glm::vec3(0.0f, 3.0f, 8.0f);
    point.radius = 15.0f;
    point.runtimeFlag = true;
    world.AddComponent(e, point);
    lights.push_back(e);
}

// CPU time of one frame with the features on against the same frame with them
// off, measured alternately in the same loop; the shadow passes' GPU times
// come from the renderer's timestamp pool.
void BM_RenderFrameFeaturesCpu(benchmark::State& state) {
    RenderBenchEnv& env = RenderBenchEnv::Get();
    if (!env.ok) {
        state.SkipWithError("no window or Vulkan device (run under xvfb-run)");
        return;
    }
    zorv::rhi::RendererCore& r = *env.renderer;
    zorv::core::World world;
    FillGrid(world, static_cast<int>(state.range(0)));
    glm::vec3 eye;
    const glm::mat4 vp = BenchViewProjection(float(r.displayWidth) / float(r.displayHeight), eye);
    zorv::rhi::FrameView view;
    std::vector<zorv::EntityID> lights;
    auto frame = [&] {
        const double start = ThreadCpuSeconds();
        r.BeginFrame();
        ExtractBenchView(world, vp, eye, view);
        r.DrawScene(view);
        r.EndFrame();
        return ThreadCpuSeconds() - start;
    };
    // The second argument draws at half render scale, upscaled with the features on.
    const bool halfScale = state.range(1) != 0;
    if (halfScale) zorv::core::ConsoleSystem::Instance().Execute("r.renderScale 0.5");
    double onSeconds = 0.0, offSeconds = 0.0;
    for (auto _ : state) {
        SetFeatures(r, world, false, lights);
        r.settings.upscaleEnabled = false;
        for (uint32_t i = 0; i < zorv::rhi::kFramesInFlight; ++i) (void)frame();
        offSeconds += frame();
        SetFeatures(r, world, true, lights);
        r.settings.upscaleEnabled = true;
        for (uint32_t i = 0; i < zorv::rhi::kFramesInFlight; ++i) (void)frame();
        const double on = frame();
        onSeconds += on;
        state.SetIterationTime(on);
    }
    r.device->WaitIdle();
    // The timestamps of the last frames with the features on.
    for (uint32_t i = 0; i < zorv::rhi::kFramesInFlight + 1; ++i) (void)frame();
    r.device->WaitIdle();
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["cpu_ms_features_on"] = onSeconds * 1000.0 / n;
    state.counters["cpu_ms_features_off"] = offSeconds * 1000.0 / n;
    if (offSeconds > 0.0) state.counters["ratio_on_vs_off"] = onSeconds / offSeconds;
    for (const zorv::rhi::GpuPassResult& pass : r.passResults) {
        if (pass.name == "ShadowCSM" || pass.name == "ShadowSpotPoint" || pass.name == "Scene" ||
            pass.name == "Bloom" || pass.name == "TAA" || pass.name == "MotionVectors" || pass.name == "Upscale" ||
            pass.name == "Composite") {
            state.counters["gpu_ms_" + pass.name] = pass.avgMs;
        }
    }
    SetFeatures(r, world, false, lights);
    r.settings.sunCastsShadows = true;
    r.settings.upscaleEnabled = true;
    if (halfScale) zorv::core::ConsoleSystem::Instance().Execute("r.renderScale 1");
}
BENCHMARK(BM_RenderFrameFeaturesCpu)->Args({1000, 0})->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameFeaturesCpu)->Args({10000, 0})->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameFeaturesCpu)->Args({1000, 1})->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// CPU time of one frame of the grid drawn with the meshlet path on (its static
// instances through the visibility buffer and resolve, as many as the path
// takes a frame; the rest through the vertex path) against the vertex path
// alone, measured alternately in the same loop.
void BM_RenderFrameMeshletCpu(benchmark::State& state) {
    RenderBenchEnv& env = RenderBenchEnv::Get();
    if (!env.ok) {
        state.SkipWithError("no window or Vulkan device (run under xvfb-run)");
        return;
    }
    zorv::rhi::RendererCore& r = *env.renderer;
    if (!r.meshlets->Ready()) {
        state.SkipWithError("the device has no task and mesh shaders (use the rich lavapipe)");
        return;
    }
    zorv::core::World world;
    FillGrid(world, static_cast<int>(state.range(0)));
    glm::vec3 eye;
    const glm::mat4 vp = BenchViewProjection(float(r.displayWidth) / float(r.displayHeight), eye);
    zorv::rhi::FrameView view;
    auto frame = [&] {
        const double start = ThreadCpuSeconds();
        r.BeginFrame();
        ExtractBenchView(world, vp, eye, view);
        r.DrawScene(view);
        r.EndFrame();
        return ThreadCpuSeconds() - start;
    };
    zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
    double meshletSeconds = 0.0, vertexSeconds = 0.0;
    uint32_t meshletInstances = 0;
    for (auto _ : state) {
        console.Execute("r.meshlet_demo 0");
        console.Execute("r.meshlet.static 0");
        for (uint32_t i = 0; i < zorv::rhi::kFramesInFlight; ++i) (void)frame();
        vertexSeconds += frame();
        console.Execute("r.meshlet_demo 1");
        console.Execute("r.meshlet.static 1");
        for (uint32_t i = 0; i < zorv::rhi::kFramesInFlight; ++i) (void)frame();
        const double on = frame();
        meshletInstances = r.meshlets->InstanceCount();
        meshletSeconds += on;
        state.SetIterationTime(on);
    }
    console.Execute("r.meshlet_demo 0");
    console.Execute("r.meshlet.static 0");
    r.device->WaitIdle();
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["cpu_ms_meshlet_path"] = meshletSeconds * 1000.0 / n;
    state.counters["cpu_ms_vertex_path"] = vertexSeconds * 1000.0 / n;
    state.counters["meshlet_instances"] = meshletInstances;
    if (vertexSeconds > 0.0) state.counters["ratio_meshlet_vs_vertex"] = meshletSeconds / vertexSeconds;
}
BENCHMARK(BM_RenderFrameMeshletCpu)->Args({10000})->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
