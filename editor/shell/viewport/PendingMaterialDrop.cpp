/*
 * Hands a dropped material over once and tests by file extension whether a path may be dropped.
 */
#include "editor/shell/viewport/PendingMaterialDrop.h"

#include <utility>

#include "editor/shell/asseteditors/AssetKindBindings.h"

namespace zorv::editor {

PendingMaterialDrop TakePendingMaterialDrop(PendingMaterialDrop& pending) {
    PendingMaterialDrop taken;
    taken.path = std::move(pending.path);
    taken.origin = pending.origin;
    taken.direction = pending.direction;
    taken.hasRay = pending.hasRay;
    // A moved-from string has an unspecified value, so the reset is what guarantees an empty path
    // here.
    pending = PendingMaterialDrop{};
    return taken;
}

bool IsDroppableMaterial(std::string_view path) {
    const size_t dot = path.rfind('.');
    const AssetKindBinding* binding = dot == std::string_view::npos ? nullptr : FindAssetKindBinding(path.substr(dot));
    return binding && binding->drop.onto;
}

}  // namespace zorv::editor
