#pragma once
// The "Collections" dock window: the user's named asset collections, kept in
// "Editor/collections.json" under the open project's folder (the current folder
// while no project is open), with Reload and Save.
// Edits stay in memory, marked unsaved, until a save succeeds.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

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
    // Another project opened: its own collections replace these.
    void Update(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // A missing file leaves `list` as it is; one that does not read whole (unreadable,
    // malformed, a value of another type) too, and it is moved aside with a warning.
    // True when the file's list replaced `list`.
    static bool LoadCollections(std::vector<AssetCollection>& list, const std::string& file = kCollectionsFile);
    // Atomically, creating its folder; false (one log line) when it cannot be
    // written, or a file there does not read and cannot be moved aside.
    static bool SaveCollections(const std::vector<AssetCollection>& list, const std::string& file = kCollectionsFile);
    // The collections file of the project whose root folder is `projectRoot`
    // (empty: no project), relative to the current folder where it lies inside it.
    static std::string CollectionsFileOf(const std::string& projectRoot);
    const std::string& File() const { return m_file; }

    const std::vector<AssetCollection>& Collections() const { return m_collections; }
    // Empty on success, else why the collection or asset was refused. A new
    // collection becomes the selected one; an asset may be listed twice.
    std::string AddCollection(const std::string& name);
    std::string AddAsset(const std::string& name, const std::string& asset);
    // "Remove": the selected collection goes, the selection moves to the one now at its place or the last.
    bool RemoveSelectedCollection();
    // "+" of the assets pane and "Remove Asset", on the selected collection.
    std::string AddAssetToSelected(const std::string& asset);
    bool RemoveSelectedAsset();
    // "Save": false (reported, still unsaved) when the file could not be written.
    bool Save();
    // "Reload": the file's list replaces the one in memory; the selections stay.
    void Load();

    int SelectedCollection() const { return m_selectedCollection; }
    int SelectedAsset() const { return m_selectedAsset; }
    void SelectCollection(int index);
    void SelectAsset(int index) { m_selectedAsset = index; }
    bool IsModified() const { return m_modified; }
    const std::string& Status() const { return m_status; }

private:
    bool HasSelection() const {
        return m_selectedCollection >= 0 && static_cast<std::size_t>(m_selectedCollection) < m_collections.size();
    }

    // Which project's root the list came from, and its file.
    void FollowProject(EditorContext& context);

    std::vector<AssetCollection> m_collections;
    std::string m_projectRoot;
    std::string m_file = kCollectionsFile;
    int m_selectedCollection = -1;
    int m_selectedAsset = -1;
    std::array<char, 64> m_nameBuffer{};
    std::array<char, 256> m_pathBuffer{};
    bool m_modified = false;
    std::string m_status;
};

}  // namespace zorv::editor
