// The path tracer's throughput on this machine's device at 160x120: samples
// (one path per pixel and frame) per second of wall time over accumulated
// frames, GPU work included, next to the raster frame of the same scene
// measured in the same run. Needs a display: run under xvfb-run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Environment.h"
#include "platform/Window.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/SceneExtraction.h"
#include "rhi/private/renderer/PathTracerPass.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "world/Components.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both benchmarks share this window, renderer and scene, built once on the first Get(). ok turns
// true only once the renderer has initialised, and the scene is filled after that, so a benchmark
// must check ok before it touches renderer, which stays null when no window could be created.
struct PathTracerBenchEnv {
    zorv::platform::Window window;
    std::unique_ptr<zorv::rhi::RendererCore> renderer;
    zorv::core::World world;
    bool ok = false;
    // Written by the raster benchmark and read by the path tracer one. Zero means no raster run
    // has finished, and the ratio counter is then left out.
    double rasterFrameSeconds = 0.0;

    // The object is never deleted, so no destructor tears down the window or the device during
    // static destruction at exit.
    static PathTracerBenchEnv& Get() {
        static PathTracerBenchEnv* env = new PathTracerBenchEnv();
        return *env;
    }

private:
    PathTracerBenchEnv() {
        // A driver chosen by the caller wins; x11 is only the fallback. This has to be settled
        // before the window is created.
        if (!zorv::platform::GetEnvironmentVariable("SDL_VIDEO_DRIVER")) {
            zorv::platform::SetEnvironmentVariable("SDL_VIDEO_DRIVER", "x11");
        }
        zorv::platform::WindowDesc desc;
        desc.title = "path tracer bench";
        desc.width = 160;
        desc.height = 120;
        desc.resizable = false;
        if (!window.Create(desc)) return;
        renderer = std::make_unique<zorv::rhi::RendererCore>();
        ok = renderer->Initialize(window.GetSDLWindow(), static_cast<uint32_t>(window.GetPixelWidth()),
                                  static_cast<uint32_t>(window.GetPixelHeight()));
        if (!ok) return;
        renderer->settings.taaEnabled = false;
        // A row of spheres and cubes on a wide cube slab, lit by the sun and the sky.
        for (int i = 0; i < 7; ++i) {
            const zorv::EntityID e = world.CreateEntity();
            zorv::Transform t;
            // Centres the row on x = 0: i = 0 gives -2.4, i = 3 gives 0 and i = 6 gives 2.4, while
            // z alternates between 0 and 0.5.
            t.position = glm::vec3(float(i) * 0.8f - 2.4f, 0.4f, 0.5f * float(i % 2));
            t.scale = glm::vec3(0.6f);
            world.AddComponent(e, t);
            zorv::MeshComponent m;
            // Even indices take the sphere and odd ones the cube, so seven objects make four
            // spheres and three cubes.
            m.meshID = i % 2 == 0 ? 2u : 0u;
            world.AddComponent(e, m);
        }
        const zorv::EntityID floor = world.CreateEntity();
        zorv::Transform t;
        t.position = glm::vec3(0.0f, -0.05f, 0.0f);
        t.scale = glm::vec3(12.0f, 0.1f, 12.0f);
        world.AddComponent(floor, t);
        world.AddComponent(floor, zorv::MeshComponent{});
    }
};

// The same still camera in every frame, so the path tracer keeps accumulating.
void Frame(PathTracerBenchEnv& env, zorv::rhi::FrameView& view) {
    zorv::rhi::RendererCore& r = *env.renderer;
    zorv::rhi::FreeCamera camera;
    camera.position = glm::vec3(0.0f, 2.0f, -5.0f);
    camera.pitch = 0.3f;
    r.BeginFrame();
    zorv::rhi::ExtractFrameView(env.world, camera, float(r.displayWidth) / float(r.displayHeight), view);
    r.DrawScene(view);
    r.EndFrame();
}

// Returns wall seconds per frame. It draws one frame more than the iteration count, which a caller
// comparing frame counters has to allow for.
double RunFrames(benchmark::State& state, PathTracerBenchEnv& env) {
    zorv::rhi::FrameView view;
    Frame(env, view);  // warm: the first frame uploads and builds
    // Without this wait, GPU work left over from the warm frame would run into the timed span.
    env.renderer->device->WaitIdle();
    const auto start = Clock::now();
    for (auto _ : state) Frame(env, view);
    // The last frames may still be on the GPU when the loop ends; waiting before the clock is read
    // charges their work to the total.
    env.renderer->device->WaitIdle();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_PathTracerSceneRaster(benchmark::State& state) {
    PathTracerBenchEnv& env = PathTracerBenchEnv::Get();
    if (!env.ok) {
        state.SkipWithError("no window or Vulkan device (run under xvfb-run)");
        return;
    }
    env.renderer->pathTracer->enabled = false;
    env.rasterFrameSeconds = RunFrames(state, env);
    state.counters["frame_ms"] = env.rasterFrameSeconds * 1e3;
}
// Registered before the path tracer rows, because benchmarks run in registration order and those
// rows divide by the figure stored here. Real time is reported since waiting for the GPU costs the
// thread little CPU time.
BENCHMARK(BM_PathTracerSceneRaster)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: bounces per path.
void BM_PathTracerSamples(benchmark::State& state) {
    PathTracerBenchEnv& env = PathTracerBenchEnv::Get();
    if (!env.ok) {
        state.SkipWithError("no window or Vulkan device (run under xvfb-run)");
        return;
    }
    zorv::rhi::RendererCore& r = *env.renderer;
    zorv::rhi::PathTracerPass& pt = *r.pathTracer;
    // ok covers only the window and the renderer; a device can pass that and still have no path
    // tracer to run.
    if (!pt.ready) {
        state.SkipWithError("no ray-tracing pipelines on this device: the path tracer is inert");
        return;
    }
    pt.enabled = true;
    pt.settings.maxBounces = static_cast<int32_t>(state.range(0));
    // Starts afresh after the bounce count changes, so frames of an earlier row do not mix with
    // this one's.
    pt.ResetAccumulation();
    const uint64_t tracedBefore = pt.framesTraced;
    const double perFrame = RunFrames(state, env);
    // Switched off before the early return below, so the shared renderer is handed on in raster
    // mode either way.
    pt.enabled = false;
    const double traced = double(pt.framesTraced - tracedBefore - 1);  // less the warm frame
    if (traced < double(state.iterations())) {
        state.SkipWithError("frames were not traced");
        return;
    }
    // One path per pixel and frame makes the rate pixels over frame time: 160x120 is 19,200
    // pixels, so 0.1 s per frame gives 192,000 samples per second.
    const double pixels = double(pt.accumWidth) * double(pt.accumHeight);
    state.counters["samples_per_second"] = perFrame > 0.0 ? pixels / perFrame : 0.0;
    state.counters["frame_ms"] = perFrame * 1e3;
    state.counters["width"] = pt.accumWidth;
    state.counters["height"] = pt.accumHeight;
    if (env.rasterFrameSeconds > 0.0) state.counters["frame_time_ratio_vs_raster"] = perFrame / env.rasterFrameSeconds;
}
BENCHMARK(BM_PathTracerSamples)->Arg(1)->Arg(4)->Arg(8)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
