#include "editor/panels/debug/MemoryProfilerPanel.h"

#include <algorithm>
#include <cstdio>

#include "ui/Gui.h"

namespace zorv::editor {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string Count(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::vector<core::MemoryTagStats> MemoryProfilerPanel::ListedRows(std::vector<core::MemoryTagStats> rows) const {
    const std::string wanted = Lower(filter);
    if (!wanted.empty()) {
        std::erase_if(rows, [&](const core::MemoryTagStats& row) { return Lower(row.tag).find(wanted) == std::string::npos; });
    }
    const auto key = [this](const core::MemoryTagStats& row) {
        switch (sortColumn) {
            case 2: return row.peakBytes;
            case 3: return row.allocationCount;
            default: return row.liveBytes;
        }
    };
    std::sort(rows.begin(), rows.end(), [&](const core::MemoryTagStats& a, const core::MemoryTagStats& b) {
        if (sortColumn == 0) return descending ? b.tag < a.tag : a.tag < b.tag;
        return descending ? key(b) < key(a) : key(a) < key(b);
    });
    return rows;
}

void MemoryProfilerPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) { DrawTracker(core::MemoryTracker::Instance(), gui); }

void MemoryProfilerPanel::DrawTracker(core::MemoryTracker& tracker, ui::Gui& gui) {
    const std::vector<core::MemoryTagStats> snapshot = tracker.GetTagStats();
    gui.Text("Total live: " + FormatBytes(tracker.TotalLiveBytes()));
    const float s = gui.uiScale * gui.dpiScale;
    gui.SameLineAtOrAfter(220.0f * s);
    gui.Text("Peak: " + FormatBytes(tracker.PeakBytes()));
    gui.SameLineAtOrAfter(360.0f * s);
    gui.TextDisabled("Categories: " + std::to_string(snapshot.size()));
    gui.SetNextItemWidth(220.0f);
    gui.InputTextWithHint("##memSearch", "Filter category...", filter, sizeof(filter));
    gui.Separator();

    const std::vector<core::MemoryTagStats> rows = ListedRows(snapshot);
    struct Header {
        const char* name;
        float width;
    };
    static const Header headers[] = {{"Category", 240.0f}, {"Live", 100.0f}, {"Peak", 100.0f}, {"Allocs", 80.0f}};
    for (int32_t column = 0; column < 4; ++column) {
        std::string label = headers[column].name;
        if (column == sortColumn) label += descending ? " v" : " ^";
        label += "##memcol" + std::to_string(column);
        if (gui.Selectable(label, false, 0, {headers[column].width, 18.0f})) {
            if (column == sortColumn) {
                descending = !descending;
            } else {
                sortColumn = column;
                descending = true;
            }
        }
        gui.SameLine();
    }
    gui.Text("Frees");
    gui.Separator();

    if (gui.BeginChild("##memList", {0.0f, 0.0f}, true)) {
        for (const core::MemoryTagStats& row : rows) {
            gui.Text(row.tag);
            gui.SameLineAt(240.0f);
            gui.Text(FormatBytes(row.liveBytes));
            gui.SameLineAt(340.0f);
            gui.Text(FormatBytes(row.peakBytes));
            gui.SameLineAt(440.0f);
            gui.Text(Count(row.allocationCount));
            gui.SameLineAt(520.0f);
            gui.Text(Count(row.freeCount));
        }
        if (rows.empty()) {
            gui.TextDisabled(
                "(no allocations recorded yet \xE2\x80\x94 wire ZORV_TRACK_ALLOC or ZORV_TRACK_CATEGORY_ALLOC into your "
                "subsystems)");
        }
    }
    gui.EndChild();
}

}  // namespace zorv::editor
