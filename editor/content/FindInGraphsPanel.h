#pragma once
// The "Find in Blueprints" window: searches the graphs open in the Material
// Editor and the Blueprint Editor for a text and brings an editor to a hit.
// Files on disk are not searched. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nodegraph/NodeGraphSearch.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class FindInGraphsPanel : public EditorPanel {
public:
    static constexpr uint32_t kQueryBytes = 160;  // 159 characters and the terminator

    std::string_view Name() const override { return "Find in Blueprints"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    // "editor.findbp": the query field, Find, Clear, the two options and each row's Go.
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The results again from the query and options, over the graphs as they are now.
    void RunSearch(EditorContext& context);
    void Clear();
    // What a row's "Go" does; false when the row is out of range.
    bool Go(EditorContext& context, size_t row);

    void SetQuery(std::string_view text);
    const char* Query() const { return m_query.data(); }
    const std::vector<GraphSearchResult>& Results() const { return m_results; }
    GraphSearchOptions& Options() { return m_options; }

private:
    std::string DescribeResults() const;

    std::array<char, kQueryBytes> m_query{};
    std::vector<GraphSearchResult> m_results;
    GraphSearchOptions m_options;
};

}  // namespace zorv::editor
