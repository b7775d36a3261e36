// Game screen pass cost: one frame of the screen manager (input to the top
// screen, update, layout and drawing into the design-space draw list) and the
// widget layer, with the HUD and a full inventory on the stack, against the
// same pass over an empty stack, both timed in the same loop.

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "gameplay/Inventory.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/InventoryScreen.h"
#include "screens/ScreenManager.h"
#include "screens/WidgetLayer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace screens = zorv::screens;

// The reported benchmark time covers both passes of an iteration, since no manual time is set. The
// separate costs are in the counters.
void BM_ScreenPassWithHudAndFullInventory(benchmark::State& state) {
    zorv::gameplay::Inventory bag;
    bag.slotCount = zorv::gameplay::Inventory::kMaxSlots;
    // The first value cycles through 1 to 4, the ids registered below, so every slot refers to a
    // known item. Slot 5 gets {2, 3, 10}.
    for (uint32_t i = 0; i < bag.slotCount; ++i) bag.slots[i] = {1 + i % 4, 1 + i % 3, 10};
    screens::ScreenManager manager;
    (void)manager.Register(std::make_unique<screens::HUDScreen>());
    auto inventory = std::make_unique<screens::InventoryScreen>();
    const char* kinds[] = {"Weapon", "Consumable", "Material", "Quest"};
    for (uint32_t id = 1; id <= 4; ++id)
        inventory->RegisterItem(id, {0, "Item " + std::to_string(id), "A thing.", kinds[id - 1], 1.5f, 10});
    // The screen keeps plain pointers to bag. They have to be set before the move below empties
    // the unique_ptr, and bag is declared ahead of manager so that it is destroyed after it.
    inventory->displayedInventory = &bag;
    inventory->editableInventory = &bag;
    (void)manager.Register(std::move(inventory));
    manager.PushScreen(screens::kHudScreenId);
    // Pushed after the HUD, so the inventory is the top screen and the one that gets the input.
    manager.PushScreen(screens::kInventoryScreenId);
    screens::ScreenManager empty;
    zorv::ui::WidgetLayer layer, emptyLayer;
    zorv::platform::Input input;
    // Set once before the loop, so every frame of both passes handles the same input state.
    input.SetMouseButton(zorv::platform::MouseButton::Left, false, 960.0f, 540.0f, true);
    zorv::ui::UIDrawContext ctx, emptyCtx;

    double screenSeconds = 0.0, emptySeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Clearing at the start of a frame, inside the timed span, stops commands piling up across
        // iterations. It also leaves the last frame's list intact for the draw_commands counter.
        ctx.Clear();
        (void)manager.HandleInput(input);
        manager.Update(1.0 / 60.0);
        manager.Draw(ctx);
        layer.Draw(ctx);
        // One reading ends the first span and starts the second, so no work falls between them.
        const auto t1 = Clock::now();
        emptyCtx.Clear();
        (void)empty.HandleInput(input);
        empty.Update(1.0 / 60.0);
        empty.Draw(emptyCtx);
        emptyLayer.Draw(emptyCtx);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(ctx.commands.data());
        benchmark::DoNotOptimize(emptyCtx.commands.data());
        screenSeconds += std::chrono::duration<double>(t1 - t0).count();
        emptySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["screen_frame_us"] = screenSeconds / n * 1e6;
    state.counters["empty_frame_us"] = emptySeconds / n * 1e6;
    // The guard gives 0 instead of dividing by zero when the empty pass measured no time.
    state.counters["screens_vs_empty"] = emptySeconds > 0.0 ? screenSeconds / emptySeconds : 0.0;
    state.counters["draw_commands"] = static_cast<double>(ctx.commands.size());
}
BENCHMARK(BM_ScreenPassWithHudAndFullInventory)->Unit(benchmark::kMicrosecond);

}  // namespace
