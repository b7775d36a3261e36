#pragma once
// The "Collections" dock window: the user's named asset collections, kept in
// "Editor/collections.json" under the current folder, with Reload and Save.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/EditorPanel.h"

namespace zorv::editor {

struct AssetCollection {
    std::string name;
    std::vector<std::string> assets;
};

class CollectionsPanel : public EditorPanel {
public:
    static constexpr const char* kCollectionsFile = "Editor/collections.json";
    // A hand-edited or foreign file is cut to these; past them it is not a user's list.
    static constexpr std::size_t kMaxCollections = 4096;
    static constexpr std::size_t kMaxAssetsPerCollection = 65536;
    static constexpr std::size_t kMaxNameBytes = 256;

    std::string_view Name() const override { return "Collections"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // A missing or unreadable file leaves `list` as it is; a malformed one logs a warning.
    static void LoadCollections(std::vector<AssetCollection>& list);
    // Atomically, creating "Editor/"; false (one log line) when it cannot be written.
    static bool SaveCollections(const std::vector<AssetCollection>& list);

    const std::vector<AssetCollection>& Collections() const { return m_collections; }
    // Empty on success, else why the collection or asset was refused.
    std::string AddCollection(const std::string& name);
    std::string AddAsset(const std::string& name, const std::string& asset);

private:
    std::vector<AssetCollection> m_collections;
    std::string m_status;
};

}  // namespace zorv::editor
