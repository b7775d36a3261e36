#pragma once
// The Audio Mixer's view: its strips (AudioMixerStrips) as a full-window
// channel strip per mix with volume in decibels, a level meter, and mute and
// solo buttons. Main thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorAssetEditor.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/tools/audio/AudioMixerStrips.h"

namespace zorv::audio {
class AudioEngine;
}

namespace zorv::editor {

class AudioMixerScreen : public EditorAssetEditor {
public:
    static constexpr const char* const* kStripNames = AudioMixerStrips::kStripNames;

    audio::AudioEngine* Audio() const { return m_strips.Audio(); }

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::AudioMixer); }
    void Start(EditorContext& context) override;
    // Window > Systems > Audio Mixer; the path is not used.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    bool IsOpen() const override { return m_open; }
    void Draw(EditorContext& context, ui::Gui& gui) override;
    void Draw(ui::Gui& gui);
    void DrawStrip(ui::Gui& gui, int strip, const char* name, float x, float width, float height);

    // The strips' state and edits, as the sliders and buttons change them.
    float StripVolume(int strip) const { return m_strips.StripVolume(strip); }
    void SetStripVolume(int strip, float volume) { m_strips.SetStripVolume(strip, volume); }
    void ToggleMute(int strip) { m_strips.ToggleMute(strip); }
    void ToggleSolo(int strip) { m_strips.ToggleSolo(strip); }
    float StripLevel(int strip) const { return m_strips.StripLevel(strip); }
    bool IsMuted(int strip) const { return m_strips.IsMuted(strip); }
    bool IsSoloed(int strip) const { return m_strips.IsSoloed(strip); }
    static std::string Decibels(float volume) { return AudioMixerStrips::Decibels(volume); }
    std::string Summary() const { return m_strips.Summary(); }

    std::vector<EditorMenuEntry> MenuEntries();
    // "editor.mixer": the strips' controls and what they show.
    std::vector<EditorConsoleCommand> ConsoleCommands();

private:
    AudioMixerStrips m_strips;
    bool m_open = false;
};

}  // namespace zorv::editor
