#include "editor/shell/viewport/PendingMaterialDrop.h"

#include <utility>

#include "editor/shell/asseteditors/EditorAssetKinds.h"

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
    const EditorAssetKind* kind = dot == std::string_view::npos ? nullptr : FindEditorAssetKind(path.substr(dot));
    return kind && kind->drop == AssetDrop::Material;
}

}  // namespace zorv::editor
