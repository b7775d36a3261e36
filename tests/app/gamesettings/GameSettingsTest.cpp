/*
 * Tests how GameSettings offers console variables as menu rows and applies them. BuildMenu fills a
 * MenuScreen with rows whose callables read and step the variables, and the tests work those rows
 * by label. Apply passes the settings on and records what it applied, so the display callback runs
 * only when the window has to change. The variables are shared by the whole process, which is why
 * the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/AppConsoleVariables.h"
#include "app/gamesettings/GameSettings.h"
#include "platform/Input.h"
#include "screens/MenuScreen.h"

namespace zorv::app {
namespace {

// Puts the player's settings back to their defaults around each case.
class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        CVarAudioMaster.Set(1.0f);
        CVarAudioMusic.Set(1.0f);
        CVarAudioEffects.Set(1.0f);
        CVarDisplayFullscreen.Set(-1);
        CVarInputLookSensitivity.Set(1.0f);
        CVarInputInvertLook.Set(false);
    }
    // The pointer refers into menu.items, so it has to be looked up again after each BuildMenu.
    // Null means the menu has no such row, which some tests check for on purpose.
    const screens::MenuScreen::Item* Row(const std::string& label) {
        for (const auto& item : menu.items) {
            if (item.label == label) return &item;
        }
        return nullptr;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const auto& item : menu.items) out.push_back(item.label);
        return out;
    }
    void Step(const std::string& label, int32_t step) {
        const auto* row = Row(label);
        // A failed ASSERT leaves only this helper: the test is marked as failed, but its remaining
        // lines still run.
        ASSERT_NE(row, nullptr) << label;
        ASSERT_TRUE(row->adjust) << label;
        row->adjust(step);
    }

    GameSettings settings{nullptr};
    // The title and backdrop differ from what BuildMenu sets, so the rebuild test can tell that
    // they were replaced.
    screens::MenuScreen menu{66, "old", 0.2f};
    bool fullscreen = false;
    std::vector<bool> switches;
};

TEST_F(GameSettingsTest, VolumeRowsStepInTenthsAndShowPercent) {
    // The close callback may be empty as long as nothing presses Back.
    settings.BuildMenu(menu, {});
    struct Case {
        float from;
        int32_t step;
        float to;
    };
    // The value is limited to 1 and rounded to a tenth before the step, and the result is limited
    // again. So 0.25 rounds to 0.3 and steps up to 0.4, 1.5 counts as 1.0 and steps down to 0.9,
    // and 0.95 rounds to 1.0, where a step up changes nothing.
    const Case cases[] = {{0.95f, +1, 1.0f}, {0.95f, -1, 0.9f}, {0.25f, +1, 0.4f}, {1.5f, -1, 0.9f}, {0.0f, -1, 0.0f}};
    for (const Case& c : cases) {
        CVarAudioMusic.Set(c.from);
        Step("Music", c.step);
        EXPECT_FLOAT_EQ(CVarAudioMusic.Get(), c.to) << c.from << " " << c.step;
    }
    CVarAudioMaster.Set(0.95f);
    // The text is limited like the step but not rounded to tenths: 0.95 shows as 95%, and 1.5 as
    // 100%.
    EXPECT_EQ(Row("Master volume")->value(), "95%");
    CVarAudioMaster.Set(1.5f);
    EXPECT_EQ(Row("Master volume")->value(), "100%");
}

TEST_F(GameSettingsTest, TheMenuIsRebuiltWithTheRowsItCanOffer) {
    // The status callable and the selected row are left over on purpose; the rebuild must clear
    // the first and return the second to the top.
    menu.SetStatus([] { return std::string("stale"); });
    menu.selectedIndex = 3;
    settings.BuildMenu(menu, {});
    EXPECT_EQ(menu.title, "SETTINGS");
    EXPECT_FLOAT_EQ(menu.backdropAlpha, 0.85f);
    EXPECT_FALSE(menu.status);
    EXPECT_EQ(menu.selectedIndex, 0);
    // No display callables (a headless engine): no Display row.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Master volume", "Music", "Effects", "Look sensitivity", "Invert look",
                                                  "Back"}));
    // With both callables set, the Display row appears between Effects and Look sensitivity.
    settings.SetDisplayCallbacks([this] { return fullscreen; }, [this](bool on) { switches.push_back(on); });
    settings.BuildMenu(menu, {});
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Master volume", "Music", "Effects", "Display", "Look sensitivity",
                                                  "Invert look", "Back"}));
}

// The "Voice Chat" row follows voice availability at the time the menu is built.
TEST_F(GameSettingsTest, TheVoiceChatRowIsOfferedWhileVoiceIsAvailable) {
    bool available = false;
    int opened = 0;
    settings.SetVoiceCallbacks(nullptr, [&] { ++opened; });
    settings.BuildMenu(menu, {});
    EXPECT_EQ(Row("Voice Chat"), nullptr) << "both callables are needed";
    settings.SetVoiceCallbacks([&] { return available; }, [&] { ++opened; });
    settings.BuildMenu(menu, {});
    EXPECT_EQ(Row("Voice Chat"), nullptr);
    // The callable captures this flag by reference, so it reports the new value at once, but rows
    // are added only by BuildMenu.
    available = true;
    EXPECT_EQ(Row("Voice Chat"), nullptr) << "not until the menu is shown again";
    settings.BuildMenu(menu, {});
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Master volume", "Music", "Effects", "Look sensitivity", "Invert look",
                                                  "Voice Chat", "Back"}));
    Row("Voice Chat")->action();
    EXPECT_EQ(opened, 1);
}

TEST_F(GameSettingsTest, BackAndEscapeShareTheCloseAction) {
    int closes = 0;
    settings.BuildMenu(menu, [&] { ++closes; });
    // The row and the screen's own back handler must each run the callback once, which makes two
    // closes.
    Row("Back")->action();
    menu.onBack();
    EXPECT_EQ(closes, 2);
}

TEST_F(GameSettingsTest, LookRowsGoThroughTheInputLayer) {
    settings.BuildMenu(menu, {});
    EXPECT_EQ(Row("Look sensitivity")->value(), "1.00x");
    // A step up from 2.9 ends at 3.0, while a step down from 0.25 changes nothing, so 0.25 is the
    // lowest value the row reaches.
    platform::Input::SetLookSensitivity(2.9f);
    Step("Look sensitivity", +1);
    EXPECT_FLOAT_EQ(platform::Input::LookSensitivity(), 3.0f);
    platform::Input::SetLookSensitivity(0.25f);
    Step("Look sensitivity", -1);
    EXPECT_FLOAT_EQ(platform::Input::LookSensitivity(), 0.25f);
    platform::Input::SetLookSensitivity(1.0f);
    EXPECT_EQ(Row("Invert look")->value(), "Off");
    Step("Invert look", +1);
    EXPECT_TRUE(platform::Input::InvertLook());
    Step("Invert look", -1);
    EXPECT_FALSE(platform::Input::InvertLook());
}

TEST_F(GameSettingsTest, DisplayChangesReachTheWindowOnce) {
    // The setter also updates the flag that the getter reads, as a real window would, so later
    // calls see the mode that was just set.
    settings.SetDisplayCallbacks([this] { return fullscreen; }, [this](bool on) {
        switches.push_back(on);
        fullscreen = on;
    });
    settings.ApplyStartupSettings();
    EXPECT_TRUE(switches.empty()) << "-1 leaves the window to the game";
    EXPECT_FLOAT_EQ(settings.AppliedMaster(), 1.0f);
    settings.BuildMenu(menu, {});
    EXPECT_EQ(Row("Display")->value(), "Windowed");
    Step("Display", -1);  // any step toggles, and applies at once
    EXPECT_EQ(switches, (std::vector<bool>{true}));
    EXPECT_EQ(Row("Display")->value(), "Fullscreen");
    // The step has already applied the change, so a second Apply must not switch again.
    settings.Apply();
    EXPECT_EQ(switches.size(), 1u);
    // Already in the mode the step asks for (the window was switched by other means): no switch.
    CVarDisplayFullscreen.Set(0);
    settings.Apply();
    ASSERT_EQ(switches.size(), 2u);
    fullscreen = true;
    // The step takes the setting from 0 to fullscreen, which the getter already reports, so the
    // count stays at 2.
    Step("Display", +1);
    EXPECT_EQ(switches.size(), 2u);
    // Back to "the game decides": recorded, the window left as it is.
    CVarDisplayFullscreen.Set(-1);
    settings.Apply();
    EXPECT_EQ(settings.AppliedDisplayMode(), -1);
    EXPECT_EQ(switches.size(), 2u);
}

TEST_F(GameSettingsTest, VolumesAreRecordedAsAppliedWithoutAnAudioEngine) {
    CVarAudioEffects.Set(0.5f);
    settings.ApplyStartupSettings();
    EXPECT_FLOAT_EQ(settings.AppliedEffects(), 0.5f);
    // The applied record keeps the limited value, so 2.0 in the variable is recorded as 1.0.
    CVarAudioEffects.Set(2.0f);
    settings.Apply();
    EXPECT_FLOAT_EQ(settings.AppliedEffects(), 1.0f);
}

}  // namespace
}  // namespace zorv::app
