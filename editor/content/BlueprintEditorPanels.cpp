// BlueprintEditor: the panels around the canvas (My Blueprint, Details,
// Problems) and the node palette. They change the graph directly and keep
// nothing of their own beyond the palette's search text.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "core/PathDisplay.h"
#include "editor/content/BlueprintEditor.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

using K = VScriptNodeKind;

// A text field shows and edits at most this many characters.
constexpr size_t kFieldChars = 255;

// Works on the numeric order of VScriptNodeKind: each limit is the last value of its group, so 5
// is still "Events", 6 is "Flow" and anything above 35 is "Entity". A kind inserted in the middle
// of the enum shifts those after it, and the limits must move along. Each name is returned from
// one place only, which DrawNodePalette needs to compare categories by pointer.
const char* CategoryOf(uint8_t kind) {
    if (kind <= 5) return "Events";
    if (kind <= 8) return "Flow";
    if (kind <= 17) return "Actions";
    if (kind <= 25) return "Math";
    if (kind <= 31) return "Logic";
    if (kind <= 35) return "Constants";
    return "Entity";
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Null both when the node has no stored value and when the value is of another type, so callers
// treat the two alike as empty. The pointer is borrowed from the graph.
const std::string* StringValue(const VScriptGraph& graph, uint32_t node) {
    const VScriptValue* v = graph.FindValue(node);
    return v ? std::get_if<std::string>(v) : nullptr;
}

// A text field over a stored string; writes back only what the user changed,
// so a longer stored text survives until it is edited.
// `typing` is set while the field has the keyboard.
bool EditText(ui::Gui& gui, const char* id, const char* hint, const std::string& stored, std::string& edited, bool& typing) {
    // Refilled from the stored string on every call. It is zeroed and one longer than kFieldChars,
    // so even a full copy of 255 characters is terminated.
    std::array<char, kFieldChars + 1> buffer{};
    const size_t shown = std::min(stored.size(), kFieldChars);
    std::memcpy(buffer.data(), stored.data(), shown);
    gui.SetNextItemWidth(-1.0f);
    const bool changed = gui.InputTextWithHint(id, hint, buffer.data(), static_cast<uint32_t>(buffer.size()));
    // Compares with the last item drawn, so no other widget may come between the field and this
    // test. The flag is only ever set here; DrawDetailsPanel clears it.
    if (gui.editTargetId != 0 && gui.editTargetId == gui.lastItemId) typing = true;
    if (!changed) return false;
    edited.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    // Compared with the visible part only. With 300 characters stored, 255 are shown, and a field
    // reported as changed but with the same text returns false and keeps all 300. A real edit
    // returns true, and the caller then stores the shown text without the last 45.
    return edited != stored.substr(0, shown);
}

}  // namespace

std::vector<std::string> BlueprintEditor::EventLabels(const VScriptGraph& graph) {
    std::vector<std::string> labels;
    for (const NodeGraph::Node& node : graph.nodes) {
        const VScriptNodeKind kind = graph.GetKind(node.id);
        if (!IsEventKind(kind)) continue;
        std::string label = GetNodeKindName(kind);
        if (kind == K::OnInput) {
            const std::string* action = StringValue(graph, node.id);
            label += " (" + (action && !action->empty() ? *action : std::string("no action")) + ")";
        }
        // Duplicates are judged by the finished label: two OnInput nodes for "Jump" share one row,
        // while "Jump" and "Fire" get a row each.
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(std::move(label));
    }
    return labels;
}

// Nodes that name the same variable share one row, placed where the first of them stands. The
// comparison is exact, so "Health" and "health" are two variables, and blank names are skipped.
std::vector<std::string> BlueprintEditor::VariableNames(const VScriptGraph& graph) {
    std::vector<std::string> names;
    for (const NodeGraph::Node& node : graph.nodes) {
        const std::string& name = graph.GetVariableName(node.id);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

std::vector<VScriptNodeKind> BlueprintEditor::PaletteKinds(std::string_view search) {
    const std::string needle = Lower(search);
    std::vector<VScriptNodeKind> kinds;
    // Walks the enum from 0 up, so its values must have no gaps. The rising order also keeps each
    // category together for the palette's headings.
    for (uint8_t k = 0; k < kVScriptNodeKindCount; ++k) {
        const auto kind = static_cast<VScriptNodeKind>(k);
        if (!IsNodeKindRunnable(kind)) continue;
        // The search text may match anywhere in the name, and an empty one lets every runnable
        // kind through.
        if (!needle.empty() && Lower(GetNodeKindName(kind)).find(needle) == std::string::npos) continue;
        kinds.push_back(kind);
    }
    return kinds;
}

void BlueprintEditor::DrawMyBlueprintPanel(ui::Gui& gui, const ui::Rect& rect) {
    gui.Begin("My Blueprint", rect, 0);
    if (Graph()) {
        if (gui.CollapsingHeader("Events", 1)) {
            const std::vector<std::string> events = EventLabels(*Graph());
            if (events.empty()) gui.TextDisabled("(none: nothing runs)");
            for (const std::string& label : events) gui.Text(label);
        }
        if (gui.CollapsingHeader("Variables", 1)) {
            const std::vector<std::string> names = VariableNames(*Graph());
            if (names.empty()) gui.TextDisabled("(none)");
            for (const std::string& name : names) gui.Text(name);
            gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
            gui.TextWrapped("Set Variable creates one; each entity has its own.");
            gui.PopStyleColor();
        }
    }
    // Stands outside the graph test because Begin has opened the panel in either case.
    gui.End();
}

void BlueprintEditor::DrawNodePalette(ui::Gui& gui) {
    // Asked for on every call, so a popup the user has closed would come straight back.
    // m_paletteShown tells that case from a popup that has not appeared yet, for which the request
    // is kept.
    gui.OpenPopup("##BPNodePalette");
    // Sized to its rows, so it opens at the cursor rather than as a tall box pushed up from the bottom.
    if (!gui.BeginPopup("##BPNodePalette", 1)) {
        // Shown before and closed now (Escape, a click outside): the request ends
        // with it rather than reopening the palette under the mouse.
        if (m_paletteShown) m_canvas.contextMenuRequested = false;
        // Cleared so that the next request starts out as not yet shown.
        m_paletteShown = false;
        return;
    }
    m_paletteShown = true;
    (void)gui.InputTextWithHint("##BPSearch", "Search nodes...", m_search.data(), static_cast<uint32_t>(m_search.size()));
    gui.Separator();
    const char* heading = nullptr;
    // The search text is read after its field is drawn, so the rows follow a keystroke in the same
    // frame. The list is a separate vector, which adding a node below does not disturb.
    for (VScriptNodeKind kind : PaletteKinds(SearchText())) {
        const char* category = CategoryOf(static_cast<uint8_t>(kind));
        // Compares pointers, not text, relying on CategoryOf returning the same literal for a
        // whole group. A category with no matching kind gets no heading.
        if (category != heading) {
            if (heading) gui.Separator();
            gui.TextDisabled(category);
            heading = category;
        }
        if (gui.Selectable(GetNodeKindName(kind), false)) {
            (void)AddNodeFromPalette(kind);
            // Ends the request, or the next frame would find it still standing. The loop then runs
            // on to its end, so EndPopup is still reached.
            m_canvas.contextMenuRequested = false;
            m_paletteShown = false;
            gui.CloseCurrentPopup();
        }
    }
    gui.EndPopup();
}

void BlueprintEditor::DrawDetailsPanel(ui::Gui& gui, const ui::Rect& rect) {
    gui.Begin("Details##BP", rect, 0);
    // Cleared before the early return below, so losing the selection while typing cannot leave the
    // flag set.
    m_typing = false;
    // An id that no longer names a node gives null, and the panel then shows the same hint as with
    // no selection.
    const NodeGraph::Node* node = Graph() && m_canvas.selectedNode ? Graph()->FindNode(m_canvas.selectedNode) : nullptr;
    if (!node) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
        gui.TextWrapped("Select a node to edit it");
        gui.PopStyleColor();
        gui.End();
        return;
    }
    const uint32_t id = node->id;
    // Each node's fields are their own, so an edit in progress never moves to another node.
    gui.PushId(static_cast<int>(id));
    gui.Text(node->name);
    gui.Separator();
    // Null when nothing has been stored for the node. The cases below then show 0, false or empty
    // text, and write to the graph only when the user changes the field.
    const VScriptValue* value = Graph()->FindValue(id);
    std::string edited;
    switch (Graph()->GetKind(id)) {
        case K::OnCollision: gui.TextDisabled("When a body starts touching this entity's collider."); break;
        case K::OnTrigger: gui.TextDisabled("When a body enters this entity's trigger collider."); break;
        case K::OnInput: {
            const std::string* action = StringValue(*Graph(), id);
            if (EditText(gui, "##Action", "Input action, e.g. Jump", action ? *action : std::string(), edited, m_typing))
                Graph()->SetValue(id, edited);
            gui.TextDisabled("Runs every frame the action is held (Project Settings > Input).");
            break;
        }
        case K::AddForce: gui.TextDisabled("Pushes the physics body (or moves an entity without one)."); break;
        case K::SpawnEntity: gui.TextDisabled("Spawns the Prefab (empty: a bare entity) at Position."); break;
        case K::SetVariable:
        case K::GetVariable:
            // Emptying the field stores an empty name, which removes the row from My Blueprint
            // unless another node still uses the name.
            if (EditText(gui, "##Var", "Variable name", Graph()->GetVariableName(id), edited, m_typing))
                Graph()->SetVariableName(id, edited);
            break;
        case K::Float: {
            const float* f = value ? std::get_if<float>(value) : nullptr;
            float v = f ? *f : 0.0f;
            if (gui.DragFloat("Value", &v, 0.1f, 0.0f, 0.0f)) Graph()->SetValue(id, v);
            break;
        }
        case K::Bool: {
            const bool* b = value ? std::get_if<bool>(value) : nullptr;
            bool v = b ? *b : false;
            if (gui.Checkbox("Value", &v)) Graph()->SetValue(id, v);
            break;
        }
        case K::Vec3: {
            const glm::vec3* p = value ? std::get_if<glm::vec3>(value) : nullptr;
            float v[3] = {p ? p->x : 0.0f, p ? p->y : 0.0f, p ? p->z : 0.0f};
            if (gui.DragFloat3("Value", v, 0.1f, 0.0f, 0.0f)) Graph()->SetValue(id, glm::vec3(v[0], v[1], v[2]));
            break;
        }
        case K::String: {
            const std::string* text = StringValue(*Graph(), id);
            if (EditText(gui, "##Str", "Text, a sound file or a prefab", text ? *text : std::string(), edited, m_typing))
                Graph()->SetValue(id, edited);
            if (gui.BeginDragDropTarget()) {
                if (const ui::DragDropPayload* payload = gui.AcceptDragDropPayload("ASSET")) {
                    // The payload ends in a zero character; nothing past the first is read.
                    const char* bytes = reinterpret_cast<const char*>(payload->data);
                    // The length is capped by the payload's size in case no zero is found. Null
                    // data counts as an empty drop, which leaves the stored text alone; any other
                    // drop replaces it whole.
                    const std::string dropped(bytes, bytes ? strnlen(bytes, payload->size) : 0);
                    if (!dropped.empty()) Graph()->SetValue(id, core::MakeCwdRelativePath(dropped));
                }
                gui.EndDragDropTarget();
            }
            gui.TextDisabled("Drop a sound or prefab from the Content Browser.");
            break;
        }
        default: break;
    }
    // Pairs with the PushId above. The early return comes before that call and so only has to end
    // the panel.
    gui.PopId();
    gui.End();
}

void BlueprintEditor::DrawProblemsPanel(ui::Gui& gui, const ui::Rect& rect) {
    gui.Begin("Problems##BP", rect, 0);
    // Depends on the list alone, so the save-first message from F9 also hides this line.
    if (m_problems.empty()) gui.TextColored({0.3f, 0.9f, 0.3f, 1.0f}, "No problems: this blueprint can run");
    for (const std::string& problem : m_problems) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), {1.0f, 0.4f, 0.35f, 1.0f});
        gui.TextWrapped(problem);
        gui.PopStyleColor(1);
    }
    gui.End();
}

}  // namespace zorv::editor
