#include "editor/shell/viewport/PendingMaterialDrop.h"

#include <utility>

#include "asset/AssetKindRegistry.h"

namespace zorv::editor {

PendingMaterialDrop TakePendingMaterialDrop(PendingMaterialDrop& pending) {
    PendingMaterialDrop taken;
    taken.path = std::move(pending.path);
    taken.origin = pending.origin;
    taken.direction = pending.direction;
    taken.hasRay = pending.hasRay;
    pending = PendingMaterialDrop{};
    return taken;
}

bool IsDroppableMaterial(std::string_view path) {
    const size_t dot = path.rfind('.');
    const asset::AssetKindDescription* kind = dot == std::string_view::npos ? nullptr : asset::FindAssetKind(path.substr(dot));
    return kind && kind->editing.drop == asset::AssetDrop::Material;
}

}  // namespace zorv::editor
