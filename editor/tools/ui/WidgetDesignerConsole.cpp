// WidgetDesignerScreen: "editor.widget", which opens, edits, saves and closes
// the document as the windows do, and reports what they show.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/shell/registry/ConsoleWords.h"
#include "editor/tools/ui/WidgetDesignerScreen.h"

namespace zorv::editor {

using ui::Vec2;
using ui::WidgetDesc;

namespace {

// Writes a path as the text ParsePath reads back: indices 2 then 0 give "2.0". An empty path is
// the root widget itself, so it gets a word of its own instead of an empty string.
std::string PathText(const WidgetPath& path) {
    if (path.empty()) return "root";
    std::string text;
    for (uint32_t i : path) text += (text.empty() ? "" : ".") + std::to_string(i);
    return text;
}

// "root", or dot-separated child indices ("2.0").
bool ParsePath(const std::string& text, WidgetPath& out) {
    // A refusal part way through leaves the indices read so far in `out`, so callers use it only
    // after true.
    out.clear();
    if (text == "root") return true;
    size_t from = 0;
    // `<=` lets the loop run once more when `from` equals the size, so "" and "2." yield an empty
    // part and are refused. For "2.0" the dot is at 1, then at the size 3, and `from` becomes 4,
    // which ends the loop.
    while (from <= text.size()) {
        const size_t dot = std::min(text.find('.', from), text.size());
        const std::string part = text.substr(from, dot - from);
        // At most six digits, so the largest index is 999999: std::stoul cannot throw on it and
        // the cast to uint32_t loses nothing.
        if (part.empty() || part.size() > 6 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        out.push_back(static_cast<uint32_t>(std::stoul(part)));
        if (out.size() > ui::kMaxWidgetFileDepth) return false;
        from = dot + 1;
    }
    return true;
}

// "%g" keeps six significant digits and drops trailing zeros: 1920 prints as "1920", 0.5 as "0.5",
// and 1234567 as "1.23457e+06".
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
    return text;
}

}  // namespace

// Builds one line of "; "-separated parts from the same state the windows draw from. The canvas
// origin and scale are those DrawCanvas last stored in m_canvas, so the screen figures belong to
// the last drawn frame.
std::string WidgetDesignerScreen::Describe() const {
    std::string text = "path " + (Path().empty() ? std::string("(unsaved)") : Path()) + (IsDirty() ? " *" : "");
    if (Document()) {
        text += "; design " + Number(Document()->designWidth) + "x" + Number(Document()->designHeight) + "; " +
                std::to_string(m_document.WidgetCount()) + " widgets";
    }
    char scale[24];
    std::snprintf(scale, sizeof(scale), "%.4f", static_cast<double>(m_canvas.scaleX));
    text += "; canvas " + Number(m_canvas.originX) + "," + Number(m_canvas.originY) + " scale " + scale;
    text += "; selected " + PathText(m_selection);
    if (const WidgetDesc* w = FindWidget(m_selection)) {
        text += " " + w->name + " [" + ui::WidgetKindName(w->kind) + "] " + Number(w->bounds[0]) + "," + Number(w->bounds[1]) +
                " " + Number(w->bounds[2]) + "x" + Number(w->bounds[3]);
        Vec2 position;
        if (SelectionPosition(position)) {
            // The same mapping DrawWidget uses, design position times scale plus origin: x 100 at
            // scale 0.5 with origin 248 is reported at screen 298.
            const float s = m_canvas.scaleX;
            text += " at screen " + Number(position.x * s + m_canvas.originX) + "," + Number(position.y * s + m_canvas.originY) +
                    " " + Number(w->bounds[2] * s) + "x" + Number(w->bounds[3] * s);
        }
    }
    text += m_resizing ? "; resizing" : "";
    text += m_addChildPending ? "; adding to " + PathText(m_addChildTarget) : "";
    return text;
}

// Sets one field of `w` and answers with "set <field>" or with the reason for refusing. Every
// refusal returns before MarkDirty, so a failed command does not mark the document as changed.
// Which fields exist depends on the kind, as in DrawProperties.
std::string WidgetDesignerScreen::SetField(WidgetDesc& w, const std::string& field, const std::string& value) {
    float number = 0.0f;
    // Parsed for every field but only judged by the branches that need a number, so a label such
    // as "OK" is not refused for failing here.
    const bool isNumber = ParseConsoleFloat(value, number);
    auto numberField = [&](float& target) -> std::string {
        if (!isNumber) return "not a number: " + value;
        target = number;
        return {};
    };
    // `capacity` counts the terminating zero, as the edit buffers in DrawProperties do: 64 keeps
    // 63 characters. The capacities below equal those buffer sizes, so change both together or the
    // window will show less than the console stored.
    auto textField = [&](std::string& target, size_t capacity) -> std::string {
        target = value.substr(0, capacity - 1);
        return {};
    };
    const uint8_t kind = w.kind;
    std::string refused = "no field " + field + " on a " + ui::WidgetKindName(kind);
    std::string error;
    if (field == "name") {
        error = textField(w.name, 64);
    } else if (field == "x" || field == "y" || field == "width" || field == "height") {
        // Position in WidgetDesc::bounds, which is laid out as x, y, width, height.
        const size_t i = field == "x" ? 0 : field == "y" ? 1 : field == "width" ? 2 : 3;
        error = numberField(w.bounds[i]);
    } else if (field == "bounds") {
        std::vector<std::string> parts;
        // Splits at each single blank: "10 20 300 40" gives four parts, while a doubled blank adds
        // an empty fifth one and ends in the usage reply.
        for (size_t from = 0; from <= value.size();) {
            const size_t blank = std::min(value.find(' ', from), value.size());
            parts.push_back(value.substr(from, blank - from));
            from = blank + 1;
        }
        // All four numbers are parsed into a local array first, so a bad fourth one cannot leave
        // the widget with three new bounds and an old one.
        std::array<float, 4> b{};
        if (parts.size() != 4) return "usage: editor.widget set bounds <x> <y> <width> <height>";
        for (size_t i = 0; i < 4; ++i) {
            if (!ParseConsoleFloat(parts[i], b[i])) return "not a number: " + parts[i];
        }
        w.bounds = b;
    } else if (field == "text" && kind == 3) {
        error = textField(w.text, 256);
    } else if (field == "fontsize" && kind == 3) {
        error = numberField(w.textFontSize);
    } else if (field == "value" && kind == 4) {
        if (!isNumber) return "not a number: " + value;
        w.progressValue = std::clamp(number, 0.0f, 1.0f);
    } else if (field == "label" && (kind == 6 || kind == 7 || kind == 9)) {
        error = kind == 6 ? textField(w.buttonText, 128) : kind == 7 ? textField(w.checkboxLabel, 128) : textField(w.textInputLabel, 64);
    } else if (field == "action" && kind == 6) {
        error = textField(w.buttonOnClickAction, 128);
    } else if (field == "checked" && kind == 7) {
        if (value != "true" && value != "false") return "usage: editor.widget set checked true|false";
        w.checkboxChecked = value == "true";
    } else if ((field == "min" || field == "max" || field == "value") && kind == 8) {
        if (!isNumber) return "not a number: " + value;
        if (field == "min") w.sliderMin = number;
        if (field == "max") w.sliderMax = number;
        // std::clamp needs its low bound not above its high one, so an empty or reversed range
        // stores the minimum instead. With a range of 0 to 10, 15 becomes 10.
        if (field == "value") w.sliderValue = w.sliderMax > w.sliderMin ? std::clamp(number, w.sliderMin, w.sliderMax) : w.sliderMin;
    } else if (field == "default" && kind == 9) {
        error = textField(w.textInputValue, 256);
    } else if (field == "bind") {
        const std::string_view property = BindableProperty(kind);
        if (property.empty()) return "(no bindable properties on this kind)";
        // DrawBindingField edits the binding in a 160-byte buffer, which leaves 159 characters for
        // text.
        const std::string text = value.substr(0, 159);
        // "set bind" without a value removes the entry, so no empty binding stays in the map.
        // DrawBindingField does the same when its field is emptied.
        if (text.empty()) {
            w.bindings.erase(std::string(property));
        } else {
            w.bindings[std::string(property)] = text;
        }
    } else {
        return refused;
    }
    if (!error.empty()) return error;
    MarkDirty();
    return "set " + field;
}

// Builds the verbs as lambdas that capture `this`, so the returned commands must not be run after
// the screen is destroyed. Edits go through the same methods as the windows' buttons.
std::vector<EditorConsoleCommand> WidgetDesignerScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Makes the handler for both "new" and "open": `fresh` passes an empty path, which stands for
    // a new document.
    auto open = [this](bool fresh) {
        return [this, fresh](const Call& call) -> std::string {
            const std::vector<std::string>& args = call.args;
            if (!fresh && args.size() < 2) return "usage: editor.widget open <path>";
            const std::string path = fresh ? std::string() : call.Rest();
            (void)Open(call.context, path, false);
            // Open's own result is dropped. Success is judged by whether the screen now holds the
            // requested path, and the reply gives NotOpenedReason when it does not and a reason
            // exists.
            const bool bound = path.empty() || Path() == path;
            return (bound ? "opened " : "not opened: ") +
                   (path.empty() ? std::string("(new)") : bound || NotOpenedReason().empty() ? path : NotOpenedReason()) + "; " +
                   std::to_string(m_document.WidgetCount()) + " widgets";
        };
    };
    auto tree = [this](const Call&) {
        std::string list;
        size_t shown = 0;
        for (const WidgetTreeRow& row : Rows()) {
            // At most 64 rows are listed, then " ..." marks the cut, so a large document cannot
            // flood the reply.
            if (++shown > 64) {
                list += " ...";
                break;
            }
            list += (list.empty() ? "" : "; ") + std::string(row.depth * 2, ' ') + row.name + " [" + row.kind + "]";
        }
        return list.empty() ? std::string("(no root)") : list;
    };
    auto select = [this](const Call& call) -> std::string {
        WidgetPath path;
        if (call.args.size() != 2 || !ParsePath(call.args[1], path)) return call.usage;
        const WidgetDesc* w = FindWidget(path);
        if (!w) return "no widget at " + call.args[1];
        // Assigned only once the widget has been found, so a mistyped path keeps the old
        // selection.
        m_selection = std::move(path);
        return "selected " + w->name + " [" + ui::WidgetKindName(w->kind) + "]";
    };
    auto add = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return call.usage;
        // The whole rest of the line, because palette names may contain a blank, as "Progress Bar"
        // does.
        const std::string name = call.Rest();
        // An empty filter yields every palette kind. Either the palette name or the WidgetKindName
        // is accepted, but it must match exactly.
        for (const uint8_t kind : PaletteMatches({})) {
            if (name != PaletteName(kind) && name != ui::WidgetKindName(kind)) continue;
            const WidgetDesc* parent = FindWidget(m_selection);
            if (!parent) return "no widget selected";
            // Read before adding: a child appended to three others gets index 3, so under a parent
            // at "2" the reply says "2.3".
            const size_t index = parent->children.size();
            if (!AddChild(m_selection, kind)) return "not added: the document is full";
            return "added " + std::string(PaletteName(kind)) + " at " + PathText([&] {
                       WidgetPath p = m_selection;
                       p.push_back(static_cast<uint32_t>(index));
                       return p;
                   }());
        }
        return "no widget kind " + name;
    };
    auto remove = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        // Taken before the removal, because RemoveWidget clears the selection and the reply would
        // then name the root.
        const std::string at = PathText(m_selection);
        return RemoveWidget(m_selection) ? "removed " + at : std::string("the root cannot be removed");
    };
    auto search = [this](const Call& call) {
        // Writes the buffer the add-child popup searches with, so the popup shows the same filter.
        // The matches are read back from that buffer, after any cut to its size.
        SetPaletteFilter(call.Rest());
        std::string rows;
        for (uint8_t kind : PaletteMatches(m_paletteFilter.data())) rows += (rows.empty() ? "" : ", ") + std::string(PaletteName(kind));
        return rows.empty() ? std::string("(no kinds)") : rows;
    };
    auto set = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return call.usage;
        WidgetDesc* w = FindWidget(m_selection);
        if (!w) return "no widget selected";
        return SetField(*w, call.args[1], call.Rest(2));
    };
    AssetEditorVerb close = CloseVerb();
    // Replaces the stock handler so that extra words after "close" get the usage text instead of
    // closing.
    close.run = [this](const Call& call) { return call.args.size() == 1 ? RequestCloseReply() : call.usage; };
    AssetEditorVerbTable table{"editor.widget",
                               "Edit a UI widget as the Widget Designer does: editor.widget new|open|select|add|remove|set|save|close.",
                               "the widget designer is not open",
                               {{"new", "", open(true), true},
                                {"open", "<path>", open(false), true},
                                {"state", "", [this](const Call&) { return Describe(); }},
                                {"tree", "", tree},
                                {"select", "<root|i.j...>", select},
                                {"add", "<kind>", add},
                                {"remove", "", remove},
                                {"search", "[text]", search},
                                {"set", "name|x|y|width|height|bounds|text|fontsize|value|label|action|checked|min|max|default|bind <value>", set},
                                SaveVerb(),
                                std::move(close)}};
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && Document(); })};
}

}  // namespace zorv::editor
