#pragma once
// Nine stored viewpoints of the editor camera (slots 1 to 9), per user, in
// "camera_bookmarks.json" in the per-user maker folder; written after every change.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/shell/viewport/EditorCameraState.h"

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

    // False when there is no file or it did not read whole: then it is moved
    // aside and the slots start empty, or, when it cannot be moved, nothing is saved.
    bool Load();
    bool Save();
    bool Store(uint32_t slot, const EditorCameraState& state, std::string name);
    bool Recall(uint32_t slot, EditorCameraState& out) const;
    void Clear(uint32_t slot);
    // A new name for a slot, saved; a slot outside 1 to 9 does nothing.
    void Rename(uint32_t slot, std::string name);
    const CameraBookmark& Slot(uint32_t slot) const { return m_slots[(slot >= 1 && slot <= 9) ? slot - 1 : 0]; }
    // Reads a bookmarks document into the slots; false, the slots empty and the
    // cause in `cause` when given, when it did not parse or a value has another type.
    bool ReadDocument(std::string_view text, std::string* cause = nullptr);
    std::string WriteDocument() const;

private:
    std::string Path() const { return m_path.empty() ? GetCameraBookmarksPath() : m_path; }

    std::string m_path;
    std::array<CameraBookmark, 9> m_slots{};
    bool m_heldBack = false;
};

}  // namespace zorv::editor
