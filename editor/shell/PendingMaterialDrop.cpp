/*
 * Hands a waiting material drop to its consumer once and tells by extension which files count as
 * materials.
 */
#include "editor/shell/PendingMaterialDrop.h"

#include <utility>

namespace zorv::editor {

PendingMaterialDrop TakePendingMaterialDrop(PendingMaterialDrop& pending) {
    PendingMaterialDrop taken;
    taken.path = std::move(pending.path);
    taken.origin = pending.origin;
    taken.direction = pending.direction;
    taken.hasRay = pending.hasRay;
    // A moved-from path has no guaranteed value, so this reset is what empties the slot.
    pending = PendingMaterialDrop{};
    return taken;
}

bool IsDroppableMaterial(std::string_view path) {
    return path.ends_with(".zorvmat") || path.ends_with(".matinst");
}

}  // namespace zorv::editor
