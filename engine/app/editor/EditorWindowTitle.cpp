/*
 * Builds the title text from left to right out of the scene's file name, the unsaved mark and the
 * project, leaving out the parts that do not apply.
 */
#include "app/editor/EditorWindowTitle.h"

#include <filesystem>

namespace zorv::app {

std::string EditorWindowTitle(const std::string& scenePath, bool modified, const std::string& projectName) {
    std::string title = scenePath.empty() ? std::string("Untitled") : std::filesystem::path(scenePath).filename().string();
    // A path that ends in a separator, such as "scenes/", has an empty file name, so the fallback
    // is needed here too.
    if (title.empty()) title = "Untitled";
    if (modified) title += " *";
    if (!projectName.empty()) title += " - " + projectName;
    title += " - ZorvEngine Editor";
    return title;
}

}  // namespace zorv::app
