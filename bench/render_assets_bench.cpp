// Render assets: the model import against Assimp's own ReadFile, the cooked
// ZMSH load against the source import, and simplifying a 100k-triangle mesh.
// Each pair runs in one benchmark so the ratio counter compares like with like.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "asset/EngineOwnFile.h"
#include "rhi/assets/MeshSimplifier.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/assets/ZmshFormat.h"

namespace {

using Clock = std::chrono::steady_clock;

// The largest of the models the render-asset tests import.
std::filesystem::path LargestTestModel() {
    // Where this folder is absent, each candidate fails the size query and the function returns an
    // empty path, which the callers turn into a skipped benchmark.
    const std::filesystem::path root = "/usr/share/assimp/models";
    const char* candidates[] = {"glTF2/BoxTextured-glTF/BoxTextured.gltf", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
                                "FBX/animation_with_skeleton.fbx", "OBJ/spider.obj"};
    std::filesystem::path best;
    // Starting from zero with a strict comparison means an empty file is never picked, and of two
    // equal sizes the earlier candidate stays.
    std::uintmax_t bestSize = 0;
    for (const char* c : candidates) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(root / c, ec);
        // The error test must come with the size test: on failure file_size returns the largest
        // possible value, so a missing file would otherwise win.
        if (!ec && size > bestSize) {
            bestSize = size;
            best = root / c;
        }
    }
    return best;
}

// The copies and the EngineOwnFile guards both take the folder from here, so they cannot drift
// apart.
std::filesystem::path ScratchFolder() { return std::filesystem::temp_directory_path() / "zorv_render_assets_bench"; }

// A copy in a scratch folder, so no cooked file sits beside the source unless we put it there.
std::string ScratchCopy(const std::filesystem::path& source) {
    const std::filesystem::path dir = ScratchFolder();
    std::filesystem::create_directories(dir);
    const std::filesystem::path target = dir / source.filename();
    // Overwriting is needed because the folder survives between calls, and copy_file would throw
    // on a target that already exists.
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    // Clears a cooked file left beside the copy, such as spider.obj.zmesh for spider.obj. If there
    // is none, remove just returns false.
    std::filesystem::remove(target.string() + ".zmesh");
    return target.string();
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Imports one file through both routes in each iteration, so the two sums cover the same number of
// loads of the same data.
void BM_ModelImportVsAssimpReadFile(benchmark::State& state) {
    // The scratch copies are the engine's own files, whatever a row before left mounted.
    const zorv::asset::EngineOwnFile own(ScratchFolder().generic_string());
    const std::filesystem::path model = LargestTestModel();
    if (model.empty()) {
        state.SkipWithError("assimp-testmodels is not installed");
        return;
    }
    const std::string path = ScratchCopy(model);
    double ours = 0.0, assimp = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        zorv::rhi::ModelData m = zorv::rhi::LoadModel(path);
        benchmark::DoNotOptimize(m.meshes.data());
        const auto t1 = Clock::now();
        // A new importer per iteration is part of the time measured. It owns the scene, which
        // stays valid until the iteration ends; freeing it, like freeing m, falls after t2 and is
        // not counted in either sum.
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0x1A0022B);
        benchmark::DoNotOptimize(scene);
        const auto t2 = Clock::now();
        if (!m.loaded || !scene) state.SkipWithError("import failed");
        ours += Seconds(t0, t1);
        assimp += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["assimp_readfile_ms"] = assimp / n * 1e3;
    // Below 1 means our import is the faster: 6 ms against 8 ms gives 0.75. The test for zero
    // avoids a division by zero.
    state.counters["ratio"] = assimp > 0.0 ? ours / assimp : 0.0;
    state.SetLabel(model.filename().string());
}
BENCHMARK(BM_ModelImportVsAssimpReadFile)->Unit(benchmark::kMillisecond);

// Keeps two copies of one model in the scratch folder, one with a cooked file beside it and one
// without, and loads both through the same LoadModel call. The path alone decides which route is
// taken.
void BM_ZmshLoadVsSourceImport(benchmark::State& state) {
    // The scratch copies are the engine's own files, whatever a row before left mounted.
    const zorv::asset::EngineOwnFile own(ScratchFolder().generic_string());
    const std::filesystem::path model = LargestTestModel();
    if (model.empty()) {
        state.SkipWithError("assimp-testmodels is not installed");
        return;
    }
    const std::string source = ScratchCopy(model);
    // For spider.obj this gives spider.obj.cooked.obj. Repeating the extension keeps the copy
    // recognisable as its format, and the distinct name keeps its cooked file away from the plain
    // source.
    const std::string cookedModel = source + ".cooked" + model.extension().string();
    std::filesystem::copy_file(source, cookedModel, std::filesystem::copy_options::overwrite_existing);
    // Cooked from the same source that the loop imports, so both routes deliver the same model.
    // This happens once, outside the timing.
    const std::vector<uint8_t> bytes = zorv::rhi::SerializeModel(zorv::rhi::LoadModel(source));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loop first reads the file.
    std::ofstream(cookedModel + ".zmesh", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
    double cooked = 0.0, imported = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Takes the model's path, not the .zmesh one; the cooked file is found beside it.
        zorv::rhi::ModelData a = zorv::rhi::LoadModel(cookedModel);
        benchmark::DoNotOptimize(a.meshes.data());
        const auto t1 = Clock::now();
        zorv::rhi::ModelData b = zorv::rhi::LoadModel(source);
        benchmark::DoNotOptimize(b.meshes.data());
        const auto t2 = Clock::now();
        // Checked after t2, so the test adds to neither sum.
        if (!a.loaded || !b.loaded) state.SkipWithError("load failed");
        cooked += Seconds(t0, t1);
        imported += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["zmsh_ms"] = cooked / n * 1e3;
    state.counters["source_ms"] = imported / n * 1e3;
    // Cooked time over import time: 2 ms against 10 ms gives 0.2, meaning the cooked load takes a
    // fifth as long.
    state.counters["ratio"] = imported > 0.0 ? cooked / imported : 0.0;
    state.counters["zmsh_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ZmshLoadVsSourceImport)->Unit(benchmark::kMillisecond);

void BM_Simplify100kTriangles(benchmark::State& state) {
    // 250 x 200 segments: exactly 100,000 triangles.
    const zorv::rhi::MeshData sphere = zorv::rhi::MeshData::CreateSphere(250, 200, 1.0f);
    // Lives outside the loop because each result is destroyed with its iteration; the counter
    // shows the count from the last one.
    size_t kept = 0;
    for (auto _ : state) {
        zorv::rhi::MeshData r = zorv::rhi::SimplifyMesh(sphere, 0.25f);
        // Three indices make a triangle. The count is taken from the result rather than worked out
        // from the 0.25 passed in, so the counter shows what the simplifier really left.
        kept = r.indices.size() / 3;
        benchmark::DoNotOptimize(r.indices.data());
    }
    state.counters["source_tris"] = static_cast<double>(sphere.indices.size() / 3);
    state.counters["kept_tris"] = static_cast<double>(kept);
}
BENCHMARK(BM_Simplify100kTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
