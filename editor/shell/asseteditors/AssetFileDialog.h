#pragma once
// The open and save dialogs the asset editors ask for. The program hands the
// editor its dialogs through the host; the editor installs them here while it
// runs, so every asset editor, drawn in the editor or on its own, asks the
// same one. Without one no dialog can be shown. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileDialogs.h"

namespace zorv::editor {

struct AssetFileDialogRequest {
    bool save = false;
    std::vector<platform::FileDialogFilter> filters;
    std::string folder;  // where the dialog opens
    std::string title;
    std::string defaultName;  // a save's suggested file name
};

// The chosen path, "" for a cancel, none when no dialog could be shown.
using AssetFileDialog = std::function<std::optional<std::string>(const AssetFileDialogRequest& request)>;

// Replaces the process-wide dialog and returns the one it held (empty: none).
AssetFileDialog SetAssetFileDialog(AssetFileDialog dialog);
std::optional<std::string> ShowAssetFileDialog(const AssetFileDialogRequest& request);
// The answer as a path: "" for a cancel and for no dialog.
std::string AskAssetFilePath(const AssetFileDialogRequest& request);

// The desktop's dialogs, which the programs hand the editor.
std::optional<std::string> DesktopAssetFileDialog(const AssetFileDialogRequest& request);

}  // namespace zorv::editor
