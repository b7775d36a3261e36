// UI frame cost: building and ending a frame of 1,000 basic widgets against an
// empty frame, both timed in the same loop; the ratio is the widgets' share.

#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ui/Gui.h"
#include "ui/UIFontChoice.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_UIFrameOf1000Widgets(benchmark::State& state) {
    zorv::ui::Font font;
    font.LoadFromMemory(zorv::ui::BuiltInFontData(), zorv::ui::BuiltInFontSize(), 64.0f, 1024);
    zorv::ui::Gui gui;
    gui.font = &font;
    zorv::ui::GuiInput input;
    input.mouseX = 100.0f;
    input.mouseY = 300.0f;
    std::vector<std::string> labels;
    for (int i = 0; i < 250; ++i) labels.push_back("Item " + std::to_string(i) + "##w" + std::to_string(i));
    bool flags[250]{};

    double widgetSeconds = 0.0, emptySeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        gui.NewFrame(input, 1920.0f, 1080.0f);
        for (int i = 0; i < 250; ++i) {
            gui.SizedButton(labels[static_cast<size_t>(i)], {});
            gui.Checkbox(labels[static_cast<size_t>(i)], &flags[i]);
            gui.Text(labels[static_cast<size_t>(i)]);
            gui.Selectable(labels[static_cast<size_t>(i)], i % 2 == 0);
            if (gui.CurrentWindow().cursorY > 1000.0f) gui.SetCursorY(0.0f);
        }
        gui.EndFrame();
        const auto t1 = Clock::now();
        gui.NewFrame(input, 1920.0f, 1080.0f);
        gui.EndFrame();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(gui.drawList.commands.data());
        widgetSeconds += std::chrono::duration<double>(t1 - t0).count();
        emptySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["widget_frame_us"] = widgetSeconds / n * 1e6;
    state.counters["empty_frame_us"] = emptySeconds / n * 1e6;
    state.counters["widget_vs_empty"] = emptySeconds > 0.0 ? widgetSeconds / emptySeconds : 0.0;
}
BENCHMARK(BM_UIFrameOf1000Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
