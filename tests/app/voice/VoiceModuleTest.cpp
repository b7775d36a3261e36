// Voice chat among the engine's screens, frame by frame: the HUD's talking
// line, push-to-talk held back while the developer console is open, and the
// voice menu shown over the HUD or from the settings menu and left with Escape.

#include <gtest/gtest.h>

#include <vector>

#include "app/engine/AppConsoleVariables.h"
#include "app/audio/AudioModule.h"
#include "app/engine/Engine.h"
#include "app/gamesettings/GameSettings.h"
#include "app/screens/ScreensModule.h"
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceModule.h"
#include "audio/VoiceChat.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/DevConsoleScreen.h"
#include "screens/HUDScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::app {
namespace {

using platform::KeyCode;

// A windowed game's screens with silent audio and voice chat, without a window.
class VoiceModuleScreens : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetModeForTesting(false, false, dir.Path().string());
        ASSERT_TRUE(engine.Find<zorv::app::ScreensModule>()->Start(engine));
        ASSERT_TRUE(engine.Find<zorv::app::AudioModule>()->Start(engine));
        ASSERT_TRUE(engine.Find<zorv::app::VoiceModule>()->Start(engine));
        engine.Find<zorv::app::ScreensModule>()->StartSettings(engine);
        manager = engine.Find<zorv::app::ScreensModule>()->Manager();
        ASSERT_NE(manager, nullptr);
        voice = engine.Find<zorv::app::VoiceModule>()->GetVoiceChat();
        ASSERT_NE(voice, nullptr);
        voice->SetInjecting(true);  // only the frames the test injects are captured
    }
    void TearDown() override {
        for (KeyCode key : {KeyCode::V, KeyCode::Grave, KeyCode::Escape, KeyCode::Enter}) input.SetKeyDown(key, false);
        engine.Find<zorv::app::ScreensModule>()->StopSettings();
        engine.Find<zorv::app::VoiceModule>()->Stop(engine);
        engine.Find<zorv::app::AudioModule>()->Stop(engine);
        engine.Find<zorv::app::ScreensModule>()->Stop(engine);
        CVarVoiceAllowed.Set(false);
        CVarVoiceEnabled.Set(false);
    }

    // One frame without a fixed step in the engine's order: its input step (console key, menu input), then screens and voice.
    void Frame(bool talk) {
        if (talk) {
            const std::vector<float> loud(audio::kVoiceFrameSamples, 0.5f);
            voice->microphone.InjectSamples(loud.data(), audio::kVoiceFrameSamples);
        }
        input.BeginFrame();
        engine.Find<zorv::app::ScreensModule>()->InputStep(engine);
        engine.Find<zorv::app::ScreensModule>()->Frame(engine, 0.02);
        engine.Find<zorv::app::VoiceModule>()->Frame(engine, 0.02);
    }
    void Tap(KeyCode key) {
        input.SetKeyDown(key, true);
        Frame(false);
        input.SetKeyDown(key, false);
        Frame(false);
    }
    uint8_t Top() const { return manager->GetTopScreen() ? manager->GetTopScreen()->id : 255; }
    const ui::TextWidget& VoiceLine() const {
        auto* hud = static_cast<screens::HUDScreen*>(manager->GetScreen(screens::kHudScreenId));
        return *static_cast<const ui::TextWidget*>(hud->GetElementWidget(7));
    }

    test::CapturedLog log;
    test::TempFolder dir{"voice_module"};
    platform::Input& input = platform::Input::Instance();
    Engine engine;
    screens::ScreenManager* manager = nullptr;
    audio::VoiceChat* voice = nullptr;
};

TEST_F(VoiceModuleScreens, TheHudSaysWhoIsTalkingAndTheConsoleKeepsTheKeyboard) {
    CVarVoiceAllowed.Set(true);
    CVarVoiceEnabled.Set(true);
    Frame(false);  // the microphone opens
    ASSERT_TRUE(voice->microphone.IsOpen());
    EXPECT_EQ(VoiceLine().visibility, ui::kHidden);

    input.SetKeyDown(KeyCode::V, true);  // the game's push-to-talk key
    Frame(true);
    EXPECT_EQ(VoiceLine().text, "Talking: You");
    EXPECT_EQ(VoiceLine().visibility, ui::kVisible);
    input.SetKeyDown(KeyCode::V, false);
    Frame(true);
    EXPECT_EQ(VoiceLine().visibility, ui::kHidden);

    // The console on top: typing V is not talking...
    Tap(KeyCode::Grave);
    ASSERT_EQ(Top(), screens::kDevConsoleScreenId);
    input.SetKeyDown(KeyCode::V, true);
    Frame(true);
    EXPECT_FALSE(voice->gate.pushToTalk);
    EXPECT_EQ(VoiceLine().visibility, ui::kHidden);
    // ...but push-to-talk held by the voice.ptt command still is.
    engine.Find<zorv::app::VoiceModule>()->GetVoiceControl()->SetPushToTalkHeld(true);
    Frame(true);
    EXPECT_EQ(VoiceLine().text, "Talking: You");
    engine.Find<zorv::app::VoiceModule>()->GetVoiceControl()->SetPushToTalkHeld(false);
    input.SetKeyDown(KeyCode::V, false);
    Tap(KeyCode::Grave);
    EXPECT_EQ(Top(), screens::kHudScreenId);

    // Voice turned off: nobody is listed, even while the key is down.
    input.SetKeyDown(KeyCode::V, true);
    CVarVoiceEnabled.Set(false);
    Frame(true);
    EXPECT_EQ(VoiceLine().visibility, ui::kHidden);
}

TEST_F(VoiceModuleScreens, TheVoiceMenuIsTheEnginesOwnScreenOverTheHudAndTheSettings) {
    // Not offered while the game does not use voice chat.
    ASSERT_TRUE(engine.Find<ScreensModule>()->ShowSettingsMenu(true));
    auto* settings = dynamic_cast<screens::MenuScreen*>(manager->GetScreen(62));
    ASSERT_NE(settings, nullptr);
    const auto hasVoiceRow = [settings] {
        for (const auto& item : settings->items)
            if (item.label == "Voice Chat") return true;
        return false;
    };
    EXPECT_FALSE(hasVoiceRow());
    Frame(false);  // a menu takes its first frame to learn what is held
    Tap(KeyCode::Escape);
    ASSERT_EQ(Top(), screens::kHudScreenId);

    CVarVoiceAllowed.Set(true);
    ASSERT_TRUE(engine.Find<ScreensModule>()->ShowSettingsMenu(true));
    ASSERT_TRUE(hasVoiceRow());
    // Chosen with the keys: Up from the first row wraps to Back, once more to Voice Chat.
    Frame(false);
    Tap(KeyCode::Up);
    Tap(KeyCode::Up);
    Tap(KeyCode::Enter);
    EXPECT_EQ(Top(), 63) << "the engine's own voice menu, on the settings menu (62)";
    auto* menu = dynamic_cast<screens::MenuScreen*>(manager->GetScreen(63));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "VOICE");
    EXPECT_EQ(manager->StackDepth(), 3u);

    // Its rows work and Escape goes back to the settings, then to the HUD.
    Frame(false);
    Tap(KeyCode::Enter);  // "Voice chat"
    EXPECT_TRUE(CVarVoiceEnabled.Get());
    Tap(KeyCode::Escape);
    EXPECT_EQ(Top(), 62);
    Frame(false);
    Tap(KeyCode::Escape);
    EXPECT_EQ(Top(), screens::kHudScreenId);

    // Shown again while stacked: rebuilt, the second push refused, one registration.
    ASSERT_TRUE(engine.Find<ScreensModule>()->ShowVoiceMenu(engine, true));
    ASSERT_TRUE(engine.Find<ScreensModule>()->ShowVoiceMenu(engine, true));
    EXPECT_TRUE(log.Contains("ScreenManager::PushScreen: screen id=63 already on stack"));
    EXPECT_EQ(log.Count("ScreenManager: registering screen id=63"), 1u);
    EXPECT_EQ(manager->StackDepth(), 2u);
    // Switched to, it is the whole stack; its back leaves the stack empty, and Back never removes the HUD.
    ASSERT_TRUE(engine.Find<ScreensModule>()->ShowVoiceMenu(engine, false));
    EXPECT_EQ(manager->StackDepth(), 1u);
    menu->onBack();
    EXPECT_EQ(manager->StackDepth(), 0u);
    manager->PushScreen(screens::kHudScreenId);
    menu->onBack();
    EXPECT_EQ(Top(), screens::kHudScreenId);
}

TEST(VoiceModuleWithoutVoice, TheVoiceMenuNeedsScreensAndVoiceSettings) {
    test::TempFolder dir{"voice_module_none"};
    Engine engine;
    engine.SetModeForTesting(false, false, dir.Path().string());
    ASSERT_TRUE(engine.Find<zorv::app::ScreensModule>()->Start(engine));
    EXPECT_FALSE(engine.Find<ScreensModule>()->ShowVoiceMenu(engine, true)) << "no voice chat without the audio engine";
    EXPECT_EQ(engine.Find<zorv::app::ScreensModule>()->Manager()->GetScreen(63), nullptr);
    engine.Find<zorv::app::ScreensModule>()->Stop(engine);

    Engine headless;
    headless.SetModeForTesting(true, false, dir.Path().string());
    EXPECT_FALSE(headless.Find<ScreensModule>()->ShowVoiceMenu(headless, true));
}

}  // namespace
}  // namespace zorv::app
