#include "editor/shell/asseteditors/NewAssetKinds.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/asseteditors/UniqueAssetPath.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace {

// Only kinds whose editor can write a new file of its kind are offered, in the menu's order.
// Made again when a domain bound more kinds since (an editor started after the first look).
const std::vector<NewAssetKind>& Kinds() {
    static std::vector<NewAssetKind> rows;
    static size_t seen = 0;
    const std::vector<BoundAssetKind> offered = AssetKindBindings().CreateMenuRows();
    if (offered.size() == seen) return rows;
    seen = offered.size();
    rows.clear();
    for (const auto& [kind, binding] : offered) {
        const NewAssetTemplate& row = binding->newAsset;
        rows.push_back({row.displayName, row.defaultName, kind->extensions.front(), static_cast<uint8_t>(binding->editor), row.category});
    }
    return rows;
}

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::span<const NewAssetKind> GetNewAssetKinds() { return Kinds(); }

std::string NewAssetInitialContent(const NewAssetKind& kind, const std::string& stem) {
    const AssetKindBinding* binding = FindAssetKindBinding(kind.extension);
    if (!binding || !binding->newAsset.initialContent) return {};
    return binding->newAsset.initialContent(stem);
}

std::string CreateNewAsset(EditorContext& context, int kindIndex, const std::string& folder) {
    const std::vector<NewAssetKind>& kinds = Kinds();
    if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= kinds.size()) return {};
    const NewAssetKind& kind = kinds[static_cast<size_t>(kindIndex)];
    (void)platform::CreateDirectories(folder);
    const std::string path = MakeUniqueAssetPath(folder, std::string(kind.defaultName), std::string(kind.extension));
    const std::string name = FileName(path);
    const std::string stem = name.substr(0, name.size() - kind.extension.size());
    const std::string content = NewAssetInitialContent(kind, stem);
    if (!content.empty() && !platform::WriteFileAtomic(path, content)) {
        core::Log<"Editor">(core::LogLevel::Warning, "CreateNewAsset: could not write '{}'", core::LoggedName(path));
        context.Toasts().PushToast("Could not write " + path, 3, 4.0f);
        return {};
    }
    // A file with its content is the asset already: an editor that cannot show
    // it says so itself, and the file stays listed as created.
    bool opened = true;
    if (const AssetKindBinding* binding = FindAssetKindBinding(kind.extension); !binding || binding->newAsset.openAfterCreate)
        opened = context.OpenAsset(path, content.empty());
    // Its editor holds unsaved edits and asks first: the file is made once that is answered.
    if (opened && context.IsAskingToOpen()) {
        core::Log<"Editor">(core::LogLevel::Info, "CreateNewAsset: asking about unsaved changes before creating '{}'",
                            core::LoggedName(path));
        return path;
    }
    if (!Exists(path) || (content.empty() && !opened)) {
        core::Log<"Editor">(core::LogLevel::Warning, "CreateNewAsset: could not create {} at '{}'", kind.displayName,
                            core::LoggedName(path));
        context.Toasts().PushToast("Could not create " + std::string(kind.displayName), 3, 4.0f);
        return {};
    }
    core::Log<"Editor">(core::LogLevel::Info, "CreateNewAsset: created '{}'", core::LoggedName(path));
    context.Toasts().SetStatusMessage("Created " + path);
    context.Toasts().PushToast("Created " + name, 1, 4.0f);
    return path;
}

}  // namespace zorv::editor
