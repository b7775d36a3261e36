// The save and load screen as the engine wires it: rows from the save
// system's slot0..slot7, and its buttons saving, loading and deleting them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/gameplay/GameplayModule.h"
#include "app/gameplay/SaveGamesModule.h"
#include "app/screens/SaveLoadScreenHooks.h"
#include "diagnostics/Telemetry.h"
#include "gameplay/SaveSystem.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/World.h"

namespace {

namespace fs = std::filesystem;
using zorv::app::Engine;
namespace screens = zorv::screens;

// Searches depth first and tests a widget before its children, so with duplicate names the
// outermost, earliest one wins. A null root or a name not in the tree gives null.
zorv::ui::Widget* Find(zorv::ui::Widget* w, const std::string& name) {
    if (!w) return nullptr;
    if (w->name == name) return w;
    for (const auto& c : w->children) {
        if (zorv::ui::Widget* hit = Find(c.get(), name)) return hit;
    }
    return nullptr;
}

class SaveLoadScreenHooks : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetModeForTesting(true, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        ASSERT_TRUE(saves.Start(engine));
        ASSERT_TRUE(module.Start(engine));
        auto owned = std::make_unique<screens::SaveLoadScreen>();
        // The manager takes ownership of the screen in the next step, so this raw pointer only
        // borrows it and is good for as long as the manager holds the screen.
        screen = owned.get();
        ASSERT_TRUE(manager.Register(std::move(owned)));
        // Wiring is given only the engine and the manager, so the screen has to be registered
        // before this call.
        zorv::app::WireSaveLoadScreen(engine, manager);
    }
    void TearDown() override {
        module.Stop(engine);
        // The save system is one object for the whole process. Its backends and folder are reset
        // here so that they don't carry over into the next test.
        zorv::gameplay::SaveSystem::Get().SetBackends({}, {});
        zorv::gameplay::SaveSystem::Get().SetSaveDirectory("");
    }
    void Click(const char* button) { Find(screen->tree.root.get(), button)->AsButton()->Click(); }
    // Columns count from 0: 1 holds the save's name or "(empty)", 2 its time. The row must exist
    // and the cell must be a text widget, since neither lookup is checked; a column out of range
    // throws.
    std::string RowText(int row, int column) {
        zorv::ui::Widget* box = Find(screen->tree.root.get(), "SlotRow" + std::to_string(row));
        return dynamic_cast<zorv::ui::TextWidget*>(box->children.at(static_cast<size_t>(column)).get())->text;
    }
    fs::path SlotFile(const char* name) { return dir.Path() / "SaveGames" / (std::string(name) + ".sav"); }

    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"saveload_hooks"};
    Engine engine;
    zorv::app::SaveGamesModule saves;
    zorv::app::GameplayModule module;
    screens::ScreenManager manager;
    screens::SaveLoadScreen* screen = nullptr;
};

TEST_F(SaveLoadScreenHooks, TheButtonsSaveLoadAndDeleteTheNumberedSlots) {
    zorv::core::World& world = *engine.GetWorld();
    // This single entity is what the save holds, and the count of 1 after loading relies on it.
    world.AddComponent(world.CreateEntity(), zorv::Transform{});
    // Saves that are not "slot" + a row index occupy no row.
    ASSERT_TRUE(zorv::gameplay::SaveSystem::Get().SaveToSlot(world, "slot9"));
    ASSERT_TRUE(zorv::gameplay::SaveSystem::Get().SaveToSlot(world, "Slot1"));
    screen->mode = screens::kSaveMode;
    manager.PushScreen(screens::kSaveLoadScreenId);
    ASSERT_EQ(screen->slots.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // Labels count from 1 while slot names count from 0, so the row labelled "Slot 5" is index
        // 4 and is stored as slot4.
        EXPECT_EQ(screen->slots[static_cast<size_t>(i)].label, "Slot " + std::to_string(i + 1));
        EXPECT_FALSE(screen->slots[static_cast<size_t>(i)].occupied) << i;
    }

    screen->SelectSlot(4);
    Click("ActionButton");
    EXPECT_TRUE(fs::exists(SlotFile("slot4")));
    EXPECT_EQ(RowText(4, 1), "Saved game");
    // The time differs from run to run, so only its shape is checked.
    EXPECT_TRUE(std::regex_match(RowText(4, 2), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"))) << RowText(4, 2);
    EXPECT_EQ(RowText(4, 3), "");
    // The save is recorded as a named commit.
    const std::vector<zorv::core::TelemetryEvent> events = zorv::core::Telemetry::Get().RecentEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "save.commit");
    EXPECT_EQ(events.back().properties, R"({"kind":"named","name":"slot4"})");

    // Load mode brings the saved world back; switched while shown, the button follows.
    screen->SetMode(screens::kLoadMode);
    EXPECT_EQ(Find(screen->tree.root.get(), "ActionButton")->AsButton()->buttonText, "Load");
    (void)world.CreateEntity();
    (void)world.CreateEntity();
    // The world now holds three entities. Loading slot4 must replace them with the saved one, not
    // add to them, which brings the count back to 1.
    screen->SelectSlot(4);
    Click("ActionButton");
    EXPECT_EQ(engine.GetWorld()->GetEntityCount(), 1u);

    // Row 4 is still selected after the load, so the delete needs no new SelectSlot.
    Click("DeleteButton");
    EXPECT_FALSE(fs::exists(SlotFile("slot4")));
    EXPECT_EQ(RowText(4, 1), "(empty)");
    Click("BackButton");
    EXPECT_FALSE(manager.IsOnStack(screens::kSaveLoadScreenId));
    manager.Update(0.0);  // the released tree goes once the click has returned
}

TEST_F(SaveLoadScreenHooks, TheCommandNeedsTheScreenManager) {
    // A headless engine has none.
    EXPECT_EQ(zorv::app::OpenSaveLoadScreen(engine, {"save"}), "no screen manager (render-test/headless?)");
}

}  // namespace
