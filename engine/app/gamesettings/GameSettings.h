#pragma once
// The in-game settings menu's model: it fills a menu screen with the player's
// settings rows, which only write console variables, and keeps the audio engine
// and the window in step with those variables (at start-up and every frame).

#include <cstdint>
#include <functional>

namespace zorv::audio {
class AudioEngine;
}
namespace zorv::screens {
class MenuScreen;
}

namespace zorv::app {

class GameSettings {
public:
    explicit GameSettings(audio::AudioEngine* audioEngine) : m_audio(audioEngine) {}

    void SetDisplayCallbacks(std::function<bool()> isFullscreen, std::function<void(bool)> setFullscreen) {
        m_isFullscreen = std::move(isFullscreen);
        m_setFullscreen = std::move(setFullscreen);
    }

    // The "Voice Chat" row is offered while both are set and voiceAvailable answers true.
    void SetVoiceCallbacks(std::function<bool()> voiceAvailable, std::function<void()> openVoiceMenu) {
        m_voiceAvailable = std::move(voiceAvailable);
        m_openVoiceMenu = std::move(openVoiceMenu);
    }

    // Once, after the callbacks are set: volumes (unless all are at 1) and a fixed display mode.
    void ApplyStartupSettings();
    // Every frame: sends what changed since the last apply.
    void Apply();
    // Rows a game adds after the engine's own ones, applied at every build;
    // replaces the earlier provider.
    void SetExtraRows(std::function<void(screens::MenuScreen&)> rows) { m_extraRows = std::move(rows); }
    // Refills the menu from scratch; onClose runs on Back, Escape or gamepad B.
    void BuildMenu(screens::MenuScreen& menu, std::function<void()> onClose);

    float AppliedMaster() const { return m_appliedMaster; }
    float AppliedMusic() const { return m_appliedMusic; }
    float AppliedEffects() const { return m_appliedEffects; }
    int32_t AppliedDisplayMode() const { return m_appliedDisplayMode; }

private:
    void ApplyVolumes();

    audio::AudioEngine* m_audio;
    std::function<bool()> m_isFullscreen;
    std::function<void(bool)> m_setFullscreen;
    std::function<bool()> m_voiceAvailable;
    std::function<void()> m_openVoiceMenu;
    std::function<void(screens::MenuScreen&)> m_extraRows;
    float m_appliedMaster = -1.0f;
    float m_appliedMusic = -1.0f;
    float m_appliedEffects = -1.0f;
    int32_t m_appliedDisplayMode = -1;
};

}  // namespace zorv::app
