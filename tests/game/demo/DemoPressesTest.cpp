// The demo game's presses through its update and input passes, as the engine's
// frames run them: many fixed steps in a frame at a low frame rate, none in
// some frames above the step rate. A press acts once, at the first step after
// its frame; under a menu (or in the frame that closes one) it is the menu's.

#include <memory>
#include <string>

#include "screens/HUDScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"
#include "tests/game/demo/DemoTestSupport.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

constexpr uint8_t kMenuId = 200;

class DemoPressesFixture : public DemoGameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(screens.Register(std::make_unique<screens::HUDScreen>()));
        ASSERT_TRUE(screens.Register(std::make_unique<screens::MenuScreen>(kMenuId, "PAUSED", 0.5f)));
        screens.PushScreen(screens::kHudScreenId);
        context.screens = &screens;
        DemoGameFixture::SetUp();
    }
    screens::ScreenManager screens;
};

// What one press does, and the log line that shows it.
struct PressCase {
    const char* name;
    std::initializer_list<KeyCode> keys;
    bool leftButton;
    const char* logged;
};

// How the press's frame runs; the next frames, all keys up, run steps.
struct FrameCase {
    const char* name;
    int steps;       // in the press's frame
    bool underMenu;  // the menu is up while the press's frame runs
    bool closesMenu; // the menu goes in the press's frame, before its HUD pass
    size_t acts;
};

TEST_F(DemoPressesFixture, APressActsOnceAtTheFirstStepAfterItsFrameAndNotUnderAMenu) {
    // The guide's dialogue advances with Interact only on a node without choices; talk from there.
    TransformOf(game->GetPlayer()).position = TransformOf(game->GetGuide()).position + glm::vec3(1.0f, 0.0f, 0.0f);
    const PressCase presses[] = {
        {"QuickSave", {KeyCode::F5}, false, "Quick Save: score="},
        {"QuickLoad", {KeyCode::F9}, false, "Quick Load successful"},
        {"Fire", {}, true, "Fireball cast by entity"},
        {"Interact", {KeyCode::E}, false, "Dialogue started with Guide NPC"},
    };
    const FrameCase frames[] = {
        {"a frame with no step", 0, false, false, 1},
        {"a frame of three steps", 3, false, false, 1},
        {"a frame of one step", 1, false, false, 1},
        {"under a menu, with a step", 1, true, false, 0},
        {"under a menu, with no step", 0, true, false, 0},
        {"in the frame without a step that closes the menu", 0, true, true, 0},
    };
    ASSERT_TRUE(game->QuickSave());  // something for QuickLoad to read
    for (const PressCase& press : presses) {
        for (const FrameCase& frame : frames) {
            SCOPED_TRACE(std::string(press.name) + ", " + frame.name);
            // Each case starts ready: no cooldown, Mana to spare, no dialogue, the player beside the guide.
            game->GetAbilities().FindAbility(DemoGame::kFireballId)->cooldownRemaining = 0.0f;
            game->GetAbilities().SetAttributeBase("Mana", 50.0f);
            if (game->IsDialogueActive()) {
                Frame({});
                Frame({KeyCode::Num3});  // goodbye
                Steps(1);
            }
            ASSERT_FALSE(game->IsDialogueActive());
            TransformOf(game->GetPlayer()).position =
                TransformOf(game->GetGuide()).position + glm::vec3(1.0f, 0.0f, 0.0f);
            const size_t before = log.Count(press.logged);

            if (frame.underMenu) {
                screens.PushScreen(kMenuId);
                Frame({});
                Steps(0);  // the menu's first frame
            }
            Frame(press.keys, press.leftButton);
            for (int i = 0; i < frame.steps; ++i) {
                if (i > 0) platform::Input::Instance().NextStep();
                world.RunSystems(1.0 / 60.0);
                game->Update(1.0 / 60.0);
                game->InputStep();
            }
            if (frame.closesMenu) screens.PopScreen();
            if (frame.steps == 0) game->InputStep();
            game->DrawHud();
            if (frame.underMenu && !frame.closesMenu) screens.PopScreen();
            Frame({});
            Steps(1);
            Frame({});
            Steps(2);
            EXPECT_EQ(log.Count(press.logged) - before, frame.acts) << log.Dump();
        }
    }
}

// The choice keys are read by their own look each frame and each step: a tap
// of Num2 that starts and ends between two steps still chooses, once; one
// under a menu does not.
TEST_F(DemoPressesFixture, AChoiceKeyTappedBetweenStepsChoosesOnceAndNotUnderAMenu) {
    TransformOf(game->GetPlayer()).position = TransformOf(game->GetGuide()).position + glm::vec3(1.0f, 0.0f, 0.0f);
    Frame({KeyCode::E});
    Steps(1);
    ASSERT_TRUE(game->IsDialogueActive());
    ASSERT_EQ(game->GetDialogueRunner().currentNode, 0);

    screens.PushScreen(kMenuId);
    Frame({KeyCode::Num2});
    Steps(0);
    Frame({});
    Steps(1);
    screens.PopScreen();
    Frame({});
    Steps(1);
    EXPECT_EQ(game->GetDialogueRunner().currentNode, 0);

    Frame({KeyCode::Num2});
    Steps(0);  // the frame's HUD pass only
    Frame({});
    Steps(1);
    EXPECT_EQ(game->GetDialogueRunner().currentNode, 2);
}

}  // namespace
}  // namespace zorv::game::test
