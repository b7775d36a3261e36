/*
 * Searches the graphs held by the Material and Blueprint editors and takes the user to a chosen
 * hit. RunSearch fills m_results from both graphs, Draw and DescribeResults show them, and Go uses
 * a hit's graphIndex and nodeId to find the editor and node again. The window and the
 * "editor.findbp" command share m_query, m_options and m_results, so a search made in one shows in
 * the other. Results are a snapshot: they do not follow later graph edits until RunSearch runs
 * again.
 */
#include "editor/content/FindInGraphsPanel.h"

#include <charconv>
#include <cstdio>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/content/BlueprintEditor.h"
#include "editor/content/MaterialEditor.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

// Both editors are looked up afresh on each use, and callers test the pointer before touching the
// graph.
MaterialEditor* Materials(EditorContext& context) { return context.Registry().FindAssetEditorAs<MaterialEditor>(); }
BlueprintEditor* Blueprints(EditorContext& context) { return context.Registry().FindAssetEditorAs<BlueprintEditor>(); }

}  // namespace

// Stores the text only; the results still belong to the earlier query until RunSearch is called.
void FindInGraphsPanel::SetQuery(std::string_view text) { CopyToFixedBuffer(m_query, text); }

// The Pins and Comments options are kept.
void FindInGraphsPanel::Clear() {
    m_query.fill('\0');
    m_results.clear();
}

void FindInGraphsPanel::RunSearch(EditorContext& context) {
    // Cleared before the query is tested, so searching for nothing leaves an empty list, not the
    // previous hits.
    m_results.clear();
    const std::string_view query = m_query.data();
    if (query.empty()) return;
    // The 0 here and the 1 below come back as each hit's graphIndex, by which Go picks the editor,
    // so the numbers must agree with Go. Material hits are added first and take the lower row
    // numbers.
    if (MaterialEditor* materials = Materials(context); materials && materials->Graph())
        SearchNodeGraph(*materials->Graph(), query, m_options, 0, "Material Editor", m_results);
    if (BlueprintEditor* blueprints = Blueprints(context); blueprints && blueprints->Graph())
        SearchNodeGraph(*blueprints->Graph(), query, m_options, 1, "Blueprint Editor", m_results);
}

// True means the row exists, not that the view moved: a hit whose editor, graph or node is gone
// still returns true.
bool FindInGraphsPanel::Go(EditorContext& context, size_t row) {
    if (row >= m_results.size()) return false;
    const GraphSearchResult& hit = m_results[row];
    // A node deleted since the search finds nothing to focus: the editors leave their view alone.
    if (hit.graphIndex == 1) {
        if (BlueprintEditor* blueprints = Blueprints(context); blueprints && blueprints->Graph() &&
                                                                blueprints->Graph()->FindNode(hit.nodeId)) {
            blueprints->FocusGraphNode(hit.nodeId);
            context.AssetEditors().uiMode = blueprints->UiMode();
        }
    } else if (MaterialEditor* materials = Materials(context);
               materials && materials->Graph() && materials->Graph()->FindNode(hit.nodeId)) {
        materials->FocusGraphNode(hit.nodeId);
        context.AssetEditors().uiMode = materials->UiMode();
    }
    return true;
}

void FindInGraphsPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    gui.SetNextItemWidth(280.0f);
    const bool edited = gui.InputTextWithHint("##FindBP", "Search nodes/pins/comments...", m_query.data(), kQueryBytes);
    gui.SameLine();
    const bool find = gui.SizedButton("Find", {60.0f, 22.0f});
    // Each edit of the field searches again at once. Both widgets were called beforehand into
    // their own bools, so neither is skipped by the `||`. The checkboxes below only store their
    // option, which counts from the next edit or Find.
    if (edited || find) RunSearch(context);
    gui.SameLine();
    if (gui.SizedButton("Clear", {60.0f, 22.0f})) Clear();
    gui.SameLine();
    (void)gui.Checkbox("Pins", &m_options.pins);
    gui.SameLine();
    (void)gui.Checkbox("Comments", &m_options.comments);
    gui.Separator();
    // With no query the hint takes the place of the count and the table.
    if (m_query[0] == '\0') {
        gui.TextDisabled(
            "Type a query and press Find. Searches Material Editor + Blueprint Editor in-memory graphs. "
            "Persisted graphs land in Phases 4-7.");
        return;
    }
    char line[96];
    std::snprintf(line, sizeof(line), "%u results", static_cast<unsigned>(m_results.size()));
    gui.Text(line);
    gui.Separator();
    if (!gui.BeginTable("##FindBPResults", 4)) return;
    gui.TableColumn("Graph");
    gui.TableColumn("Node");
    gui.TableColumn("Match");
    gui.TableColumn("Action");
    gui.TableHeaderRow();
    // One past the last row stands for "no click": with 5 results, goRow 5 means none. The click
    // is kept until EndTable, so Go never changes the editor mode halfway through the table.
    size_t goRow = m_results.size();
    for (size_t row = 0; row < m_results.size(); ++row) {
        const GraphSearchResult& hit = m_results[row];
        gui.TableNextRow();
        gui.TableNextCell();
        gui.Text(hit.graphName);
        gui.TableNextCell();
        gui.Text(hit.nodeText);
        gui.TableNextCell();
        gui.Text(hit.match);
        gui.TableNextCell();
        char label[48];
        // Node ids from the two graphs can coincide, so the graph index goes into the widget id as
        // well: node 42 of the Blueprint graph gives "Go##1_42". Two 10-digit numbers make 25
        // characters, which fits the 48.
        std::snprintf(label, sizeof(label), "Go##%u_%u", static_cast<unsigned>(hit.graphIndex), static_cast<unsigned>(hit.nodeId));
        if (gui.SizedButton(label, {50.0f, 18.0f})) goRow = row;
    }
    gui.EndTable();
    if (goRow < m_results.size()) (void)Go(context, goRow);
}

// Gives one line such as "2 results: 0 ... | ... | ...; 1 ... | ... | ...". The leading numbers
// are the rows the "go" verb takes; with no hits the text is just "0 results".
std::string FindInGraphsPanel::DescribeResults() const {
    std::string text = std::to_string(m_results.size()) + " results";
    for (size_t row = 0; row < m_results.size(); ++row) {
        const GraphSearchResult& hit = m_results[row];
        text += (row ? "; " : ": ") + std::to_string(row) + " " + hit.graphName + " | " + hit.nodeText + " | " + hit.match;
    }
    return text;
}

std::vector<EditorConsoleCommand> FindInGraphsPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // A word that turns one search option on or off.
    const auto optionWord = [this](bool GraphSearchOptions::*option) {
        // The member pointer is captured by value, since the handler runs long after optionWord
        // has returned.
        return [this, option](const Call& call) -> std::string {
            const std::vector<std::string>& args = call.args;
            if (!(args.size() == 2 && (args[1] == "on" || args[1] == "off"))) return call.usage;
            m_options.*option = args[1] == "on";
            // args[0] is the verb, so the reply reads "pins on" or "comments off".
            return args[0] + " " + args[1];
        };
    };
    AssetEditorVerbTable table;
    table.command = "editor.findbp";
    table.verbs = {
        {"find", "<text>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             EditorContext& context = call.context;
             if (args.size() < 2) return call.usage;
             // All words after the verb form one query, so a search text may contain spaces.
             SetQuery(JoinConsoleWords(args, 1));
             RunSearch(context);
             return DescribeResults();
         }},
        {"pins", "on|off", optionWord(&GraphSearchOptions::pins)},
        {"comments", "on|off", optionWord(&GraphSearchOptions::comments)},
        {"go", "<row>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             EditorContext& context = call.context;
             if (args.size() != 2) return call.usage;
             size_t row = 0;
             const std::string& word = args[1];
             const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), row);
             // from_chars stops at the first character it cannot use, so "3x" parses as 3 and only
             // the end test refuses it. Go stands last so that it runs only with a fully parsed
             // row.
             if (error != std::errc() || end != word.data() + word.size() || !Go(context, row)) return "no result row " + word;
             // Indexing is in range here because Go returned true and leaves m_results alone.
             return "went to row " + word + " (" + m_results[row].graphName + ")";
         }},
        {"clear", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             Clear();
             return "cleared";
         }},
        {"list", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             return DescribeResults();
         }},
    };
    return {WindowVerbCommand(std::move(table), "Find in Blueprints")};
}

}  // namespace zorv::editor
