#pragma once
// The editor's layout preferences ("editor_layout_prefs.json" in the per-user
// maker folder): theme, UI scale, viewport flags, snapping, camera and the
// recent lists. A value of the wrong type leaves its setting as it was and the
// others are read; out-of-range numbers are clamped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

struct EditorPreferences {
    std::string theme = "Dark";
    float uiScale = 1.0f;
    bool showGrid = true;
    bool showWorldAxes = true;
    bool showFPS = false;
    bool showStats = true;
    bool snapEnabled = false;
    bool worldSpace = true;
    float gridSnapSize = 1.0f;
    float rotationSnapDeg = 15.0f;
    float scaleSnapInc = 0.1f;
    float cameraSpeed = 10.0f;
    float fovDeg = 60.0f;
    uint8_t gizmoMode = 0;
    int32_t viewMode = 0;
    int32_t vizMode = 0;
    bool showLightGizmos = true;
    bool realtime = true;
    uint8_t cbViewMode = 0;
    float cbThumbnailSize = 80.0f;
    std::vector<std::string> recentScenes;
    std::vector<std::string> recentProjects;
};

// The per-user maker folder the editor's own files live in.
std::string EditorUserFolder();
std::string GetLayoutPrefsPath();
std::string GetEditorPrefsPath();
std::string GetDockLayoutPath();
// Where named dock layouts are kept: the editor's user folder's "Layouts".
std::string GetLayoutsFolder();

// Reads the document into `prefs`; false (with one log line, and the cause in
// `cause` when given) when it could not be parsed or is not an object. Values
// of the wrong type are named in one warning and leave their settings as they were.
// The member `key` of an object, as a number limited to [lo, hi]; `value` is left
// as it is when `doc` is not an object or the member is missing or not a number.
void ReadClampedNumber(const nlohmann::json& doc, const char* key, float& value, float lo, float hi);
bool ReadEditorPreferences(std::string_view text, EditorPreferences& prefs, std::string* cause = nullptr);
std::string WriteEditorPreferences(const EditorPreferences& prefs);

// The file forms: a missing file is a first run (Info line, defaults kept). A
// file there that does not read whole leaves `prefs` as it was and is moved
// aside (core::SetDamagedFileAside); false when it could not be, and then it
// must not be saved over.
bool LoadEditorPreferences(const std::string& path, EditorPreferences& prefs);
// Through a temporary file and a rename; false with a Warn line on failure.
bool SaveEditorPreferences(const std::string& path, const EditorPreferences& prefs);

}  // namespace zorv::editor
