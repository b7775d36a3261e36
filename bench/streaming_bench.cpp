// World streaming: a camera flies across a 17 x 17 grid of cell files with
// 1,000 entities each. A frame with streaming off runs the world's systems
// and the main thread's per-entity draw gathering (a model matrix and a
// distance test for every mesh entity, as the scene pass does); the
// streaming frame runs the same plus the streamer's Tick (cell loads and
// unloads, build queue, release queue, level-of-detail pass).
// "ratio" = frame with streaming / frame with streaming off, same run.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Log.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/SceneFile.h"
#include "world/World.h"
#include "world/WorldStreamingSubsystem.h"

using namespace zorv;
using zorv::core::World;

namespace {

constexpr int32_t kHalfGrid = 8;  // cells -8..8 on both axes
constexpr int kEntitiesPerCell = 1000;
constexpr float kCellSize = 100.0f;

// Written once per process into the temporary folder, removed at exit.
struct CellFiles {
    std::string folder;
    ~CellFiles() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const std::string& CellFolder() {
    static const CellFiles files{[] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zorv_streaming_bench_cells";
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        for (int32_t z = -kHalfGrid; z <= kHalfGrid; ++z) {
            for (int32_t x = -kHalfGrid; x <= kHalfGrid; ++x) {
                World cell;
                for (int i = 0; i < kEntitiesPerCell; ++i) {
                    const EntityID e = cell.CreateEntity();
                    Transform t;
                    t.position = glm::vec3((x + (i % 32) / 32.0f) * kCellSize, 0.0f, (z + (i / 32) / 32.0f) * kCellSize);
                    cell.AddComponent(e, t);
                    NameComponent n;
                    core::CopyText(n.name, ("e" + std::to_string(i)).c_str());
                    cell.AddComponent(e, n);
                    MeshComponent m;
                    m.meshID = static_cast<uint32_t>(i % 9);  // the built-in shapes
                    cell.AddComponent(e, m);
                }
                (void)core::SaveScene(cell, (dir / app::CellFileName(x, z)).string());
            }
        }
        return dir.string();
    }()};
    return files.folder;
}

// What the scene pass does for every mesh entity on the main thread.
float GatherDraws(World& world, const glm::vec3& camera) {
    float checksum = 0.0f;
    world.Each<Transform, MeshComponent>([&](EntityID, Transform& t, MeshComponent& m) {
        if (!m.visible) return;
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation) *
                                glm::scale(glm::mat4(1.0f), t.scale);
        const glm::vec3 d = t.position - camera;
        if (glm::dot(d, d) < 1.0e6f) checksum += model[3][0];
    });
    return checksum;
}

// The camera sweeps the grid row by row, 5 units per frame.
glm::vec3 CameraAt(uint64_t frame) {
    const float span = 2.0f * kHalfGrid * kCellSize;
    const float travel = static_cast<float>(frame) * 5.0f;
    const int row = static_cast<int>(travel / span) % (2 * kHalfGrid + 1);
    const float along = std::fmod(travel, span);
    return {-kHalfGrid * kCellSize + along, 2.0f, (row - kHalfGrid + 0.5f) * kCellSize};
}

// Frames of both kinds over the same world; the camera path gives the camera of each frame.
template <typename CameraPath>
void RunFrames(benchmark::State& state, CameraPath cameraAt) {
    const std::string folder = CellFolder();
    World world;
    world.RegisterTransformSystem();
    app::WorldStreamingSubsystem streaming;
    streaming.Enable(folder, kCellSize, 1);
    // Start with the first ring loaded, so both frames see a populated world.
    for (int i = 0; i < 4; ++i) streaming.Tick(world, cameraAt(0));

    const double step = 1.0 / 60.0;
    double onSeconds = 0, tickSeconds = 0, offSeconds = 0;
    uint64_t frame = 0;
    for (auto _ : state) {
        const glm::vec3 camera = cameraAt(++frame);
        const auto t0 = std::chrono::steady_clock::now();
        streaming.Tick(world, camera);
        const auto t1 = std::chrono::steady_clock::now();
        world.RunSystems(step);
        benchmark::DoNotOptimize(GatherDraws(world, camera));
        const auto t2 = std::chrono::steady_clock::now();
        world.RunSystems(step);  // the same frame with streaming off
        benchmark::DoNotOptimize(GatherDraws(world, camera));
        const auto t3 = std::chrono::steady_clock::now();
        tickSeconds += std::chrono::duration<double>(t1 - t0).count();
        onSeconds += std::chrono::duration<double>(t2 - t0).count();
        offSeconds += std::chrono::duration<double>(t3 - t2).count();
        benchmark::DoNotOptimize(world.GetEntityCount());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["streaming_us_per_frame"] = tickSeconds * 1e6 / n;
    state.counters["frame_on_us"] = onSeconds * 1e6 / n;
    state.counters["frame_off_us"] = offSeconds * 1e6 / n;
    state.counters["ratio"] = offSeconds > 0 ? onSeconds / offSeconds : 0.0;
    state.counters["cells_loaded"] = static_cast<double>(streaming.GetLoadedCells().size());
    state.counters["entities"] = static_cast<double>(world.GetEntityCount());
}

// The flight: cells load and unload as the camera crosses them.
void BM_WorldStreaming_FlightFrame_vs_StreamingOff(benchmark::State& state) { RunFrames(state, CameraAt); }
// Enough frames to cross many cells: 2000 frames travel 100 cells' width.
BENCHMARK(BM_WorldStreaming_FlightFrame_vs_StreamingOff)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The camera drifts inside one cell: no cell operation, only the level-of-detail pass.
void BM_WorldStreaming_HoverFrame_vs_StreamingOff(benchmark::State& state) {
    RunFrames(state, [](uint64_t frame) {
        return glm::vec3(50.0f + std::sin(static_cast<float>(frame) * 0.01f) * 30.0f, 2.0f, 50.0f);
    });
}
BENCHMARK(BM_WorldStreaming_HoverFrame_vs_StreamingOff)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
