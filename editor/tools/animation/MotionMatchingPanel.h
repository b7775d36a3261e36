#pragma once
// The editor's Motion Matching window: a "Library" tab that loads, inspects,
// previews and re-saves a ".motionlib.json" on its own copy of the library,
// and a "Live" tab over the characters games register in the debug registry.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/tools/animation/MotionMatchingSnapshot.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class MotionMatchingPanel {
public:
    MotionMatchingPanel();
    ~MotionMatchingPanel();
    MotionMatchingPanel(const MotionMatchingPanel&) = delete;
    MotionMatchingPanel& operator=(const MotionMatchingPanel&) = delete;

    // The frame entry, inside the "Motion Matching" window; the world is not used.
    void Draw(core::World& world, ui::Gui& gui);
    void DrawLibraryTab(ui::Gui& gui, const MotionMatchingSnapshot& snapshot);
    void DrawLiveTab(ui::Gui& gui, const MotionMatchingSnapshot& snapshot);

    // A failed load or build keeps the previous library and sets the error text.
    bool LoadLibrary(const std::string& path);
    // Writes the library's settings; an empty path means the loaded one.
    bool SaveLibrary(const std::string& path);
    // Takes effect on the loaded library through its weights only; the rest when it is built again.
    void ApplyLibrarySettings(const anim::MotionLibrarySettings& settings);

    void SelectClip(int32_t index);
    // The first clip whose name contains `text` (case-sensitive); "" picks clip 0.
    bool SelectClipByName(std::string_view text);
    void SetPreviewTime(float seconds);
    void TickPreview(float step);
    void SetPlaying(bool playing) { m_playing = playing; }

    // Live tab: the selected character also carries the debug flag.
    void SelectCharacter(int32_t id);
    bool ApplyLiveWeights(const std::array<float, 5>& weights);
    bool ApplyLiveController(const std::array<float, 4>& values);

    // Tab brought to the front on the next draw: 0 "Library", 1 "Live".
    void RequestTab(int32_t tab) { m_requestedTab = tab; }

    MotionMatchingSnapshot TakeSnapshot() const;

    const anim::MotionLibrary* Library() const { return m_library.get(); }
    const std::string& LoadedPath() const { return m_loadedPath; }
    const std::string& ErrorText() const { return m_errorText; }
    int32_t SelectedClip() const { return m_selectedClip; }
    float PreviewTime() const { return m_previewTime; }
    bool Playing() const { return m_playing; }
    int32_t SelectedCharacter() const { return m_selectedCharacter; }
    int32_t WatchedCharacter() const { return m_watchedCharacter; }
    int32_t RequestedTab() const { return m_requestedTab; }
    const char* AssetPathBuffer() const { return m_assetPath.data(); }

private:
    void Fail(std::string text);
    void KeepCharacterSelected();
    void DrawPreview(ui::Gui& gui, const MotionMatchingSnapshot& snapshot);
    void DrawSettings(ui::Gui& gui, const MotionMatchingSnapshot& snapshot);
    ClipPreview ComputePreview() const;
    std::vector<CharacterRow> CharacterRows() const;

    std::unique_ptr<anim::MotionLibrary> m_library;
    std::string m_loadedPath;
    std::string m_errorText;
    int32_t m_selectedClip = -1;
    float m_previewTime = 0.0f;
    bool m_playing = false;
    int32_t m_selectedCharacter = 0;
    int32_t m_watchedCharacter = 0;
    int32_t m_requestedTab = -1;
    std::array<char, 260> m_assetPath{};
    int64_t m_lastTickNs = 0;
};

}  // namespace zorv::editor
