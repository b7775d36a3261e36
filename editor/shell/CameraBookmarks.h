#pragma once
// Nine stored viewpoints of the editor camera (slots 1 to 9), per user, in
// "camera_bookmarks.json" in the per-user maker folder; written after every change.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/shell/EditorCameraState.h"

namespace zorv::editor {

struct CameraBookmark {
    bool valid = false;
    std::string name;
    EditorCameraState state;
};

std::string GetCameraBookmarksPath();

class CameraBookmarks {
public:
    explicit CameraBookmarks(std::string path = {}) : m_path(std::move(path)) {}

    bool Load();
    bool Save();
    bool Store(uint32_t slot, const EditorCameraState& state, std::string name);
    bool Recall(uint32_t slot, EditorCameraState& out) const;
    void Clear(uint32_t slot);
    const CameraBookmark& Slot(uint32_t slot) const { return m_slots[(slot >= 1 && slot <= 9) ? slot - 1 : 0]; }
    // Reads a bookmarks document into the slots; false when it did not parse.
    bool ReadDocument(std::string_view text);
    std::string WriteDocument() const;

private:
    std::string Path() const { return m_path.empty() ? GetCameraBookmarksPath() : m_path; }

    std::string m_path;
    std::array<CameraBookmark, 9> m_slots{};
};

}  // namespace zorv::editor
