/*
 * Keeps the one installed dialog in a function-local static and passes requests to it, keeping a
 * chosen path, a cancel and a dialog that could not be shown apart.
 */
#include "editor/shell/asseteditors/AssetFileDialog.h"

#include <utility>

namespace zorv::editor {
namespace {
AssetFileDialog& DialogSlot() {
    static AssetFileDialog dialog;
    return dialog;
}
}  // namespace

AssetFileDialog SetAssetFileDialog(AssetFileDialog dialog) {
    // After the swap the parameter holds the previous dialog, which a caller can pass in again to
    // restore it.
    std::swap(DialogSlot(), dialog);
    return dialog;
}

std::optional<std::string> ShowAssetFileDialog(const AssetFileDialogRequest& request) {
    // A copy: the dialog may replace itself while it is open.
    if (const AssetFileDialog dialog = DialogSlot()) return dialog(request);
    return std::nullopt;
}

std::string AskAssetFilePath(const AssetFileDialogRequest& request) { return ShowAssetFileDialog(request).value_or(std::string()); }

std::optional<std::string> DesktopAssetFileDialog(const AssetFileDialogRequest& request) {
    const std::string path = request.save
                                 ? platform::ShowSaveFileDialog(request.filters, request.folder, request.title, request.defaultName)
                                 : platform::ShowOpenFileDialog(request.filters, request.folder, request.title);
    // An empty path alone may be a cancel or a failure; only the failure becomes none.
    if (path.empty() && platform::LastFileDialogFailed()) return std::nullopt;
    return path;
}

}  // namespace zorv::editor
