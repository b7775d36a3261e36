#include "editor/shell/asseteditors/AssetFileSavedHook.h"

#include <utility>

namespace zorv::editor {
namespace {
AssetFileSavedHook& Slot() {
    static AssetFileSavedHook hook;
    return hook;
}
}  // namespace

AssetFileSavedHook SetAssetFileSavedHook(AssetFileSavedHook hook) {
    std::swap(Slot(), hook);
    return hook;
}

void NotifyAssetFileSaved(const std::string& path) {
    // A copy: the hook may replace itself while it runs.
    if (const AssetFileSavedHook hook = Slot()) hook(path);
}

}  // namespace zorv::editor
