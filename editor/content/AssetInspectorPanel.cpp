#include "editor/content/AssetInspectorPanel.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>

#include "core/Log.h"
#include "editor/panels/ByteSize.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {
// A walk stops here (logged once per walk): a folder can hold anything.
constexpr std::size_t kMaxInspectedFiles = 200000;

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string FormatTotal(uint64_t bytes) {
    char text[160];
    FormatByteSize(bytes, text, sizeof(text));
    return text;
}

// The path relative to the working folder, both made canonical where they exist;
// the walk's own path when that fails.
std::string WorkingFolderPath(const fs::path& file, const fs::path& cwd) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(file.parent_path(), ec);
    if (!ec && !cwd.empty()) {
        const fs::path relative = (folder / file.filename()).lexically_relative(cwd);
        if (!relative.empty()) return relative.generic_string();
    }
    return file.lexically_normal().generic_string();
}

constexpr const char* kTabNames[] = {"References", "Size Map", "Audit"};
}  // namespace

std::string AssetInspectorPanel::SizeText(uint64_t size) {
    return size == kUnknownSize ? std::string("?") : FormatTotal(size);
}

void AssetInspectorPanel::RebuildCache() {
    entries.clear();
    std::error_code ec;
    if (!fs::is_directory(fs::status("Assets", ec))) {
        cached = true;
        return;
    }
    fs::path cwd = fs::canonical(fs::current_path(ec), ec);
    if (ec) cwd.clear();
    bool cut = false;
    fs::recursive_directory_iterator it("Assets", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        if (entries.size() >= kMaxInspectedFiles) {
            cut = true;
            break;
        }
        AssetInspectorEntry entry;
        entry.path = WorkingFolderPath(it->path(), cwd);
        entry.extension = LowerAscii(it->path().extension().string());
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
    gui.EndTabBar();
}

AssetInspectorPanel::SizeMapView AssetInspectorPanel::BuildSizeMapView() const {
    SizeMapView view;
    const std::string needle = LowerAscii(filter);
    for (const AssetInspectorEntry& entry : entries) {
        if (!needle.empty() && LowerAscii(entry.path).find(needle) == std::string::npos) continue;
        view.rows.push_back(&entry);
        // An unread size is not a size: it stays out of the total.
        if (entry.size == kUnknownSize) ++view.unknown;
        else view.total += entry.size;
    }
    const uint32_t column = sortColumn;
    const bool down = descending;
    std::sort(view.rows.begin(), view.rows.end(), [column, down](const AssetInspectorEntry* a, const AssetInspectorEntry* b) {
        if (down) std::swap(a, b);
        if (column == BySize) return a->size < b->size;
        if (column == ByExtension) return a->extension < b->extension;
        return a->path < b->path;
    });
    return view;
}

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
    std::unordered_map<std::string, uint32_t> counts;
    std::unordered_map<std::string, uint64_t> sizes;
    for (const AssetInspectorEntry& entry : entries) {
        ++counts[entry.extension];
        if (entry.size != kUnknownSize) sizes[entry.extension] += entry.size;
    }
    gui.Text("By extension:");
    gui.Separator();
    for (const auto& [extension, count] : counts) {
        char line[192];
        std::snprintf(line, sizeof(line), "%-10s  %5u files   %s", extension.empty() ? "(none)" : extension.c_str(), count,
                      FormatTotal(sizes[extension]).c_str());
        gui.Text(line);
    }
    gui.Separator();
    gui.Text("Total files: " + std::to_string(entries.size()));
}

std::vector<EditorConsoleCommand> AssetInspectorPanel::ConsoleCommands() {
    return {{"editor.inspector",
             "The Asset Inspector: editor.inspector tab <Size Map|Audit> | filter [text] | sort <path|ext|size> | rescan "
             "| sizemap (the rows and total shown) | audit (the counts shown).",
             [this](EditorContext&, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return "usage: editor.inspector tab|filter|sort|rescan|sizemap|audit";
                 std::string rest;
                 for (std::size_t i = 1; i < args.size(); ++i) rest += (i > 1 ? " " : "") + args[i];
                 const std::string& action = args[0];
                 if (action == "tab") {
                     for (int tab = SizeMap; tab <= Audit; ++tab) {
                         if (LowerAscii(rest) == LowerAscii(kTabNames[tab])) {
                             m_selectTab = tab;
                             return std::string("showing ") + kTabNames[tab];
                         }
                     }
                     return "no tab " + rest;
                 }
                 if (action == "filter") {
                     const std::size_t n = std::min(rest.size(), sizeof(filter) - 1);
                     rest.copy(filter, n);
                     filter[n] = '\0';
                     return "filter '" + std::string(filter) + "'";
                 }
                 if (action == "sort") {
                     const uint32_t column = rest == "path" ? ByPath : rest == "ext" ? ByExtension : BySize;
                     if (rest != "path" && rest != "ext" && rest != "size") return "no column " + rest;
                     ClickSortHeader(column);
                     return std::string("sorted by ") + (column == ByPath ? "path" : column == ByExtension ? "ext" : "size") +
                            (descending ? " descending" : " ascending");
                 }
                 if (action == "rescan") {
                     cached = false;
                     RebuildCache();
                     return std::to_string(entries.size()) + " entries";
                 }
                 if (action == "sizemap") {
                     if (!cached) return "not scanned yet";
                     const SizeMapView view = BuildSizeMapView();
                     std::string reply = "Total: " + FormatTotal(view.total);
                     for (const AssetInspectorEntry* row : view.rows)
                         reply += " | " + row->path + " " + (row->extension.empty() ? "-" : row->extension) + " " +
                                  SizeText(row->size);
                     return reply;
                 }
                 if (action == "audit") {
                     if (!cached) return "not scanned yet";
                     std::map<std::string, uint32_t> counts;
                     for (const AssetInspectorEntry& entry : entries) ++counts[entry.extension];
                     std::string reply = "Total files: " + std::to_string(entries.size());
                     for (const auto& [extension, count] : counts)
                         reply += " | " + (extension.empty() ? std::string("(none)") : extension) + " " + std::to_string(count);
                     return reply;
                 }
                 return "unknown action " + action;
             }}};
}

}  // namespace zorv::editor
