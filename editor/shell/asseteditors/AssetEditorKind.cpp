#include "editor/shell/asseteditors/AssetEditorKind.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "world/SceneFile.h"

namespace zorv::editor {

namespace {

// A scene's size and values, nested deeper than any scene document does.
constexpr core::DocumentBounds kSceneProbeBounds{.maxBytes = core::kSceneDocumentBounds.maxBytes, .maxDepth = 256,
                                                 .maxValues = core::kSceneDocumentBounds.maxValues};

constexpr uint8_t Kind(AssetEditorKind kind) { return static_cast<uint8_t>(kind); }

using K = AssetEditorKind;

std::string LowerFileName(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// The last dot and what follows; none for a name whose only dot leads it, or "." and "..".
std::string_view ExtensionOf(std::string_view name) {
    name = name.substr(0, name.find(':'));
    if (name == "." || name == "..") return {};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot);
}

AssetEditorChoice Decide(std::string_view name, const std::string& path) {
    if (name.ends_with(".json") && std::count(name.begin(), name.end(), '.') >= 2) {
        AssetEditorChoice inner = Decide(name.substr(0, name.size() - 5), path);
        if (inner.kind != Kind(K::None) && inner.kind != Kind(K::Text)) return inner;
    }
    const std::string_view ext = ExtensionOf(name);
    if (ext == ".json") return {Kind(IsSceneDocument(path) ? K::Scene : K::Text), {}};
    // New projects write their start scene as "Main.scene" and the open dialog offers "*.scene":
    // such a file opens as the scene it holds.
    if (ext == ".scene" && IsSceneDocument(path)) return {Kind(K::Scene), {}};
    const AssetKindBinding* binding = FindAssetKindBinding(ext);
    if (binding && binding->editor != K::None) return {Kind(binding->editor), {}};
    if (binding && !binding->noEditor.empty()) return {Kind(K::None), std::string(binding->noEditor)};
    return {Kind(K::None), "No editor opens " + (ext.empty() ? std::string("this file") : std::string(ext) + " files")};
}

}  // namespace

AssetEditorChoice GetAssetEditorKind(const std::string& path) { return Decide(LowerFileName(path), path); }

bool IsSceneDocument(const std::string& path) {
    // Only the top needs looking at; a hostile nesting or flood is not built.
    std::string refusal;
    const std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, kSceneProbeBounds.maxBytes, &refusal);
    if (!bytes) return false;
    const nlohmann::json root =
        core::ParseJsonDocument(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), kSceneProbeBounds)
            .value_or(nlohmann::json());
    const nlohmann::json* entities = core::JsonMember(root, "entities");
    return entities && entities->is_array();
}

}  // namespace zorv::editor
