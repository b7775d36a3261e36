#include "app/screens/SaveLoadScreenHooks.h"

#include "app/engine/Engine.h"
#include "app/screens/ScreensModule.h"
#include "core/ConsoleSystem.h"
#include "diagnostics/Telemetry.h"
#include "gameplay/SaveSystem.h"
#include "platform/Time.h"
#include "screens/ScreenManager.h"
#include "world/World.h"

namespace zorv::app {

namespace {

constexpr int kSaveScreenRows = 8;

std::string SlotName(int32_t index) { return "slot" + std::to_string(index); }

}  // namespace

std::vector<screens::SaveSlotInfo> SaveScreenSlotRows() {
    std::vector<screens::SaveSlotInfo> rows(kSaveScreenRows);
    const std::vector<gameplay::SaveSlotInfo> stored = gameplay::SaveSystem::Get().ListSlots();
    for (int32_t i = 0; i < kSaveScreenRows; ++i) {
        screens::SaveSlotInfo& row = rows[static_cast<size_t>(i)];
        row.label = "Slot " + std::to_string(i + 1);
        const std::string name = SlotName(i);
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

void WireSaveLoadScreen(Engine& engine, screens::ScreenManager& manager) {
    auto* screen = dynamic_cast<screens::SaveLoadScreen*>(manager.GetScreen(screens::kSaveLoadScreenId));
    if (!screen) return;
    Engine* e = &engine;
    screen->slotProvider = [] { return SaveScreenSlotRows(); };
    screen->onSave = [e](int32_t index) {
        core::World* world = e->GetWorld();
        if (!world) return;
        const std::string slot = SlotName(index);
        if (gameplay::SaveSystem::Get().SaveToSlot(*world, slot)) (void)core::Telemetry::RecordSaveCommit("named", slot);
    };
    screen->onLoad = [e](int32_t index) {
        if (core::World* world = e->GetWorld()) (void)gameplay::SaveSystem::Get().LoadFromSlot(*world, SlotName(index));
    };
    screen->onDelete = [](int32_t index) { (void)gameplay::SaveSystem::Get().DeleteSlot(SlotName(index)); };
    screen->onBack = [&manager] { manager.PopScreen(); };
}

std::string OpenSaveLoadScreen(Engine& engine, const std::vector<std::string>& args) {
    screens::ScreenManager* manager = engine.FindVia(&ScreensModule::Manager);
    if (!manager) return "no screen manager (render-test/headless?)";
    auto* screen = dynamic_cast<screens::SaveLoadScreen*>(manager->GetScreen(screens::kSaveLoadScreenId));
    if (!screen) return "no save/load screen registered";
    const bool save = !args.empty() && args[0] == "save";
    // Already open in the other mode, it must not keep offering the old action.
    screen->SetMode(save ? screens::kSaveMode : screens::kLoadMode);
    if (!manager->IsOnStack(screens::kSaveLoadScreenId)) manager->PushScreen(screens::kSaveLoadScreenId);
    return std::string("opened save/load (mode=") + (save ? "save" : "load") + ")";
}

void RegisterSaveLoadScreenCommand(Engine& engine) {
    Engine* e = &engine;
    core::ConsoleSystem::Instance().RegisterCommand(
        "screen.saveload", "Open the save/load screen. Usage: screen.saveload [save|load]",
        [e](const std::vector<std::string>& args) { return OpenSaveLoadScreen(*e, args); });
}

}  // namespace zorv::app
