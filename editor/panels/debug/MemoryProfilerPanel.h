#pragma once
// The "Memory Profiler" dock window: the memory tracker's totals and its
// per-category counters as a sortable, filterable list. Read-only; re-read
// every frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/MemoryTracker.h"
#include "editor/panels/ByteSize.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class MemoryProfilerPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Memory Profiler"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    // The same, over any tracker.
    void DrawTracker(core::MemoryTracker& tracker, ui::Gui& gui);
    // The categories the list shows for a snapshot: filtered, then sorted by the current column.
    std::vector<core::MemoryTagStats> ListedRows(std::vector<core::MemoryTagStats> rows) const;

    char filter[128] = {};
    int32_t sortColumn = 1;  // 0 name, 1 live, 2 peak, 3 allocations
    bool descending = true;
};

}  // namespace zorv::editor
