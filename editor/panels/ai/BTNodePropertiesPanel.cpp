/*
 * Shows and edits the parameters of the behaviour tree's selected node, both as widgets and by
 * label and text. WidgetsOf is the one table: it maps a node kind to its fields, and drawing,
 * describing and setting all walk that list, so a parameter added there reaches all three. Each of
 * them starts with SelectedOf and works on the node's own parameters, so an edit takes effect at
 * once and the editor is then marked dirty.
 */
#include "editor/panels/ai/BTNodePropertiesPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/panels/ai/BehaviorTreeEditor.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

enum class Widget : uint8_t { IntSlider, FloatSlider, Text };

// Exactly one of the three member pointers is set, the one that `widget` calls for; reading
// another would go through a null member pointer. `bytes` includes the terminating zero and stays
// 0 for sliders.
struct Field {
    const char* label;
    Widget widget;
    float min = 0.0f, max = 0.0f;
    unsigned bytes = 0;
    int32_t BTNodeParams::*integer = nullptr;
    float BTNodeParams::*real = nullptr;
    std::string BTNodeParams::*text = nullptr;
};

// The initialisers here and in the next two functions are positional, so they must follow Field's
// declaration order.
Field IntSlider(const char* label, int32_t BTNodeParams::*m, float min, float max) {
    return {label, Widget::IntSlider, min, max, 0, m, nullptr, nullptr};
}
Field FloatSlider(const char* label, float BTNodeParams::*m, float min, float max) {
    return {label, Widget::FloatSlider, min, max, 0, nullptr, m, nullptr};
}
Field TextField(const char* label, std::string BTNodeParams::*m, unsigned bytes = BTNodePropertiesPanel::kFieldBytes) {
    return {label, Widget::Text, 0.0f, 0.0f, bytes, nullptr, nullptr, m};
}

struct KindWidgets {
    std::vector<Field> fields;
    const char* note = nullptr;
};

// The labels double as the names SetField looks up, so renaming one changes what its callers must
// pass. A kind without a case gets an empty list, which is shown as "(no parameters)".
KindWidgets WidgetsOf(uint8_t kind) {
    using P = BTNodeParams;
    switch (static_cast<BTNodeKind>(kind)) {
        case BTNodeKind::Parallel:
            return {{IntSlider("Success threshold", &P::successThreshold, 1, 16),
                     IntSlider("Failure threshold", &P::failureThreshold, 1, 16)}};
        case BTNodeKind::Repeater: return {{IntSlider("Count", &P::repeatCount, 1, 100)}};
        case BTNodeKind::Wait: return {{FloatSlider("Duration (s)", &P::waitDuration, 0.0f, 30.0f)}};
        case BTNodeKind::LogMessage: return {{TextField("Message", &P::logMessage, BTNodePropertiesPanel::kMessageBytes)}};
        case BTNodeKind::BlackboardSet: return {{TextField("Key", &P::blackboardKey), TextField("Value", &P::blackboardValue)}};
        case BTNodeKind::BlackboardCheck:
            return {{TextField("Key", &P::blackboardKey), TextField("Expected", &P::blackboardValue)}};
        case BTNodeKind::CustomTask:
            return {{TextField("Task name", &P::customTaskName)}, "(the game registers it with ai::RegisterBehaviorTreeTask)"};
        case BTNodeKind::MoveTo:
            return {{TextField("Key", &P::blackboardKey), FloatSlider("Speed (m/s)", &P::speed, 0.1f, 30.0f),
                     FloatSlider("Accept radius", &P::acceptRadius, 0.05f, 10.0f)},
                    "Walks to the key's position (or entity); Success on arrival."};
        case BTNodeKind::RandomPoint:
            return {{TextField("Key", &P::blackboardKey), FloatSlider("Radius", &P::radius, 0.5f, 100.0f)},
                    "Writes a random point around the entity to the key."};
        default: return {};
    }
}

// At most `bytes` - 1 bytes of the text, never ending inside a UTF-8 character.
std::string Truncated(const std::string& text, unsigned bytes) {
    // One byte is kept for the terminating zero, so `bytes` must be at least 1. With bytes 4,
    // "abéz" is first cut at 3, inside the two-byte é, then steps back to 2 and gives "ab".
    size_t end = std::min<size_t>(text.size(), bytes - 1);
    if (end < text.size())
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string G(float value) {
    char text[48];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

std::string ValueOf(const Field& f, const BTNodeParams& p) {
    if (f.widget == Widget::IntSlider) return std::to_string(p.*f.integer);
    if (f.widget == Widget::FloatSlider) return G(p.*f.real);
    return "\"" + Truncated(p.*f.text, f.bytes) + "\"";
}

// The selected node's kind and parameters; null parameters when it has none.
struct Selected {
    uint32_t id = 0;
    uint8_t kind = 0;
    BTNodeParams* params = nullptr;
};

// No graph, no selection and an id the graph does not have all come back as id 0, so callers need
// only one test.
Selected SelectedOf(BehaviorTreeEditor& editor) {
    BTGraph* graph = editor.Graph();
    const uint32_t id = editor.SelectedNode();
    if (!graph || id == 0 || !graph->FindNode(id)) return {};
    return {id, graph->GetNodeKind(id), graph->GetNodeParams(id)};
}

}  // namespace

void BTNodePropertiesPanel::Draw(BehaviorTreeEditor& editor, ui::Gui& gui, const ui::Rect& rect) {
    // Every return below needs its own End to match this Begin.
    gui.Begin("##BTProps", rect, 1 | 2);
    gui.Text("Properties");
    gui.Separator();
    const Selected node = SelectedOf(editor);
    if (node.id == 0) {
        gui.TextDisabled("Select a node");
        gui.End();
        return;
    }
    char type[80];
    std::snprintf(type, sizeof(type), "Type: %s", BTNodeKindName(node.kind));
    gui.Text(type);
    gui.Separator();
    if (!node.params) {
        gui.End();
        return;
    }
    BTNodeParams& p = *node.params;
    const KindWidgets widgets = WidgetsOf(node.kind);
    if (widgets.fields.empty()) gui.TextDisabled("(no parameters)");
    bool changed = false;
    for (const Field& f : widgets.fields) {
        switch (f.widget) {
            case Widget::IntSlider: {
                // The slider works on floats, so the integer goes through a copy and is rounded
                // back: 2.6 is stored as 3.
                float value = static_cast<float>(p.*f.integer);
                if (gui.SliderFloat(f.label, &value, f.min, f.max)) {
                    p.*f.integer = static_cast<int32_t>(std::lround(value));
                    changed = true;
                }
                break;
            }
            case Widget::FloatSlider: changed |= gui.SliderFloat(f.label, &(p.*f.real), f.min, f.max); break;
            case Widget::Text: {
                // InputText is told the size is f.bytes, so no TextField may ask for more than
                // kMessageBytes. The zero fill terminates the copied text, as Truncated leaves at
                // least one byte free.
                char buffer[kMessageBytes] = {};
                const std::string shown = Truncated(p.*f.text, f.bytes);
                std::memcpy(buffer, shown.data(), shown.size());
                if (gui.InputText(f.label, buffer, f.bytes)) {
                    p.*f.text = std::string(buffer, strnlen(buffer, f.bytes));
                    changed = true;
                }
                break;
            }
        }
    }
    if (widgets.note) gui.TextDisabled(widgets.note);
    if (changed) editor.MarkDirty();
    gui.End();
}

std::string BTNodePropertiesPanel::Describe(BehaviorTreeEditor& editor) {
    const Selected node = SelectedOf(editor);
    if (node.id == 0) return "Select a node";
    std::string line = std::string("Type: ") + BTNodeKindName(node.kind);
    if (!node.params) return line;
    const KindWidgets widgets = WidgetsOf(node.kind);
    if (widgets.fields.empty()) return line + "; (no parameters)";
    for (const Field& f : widgets.fields) line += std::string("; ") + f.label + " = " + ValueOf(f, *node.params);
    return line;
}

// Holds typed values to the limits of the drawn field and answers with what was kept: "250" for
// Count gives "set Count = 100". The label must match exactly, case included.
std::string BTNodePropertiesPanel::SetField(BehaviorTreeEditor& editor, const std::string& label, const std::string& value) {
    const Selected node = SelectedOf(editor);
    if (node.id == 0) return "no node selected";
    if (!node.params) return "the node has no parameters";
    // The loop's reference to `fields` keeps the whole temporary KindWidgets alive until the loop
    // ends.
    for (const Field& f : WidgetsOf(node.kind).fields) {
        if (label != f.label) continue;
        BTNodeParams& p = *node.params;
        if (f.widget == Widget::Text) {
            p.*f.text = Truncated(value, f.bytes);
        } else {
            char* end = nullptr;
            const float number = std::strtof(value.c_str(), &end);
            // An empty string needs its own test, as its start is also its end and the leftover
            // check would pass. "3x" fails for its leftover text, "nan" and "1e50" for not being
            // finite.
            if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(number))
                return std::string("not a number for ") + f.label + ": " + value;
            // The integer limits are whole numbers, so rounding after the clamp cannot leave the
            // range: 0.4 for a threshold becomes 1.
            const float kept = std::clamp(number, f.min, f.max);
            if (f.widget == Widget::IntSlider) p.*f.integer = static_cast<int32_t>(std::lround(kept));
            else p.*f.real = kept;
        }
        editor.MarkDirty();
        return std::string("set ") + f.label + " = " + ValueOf(f, p);
    }
    return std::string("no field \"") + label + "\" on " + BTNodeKindName(node.kind);
}

}  // namespace zorv::editor
