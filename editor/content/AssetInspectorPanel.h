#pragma once
// The "Asset Inspector" dock window: where the disk space of the files under
// the open project's "Assets" goes (Size Map) and how many there are of each type (Audit), both
// from one cache walked on the first draw and on "Rescan"; and which asset
// names which (References), drawn around one focus. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/content/ReferenceNeighbourhood.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

struct AssetInspectorEntry {
    std::string path;       // relative to the working folder, '/' separators
    std::string extension;  // with its dot, lower case; empty when none
    uint64_t size = UINT64_MAX;  // all bits set when it could not be read
};

class AssetInspectorPanel : public EditorPanel {
public:
    static constexpr uint64_t kUnknownSize = UINT64_MAX;
    enum Tab : uint8_t { References = 0, SizeMap = 1, Audit = 2 };
    enum SortColumn : uint32_t { ByPath = 0, BySize = 1, ByExtension = 2 };

    std::string_view Name() const override { return "Asset Inspector"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    // "editor.inspector ...": the tabs, the size map's filter and sort, rescan, and what they show.
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
    std::string RunCommand(const std::vector<std::string>& args);

    // Walks the open project's "Assets" again (the working folder's without a project).
    void RebuildCache();
    void DrawSizeMap(ui::Gui& gui);
    void DrawAudit(ui::Gui& gui);
    void DrawReferences(ui::Gui& gui);
    // One column header; a click flips the order of the sort column or sorts by this one, descending.
    void DrawSortHeader(ui::Gui& gui, const char* label, uint32_t column, float width);
    // What a header click does.
    void ClickSortHeader(uint32_t column);

    // The size map's rows for the current filter and sort, and their total;
    // sizes that could not be read are not in the total.
    struct SizeMapView {
        std::vector<const AssetInspectorEntry*> rows;
        uint64_t total = 0;
        std::size_t unknown = 0;
    };
    SizeMapView BuildSizeMapView() const;
    // The size as a row shows it: "?" when unknown.
    static std::string SizeText(uint64_t size);

    // What the References tab shows this frame: the graph's assets sorted by path,
    // the focus (the first asset when it is empty or gone) and its neighbourhood.
    struct ReferencesView {
        std::vector<std::string> assets;
        ReferenceNodeTable nodes;
        std::map<int32_t, std::vector<std::string>> columns;
    };
    ReferencesView BuildReferencesView();
    void SetReferencesFocus(const std::string& path);
    // "Clear Graph": every edge of the graph goes, and the focus with it.
    void ClearReferenceGraph();

    uint8_t currentTab = SizeMap;
    bool cached = false;
    std::vector<AssetInspectorEntry> entries;
    char filter[128] = "";
    uint32_t sortColumn = BySize;
    bool descending = true;
    std::string referencesFocus;
    float referencesPan[2] = {0.0f, 0.0f};
    bool referencesPanning = false;

private:
    // The console words of "editor.inspector".
    ConsoleVerbTable Words();
    int m_selectTab = -1;  // a tab the console asked for, selected at the next draw
    // The graph's assets in byte order, sorted again only when the graph changed.
    std::vector<std::string> m_sortedAssets;
    uint64_t m_sortedRevision = ~uint64_t{0};
};

}  // namespace zorv::editor
