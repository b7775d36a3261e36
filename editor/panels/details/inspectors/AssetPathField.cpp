/*
 * Draws an asset path text field and makes that same field a drop target for assets dragged onto
 * it. Typing and dropping write into one caller-owned, zero-terminated buffer, and the caller gets
 * a single answer on whether the path changed this frame. A dropped path is made relative to the
 * current directory before it is stored.
 */
#include "editor/panels/details/inspectors/AssetPathField.h"

#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

// The payload's text up to its zero; a payload without one is taken whole.
std::string PayloadText(const ui::DragDropPayload& payload) {
    if (payload.data == nullptr || payload.size == 0) return {};
    const char* text = reinterpret_cast<const char*>(payload.data);
    const void* zero = std::memchr(text, 0, payload.size);
    return std::string(text, zero ? static_cast<const char*>(zero) - text : payload.size);
}

// Cut to capacity - 1 bytes; the rest zeroed so the field holds nothing of the old path.
void StorePath(char* buffer, uint32_t capacity, const std::string& path) {
    // One byte stays free for the zero: with capacity 8, a path of 10 bytes is cut to 7. The
    // subtraction needs capacity of at least 1, which the only caller checks first.
    const size_t n = path.size() < capacity - 1 ? path.size() : capacity - 1;
    std::memset(buffer, 0, capacity);
    std::memcpy(buffer, path.data(), n);
}

}  // namespace

bool AcceptAssetPathDrop(ui::Gui& gui, char* buffer, uint32_t capacity) {
    // The target is opened last, so the early return never leaves one open: EndDragDropTarget
    // below pairs only with a Begin that returned true.
    if (buffer == nullptr || capacity == 0 || !gui.BeginDragDropTarget()) return false;
    bool dropped = false;
    if (const ui::DragDropPayload* payload = gui.AcceptDragDropPayload(kAssetPayloadType)) {
        StorePath(buffer, capacity, platform::RelativeToCurrentDirectory(PayloadText(*payload)));
        dropped = true;
    }
    gui.EndDragDropTarget();
    return dropped;
}

bool EditAssetPath(ui::Gui& gui, std::string_view label, std::string_view hint, char* buffer, uint32_t capacity) {
    const bool typed = gui.InputTextWithHint(label, hint, buffer, capacity);
    // The drop is tested first because || would skip it on a frame with typing, and the drop
    // target would then not be offered.
    return AcceptAssetPathDrop(gui, buffer, capacity) || typed;
}

void AssetPathField(ui::Gui& gui, std::string_view label, std::string_view hint, char* buffer, uint32_t capacity) {
    (void)EditAssetPath(gui, label, hint, buffer, capacity);
}

}  // namespace zorv::editor
