#pragma once
// The Audio Mixer: a full-window channel strip per mix (the master volume and
// the SFX, Music and Dialogue buses) with volume in decibels, a level meter,
// and mute and solo. Its mute zeroes the strip's volume and restores it on
// unmute; without an audio engine it works on its stored volumes. Main thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/EditorAssetEditor.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::audio {
class AudioEngine;
}

namespace zorv::editor {

class AudioMixerScreen : public EditorAssetEditor {
public:
    static constexpr const char* kStripNames[4] = {"Master", "SFX", "Music", "Dialogue"};

    using AudioSource = std::function<audio::AudioEngine*()>;
    audio::AudioEngine* Audio() const { return m_source ? m_source() : nullptr; }

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::AudioMixer); }
    void Start(EditorContext& context) override;
    // Window > Systems > Audio Mixer; the path is not used.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    bool IsOpen() const override { return m_open; }
    void Draw(EditorContext& context, ui::Gui& gui) override;
    void Draw(ui::Gui& gui);
    void DrawStrip(ui::Gui& gui, int strip, const char* name, float x, float width, float height);

    // The strip's value: the engine's master or bus volume, else the stored one.
    float StripVolume(int strip) const;
    // The slider: dropped while the strip is muted.
    void SetStripVolume(int strip, float volume);
    void ToggleMute(int strip);
    void ToggleSolo(int strip) { m_soloed[static_cast<size_t>(strip)] = !m_soloed[static_cast<size_t>(strip)]; }
    // The meter's level in 0..1: 0 when muted, the engine's bus level, else the value.
    float StripLevel(int strip) const;
    bool IsMuted(int strip) const { return m_muted[static_cast<size_t>(strip)]; }
    bool IsSoloed(int strip) const { return m_soloed[static_cast<size_t>(strip)]; }
    // "-6.0 dB"; -60 dB at 0.001 and below.
    static std::string Decibels(float volume);
    // One strip per item: "<name> <dB> level <level>[ MUTED][ SOLO]".
    std::string Summary() const;

    std::vector<EditorMenuEntry> MenuEntries();
    // "editor.mixer": the strips' controls and what they show.
    std::vector<EditorConsoleCommand> ConsoleCommands();

private:
    AudioSource m_source;
    bool m_open = false;
    std::array<float, 4> m_volume{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> m_savedVolume{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<bool, 4> m_muted{};
    std::array<bool, 4> m_soloed{};
};

}  // namespace zorv::editor
