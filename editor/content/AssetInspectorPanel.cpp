/*
 * Walks a project's asset folder into a flat cache and shows it as a sortable size list, as counts
 * by extension, and, from a separate graph, as boxes and lines around one focused asset. Draw
 * fills the cache if it is missing and then draws the open tab; the size and reference tabs first
 * build a view and then only paint it. The console verbs build the same views and change the same
 * fields, so a typed filter, sort or focus shows in the window too. Size rows point into the
 * cached entries, so a view must not be kept across a rescan.
 */
#include "editor/content/AssetInspectorPanel.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>

#include "core/Log.h"
#include "editor/panels/ByteSize.h"
#include "project/ProjectManager.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {
// A walk stops here (logged once per walk): a folder can hold anything.
constexpr std::size_t kMaxInspectedFiles = 200000;

// Touches only the ASCII letters, whatever the locale, so the bytes of a UTF-8 name outside A to Z
// come through unchanged.
std::string LowerCased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string FormatTotal(uint64_t bytes) {
    char text[160];
    FormatByteSize(bytes, text, sizeof(text));
    return text;
}

// The path relative to the working folder, both made canonical where they exist,
// or the full path of a project outside it; the walk's own path when that fails.
std::string WorkingFolderPath(const fs::path& file, const fs::path& cwd) {
    std::error_code ec;
    // Only the folder part is resolved: a file that is itself a link keeps its own name and not
    // that of its target.
    const fs::path folder = fs::weakly_canonical(file.parent_path(), ec);
    if (!ec && !cwd.empty()) {
        const fs::path full = folder / file.filename();
        // With the working folder /work, /work/Assets/a.png gives "Assets/a.png", while
        // /other/Assets/a.png gives a path that starts with ".." and is shown in full. The
        // relative path is empty when there is none, as between two drives.
        const fs::path relative = full.lexically_relative(cwd);
        if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
        return full.generic_string();
    }
    return file.lexically_normal().generic_string();
}

// Indexed by the Tab values, so the order must follow that enum: References 0, SizeMap 1, Audit 2.
// The tabs are drawn in another order, which does not matter here.
constexpr const char* kTabNames[] = {"References", "Size Map", "Audit"};
}  // namespace

// The marker is the largest 64-bit number, so it has to be caught before formatting or it would
// read as an enormous size.
std::string AssetInspectorPanel::SizeText(uint64_t size) {
    return size == kUnknownSize ? std::string("?") : FormatTotal(size);
}

// Replaces the entries, in whatever order the directory walk gives them; sorting is left to the
// views. It runs to its end inside the call, so the frame or command that asked for it waits.
void AssetInspectorPanel::RebuildCache() {
    entries.clear();
    std::error_code ec;
    // The open project's "Assets" wherever the editor was started from; without a project, the one here.
    const std::string project = GetProjectRootRelativePath();
    const fs::path root = project.empty() ? fs::path("Assets") : fs::path(project) / "Assets";
    if (!fs::is_directory(fs::status(root, ec))) {
        // A missing folder counts as a finished walk with no entries; otherwise Draw would try
        // again on each frame. If the folder is made later, a rescan picks it up.
        cached = true;
        return;
    }
    // Canonical because WorkingFolderPath compares paths as text against a canonical folder. On
    // failure it is emptied, which makes that function fall back to the walk's own path.
    fs::path cwd = fs::canonical(fs::current_path(ec), ec);
    if (ec) cwd.clear();
    bool cut = false;
    // Constructing the iterator resets ec when it succeeds, so a failed working folder lookup
    // above does not stop the walk. The loop advances with increment(ec) because ++ would throw on
    // an error.
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // A code of its own for each file, so one that cannot be queried does not end the loop,
        // which runs on ec.
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        // Tested before adding and after the file type check, so a folder with exactly 200000
        // regular files is listed whole and logs no warning; the next regular file sets the flag.
        if (entries.size() >= kMaxInspectedFiles) {
            cut = true;
            break;
        }
        AssetInspectorEntry entry;
        entry.path = WorkingFolderPath(it->path(), cwd);
        entry.extension = LowerCased(it->path().extension().string());
        const std::uintmax_t size = it->file_size(e);
        entry.size = e ? kUnknownSize : static_cast<uint64_t>(size);
        entries.push_back(std::move(entry));
    }
    if (cut) core::Log<"Editor">(LogLevel::Warning, "Asset Inspector: stopped at {} files", kMaxInspectedFiles);
    cached = true;
    core::Log<"Editor">(LogLevel::Info, "Asset Inspector: cached {} entries", entries.size());
}

void AssetInspectorPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    if (!cached) RebuildCache();
    if (!gui.BeginTabBar("##AssetInspTabs")) return;
    // A tab asked for from the console is used up by one draw, so the user can switch away
    // afterwards. It is taken only once the tab bar is open; until then the request stays pending.
    const int select = m_selectTab;
    m_selectTab = -1;
    if (gui.BeginTabItem("Size Map", nullptr, select == SizeMap ? 1 : 0)) {
        currentTab = SizeMap;
        DrawSizeMap(gui);
        gui.EndTabItem();
    }
    if (gui.BeginTabItem("Audit", nullptr, select == Audit ? 1 : 0)) {
        currentTab = Audit;
        DrawAudit(gui);
        gui.EndTabItem();
    }
    if (gui.BeginTabItem("References", nullptr, select == References ? 1 : 0)) {
        currentTab = References;
        DrawReferences(gui);
        gui.EndTabItem();
    }
    gui.EndTabBar();
}

// The rows are pointers into the entries, which spares copying the strings but makes the view
// invalid as soon as RebuildCache runs.
AssetInspectorPanel::SizeMapView AssetInspectorPanel::BuildSizeMapView() const {
    SizeMapView view;
    const std::string needle = LowerCased(filter);
    for (const AssetInspectorEntry& entry : entries) {
        // Matches anywhere in the path, folders included, without regard to ASCII case: "TEX"
        // finds "Assets/Textures/a.png". An empty filter keeps each entry.
        if (!needle.empty() && LowerCased(entry.path).find(needle) == std::string::npos) continue;
        view.rows.push_back(&entry);
        // An unread size is not a size: it stays out of the total.
        if (entry.size == kUnknownSize) ++view.unknown;
        else view.total += entry.size;
    }
    const uint32_t column = sortColumn;
    const bool down = descending;
    std::sort(view.rows.begin(), view.rows.end(), [column, down](const AssetInspectorEntry* a, const AssetInspectorEntry* b) {
        // Descending order swaps the operands instead of negating the result: a negated "less"
        // would be true both ways for equal rows, which std::sort does not allow. With sizes 9 and
        // 5, the test becomes 5 < 9, so 9 goes first. Unknown sizes hold the largest value and so
        // lead a descending size list.
        if (down) std::swap(a, b);
        if (column == BySize) return a->size < b->size;
        if (column == ByExtension) return a->extension < b->extension;
        return a->path < b->path;
    });
    return view;
}

// Shared by the headers and the console's "sort", so both toggle. From the initial state, size
// descending, choosing size gives ascending, and choosing path then gives path descending.
void AssetInspectorPanel::ClickSortHeader(uint32_t column) {
    if (sortColumn == column) {
        descending = !descending;
    } else {
        sortColumn = column;
        descending = true;
    }
}

void AssetInspectorPanel::DrawSortHeader(ui::Gui& gui, const char* label, uint32_t column, float width) {
    char text[64];
    const char* mark = sortColumn == column ? (descending ? " v" : " ^") : "";
    std::snprintf(text, sizeof(text), "%s%s", label, mark);
    if (gui.Selectable(std::string(text) + "##sort" + std::to_string(column), false, 0, {width, 18.0f}))
        ClickSortHeader(column);
}

void AssetInspectorPanel::DrawSizeMap(ui::Gui& gui) {
    if (gui.SizedButton("Rescan", {0.0f, 22.0f})) {
        cached = false;
        RebuildCache();
    }
    gui.SameLine();
    gui.SetNextItemWidth(220.0f);
    gui.InputTextWithHint("##Search", "Filter path...", filter, sizeof(filter));
    // Built after the rescan button and the filter box, so this frame already shows the effect of
    // both. Built earlier, its rows would point at entries that a rescan has destroyed.
    const SizeMapView view = BuildSizeMapView();
    gui.Text("Total:");
    gui.SameLine();
    gui.Text(FormatTotal(view.total));
    gui.Separator();
    DrawSortHeader(gui, "Path", ByPath, 380.0f);
    gui.SameLine();
    DrawSortHeader(gui, "Ext", ByExtension, 80.0f);
    gui.SameLine();
    DrawSortHeader(gui, "Size", BySize, 100.0f);
    gui.Separator();
    for (const AssetInspectorEntry* row : view.rows) {
        gui.Text(row->path);
        // The row offsets follow the header widths: 380 for the path, then 380 + 80 = 460 for the
        // size. Change them together.
        gui.SameLine(380.0f);
        gui.Text(row->extension.empty() ? std::string("-") : row->extension);
        gui.SameLine(460.0f);
        gui.Text(SizeText(row->size));
    }
}

void AssetInspectorPanel::DrawAudit(ui::Gui& gui) {
    if (gui.SizedButton("Rescan##audit", {0.0f, 22.0f})) {
        cached = false;
        RebuildCache();
    }
    gui.Separator();
    // Counted over the whole cache; the size map's filter has no effect here. A file of unknown
    // size adds to its type's count but not to its bytes.
    std::unordered_map<std::string, uint32_t> counts;
    std::unordered_map<std::string, uint64_t> sizes;
    for (const AssetInspectorEntry& entry : entries) {
        ++counts[entry.extension];
        if (entry.size != kUnknownSize) sizes[entry.extension] += entry.size;
    }
    gui.Text("By extension:");
    gui.Separator();
    // The hash map gives the types in no particular order. A type whose sizes are all unknown has
    // no entry in the second map, and the lookup below then adds one with 0 bytes.
    for (const auto& [extension, count] : counts) {
        char line[192];
        std::snprintf(line, sizeof(line), "%-10s  %5u files   %s", extension.empty() ? "(none)" : extension.c_str(), count,
                      FormatTotal(sizes[extension]).c_str());
        gui.Text(line);
    }
    gui.Separator();
    gui.Text("Total files: " + std::to_string(entries.size()));
}

// Besides building the view, this settles the focus, so callers should read referencesFocus only
// afterwards.
AssetInspectorPanel::ReferencesView AssetInspectorPanel::BuildReferencesView() {
    ReferencesView view;
    const AssetReferenceGraph& graph = AssetReferenceGraph::Instance();
    // The graph's revision decides whether the list is fetched and sorted again, so an unchanged
    // graph costs no sort per frame. The stored revision starts with all bits set so that the
    // first call differs from a graph that has just begun counting.
    if (m_sortedRevision != graph.Revision()) {
        m_sortedAssets = graph.GetAllAssets();
        std::sort(m_sortedAssets.begin(), m_sortedAssets.end());
        m_sortedRevision = graph.Revision();
    }
    view.assets = m_sortedAssets;
    // Must come before the focus check, since front() on an empty list is undefined.
    if (view.assets.empty()) return view;
    // The binary search relies on the byte order made by the sort above.
    if (referencesFocus.empty() || !std::binary_search(view.assets.begin(), view.assets.end(), referencesFocus))
        referencesFocus = view.assets.front();
    view.columns = ReferenceNeighbourhood::Layout(graph, referencesFocus, view.nodes);
    return view;
}

// Takes the path unchecked; the next BuildReferencesView replaces one that is not in the graph
// with the first asset. Clearing the pan puts column 0 back in the middle of the canvas.
void AssetInspectorPanel::SetReferencesFocus(const std::string& path) {
    referencesFocus = path;
    referencesPan[0] = referencesPan[1] = 0.0f;
}

void AssetInspectorPanel::ClearReferenceGraph() {
    AssetReferenceGraph::Instance().Clear();
    referencesFocus.clear();
    referencesPanning = false;
}

void AssetInspectorPanel::DrawReferences(ui::Gui& gui) {
    ReferencesView view = BuildReferencesView();
    if (view.assets.empty()) {
        referencesPanning = false;
        gui.TextDisabled("Reference graph is empty.");
        gui.TextWrapped(
            "Save an asset that references another (Material Instance \u2192 parent material, Static Mesh \u2192 material "
            "slots, Skeleton \u2192 physics asset) and edges will appear here.");
        return;
    }
    gui.Text(std::to_string(view.assets.size()) + " assets in graph");
    gui.SameLine(180.0f);
    gui.SetNextItemWidth(280.0f);
    if (gui.BeginCombo("##RefFocus", referencesFocus)) {
        // The pick is held until the list is finished, so the items of one frame are all compared
        // with the same focus.
        std::string picked;
        for (std::size_t i = 0; i < view.assets.size(); ++i) {
            gui.PushId(static_cast<int>(i));
            if (gui.Selectable(view.assets[i], view.assets[i] == referencesFocus)) picked = view.assets[i];
            gui.PopId();
        }
        gui.EndCombo();
        // The view is drawn for the old focus this frame; the pick shows from the next.
        if (!picked.empty()) SetReferencesFocus(picked);
    }
    gui.SameLine();
    if (gui.SizedButton("Clear Graph", {100.0f, 22.0f})) {
        // The view built above still describes the graph as it was, so nothing more is drawn from
        // it this frame.
        ClearReferenceGraph();
        return;
    }
    gui.Separator();

    const ui::Vec2 avail = gui.GetAvailableRegion();
    const ui::Vec2 origin = gui.GetCursorScreenPos();
    const float width = avail.x;
    const float height = std::max(avail.y, 200.0f);
    if (gui.BeginChild("##RefGraphCanvas", {width, height}, true)) {
        // The canvas centre in screen coordinates, moved by the pan; the mouse tests below use the
        // same space.
        const float cx = width * 0.5f + origin.x + referencesPan[0];
        const float cy = height * 0.5f + origin.y + referencesPan[1];
        struct Box {
            float x, y;
        };
        std::unordered_map<std::string, Box> boxes;
        // Boxes are 240 by 36, columns 280 apart and rows 60 apart, each column centred on cy.
        // Column 0 starts at cx - 120, so its middle is cx; column 1 starts at cx + 160. Three
        // paths in a column get their tops at cy - 78, cy - 18 and cy + 42.
        for (const auto& [column, paths] : view.columns) {
            const float n = static_cast<float>(paths.size());
            for (std::size_t r = 0; r < paths.size(); ++r)
                boxes[paths[r]] = {static_cast<float>(column) * 280.0f + cx - 120.0f,
                                   cy + (static_cast<float>(r) - (n - 1.0f) * 0.5f) * 60.0f - 18.0f};
        }
        const AssetReferenceGraph& graph = AssetReferenceGraph::Instance();
        const ui::Color outgoing{0.6f, 0.7f, 0.95f, 0.9f};
        const ui::Color incoming{0.95f, 0.7f, 0.4f, 0.9f};
        for (const auto& [path, node] : view.nodes) {
            // The reference survives the lookups below even if one inserts, because an
            // unordered_map does not move its elements when it grows.
            const Box& from = boxes[path];
            // No edge is drawn twice. This half takes edges that start in column 0 or 1 and go
            // right; the other takes those that end in column 0 or -1 and come from the left, so
            // their source is below 0. An edge from -1 to 0 is thus drawn once, by the node in
            // column 0. Edges inside a column, or straight from -1 to 1, are left out.
            if (node.column == 0 || node.column == 1) {
                for (const std::string& target : graph.GetReferences(path)) {
                    const auto it = view.nodes.find(target);
                    if (it == view.nodes.end() || it->second.column <= node.column) continue;
                    const Box& to = boxes[target];
                    // From the middle of the right side (240 across, 18 down) to the middle of the
                    // target's left side.
                    gui.drawList.DrawLine({from.x + 240.0f, from.y + 18.0f}, {to.x, to.y + 18.0f}, outgoing, 1.5f);
                }
            }
            if (node.column == 0 || node.column == -1) {
                for (const std::string& source : graph.GetReferencers(path)) {
                    const auto it = view.nodes.find(source);
                    if (it == view.nodes.end() || it->second.column >= node.column) continue;
                    const Box& referencer = boxes[source];
                    gui.drawList.DrawLine({referencer.x + 240.0f, referencer.y + 18.0f}, {from.x, from.y + 18.0f}, incoming,
                                          1.5f);
                }
            }
        }
        const float mx = gui.input.mouseX, my = gui.input.mouseY;
        // An open popup, such as the focus list, may lie over the canvas; without the last test a
        // click in it would also hit the box underneath.
        const bool overCanvas = mx >= origin.x && mx < origin.x + width && my >= origin.y && my < origin.y + height &&
                                !gui.IsMouseOverPopup(mx, my);
        // Applied after the loop, because the focus decides the fill colour of the boxes still to
        // be drawn.
        std::string clicked;
        for (const auto& [path, box] : boxes) {
            const bool hovered = overCanvas && mx >= box.x && mx < box.x + 240.0f && my >= box.y && my < box.y + 36.0f;
            ui::Color fill = path == referencesFocus ? ui::Color{0.45f, 0.55f, 0.85f, 1.0f} : ui::Color{0.18f, 0.22f, 0.3f, 1.0f};
            if (hovered) {
                fill.r *= 1.25f;
                fill.g *= 1.25f;
                fill.b *= 1.25f;
            }
            gui.drawList.FillRoundedRect({box.x, box.y, 240.0f, 36.0f}, fill, 5.0f);
            const std::size_t slash = path.rfind('/');
            gui.drawList.DrawText(slash == std::string::npos ? path : path.substr(slash + 1), {box.x + 8.0f, box.y + 10.0f},
                                  14.0f, {0.95f, 0.95f, 1.0f, 1.0f});
            if (hovered && gui.input.mousePressed[0]) clicked = path;
        }
        if (!clicked.empty()) SetReferencesFocus(clicked);
        // A drag has to begin over the canvas but goes on outside it while the button is held.
        if (overCanvas && gui.input.mousePressed[2]) referencesPanning = true;
        if (referencesPanning) {
            referencesPan[0] += gui.input.mouseDeltaX;
            referencesPan[1] += gui.input.mouseDeltaY;
        }
        // The button state is tested as well as the release, since a release that happens while
        // this tab is not drawn never reaches this code.
        if (gui.input.mouseReleased[2] || !gui.input.mouseDown[2]) referencesPanning = false;
    }
    gui.EndChild();
    gui.TextDisabled("Click a box to refocus.  Middle-mouse drag to pan.");
}

std::vector<EditorConsoleCommand> AssetInspectorPanel::ConsoleCommands() {
    return {ConsoleVerbCommand(Words(), "The Asset Inspector")};
}

std::string AssetInspectorPanel::RunCommand(const std::vector<std::string>& args) { return RunConsoleVerbs(Words(), args); }

// Made anew on each call. The handlers capture this panel, so a table must not outlive it. In them
// args[0] is the verb itself.
ConsoleVerbTable AssetInspectorPanel::Words() {
    using Call = ConsoleVerbCall;
    ConsoleVerbTable table;
    table.command = "editor.inspector";
    table.unknownReply = [](const Call& call) { return "unknown action " + call.args[0]; };
    table.verbs = {
        {"tab", "<Size Map|Audit|References>",
         [this](const Call& call) -> std::string {
             // The whole rest of the line is compared, not one word, because "Size Map" contains a
             // space.
             const std::string rest = call.Rest();
             for (int tab = References; tab <= Audit; ++tab) {
                 if (LowerCased(rest) == LowerCased(kTabNames[tab])) {
                     // Only a request: the tab, and currentTab with it, changes at the next draw.
                     m_selectTab = tab;
                     return std::string("showing ") + kTabNames[tab];
                 }
             }
             return "no tab " + rest;
         }},
        {"filter", "[text]",
         [this](const Call& call) -> std::string {
             const std::string rest = call.Rest();
             // Leaves room for the terminator, which copy() does not write: of a 200 character
             // text the first 127 are kept. No text at all clears the filter.
             const std::size_t n = std::min(rest.size(), sizeof(filter) - 1);
             rest.copy(filter, n);
             filter[n] = '\0';
             return "filter '" + std::string(filter) + "'";
         }},
        {"sort", "<path|ext|size>",
         [this](const Call& call) -> std::string {
             const std::string rest = call.Rest();
             // An unknown word falls through to BySize here, but the next line turns it away
             // before the column is used.
             const uint32_t column = rest == "path" ? ByPath : rest == "ext" ? ByExtension : BySize;
             if (rest != "path" && rest != "ext" && rest != "size") return "no column " + rest;
             ClickSortHeader(column);
             return std::string("sorted by ") + (column == ByPath ? "path" : column == ByExtension ? "ext" : "size") +
                    (descending ? " descending" : " ascending");
         }},
        {"rescan", "",
         [this](const Call&) {
             cached = false;
             RebuildCache();
             return std::to_string(entries.size()) + " entries";
         }},
        {"sizemap", "",
         [this](const Call&) -> std::string {
             // Answers without starting a walk, which is left to "rescan" or the first draw.
             if (!cached) return "not scanned yet";
             const SizeMapView view = BuildSizeMapView();
             std::string reply = "Total: " + FormatTotal(view.total);
             for (const AssetInspectorEntry* row : view.rows)
                 reply += " | " + row->path + " " + (row->extension.empty() ? "-" : row->extension) + " " + SizeText(row->size);
             return reply;
         }},
        {"audit", "",
         [this](const Call&) -> std::string {
             if (!cached) return "not scanned yet";
             // An ordered map, unlike the one in DrawAudit, so the reply lists the types in the
             // same order each time.
             std::map<std::string, uint32_t> counts;
             for (const AssetInspectorEntry& entry : entries) ++counts[entry.extension];
             std::string reply = "Total files: " + std::to_string(entries.size());
             for (const auto& [extension, count] : counts)
                 reply += " | " + (extension.empty() ? std::string("(none)") : extension) + " " + std::to_string(count);
             return reply;
         }},
        {"references", "[focus <path>]",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             // Handled here because the separate "clear" row at the end of the table carries no
             // handler of its own.
             if (args.size() == 2 && args[1] == "clear") {
                 ClearReferenceGraph();
                 return "graph cleared";
             }
             if (args.size() >= 2 && args[1] != "focus") return "usage: editor.inspector references [focus <path>] | clear";
             // "references focus" without a path changes nothing and just reports. With one, all
             // the text from the third word on is the path, so it may contain spaces.
             if (args.size() >= 3) SetReferencesFocus(call.Rest(2));
             // Built after the focus is set, so the reply names the focus really in use: for a
             // path the graph does not know, that is the first asset.
             const ReferencesView view = BuildReferencesView();
             if (view.assets.empty()) return "Reference graph is empty.";
             std::string reply = std::to_string(view.assets.size()) + " assets in graph; focus " + referencesFocus;
             // The map runs from the lowest column up, so the assets that lead to the focus, in
             // negative columns, are listed before it.
             for (const auto& [column, paths] : view.columns) {
                 reply += " | " + std::to_string(column) + ":";
                 for (const std::string& path : paths) reply += " " + path;
             }
             return reply;
         }},
        {"references", "clear", {}},
    };
    return table;
}

}  // namespace zorv::editor
