/*
 * Builds the settings menu's rows and brings the audio engine and the window into line with the
 * console variables behind them. A volume row only writes its variable; the next Apply sees that
 * it differs from the last applied value and sends it. The display row calls Apply itself, so the
 * window switches at once. The look rows bypass this path and write straight to the platform input
 * settings.
 */
#include "app/gamesettings/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/engine/AppConsoleVariables.h"
#include "audio/AudioEngine.h"
#include "platform/Input.h"
#include "screens/MenuScreen.h"

namespace zorv::app {

namespace {

float Volume(const core::ConsoleVariableFloat& variable) { return std::clamp(variable.Get(), 0.0f, 1.0f); }

// Steps of a tenth, snapped to the tenth so repeated steps never drift.
void StepVolume(core::ConsoleVariableFloat& variable, int32_t step) {
    // A volume of 0.72 stepped up becomes 0.82, scales to 8.2, rounds to 8 and is stored as 0.8.
    // From 1.0 a further step gives 1.1, which the clamp below turns back into 1.0.
    const float raised = std::round((Volume(variable) + 0.1f * static_cast<float>(step)) * 10.0f) / 10.0f;
    variable.Set(std::clamp(raised, 0.0f, 1.0f));
}

std::string Percent(const core::ConsoleVariableFloat& variable) {
    return std::to_string(static_cast<int>(std::round(Volume(variable) * 100.0f))) + "%";
}

}  // namespace

void GameSettings::ApplyVolumes() {
    // Recorded even when no audio engine is running, so Apply does not find the same difference
    // again every frame.
    m_appliedMaster = Volume(CVarAudioMaster);
    m_appliedMusic = Volume(CVarAudioMusic);
    m_appliedEffects = Volume(CVarAudioEffects);
    if (!m_audio || !m_audio->IsInitialized()) return;
    m_audio->SetMasterVolume(m_appliedMaster);
    m_audio->SetBusVolume(2, m_appliedMusic);
    m_audio->SetBusVolume(1, m_appliedEffects);
}

void GameSettings::ApplyStartupSettings() {
    if (Volume(CVarAudioMaster) == 1.0f && Volume(CVarAudioMusic) == 1.0f && Volume(CVarAudioEffects) == 1.0f) {
        // The audio engine starts at full volume already.
        m_appliedMaster = m_appliedMusic = m_appliedEffects = 1.0f;
    } else {
        ApplyVolumes();
    }
    m_appliedDisplayMode = CVarDisplayFullscreen.Get();
    // A negative mode leaves the window as it is; 1 means fullscreen and any other non-negative
    // value windowed.
    if (m_appliedDisplayMode >= 0 && m_setFullscreen) m_setFullscreen(m_appliedDisplayMode == 1);
}

void GameSettings::Apply() {
    // Both sides are clamped, so a variable moved from 1.0 to 1.5 counts as unchanged and nothing
    // is sent.
    if (Volume(CVarAudioMaster) != m_appliedMaster || Volume(CVarAudioMusic) != m_appliedMusic ||
        Volume(CVarAudioEffects) != m_appliedEffects) {
        ApplyVolumes();
    }
    const int32_t mode = CVarDisplayFullscreen.Get();
    if (mode != m_appliedDisplayMode) {
        m_appliedDisplayMode = mode;
        if (mode >= 0 && m_setFullscreen) m_setFullscreen(mode == 1);
    }
}

void GameSettings::BuildMenu(screens::MenuScreen& menu, std::function<void()> onClose) {
    menu.items.clear();
    menu.SetInfoLines({});
    menu.SetStatus(nullptr);
    menu.SetSoundCallbacks(nullptr, nullptr);
    if (menu.selectedIndex >= 0) menu.selectedIndex = 0;
    menu.title = "SETTINGS";
    menu.backdropAlpha = 0.85f;

    // Shared by Escape and the Back row, so it lives as long as either.
    auto close = std::make_shared<std::function<void()>>(std::move(onClose));
    const auto runClose = [close] {
        // The call runs on a copy, so the callable stays alive even if it rebuilds the menu and
        // destroys the rows that hold it. An empty onClose does nothing.
        if (std::function<void()> copy = *close) copy();
    };
    menu.SetOnBack(runClose);

    const auto addVolume = [&menu](const char* label, core::ConsoleVariableFloat& variable) {
        // The row keeps a reference to the variable after this function returns, so the variable
        // must outlive the menu's rows.
        menu.AddValueItem(label, [&variable] { return Percent(variable); },
                          [&variable](int32_t step) { StepVolume(variable, step); });
    };
    addVolume("Master volume", CVarAudioMaster);
    addVolume("Music", CVarAudioMusic);
    addVolume("Effects", CVarAudioEffects);
    if (m_isFullscreen && m_setFullscreen) {
        menu.AddValueItem(
            "Display", [this] { return std::string(m_isFullscreen() ? "Fullscreen" : "Windowed"); },
            [this](int32_t) {
                // The toggle starts from the window's real state, because the variable may still
                // be negative. The step's direction is ignored.
                CVarDisplayFullscreen.Set(m_isFullscreen() ? 0 : 1);
                Apply();
            });
    }
    menu.AddValueItem(
        "Look sensitivity",
        [] {
            char text[16];
            std::snprintf(text, sizeof(text), "%.2fx", platform::Input::LookSensitivity());
            return std::string(text);
        },
        [](int32_t step) {
            // Steps are a quarter: 1.0 goes to 1.25, and 3.0 stays at 3.0.
            platform::Input::SetLookSensitivity(
                std::clamp(platform::Input::LookSensitivity() + 0.25f * static_cast<float>(step), 0.25f, 3.0f));
        });
    menu.AddValueItem(
        "Invert look", [] { return std::string(platform::Input::InvertLook() ? "On" : "Off"); },
        [](int32_t) { platform::Input::SetInvertLook(!platform::Input::InvertLook()); });
    if (m_voiceAvailable && m_openVoiceMenu && m_voiceAvailable()) {
        menu.AddItem("Voice Chat", [this] {
            if (std::function<void()> open = m_openVoiceMenu) open();
        });
    }
    if (m_extraRows) {
        const std::function<void(screens::MenuScreen&)> rows = m_extraRows;  // may replace itself
        rows(menu);
    }
    menu.AddItem("Back", runClose);
}

}  // namespace zorv::app
