// MotionMatchingPanel: the frame entry, loading and saving the library, clip
// selection and the per-frame snapshot.

#include "editor/tools/animation/MotionMatchingPanel.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <nlohmann/json.hpp>

#include "anim/MotionDebugRegistry.h"
#include "anim/MotionMatchingController.h"
#include "core/JsonWrite.h"
#include "core/Log.h"
#include "editor/tools/animation/PanelText.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ModelLoader.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
// Owns the loaded motion library and runs the panel's frame: Draw advances the preview, makes sure
// a registered character is selected, takes one snapshot and lets the tabs draw from it. The tabs
// call back into loading, saving and selection, which change the members and so show in the next
// snapshot. Failures go through Fail, which keeps the text for the Library tab.
constexpr const char* kDefaultAssetPath = "projects/Gaitworks/Data/gaitworks.motionlib.json";

// Copies at most 259 bytes; the zero fill leaves the last byte as terminator and removes the rest
// of a longer earlier path. A path of 300 bytes is cut in the text field, while m_loadedPath keeps
// it whole.
void CopyIntoBuffer(std::array<char, 260>& buffer, const std::string& text) {
    buffer.fill('\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
}
}  // namespace

MotionMatchingPanel::MotionMatchingPanel() {
    CopyIntoBuffer(m_assetPath, kDefaultAssetPath);
    // Made before the panel is, the registry is still there when the panel goes.
    (void)anim::MotionDebugRegistry::Instance();
}

MotionMatchingPanel::~MotionMatchingPanel() {
    // The flag would otherwise keep the character recording breakdowns for nobody.
    const anim::MotionDebugEntry* watched = anim::MotionDebugRegistry::Instance().Find(m_watchedCharacter);
    if (watched && watched->controller) watched->controller->recordBreakdown = false;
}

void MotionMatchingPanel::Draw(core::World&, ui::Gui& gui) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The first frame has no earlier time and does not tick. Later steps are capped at 0.1 s: 16
    // ms passes as 0.016, but after a two-second stall the preview moves on by 0.1 s instead of
    // jumping.
    if (m_lastTickNs != 0) TickPreview(std::min(static_cast<float>(static_cast<double>(now - m_lastTickNs) * 1e-9), 0.1f));
    m_lastTickNs = now;
    // Must precede the snapshot, which copies the selected id; otherwise the Live tab would find
    // no row in the frame after a character left.
    KeepCharacterSelected();
    const MotionMatchingSnapshot snapshot = TakeSnapshot();

    if (!gui.BeginTabBar("##motionmatching")) return;
    // Taken once, 0 for Library and 1 for Live, then cleared so that the user can change tabs
    // afterwards. If the tab bar is not drawn, the return above leaves the request waiting.
    const int32_t request = m_requestedTab;
    m_requestedTab = -1;
    if (gui.BeginTabItem("Library", nullptr, request == 0 ? 1 : 0)) {
        // The tab bar switches to "Live" only when that tab is reached, so skip this body in the switching frame.
        if (request != 1) DrawLibraryTab(gui, snapshot);
        gui.EndTabItem();
    }
    if (gui.BeginTabItem("Live", nullptr, request == 1 ? 1 : 0)) {
        DrawLiveTab(gui, snapshot);
        gui.EndTabItem();
    }
    gui.EndTabBar();
}

// Keeps a selection that is still registered and otherwise takes the first entry: if 7 is gone and
// 3 and 9 remain, 3 is selected. It goes through SelectCharacter so that the breakdown recording
// moves too. An id of 0 means no character.
void MotionMatchingPanel::KeepCharacterSelected() {
    const anim::MotionDebugRegistry& registry = anim::MotionDebugRegistry::Instance();
    if (m_selectedCharacter != 0 && registry.Find(m_selectedCharacter)) return;
    if (registry.Entries().empty()) {
        m_selectedCharacter = 0;
        return;
    }
    SelectCharacter(registry.Entries().front().id);
}

void MotionMatchingPanel::Fail(std::string text) {
    m_errorText = std::move(text);
    core::Log<"Editor">(core::LogLevel::Warning, "Motion Matching: {}", m_errorText);
}

// Loads into a fresh object and swaps it in only on success, so a failure leaves the old library,
// its path and the preview as they were. A success selects the first clip, or -1 if there is none,
// and stops the preview at its start.
bool MotionMatchingPanel::LoadLibrary(const std::string& path) {
    m_errorText.clear();
    // The parser refuses model and sidecar paths that leave the project (absolute or "..").
    auto library = std::make_unique<anim::MotionLibrary>();
    std::string reason;
    if (!anim::LoadMotionLibrary(path, ReadAssetText, *library, reason)) {
        Fail(reason);
        return false;
    }
    m_library = std::move(library);
    m_selectedClip = m_library->clips.empty() ? -1 : 0;
    m_previewTime = 0.0f;
    m_playing = false;
    m_loadedPath = path;
    CopyIntoBuffer(m_assetPath, path);
    core::Log<"Editor">(core::LogLevel::Info, "Motion Matching: loaded {} ({} clips, {} entries, {:.0f} ms)", path,
                        m_library->clips.size(), m_library->database.entries.size(), m_library->loadMs);
    return true;
}

bool MotionMatchingPanel::SaveLibrary(const std::string& pathIn) {
    if (!m_library) return false;
    const std::string path = pathIn.empty() ? m_loadedPath : pathIn;
    if (path.empty()) return false;
    // Through a temporary file: a failed write must not leave a cut-off asset behind. The library's
    // own file gives the key order, also to a copy saved elsewhere.
    const std::string text = core::FormatJsonDocumentOver(m_loadedPath.empty() ? path : m_loadedPath,
                                                          anim::MotionLibrarySettingsDocument(m_library->settings),
                                                          core::DocumentBounds{}.maxBytes, 2, true);
    // Empty text means formatting failed and must not be written over the asset.
    if (text.empty() || !platform::WriteFileAtomic(path, text)) {
        Fail("cannot write " + path);
        return false;
    }
    // Saving to another path writes a copy; the library stays tied to the file it came from, and
    // later saves without a path go there.
    if (m_loadedPath.empty()) m_loadedPath = path;
    return true;
}

// The settings are what SaveLibrary writes and the database is what holds the weights in use, so
// both are updated together.
void MotionMatchingPanel::ApplyLibrarySettings(const anim::MotionLibrarySettings& settings) {
    if (!m_library) return;
    m_library->settings = settings;
    m_library->database.SetWeights(settings.weights);
}

// An index outside the clip list is ignored and keeps the selection. A valid one rewinds the
// preview but does not start or stop it.
void MotionMatchingPanel::SelectClip(int32_t index) {
    if (!m_library || index < 0 || static_cast<size_t>(index) >= m_library->clips.size()) return;
    m_selectedClip = index;
    m_previewTime = 0.0f;
}

// Takes the first clip whose name contains the text, case-sensitively. "run" selects "jog_run" if
// it is listed before "run", and empty text matches the first clip.
bool MotionMatchingPanel::SelectClipByName(std::string_view text) {
    if (!m_library) return false;
    for (size_t i = 0; i < m_library->clips.size(); ++i) {
        if (m_library->clips[i].name.find(text) == std::string::npos) continue;
        SelectClip(static_cast<int32_t>(i));
        return true;
    }
    return false;
}

MotionMatchingSnapshot MotionMatchingPanel::TakeSnapshot() const {
    MotionMatchingSnapshot s;
    s.loadedPath = m_loadedPath;
    s.errorText = m_errorText;
    s.selectedClip = m_selectedClip;
    s.playing = m_playing;
    s.selectedCharacter = m_selectedCharacter;
    // Filled before the library check, so the Live tab works with no library loaded in the panel.
    s.characterRows = CharacterRows();
    if (!m_library || !m_library->loaded) return s;
    const anim::MotionLibrary& lib = *m_library;
    s.loaded = true;
    s.settings = lib.settings;
    s.entryCount = static_cast<int32_t>(lib.database.entries.size());
    s.searchableCount = static_cast<int32_t>(
        std::count_if(lib.database.searchable.begin(), lib.database.searchable.end(), [](uint8_t f) { return f != 0; }));
    s.traversalClipCount = static_cast<int32_t>(lib.traversalClips.size());
    s.buildMs = lib.loadMs;
    s.clipRows.reserve(lib.clips.size());
    // If the database does not have a count for each clip, the rows show 0 rather than reading
    // past its end.
    const bool perClipCounts = lib.database.entryCount.size() >= lib.clips.size();
    for (size_t i = 0; i < lib.clips.size(); ++i) {
        const anim::AnimClip& clip = lib.clips[i];
        ClipRow row;
        row.name = clip.name;
        row.length = clip.duration;
        row.tags = JoinWithCommas(clip.tags);
        row.rootMotion = !clip.rootMotion.empty();
        row.entryCount = perClipCounts ? lib.database.entryCount[i] : 0;
        // There is no break, so if several traversal clips name this clip, the last one fills the
        // row.
        for (const anim::TraversalClip& t : lib.traversalClips) {
            if (t.clipIndex != i) continue;
            row.traversalKind = anim::TraversalKindName(t.kind);
            row.obstacleHeight = t.height;
            row.takeoff = t.takeoff;
            row.cross = t.cross;
            row.land = t.land;
        }
        s.clipRows.push_back(std::move(row));
    }
    s.preview = ComputePreview();
    return s;
}

}  // namespace zorv::editor
