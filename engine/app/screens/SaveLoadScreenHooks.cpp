/*
 * Connects the save/load screen to the save system and opens it from the console.
 * WireSaveLoadScreen puts callables on the registered screen that turn a row index into a slot
 * name, so the rows and the save, load and delete actions agree on which slot a row means. The
 * console side looks the screen up at each call and shows it in the asked mode.
 */
#include "app/screens/SaveLoadScreenHooks.h"

#include "app/engine/Engine.h"
#include "app/screens/ScreensModule.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "diagnostics/Telemetry.h"
#include "gameplay/SaveSystem.h"
#include "platform/Time.h"
#include "screens/ScreenManager.h"
#include "world/World.h"

namespace zorv::app {

namespace {

// Rows 0 to 7; a stored slot under another name gets no row here.
constexpr int kSaveScreenRows = 8;

// The one place where a row index becomes a stored name: index 2 is "slot2", though its row reads
// "Slot 3".
std::string SlotName(int32_t index) { return "slot" + std::to_string(index); }

}  // namespace

std::vector<screens::SaveSlotInfo> SaveScreenSlotRows() {
    std::vector<screens::SaveSlotInfo> rows(kSaveScreenRows);
    const std::vector<gameplay::SaveSlotInfo> stored = gameplay::SaveSystem::Get().ListSlots();
    for (int32_t i = 0; i < kSaveScreenRows; ++i) {
        screens::SaveSlotInfo& row = rows[static_cast<size_t>(i)];
        row.label = "Slot " + std::to_string(i + 1);
        const std::string name = SlotName(i);
        // Matched by name, so the order of ListSlots does not matter; an unmatched row keeps its
        // defaults and the label.
        for (const gameplay::SaveSlotInfo& slot : stored) {
            if (name != slot.name) continue;
            row.occupied = true;
            row.scene = "Saved game";
            row.timestamp = platform::GetLocalMinuteText(slot.timestamp);
            break;
        }
    }
    return rows;
}

// The callables keep the engine's address and a reference to the manager, so both have to outlive
// the screen.
void WireSaveLoadScreen(Engine& engine, screens::ScreenManager& manager) {
    auto* screen = dynamic_cast<screens::SaveLoadScreen*>(manager.GetScreen(screens::kSaveLoadScreenId));
    if (!screen) return;
    Engine* e = &engine;
    screen->slotProvider = [] { return SaveScreenSlotRows(); };
    screen->onSave = [e](int32_t index) {
        // Looked up when the action runs; with no world nothing is written.
        core::World* world = e->GetWorld();
        if (!world) return;
        const std::string slot = SlotName(index);
        // Telemetry hears of a save only after SaveToSlot reports success.
        if (gameplay::SaveSystem::Get().SaveToSlot(*world, slot)) (void)core::Telemetry::RecordSaveCommit("named", slot);
    };
    screen->onLoad = [e](int32_t index) {
        if (core::World* world = e->GetWorld()) (void)gameplay::SaveSystem::Get().LoadFromSlot(*world, SlotName(index));
    };
    screen->onDelete = [](int32_t index) { (void)gameplay::SaveSystem::Get().DeleteSlot(SlotName(index)); };
    screen->onBack = [&manager] { manager.PopScreen(); };
}

namespace {

// Load unless the line says save; a word it does not know opens it to load too.
core::ConsoleVerbTable SaveLoadWords(Engine& engine) {
    // Builds one handler per mode; the flag is captured by value because the handler outlives the
    // call that made it.
    const auto open = [&engine](bool save) {
        return [&engine, save](const core::ConsoleVerbCall&) -> std::string {
            screens::ScreenManager* manager = engine.FindVia(&ScreensModule::Manager);
            if (!manager) return "no screen manager (render-test/headless?)";
            auto* screen = dynamic_cast<screens::SaveLoadScreen*>(manager->GetScreen(screens::kSaveLoadScreenId));
            if (!screen) return "no save/load screen registered";
            // Already open in the other mode, it must not keep offering the old action.
            screen->SetMode(save ? screens::kSaveMode : screens::kLoadMode);
            // A screen already on the stack is not pushed again, it only changes mode.
            if (!manager->IsOnStack(screens::kSaveLoadScreenId)) manager->PushScreen(screens::kSaveLoadScreenId);
            return std::string("opened save/load (mode=") + (save ? "save" : "load") + ")";
        };
    };
    core::ConsoleVerbTable table;
    table.command = "screen.saveload";
    table.style = core::VerbUsageStyle::Bracketed;
    table.bare = open(false);
    table.unknownReply = open(false);
    table.verbs = {{"save", "", open(true)}, {"load", "", open(false)}};
    return table;
}

}  // namespace

// Uses the same table as the registered command, so both answer alike.
std::string OpenSaveLoadScreen(Engine& engine, const std::vector<std::string>& args) {
    return core::RunConsoleVerbs(SaveLoadWords(engine), args);
}

void RegisterSaveLoadScreenCommand(Engine& engine) {
    core::RegisterConsoleVerbs(core::ConsoleSystem::Instance(), SaveLoadWords(engine), "Open the save/load screen");
}

}  // namespace zorv::app
