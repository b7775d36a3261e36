#pragma once
// The "Audio Debug" dock window: the running audio engine's voice count,
// master volume and four buses with their mute and solo flags, and every audio
// source of the world, filtered by name. It keeps only the filter text. Main thread only.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::audio {
class AudioEngine;
}
namespace zorv::core {
class World;
}

namespace zorv::editor {

inline constexpr const char* kAudioBusNames[4] = {"Master", "SFX", "Music", "Dialogue"};

class AudioDebugPanel : public EditorPanel {
public:
    static constexpr const char* kNoEngine = "(no audio engine \u2014 AudioEngine not initialized)";
    static constexpr const char* kNoSources = "No AudioSource entities in world.";

    // The engine's audio engine once it exists, else null; asked at each use.
    using AudioSource = std::function<audio::AudioEngine*()>;
    audio::AudioEngine* Audio() const { return m_source ? m_source() : nullptr; }

    std::string_view Name() const override { return "Audio Debug"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    void Draw(core::World* world, ui::Gui& gui);

    // The bus rows: "<name> [M|m] [S|s] <volume>[ silent]".
    std::vector<std::string> BusLines() const;
    // The source rows the filter lets through, as drawn.
    std::vector<std::string> SourceRows(core::World& world) const;
    void SetFilter(std::string_view text);
    const char* Filter() const { return m_filter.data(); }
    // What the window shows, lines joined by " | ".
    std::string Summary(core::World* world) const;

    // "editor.audio": show, play a sound or cue through the engine, and the bus controls.
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

private:
    AudioSource m_source;
    std::array<char, 128> m_filter{};
};

}  // namespace zorv::editor
