/*
 * Copies a dropped asset path into the caller's fixed buffer, which stays untouched unless a
 * payload arrives. EndDragDropTarget runs with or without one, to match the successful Begin.
 */
#include "editor/panels/inspectors/AssetDrop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

bool AcceptAssetDrop(ui::Gui& gui, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0 || !gui.BeginDragDropTarget()) return false;
    bool dropped = false;
    if (const ui::DragDropPayload* payload = gui.AcceptDragDropPayload("ASSET"); payload && payload->data) {
        // The text ends at its terminator or at the payload's end, whichever comes first.
        const char* text = reinterpret_cast<const char*>(payload->data);
        const std::string path(text, strnlen(text, payload->size));
        const std::string relative = platform::RelativeToCurrentDirectory(path);
        // With a capacity of 8 and a 10-character path, n is 7 and the terminator goes into
        // buffer[7]. The early return on capacity 0 keeps this subtraction from wrapping.
        const size_t n = std::min(relative.size(), capacity - 1);
        std::memcpy(buffer, relative.data(), n);
        buffer[n] = '\0';
        dropped = true;
    }
    gui.EndDragDropTarget();
    return dropped;
}

}  // namespace zorv::editor
