// UI frame cost: building and ending a frame of 1,000 widgets of the main
// kinds inside a window with a menu bar, against an empty frame, both timed in
// the same loop; the ratio is what the widgets add.

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ui/Gui.h"
#include "ui/UIFontChoice.h"

namespace {

using Clock = std::chrono::steady_clock;

// 125 rows of eight widget calls make the 1,000 widgets in the benchmark's name, so the two must
// change together. The menu bar comes on top of that.
constexpr int kRows = 125;  // eight widget kinds per row

void BM_UIFrameOf1000Widgets(benchmark::State& state) {
    zorv::ui::Font font;
    font.LoadFromMemory(zorv::ui::GetBuiltinFontData(), zorv::ui::GetBuiltinFontSize(), 64.0f, 1024);
    // Two contexts: each frame then clears its own previous list, as a running UI does.
    zorv::ui::Gui gui;
    // Both contexts point at this one font, which is declared before them and so outlives them.
    gui.font = &font;
    zorv::ui::Gui empty;
    empty.font = &font;
    zorv::ui::GuiInput input;
    input.mouseX = 100.0f;
    input.mouseY = 300.0f;
    std::vector<std::string> labels;
    // Built before the loop, so that making these strings is not counted in the frame time.
    for (int i = 0; i < kRows; ++i) labels.push_back("Item " + std::to_string(i) + "##w" + std::to_string(i));
    std::array<bool, kRows> flags{};
    std::array<float, kRows> values{};
    std::array<int32_t, kRows> choices{};
    std::vector<std::array<char, 32>> texts(kRows);
    // The short list zero-fills the rest of the array: four letters, then 28 zero bytes. The
    // buffers hold 32 chars, the size passed to InputText below.
    for (auto& t : texts) t = {'n', 'a', 'm', 'e', '\0'};
    const char* const items[] = {"Low", "Medium", "High"};

    double widgetSeconds = 0.0, emptySeconds = 0.0;
    size_t commands = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        gui.NewFrame(input, 1920.0f, 1080.0f);
        gui.Begin("Bench", {0.0f, 0.0f, 1920.0f, 1080.0f}, 1);
        gui.BeginMenuBar();
        (void)gui.BeginMenu("File");
        gui.EndMenuBar();
        for (int i = 0; i < kRows; ++i) {
            const std::string& label = labels[static_cast<size_t>(i)];
            // "Slider", "Drag", "Name" and "Quality" repeat in every row, so the row number is
            // what tells those widgets apart. Each push needs its PopId before the next row.
            gui.PushId(i);
            (void)gui.SizedButton(label, {});
            (void)gui.Checkbox(label, &flags[static_cast<size_t>(i)]);
            gui.Text(label);
            (void)gui.Selectable(label, i % 2 == 0);
            (void)gui.SliderFloat("Slider", &values[static_cast<size_t>(i)], 0.0f, 1.0f);
            (void)gui.DragFloat("Drag", &values[static_cast<size_t>(i)], 0.1f, 0.0f, 0.0f);
            (void)gui.InputText("Name", texts[static_cast<size_t>(i)].data(), 32);
            (void)gui.Combo("Quality", &choices[static_cast<size_t>(i)], items, 3);
            gui.PopId();
            // Rows wrap to the top and overlap instead of running far below the 1080-high window.
            // The test runs once per row, so a row that starts just above 1000 can still pass it.
            if (gui.CurrentWindow().cursorY > 1000.0f) gui.SetCursorY(40.0f);
        }
        gui.End();
        gui.EndFrame();
        const auto t1 = Clock::now();
        commands = gui.drawList.commands.size();
        empty.NewFrame(input, 1920.0f, 1080.0f);
        empty.EndFrame();
        const auto t2 = Clock::now();
        // Placed after t2, so that keeping both lists alive for the optimizer falls in neither
        // timing.
        benchmark::DoNotOptimize(gui.drawList.commands.data());
        benchmark::DoNotOptimize(empty.drawList.commands.data());
        widgetSeconds += std::chrono::duration<double>(t1 - t0).count();
        emptySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["widget_frame_us"] = widgetSeconds / n * 1e6;
    state.counters["empty_frame_us"] = emptySeconds / n * 1e6;
    // With 500 us for the widget frame and 2 us for the empty one this gives 250. A zero empty
    // time gives 0 instead of a division by zero.
    state.counters["widget_vs_empty"] = emptySeconds > 0.0 ? widgetSeconds / emptySeconds : 0.0;
    // The count from the last iteration, not an average.
    state.counters["draw_commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_UIFrameOf1000Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
