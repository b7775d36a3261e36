/*
 * Probes the disk for one candidate name after another and returns a path as text; no file is
 * created or reserved here.
 */
#include "editor/content/UniqueAssetPath.h"

#include "platform/FileSystem.h"

namespace zorv::editor {

std::string MakeUniqueAssetPath(const std::string& folder, const std::string& name, const std::string& extension) {
    // A folder of "/" leaves base empty but still gives "/name", because the test below looks at
    // folder and not at base.
    std::string base = folder;
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    // No folder is the working folder, not the file-system root.
    const std::string prefix = folder.empty() ? name : base + "/" + name;
    std::string candidate = prefix + extension;
    if (!platform::PathExists(candidate)) return candidate;
    for (int n = 1; n <= 9999; ++n) {
        candidate = prefix + "_" + std::to_string(n) + extension;
        if (!platform::PathExists(candidate)) return candidate;
    }
    return prefix + "_new" + extension;
}

}  // namespace zorv::editor
