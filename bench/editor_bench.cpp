// Editor frame cost: one frame of the same scene as the editor draws it (the
// world's systems, then the default workspace with its menu bar, toolbar,
// docked windows, outliner and status bar) against the game's frame of that
// scene (the world's systems and an empty UI frame), timed in the same loop.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "editor/shell/app/EditorApp.h"
#include "ui/Gui.h"
#include "ui/UIFontChoice.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntities = 300;

void FillScene(zorv::core::World& world) {
    world.RegisterTransformSystem();
    for (int i = 0; i < kEntities; ++i) {
        const zorv::EntityID e = world.CreateEntity();
        zorv::Transform t;
        t.position = {static_cast<float>(i % 20) * 2.0f, 0.5f, static_cast<float>(i / 20) * 2.0f};
        world.AddComponent(e, t);
        world.AddComponent(e, zorv::MeshComponent{});
        zorv::NameComponent name;
        std::snprintf(name.name, sizeof(name.name), "Crate_%d", i);
        world.AddComponent(e, name);
    }
}

void BM_EditorFrameVsGameFrame(benchmark::State& state) {
    // The editor reads its dock layout from the per-user folder: a scratch one.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zorv_editor_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("ZORV_USER_DATA_ROOT", folder.c_str(), 1);
    zorv::ui::Font font;
    font.LoadFromMemory(zorv::ui::GetBuiltinFontData(), zorv::ui::GetBuiltinFontSize(), 64.0f, 1024);
    zorv::ui::Gui editorGui, gameGui;
    editorGui.font = gameGui.font = &font;
    zorv::core::World editorWorld, gameWorld;
    FillScene(editorWorld);
    FillScene(gameWorld);
    {
        zorv::editor::EditorApp editor;
        const zorv::ui::GuiInput input;
        double editorSeconds = 0.0, gameSeconds = 0.0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            editorWorld.RunSystems(1.0 / 60.0);
            editorGui.NewFrame(input, 1920.0f, 1080.0f);
            editor.UpdateAndDraw(editorWorld, editorGui);
            editorGui.EndFrame();
            const auto t1 = Clock::now();
            gameWorld.RunSystems(1.0 / 60.0);
            gameGui.NewFrame(input, 1920.0f, 1080.0f);
            gameGui.EndFrame();
            const auto t2 = Clock::now();
            benchmark::DoNotOptimize(editorGui.drawList.commands.data());
            benchmark::DoNotOptimize(gameGui.drawList.commands.data());
            editorSeconds += std::chrono::duration<double>(t1 - t0).count();
            gameSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["editor_frame_us"] = editorSeconds / n * 1e6;
        state.counters["game_frame_us"] = gameSeconds / n * 1e6;
        state.counters["editor_vs_game"] = gameSeconds > 0.0 ? editorSeconds / gameSeconds : 0.0;
    }
    ::unsetenv("ZORV_USER_DATA_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_EditorFrameVsGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
