// MaterialEditor: "editor.material", which drives the document and the
// window as a user would (the palette, links, the properties' values, the
// header's buttons) and reports what the window showed.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "editor/content/MaterialEditor.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "rhi/assets/MaterialLibrary.h"

namespace zorv::editor {

namespace {

bool ParseFloat(const std::string& text, float& out) { return ParseConsoleFloat(text, out); }

// A pin by its index in the list or by its name.
bool ResolvePin(const std::vector<GraphPin>& pins, const std::string& text, uint32_t& index) {
    // Text that parses as a number is settled here: with two pins, "1" is the second one and "2"
    // fails, without a search for a pin of that name.
    if (ParseConsoleId(text, index, 9)) return index < pins.size();
    // Names must match exactly, case included, and the first of several pins with the same name
    // wins.
    for (size_t i = 0; i < pins.size(); ++i) {
        if (pins[i].name == text) {
            index = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}

// Joins n floats with single spaces, so {1, 0.5, 0.25, 1} gives "1 0.5 0.25 1"; f must point at n
// floats in a row, and n of 0 gives an empty text.
std::string Numbers(const float* f, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "%s%g", i ? " " : "", static_cast<double>(f[i]));
        out += buf;
    }
    return out;
}

}  // namespace

// Each verb is a lambda that returns its reply as text. They capture this, so the editor must
// outlive the returned command.
std::vector<EditorConsoleCommand> MaterialEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto fresh = [this](const Call& call) {
        OpenNew(call.context);
        return std::string("new material (untitled)");
    };
    auto open = [this](const Call& call) {
        (void)Open(call.context, call.Rest(), false);
        // Open's result is dropped because the reply rests on the reason: an empty one counts as
        // opened, any other text is passed on.
        if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason();
        return "material " + (Path().empty() ? std::string("(untitled)") : Path());
    };
    auto close = [this](const Call&) {
        // The close question reads the frame's modified flag. Without this sync, an edit made by
        // an earlier verb since the flag was last updated could be missed.
        SyncDirty();
        return RequestCloseReply();
    };
    auto search = [this](const Call& call) {
        // Writes the window's own search text, cut to 127 bytes and a terminator. The filter below
        // reads the buffer, so the reply follows the cut text.
        std::snprintf(m_paletteSearch.data(), m_paletteSearch.size(), "%s", call.Rest().c_str());
        std::string out = "palette:";
        for (const size_t i : FilterPalette(m_paletteSearch.data())) out += std::string(" ") + PaletteEntries()[i].text;
        return out;
    };
    auto add = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        // args[0] is the verb itself: two words are the kind alone, four are the kind with both
        // coordinates. Three, an x without its y, is refused.
        if (args.size() != 2 && args.size() != 4) return call.usage;
        MaterialNodeKind kind;
        if (!ParseMaterialNodeKind(args[1], kind)) return "unknown node kind: " + args[1];
        float x = 0.0f, y = 0.0f;
        if (args.size() == 4 && (!ParseFloat(args[2], x) || !ParseFloat(args[3], y))) return call.usage;
        const uint32_t id = AddNode(kind, x, y);
        return "added " + args[1] + " node " + std::to_string(id);
    };
    auto palette = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        const std::optional<size_t> entry = FindPaletteEntry(call.args[1]);
        if (!entry) return "no palette entry " + call.args[1];
        // No position is passed, so the node lands at the default (100, 100). The reply spells the
        // entry as the palette does, whatever case was typed.
        return "added " + std::string(PaletteEntries()[*entry].text) + " node " + std::to_string(AddFromPalette(*entry));
    };
    auto select = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        uint32_t node = 0;
        // Select accepts 0 and clears the selection, so "select 0" succeeds and gets its own reply
        // below.
        if (!ParseConsoleId(call.args[1], node, 9) || !Select(node)) return "no such node: " + call.args[1];
        return node == 0 ? std::string("selection cleared") : "selected node " + call.args[1];
    };
    auto link = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 5) return call.usage;
        uint32_t from = 0, to = 0, fromPin = 0, toPin = 0;
        if (!ParseConsoleId(args[1], from, 9) || !ParseConsoleId(args[3], to, 9)) return call.usage;
        // The nodes are looked up only to resolve the pins; Connect takes ids and pin indices.
        const GraphNode* a = Graph()->FindNode(from);
        const GraphNode* b = Graph()->FindNode(to);
        if (!a || !b) return "no such node";
        // The first pin is sought among outputs and the second among inputs, which fixes the
        // direction: "link 3 0 1 2" joins output 0 of node 3 to input 2 of node 1.
        if (!ResolvePin(a->outputs, args[2], fromPin)) return "node " + args[1] + " has no output " + args[2];
        if (!ResolvePin(b->inputs, args[4], toPin)) return "node " + args[3] + " has no input " + args[4];
        return Document().Connect(from, fromPin, to, toPin) ? "linked" : "not linked";
    };
    auto set = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 4) return call.usage;
        uint32_t node = 0;
        if (!ParseConsoleId(args[1], node, 9) || !Graph()->FindNode(node)) return "no such node: " + args[1];
        // A local copy keeps the fields this call does not name, and lets parsing fail half way
        // without touching the graph: "set 3 value 1 0.5 x 1" changes two floats of the copy, then
        // returns the usage.
        MaterialNodeData data = Graph()->GetNodeData(node);
        const std::string& field = args[2];
        // The counts include the verb, the node and the field, so four numbers make 7 words and
        // two make 5. A wrong count falls through to the usage reply.
        if (field == "value" && args.size() == 7) {
            for (size_t i = 0; i < 4; ++i)
                if (!ParseFloat(args[3 + i], data.value[i])) return call.usage;
        } else if (field == "tiling" && args.size() == 5) {
            for (size_t i = 0; i < 2; ++i)
                if (!ParseFloat(args[3 + i], data.tiling[i])) return call.usage;
        } else if (field == "texture") {
            data.texture = call.Rest(3);
            // The properties panel edits the path in a buffer of kTexturePathBytes with its
            // terminator, so 255 bytes are accepted and 256 refused.
            if (data.texture.size() >= kTexturePathBytes) return "texture path longer than " + std::to_string(kTexturePathBytes - 1);
        } else {
            return call.usage;
        }
        return Document().SetNodeData(node, data) ? "node " + args[1] + " " + field + " set" : "not set";
    };
    auto remove = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        uint32_t node = 0;
        if (!ParseConsoleId(call.args[1], node, 9)) return call.usage;
        return RemoveNode(node) ? "removed node " + call.args[1] : "no such node: " + call.args[1];
    };
    // Makes the undo or the redo verb. The inner lambda copies the flag, since this call's
    // parameter is gone by the time the verb runs.
    auto history = [this](bool undo) {
        return [this, undo](const Call& call) {
            CommandHistory& edits = History();
            // The count is checked first, so an empty history is answered with a reply and neither
            // Undo nor Redo is called.
            const bool can = undo ? edits.UndoCount() > 0 : edits.RedoCount() > 0;
            if (!can) return "nothing to " + call.args[0];
            undo ? edits.Undo() : edits.Redo();
            return call.args[0] + " done";
        };
    };
    // "compile" says what the graph compiles to, "errors" what it could not.
    auto compile = [this](bool errors) {
        return [this, errors](const Call&) {
            // Compiles the graph as it stands now and leaves the window's kept result alone, so
            // the error count here can differ from the one "status" reports.
            const MaterialCompileResult r = Graph()->CompileMaterial();
            if (errors) {
                std::string out = std::to_string(r.errors.size()) + " compile error(s)";
                for (const std::string& e : r.errors) out += " | " + e;
                return out;
            }
            // Numbers reads consecutive floats, so the four channels are copied into an array
            // first; metallic and roughness go in by address as runs of one.
            const float base[4] = {r.params.baseColor.r, r.params.baseColor.g, r.params.baseColor.b, r.params.baseColor.a};
            std::string out = "compiled: baseColor " + Numbers(base, 4) + ", metallic " + Numbers(&r.params.metallic, 1) +
                              ", roughness " + Numbers(&r.params.roughness, 1);
            // The same index picks the texture and its slot name, so both lists must keep one
            // order. Slots without a texture are left out.
            for (uint32_t s = 0; s < kMaterialSlotCount; ++s)
                if (!r.textures[s].empty()) out += ", " + std::string(rhi::kMaterialTextureSlotNames[s]) + " " + r.textures[s];
            return out + ", " + std::to_string(r.errors.size()) + " error(s)";
        };
    };
    // What the window showed in its last frame.
    auto status = [this] {
        // Reads only kept state: the errors of the last kept compile and the image of the last
        // preview. Nothing is compiled or drawn for the reply.
        std::string out = Title() + (IsOpen() ? " | open" : " | closed") + " | " + std::to_string(m_compileErrors.size()) +
                          " compile error(s) | selected " + std::to_string(m_canvas.selectedNode) + " | " +
                          (m_previewImage != 0 ? "preview shown" : "(no preview)") + " | undo " + std::to_string(History().UndoCount());
        // Calling front() on an empty vector is undefined, hence the test.
        if (!History().GetUndoNames().empty()) out += " " + History().GetUndoNames().front();
        return out;
    };
    auto preview = [this](const Call& call) -> std::string {
        const std::string path = call.Rest();
        if (!path.empty()) return WritePreviewPng(path);
        if (m_previewPixels.empty()) return "(no preview)";
        // Pixels and texture are separate: a sphere can be rendered while its image is still 0,
        // and the reply tells the two apart.
        return std::string("preview ") + std::to_string(kPreviewPixels) + "x" + std::to_string(kPreviewPixels) +
               (m_previewImage != 0 ? " shown" : " rendered, no texture");
    };
    auto saveAs = [this](const Call& call) -> std::string {
        // Takes no path, because SaveAs asks for one in its dialog.
        if (call.args.size() != 1) return call.usage;
        return SaveAs() ? "saved " + Path() : std::string("not saved");
    };
    // One handler serves all three "set" rows by looking at its field word, so the other two rows
    // leave theirs empty and add only their argument forms. A new verb that uses Graph() should
    // not carry the trailing true found on new, open, search and close, which work without a
    // graph.
    AssetEditorVerbTable table{"editor.material",
                               "Build and save a material graph in the Material Editor window: editor.material "
                               "new|open|add|palette|search|select|link|set|remove|undo|redo|compile|errors|status|preview|save|saveas|close.",
                               "no material is open: editor.material new | open <path>",
                               {{"new", "", fresh, true},
                                {"open", "<path>", open, true},
                                {"add", "<kind> [x y]", add},
                                {"palette", "<entry>", palette},
                                {"search", "[text]", search, true},
                                {"select", "<node>", select},
                                {"link", "<node> <pin> <node> <pin>", link},
                                {"set", "<node> value <r> <g> <b> <a>", set},
                                {"set", "<node> texture <path>", {}},
                                {"set", "<node> tiling <u> <v>", {}},
                                {"remove", "<node>", remove},
                                {"undo", "", history(true)},
                                {"redo", "", history(false)},
                                {"compile", "", compile(false)},
                                {"errors", "", compile(true)},
                                StatusVerb(status),
                                {"preview", "[png]", preview},
                                SaveVerb("not saved", [this](EditorContext&, const std::string& path) { return Save(path); }),
                                {"saveas", "", saveAs},
                                {"close", "", close, true}},
                               {"open", "save", "set * texture"}};
    // link, set and compile dereference Graph() without a test of their own and so need an open
    // graph; this predicate reports whether there is one at the time it is called.
    return {AssetEditorVerbCommand(std::move(table), [this] { return HasGraph(); })};
}

}  // namespace zorv::editor
