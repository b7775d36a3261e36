#include "editor/content/MaterialEditor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/content/LoggedJsonFile.h"
#include "editor/graphs/material/MaterialGraphEditCommand.h"
#include "editor/shell/AssetFileSavedHook.h"
#include "editor/shell/ConsoleWords.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MaterialLibrary.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {

// A graph document nests four levels; anything far deeper is hostile.
constexpr int kMaxJsonDepth = 64;

std::string Compact(const MaterialGraph& graph) {
    return graph.ToJson().dump(-1, ' ', false, json::error_handler_t::replace);
}

bool ParseIndex(const std::string& text, uint32_t& out) {
    if (text.empty() || text.size() > 9) return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (*end != '\0' || text[0] == '-' || text[0] == '+') return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool ParseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(out);
}

// A pin by its index in the list or by its name.
bool ResolvePin(const std::vector<GraphPin>& pins, const std::string& text, uint32_t& index) {
    if (ParseIndex(text, index)) return index < pins.size();
    for (size_t i = 0; i < pins.size(); ++i) {
        if (pins[i].name == text) {
            index = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}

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

void MaterialEditor::TakeGraph(std::unique_ptr<MaterialGraph> graph, const std::string& path) {
    m_graph = std::move(graph);
    m_path = path;
    m_savedSnapshot = Compact(*m_graph);
    m_selectedNode = 0;
    m_previewText.clear();
    m_history.Clear();  // the old commands point into the graph just replaced
}

void MaterialEditor::NewDocument() {
    auto graph = std::make_unique<MaterialGraph>();
    graph->CreateDefault();
    TakeGraph(std::move(graph), {});
}

void MaterialEditor::Open(const std::string& path) {
    if (path.empty()) {
        if (!m_graph) NewDocument();
        return;
    }
    if (platform::PathExists(path)) {
        if (!LoadFromFile(path)) {
            NewDocument();
            core::Log<"Editor">(LogLevel::Warning, "Material Editor: {} was not opened; started an untitled material", path);
        }
        return;
    }
    auto graph = std::make_unique<MaterialGraph>();
    graph->CreateDefault();
    TakeGraph(std::move(graph), path);
    core::Log<"Editor">(LogLevel::Info, "Material Editor: new material {}", path);
}

bool MaterialEditor::LoadFromFile(const std::string& path) {
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxDocumentBytes, &refusal);
    if (!text) {
        if (refusal.empty()) core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot open {}", path);
        else core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot open {} ({})", path, refusal);
        return false;
    }
    bool tooDeep = false;
    const json doc = core::ParseJsonWithinDepth(*text, kMaxJsonDepth, tooDeep);
    if (!doc.is_object()) {
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: {} is not a material file", path);
        return false;
    }
    std::unique_ptr<MaterialGraph> graph;
    if (const json* member = core::JsonMember(doc, "graph")) {
        std::string why;
        std::optional<MaterialGraph> read = MaterialGraph::FromJson(*member, &why);
        if (!read) {
            core::Log<"Editor">(LogLevel::Warning, "Material Editor: {} is not a material file: {}", path, why);
            return false;
        }
        graph = std::make_unique<MaterialGraph>(std::move(*read));
    } else {
        graph = std::make_unique<MaterialGraph>();
        graph->CreateDefault();
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: {} has no graph; starting a new one", path);
    }
    TakeGraph(std::move(graph), path);
    core::Log<"Editor">(LogLevel::Info, "Material Editor: opened {}", path);
    return true;
}

bool MaterialEditor::IsDirty() const { return m_graph && Compact(*m_graph) != m_savedSnapshot; }

json MaterialEditor::BuildDocument() const {
    const MaterialCompileResult compiled = m_graph->CompileMaterial();
    rhi::MaterialRecord record;
    record.params = compiled.params;
    for (uint32_t s = 0; s < kMaterialSlotCount; ++s) record.texturePaths[s] = compiled.textures[s];
    json doc = {{"type", "material"}, {"version", 1}, {"graph", m_graph->ToJson()}, {"compiled", rhi::MaterialToJson(record)}};
    if (!compiled.errors.empty()) doc["errors"] = compiled.errors;
    return doc;
}

bool MaterialEditor::Save(const std::string& path) {
    if (!m_graph) {
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: nothing to save (no material is open)");
        return false;
    }
    const std::string target = ChooseAssetSavePath(path, m_path, "Materials", "*.zorvmat", "NewMaterial.zorvmat");
    if (target.empty()) return false;
    const json doc = BuildDocument();
    if (!WriteTextFileLogged(target, doc, "Material Editor")) return false;
    m_path = target;
    m_savedSnapshot = Compact(*m_graph);
    m_previewText.clear();
    const size_t errors = doc.contains("errors") ? doc["errors"].size() : 0;
    core::Log<"Editor">(LogLevel::Info, "Material Editor: saved {} ({} compile error(s))", target, errors);
    return true;
}

void MaterialEditor::Record(const std::string& label, MaterialGraphState before) {
    m_history.Execute(std::make_unique<MaterialGraphEditCommand>(*m_graph, label, std::move(before), m_graph->CaptureState()));
}

uint32_t MaterialEditor::AddNode(MaterialNodeKind kind, float x, float y) {
    if (!m_graph) return 0;
    MaterialGraphState before = m_graph->CaptureState();
    const uint32_t id = m_graph->AddNode(kind, x, y);
    Record(std::string("Add ") + MaterialNodeKindName(kind) + " Node", std::move(before));
    m_selectedNode = id;
    return id;
}

bool MaterialEditor::Connect(uint32_t fromNode, uint32_t fromPinIndex, uint32_t toNode, uint32_t toPinIndex) {
    if (!m_graph) return false;
    const GraphNode* from = m_graph->FindNode(fromNode);
    const GraphNode* to = m_graph->FindNode(toNode);
    if (!from || !to || fromPinIndex >= from->outputs.size() || toPinIndex >= to->inputs.size()) {
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot link node {} pin {} to node {} pin {}: no such pin",
                            fromNode, fromPinIndex, toNode, toPinIndex);
        return false;
    }
    MaterialGraphState before = m_graph->CaptureState();
    if (!m_graph->Connect(fromNode, from->outputs[fromPinIndex].id, toNode, to->inputs[toPinIndex].id)) {
        core::Log<"Editor">(LogLevel::Warning,
                            "Material Editor: cannot link node {} pin {} to node {} pin {}: the link exists or closes a loop",
                            fromNode, fromPinIndex, toNode, toPinIndex);
        return false;
    }
    Record("Connect Pins", std::move(before));
    return true;
}

bool MaterialEditor::SetNodeData(uint32_t node, const MaterialNodeData& data) {
    if (!m_graph || !m_graph->FindNode(node)) {
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot edit node {}: no such node", node);
        return false;
    }
    MaterialGraphState before = m_graph->CaptureState();
    m_graph->SetNodeData(node, data);
    Record("Edit Node", std::move(before));
    return true;
}

bool MaterialEditor::RemoveNode(uint32_t node) {
    if (!m_graph || !m_graph->FindNode(node)) {
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot delete node {}: no such node", node);
        return false;
    }
    MaterialGraphState before = m_graph->CaptureState();
    m_graph->RemoveNode(node);
    if (m_selectedNode == node) m_selectedNode = 0;
    Record("Delete Node", std::move(before));
    return true;
}

std::string MaterialEditor::RunConsole(const std::vector<std::string>& args) {
    const char* usage =
        "usage: editor.material new | open <path> | add <kind> [x y] | link <node> <pin> <node> <pin> | "
        "set <node> value <r> <g> <b> <a> | set <node> texture <path> | set <node> tiling <u> <v> | remove <node> | "
        "undo | redo | compile | errors | save [path]";
    if (args.empty()) return usage;
    const std::string& verb = args[0];
    if (verb == "new") {
        NewDocument();
        return "new material (untitled)";
    }
    if (verb == "open") {
        Open(JoinConsoleWords(args, 1));
        return "material " + (m_path.empty() ? std::string("(untitled)") : m_path);
    }
    if (!m_graph) return "no material is open: editor.material new | open <path>";
    if (verb == "add" && (args.size() == 2 || args.size() == 4)) {
        MaterialNodeKind kind;
        if (!ParseMaterialNodeKind(args[1], kind)) return "unknown node kind: " + args[1];
        float x = 0.0f, y = 0.0f;
        if (args.size() == 4 && (!ParseFloat(args[2], x) || !ParseFloat(args[3], y))) return usage;
        const uint32_t id = AddNode(kind, x, y);
        return "added " + args[1] + " node " + std::to_string(id);
    }
    if (verb == "link" && args.size() == 5) {
        uint32_t from = 0, to = 0, fromPin = 0, toPin = 0;
        if (!ParseIndex(args[1], from) || !ParseIndex(args[3], to)) return usage;
        const GraphNode* a = m_graph->FindNode(from);
        const GraphNode* b = m_graph->FindNode(to);
        if (!a || !b) return "no such node";
        if (!ResolvePin(a->outputs, args[2], fromPin)) return "node " + args[1] + " has no output " + args[2];
        if (!ResolvePin(b->inputs, args[4], toPin)) return "node " + args[3] + " has no input " + args[4];
        return Connect(from, fromPin, to, toPin) ? "linked" : "not linked";
    }
    if (verb == "set" && args.size() >= 4) {
        uint32_t node = 0;
        if (!ParseIndex(args[1], node) || !m_graph->FindNode(node)) return "no such node: " + args[1];
        MaterialNodeData data = m_graph->GetNodeData(node);
        const std::string& field = args[2];
        if (field == "value" && args.size() == 7) {
            for (size_t i = 0; i < 4; ++i)
                if (!ParseFloat(args[3 + i], data.value[i])) return usage;
        } else if (field == "tiling" && args.size() == 5) {
            for (size_t i = 0; i < 2; ++i)
                if (!ParseFloat(args[3 + i], data.tiling[i])) return usage;
        } else if (field == "texture") {
            data.texture = JoinConsoleWords(args, 3);
        } else {
            return usage;
        }
        return SetNodeData(node, data) ? "node " + args[1] + " " + field + " set" : "not set";
    }
    if (verb == "remove" && args.size() == 2) {
        uint32_t node = 0;
        if (!ParseIndex(args[1], node)) return usage;
        return RemoveNode(node) ? "removed node " + args[1] : "no such node: " + args[1];
    }
    if (verb == "undo" || verb == "redo") {
        const bool can = verb == "undo" ? m_history.UndoCount() > 0 : m_history.RedoCount() > 0;
        if (!can) return "nothing to " + verb;
        verb == "undo" ? m_history.Undo() : m_history.Redo();
        return verb + " done";
    }
    if (verb == "compile" || verb == "errors") {
        const MaterialCompileResult r = m_graph->CompileMaterial();
        if (verb == "errors") {
            std::string out = std::to_string(r.errors.size()) + " compile error(s)";
            for (const std::string& e : r.errors) out += " | " + e;
            return out;
        }
        const float base[4] = {r.params.baseColor.r, r.params.baseColor.g, r.params.baseColor.b, r.params.baseColor.a};
        std::string out = "compiled: baseColor " + Numbers(base, 4) + ", metallic " + Numbers(&r.params.metallic, 1) +
                          ", roughness " + Numbers(&r.params.roughness, 1);
        for (uint32_t s = 0; s < kMaterialSlotCount; ++s)
            if (!r.textures[s].empty()) out += ", " + std::string(rhi::kMaterialTextureSlotNames[s]) + " " + r.textures[s];
        return out + ", " + std::to_string(r.errors.size()) + " error(s)";
    }
    if (verb == "save") {
        const std::string path = JoinConsoleWords(args, 1);
        return Save(path) ? "saved " + m_path : std::string("not saved");
    }
    return usage;
}

std::vector<EditorConsoleCommand> MaterialEditor::ConsoleCommands() {
    return {{"editor.material",
             "Build and save a material graph as the Material Editor does: editor.material "
             "new|open|add|link|set|remove|undo|redo|compile|errors|save.",
             [this](EditorContext&, const std::vector<std::string>& args) { return RunConsole(args); },
             {}}};
}

}  // namespace zorv::editor
