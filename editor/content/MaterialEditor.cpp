#include "editor/content/MaterialEditor.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "editor/graphs/material/MaterialGraphEditCommand.h"
#include "editor/graphs/thumbnail/ModelThumbnail.h"
#include "project/ProjectManager.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/asseteditors/AssetFileDialog.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/ModelData.h"
#include "ui/GuiStyle.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {

constexpr MaterialEditor::PaletteEntry kPalette[] = {
    {"Output", MaterialNodeKind::Output},   {"Constant", MaterialNodeKind::Constant},
    {"Texture", MaterialNodeKind::Texture}, {"Add", MaterialNodeKind::Add},
    {"Multiply", MaterialNodeKind::Multiply}, {"Lerp", MaterialNodeKind::Lerp},
    {"Normal", MaterialNodeKind::WorldNormal}, {"UV", MaterialNodeKind::TexCoord},
    {"Time", MaterialNodeKind::Time},       {"Fresnel", MaterialNodeKind::Fresnel},
};

constexpr const char* kPaletteId = "##MatNodePalette";
constexpr const char* kNoTextureDialog = "No file dialog could be shown: type the image's path in the field above";
const std::vector<platform::FileDialogFilter> kMaterialFilter = {{"Material", "*.zorvmat"}};

std::string Compact(const MaterialGraph& graph) {
    return graph.ToJson().dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool ParseFloat(const std::string& text, float& out) { return ParseConsoleFloat(text, out); }

// A pin by its index in the list or by its name.
bool ResolvePin(const std::vector<GraphPin>& pins, const std::string& text, uint32_t& index) {
    if (ParseConsoleId(text, index, 9)) return index < pins.size();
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

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A chosen name without an extension gets ".zorvmat"; one with any extension is kept.
std::string WithMaterialExtension(const std::string& path) {
    const std::string name = FileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? path + ".zorvmat" : path;
}

std::string DialogFolder() {
    ProjectManager& projects = ProjectManager::Get();
    return projects.IsOpen() ? projects.GetAssetsDir() : std::string(".");
}

// The compiled material as a document stores it; the preview's key is its compact text.
rhi::MaterialRecord RecordOf(const MaterialParamsComponent& params, const std::array<std::string, kMaterialSlotCount>& textures) {
    rhi::MaterialRecord record;
    record.params = params;
    for (uint32_t s = 0; s < kMaterialSlotCount; ++s) record.texturePaths[s] = textures[s];
    return record;
}

// A drag payload's path: up to its terminating zero, never past the bytes given.
std::string PayloadPath(const ui::DragDropPayload& payload) {
    if (!payload.data || payload.size == 0) return {};
    const char* text = reinterpret_cast<const char*>(payload.data);
    const size_t length = ::strnlen(text, std::min<size_t>(payload.size, MaterialEditor::kTexturePathBytes - 1));
    std::string path(text, length);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::span<const MaterialEditor::PaletteEntry> MaterialEditor::PaletteEntries() { return kPalette; }

std::vector<size_t> MaterialEditor::FilterPalette(std::string_view search) {
    const std::string needle = Lower(search);
    std::vector<size_t> shown;
    for (size_t i = 0; i < std::size(kPalette); ++i)
        if (needle.empty() || Lower(kPalette[i].text).find(needle) != std::string::npos) shown.push_back(i);
    return shown;
}

void MaterialEditor::TakeGraph(std::unique_ptr<MaterialGraph> graph, bool fromFile) {
    m_graph = std::move(graph);
    m_savedSnapshot = Compact(*m_graph);
    // A material never written anywhere is unsaved work from the start.
    m_neverWritten = !fromFile;
    m_canvas = {};  // no selection, gesture or palette request carries over into another graph
    m_paletteShown = false;
    m_canvasBefore = {};
    m_canvasBeforeText.clear();
    m_previewKey.clear();
    m_editInProgress = false;
    m_beforeEdit = {};
    m_texturePathNode = 0;
    m_browseFailedNode = 0;
    m_history.Clear();  // the old commands point into the graph just replaced
}

void MaterialEditor::NewDocument() {
    auto graph = std::make_unique<MaterialGraph>();
    graph->CreateDefault();
    TakeGraph(std::move(graph), false);
}

bool MaterialEditor::Deserialize(const json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a material file";
        return false;
    }
    std::unique_ptr<MaterialGraph> graph;
    const json* member = core::JsonMember(document, "graph");
    if (member) {
        std::string problem;
        std::optional<MaterialGraph> read;
        if (!member->is_object()) problem = "is not an object";
        else read = MaterialGraph::FromJson(*member, &problem);
        if (!read) {
            why = "\"graph\": " + problem;
            return false;
        }
        graph = std::make_unique<MaterialGraph>(std::move(*read));
    } else {
        graph = std::make_unique<MaterialGraph>();
        graph->CreateDefault();
    }
    TakeGraph(std::move(graph), true);
    m_readFromFile = true;
    m_readWithoutGraph = member == nullptr;
    return true;
}

void MaterialEditor::OnOpened() {
    if (m_readFromFile && m_readWithoutGraph)
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: {} has no graph; starting a new one",
                            core::LoggedName(Path()));
    if (m_readFromFile)
        core::Log<"Editor">(LogLevel::Info, "Material Editor: opened {}", core::LoggedName(Path()));
    else if (!Path().empty())
        core::Log<"Editor">(LogLevel::Info, "Material Editor: new material {}", core::LoggedName(Path()));
    m_readFromFile = m_readWithoutGraph = false;
    RefreshCompiled();
    SyncDirty();
}

void MaterialEditor::OpenNew(EditorContext& context) {
    Open(std::string());
    context.AssetEditors().uiMode = UiMode();
}

bool MaterialEditor::IsDirty() const { return m_graph && (m_neverWritten || Compact(*m_graph) != m_savedSnapshot); }

void MaterialEditor::SyncDirty() {
    // Only edits are lost by closing: a new material as it started holds none.
    const bool dirty = m_graph && Compact(*m_graph) != m_savedSnapshot;
    if (dirty == AssetEditorScreen::IsDirty()) return;
    if (dirty) MarkDirty();
    else MarkClean();
}

std::string MaterialEditor::Title() const {
    return "Material Editor - " + (Path().empty() ? std::string("(unsaved)") : FileName(Path())) + (IsDirty() ? " *" : "");
}

void MaterialEditor::FocusNode(uint32_t nodeId) {
    const NodeGraph::Node* node = m_graph ? m_graph->FindNode(nodeId) : nullptr;
    if (!node) return;
    const std::array<float, 2> position = node->position;
    m_canvas.selectedNode = nodeId;
    m_canvas.pan = {400.0f - position[0], 300.0f - position[1]};
}

bool MaterialEditor::Select(uint32_t node) {
    if (node != 0 && (!m_graph || !m_graph->FindNode(node))) return false;
    m_canvas.selectedNode = node;
    return true;
}

json MaterialEditor::BuildDocument() const {
    const MaterialCompileResult compiled = m_graph->CompileMaterial();
    json doc = {{"type", "material"},
                {"version", 1},
                {"graph", m_graph->ToJson()},
                {"compiled", rhi::MaterialToJson(RecordOf(compiled.params, compiled.textures))}};
    if (!compiled.errors.empty()) doc["errors"] = compiled.errors;
    return doc;
}

json MaterialEditor::Serialize() const { return BuildDocument(); }

bool MaterialEditor::CanSave(std::string& why) const {
    if (m_graph) return true;
    why = "no material is open";
    return false;
}

std::string MaterialEditor::PromptMaterialPath(const char* title) const {
    const std::string chosen = AskAssetFilePath({true, kMaterialFilter, DialogFolder(), title, "NewMaterial.zorvmat"});
    return chosen.empty() ? chosen : WithMaterialExtension(chosen);
}

bool MaterialEditor::Save(const std::string& path) {
    if (path.empty() && Path().empty() && m_graph) {
        const std::string chosen = PromptMaterialPath("Save Material");
        return !chosen.empty() && SaveToFile(chosen);
    }
    return SaveToFile(path);
}

bool MaterialEditor::SaveAs() {
    if (!m_graph) return false;
    const std::string chosen = PromptMaterialPath("Save Material As");
    return !chosen.empty() && SaveToFile(chosen);
}

void MaterialEditor::OnSaved() {
    m_savedSnapshot = Compact(*m_graph);
    m_neverWritten = false;
    const size_t errors = m_graph->CompileMaterial().errors.size();
    const std::string suffix = errors == 0 ? std::string() : " (" + std::to_string(errors) + " compile error(s))";
    core::Log<"Editor">(LogLevel::Info, "Material saved to {}{}", core::LoggedName(Path()), suffix);
}

void MaterialEditor::Record(const std::string& label, MaterialGraphState before) {
    m_history.Execute(std::make_unique<MaterialGraphEditCommand>(*m_graph, label, std::move(before), m_graph->CaptureState()));
}

uint32_t MaterialEditor::AddNode(MaterialNodeKind kind, float x, float y) {
    if (!m_graph) return 0;
    MaterialGraphState before = m_graph->CaptureState();
    const uint32_t id = m_graph->AddNode(kind, x, y);
    Record(std::string("Add ") + MaterialNodeKindName(kind) + " Node", std::move(before));
    m_canvas.selectedNode = id;
    return id;
}

uint32_t MaterialEditor::AddFromPalette(size_t entry, std::array<float, 2> at) {
    if (!m_graph || entry >= std::size(kPalette)) return 0;
    return AddNode(kPalette[entry].kind, at[0], at[1]);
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
    const uint32_t toPin = to->inputs[toPinIndex].id;
    if (!m_graph->Connect(fromNode, from->outputs[fromPinIndex].id, toNode, toPin)) {
        core::Log<"Editor">(LogLevel::Warning,
                            "Material Editor: cannot link node {} pin {} to node {} pin {}: the link exists or closes a loop",
                            fromNode, fromPinIndex, toNode, toPinIndex);
        return false;
    }
    m_graph->KeepNewestLinkInto(toNode, toPin);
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
    if (m_canvas.selectedNode == node) m_canvas.selectedNode = 0;
    Record("Delete Node", std::move(before));
    return true;
}

void MaterialEditor::RefreshCompiled() {
    if (!m_graph) return;
    MaterialCompileResult result = m_graph->CompileMaterial();
    m_compiledParams = result.params;
    m_compiledTextures = std::move(result.textures);
    m_compileErrors = std::move(result.errors);
}

void MaterialEditor::Draw(EditorContext& context, ui::Gui& gui) {
    m_context = &context;
    AssetEditorScreen::Draw(context, gui);
}

void MaterialEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    SyncDirty();
    const float width = gui.displayWidth, height = gui.displayHeight;
    const float canvasWidth = std::max(0.0f, width - kColumnWidth);
    DrawHeader(gui, width);
    // Every frame, so the preview and the error list follow each edit at once.
    RefreshCompiled();
    const float header = HeaderStripHeight(gui);
    DrawCanvas(gui, {0.0f, header, canvasWidth, std::max(0.0f, height - header)});
    DrawPreview(m_context, gui, {canvasWidth, header, kColumnWidth, kPreviewHeight});
    const float propertiesTop = header + kPreviewHeight;
    DrawProperties(gui, {canvasWidth, propertiesTop, kColumnWidth, std::max(0.0f, height - propertiesTop)});
}

void MaterialEditor::DrawHeader(ui::Gui& gui, float width) {
    gui.Begin("##MatEditorHeader", {0.0f, 0.0f, width, HeaderStripHeight(gui)}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    // The buttons end by the right edge; the title gives up its middle to them.
    const float buttonsX =
        HeaderButtonsX(gui, width, std::max(320.0f, width - kColumnWidth), 0.0f, {{"Save", 70.0f}, {"Save As...", 90.0f}, {"Close", 60.0f}});
    const float titleRoom = buttonsX - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, Title(), std::strlen("Material Editor - "), titleRoom));
    gui.SameLineAt(buttonsX);
    if (HeaderButton(gui, "Save", 70.0f, 24.0f)) (void)Save({});
    gui.SameLine();
    if (HeaderButton(gui, "Save As...", 90.0f, 24.0f)) (void)SaveAs();
    gui.SameLine();
    // With unsaved changes the frame asks first; the rest of the frame is drawn either way.
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) (void)RequestClose();
    gui.End();
}

void MaterialEditor::DrawCanvas(ui::Gui& gui, const ui::Rect& rect) {
    gui.Begin("##MatCanvas", rect, 1 | 2 | 8 | ui::Gui::kWindowPans);
    gui.drawList.FillRect(rect, {0.12f, 0.12f, 0.12f, 1.0f});
    // Grid lines every 32 px through the canvas origin, so a node at (0, 0) sits on a crossing.
    const ui::Color line{0.16f, 0.16f, 0.16f, 1.0f};
    constexpr float kStep = 32.0f;
    float startX = std::fmod(m_canvas.pan[0], kStep), startY = std::fmod(m_canvas.pan[1], kStep);
    if (startX < 0.0f) startX += kStep;
    if (startY < 0.0f) startY += kStep;
    for (float x = startX; x < rect.w; x += kStep)
        gui.drawList.DrawLine({rect.x + x, rect.y}, {rect.x + x, rect.y + rect.h}, line, 1.0f);
    for (float y = startY; y < rect.h; y += kStep)
        gui.drawList.DrawLine({rect.x, rect.y + y}, {rect.x + rect.w, rect.y + y}, line, 1.0f);
    if (m_graph) {
        DrawNodeGraph(gui, *m_graph, {rect.x + m_canvas.pan[0], rect.y + m_canvas.pan[1]}, m_canvas.selectedNode);
        HandleCanvasInput(gui, rect);
    }
    gui.Text("Click: select | Drag: move | Pin drag: connect | Del: delete (Ctrl+Z to undo) | RMB: add node");
    if (m_canvas.contextMenuRequested) DrawNodePalette(gui);
    gui.End();
}

void MaterialEditor::HandleCanvasInput(ui::Gui& gui, const ui::Rect& rect) {
    // Before the canvas sees the key: its own removal would not be undoable.
    if (gui.input.keyPressed[ui::GuiKey::Delete] && gui.editTargetId == 0 && m_canvas.selectedNode != 0 &&
        m_graph->FindNode(m_canvas.selectedNode)) {
        MaterialGraphState before = m_graph->CaptureState();
        m_graph->RemoveNode(m_canvas.selectedNode);
        m_canvas.selectedNode = 0;
        Record("Delete material node", std::move(before));
    }
    const bool gestureBefore = m_canvas.draggingNode || m_canvas.pinDragActive;
    // A click on the palette (or any popup) over the canvas is not a click on the graph.
    if (!gestureBefore && !m_canvas.panning && gui.IsMouseOverPopup(gui.input.mouseX, gui.input.mouseY)) return;
    // The canvas changes the graph only in a gesture that starts with a press; the graph is copied then.
    const bool pressed = gui.input.mousePressed[0] != 0;
    if (!gestureBefore && pressed) {
        m_canvasBefore = m_graph->CaptureState();
        m_canvasBeforeText = Compact(*m_graph);
    }
    // A press on the graph takes the keys from a properties field: its typed value
    // is kept as it loses them, and Delete then reaches the canvas.
    const bool pressOnCanvas = pressed && gui.input.mouseX >= rect.x && gui.input.mouseX < rect.x + rect.w &&
                               gui.input.mouseY >= rect.y && gui.input.mouseY < rect.y + rect.h;
    if (pressOnCanvas && gui.editTargetId != 0) gui.focusedId = gui.editTargetId = 0;
    const size_t linksBefore = m_graph->links.size();
    UpdateNodeGraphInput(gui, *m_graph, rect.x, rect.y, rect.w, rect.h, m_canvas);
    // A link dragged into an input that has one replaces it.
    if (m_graph->links.size() > linksBefore)
        m_graph->KeepNewestLinkInto(m_graph->links.back().toNode, m_graph->links.back().toPin);
    if (m_canvas.draggingNode || m_canvas.pinDragActive || !(gestureBefore || pressed)) return;
    if (Compact(*m_graph) == m_canvasBeforeText) return;
    const char* label = m_graph->links != m_canvasBefore.links ? "Connect Pins" : "Move Node";
    m_history.Execute(std::make_unique<MaterialGraphEditCommand>(*m_graph, label, std::move(m_canvasBefore), m_graph->CaptureState()));
    m_canvasBefore = {};
    m_canvasBeforeText.clear();
}

void MaterialEditor::DrawNodePalette(ui::Gui& gui) {
    // Popups open at the next frame start: until this one has been seen open it is still coming.
    if (!m_paletteShown) {
        gui.OpenPopup(kPaletteId);
        // Tall enough for the search field and all ten rows.
        ui::Rect& place = gui.popupState[gui.GetId(kPaletteId)];
        place.w = 200.0f;
        place.h = 16.0f + (gui.style.frameHeight + gui.style.itemSpacingY) * static_cast<float>(std::size(kPalette) + 2);
    }
    if (!gui.BeginPopup(kPaletteId)) {
        if (m_paletteShown || !gui.pendingPopups.count(gui.GetId(kPaletteId))) {
            m_canvas.contextMenuRequested = false;
            m_paletteShown = false;
        }
        return;
    }
    const bool opening = !m_paletteShown;
    m_paletteShown = true;
    gui.InputTextWithHint("##PaletteSearch", "Search nodes...", m_paletteSearch.data(), static_cast<uint32_t>(m_paletteSearch.size()));
    // What is typed once the palette opens is its search, not a key for whatever lies behind it.
    if (opening) gui.FocusLastItem();
    gui.Separator();
    for (const size_t i : FilterPalette(m_paletteSearch.data())) {
        if (!gui.Selectable(kPalette[i].text, false)) continue;
        (void)AddFromPalette(i, m_canvas.contextMenuAt);
        m_canvas.contextMenuRequested = false;
        m_paletteShown = false;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

void MaterialEditor::DrawPreview(EditorContext* context, ui::Gui& gui, const ui::Rect& rect) {
    gui.Begin("Preview", rect, 0);
    const std::string key =
        rhi::MaterialToJson(RecordOf(m_compiledParams, m_compiledTextures)).dump(-1, ' ', false, json::error_handler_t::replace);
    // Each rebuild makes a texture the renderer keeps; while a value is being
    // dragged or typed the picture waits for the edit to end.
    if (key != m_previewKey && !m_editInProgress) {
        m_previewKey = key;
        rhi::ModelData model;
        rhi::ModelMesh sphere;
        sphere.mesh = rhi::MeshData::CreateSphere(48, 24, 0.5f);
        for (rhi::Vertex& v : sphere.mesh.vertices) {
            v.texCoord.x *= m_compiledParams.uvScale.x;
            v.texCoord.y *= m_compiledParams.uvScale.y;
        }
        sphere.materialIndex = 0;
        model.meshes.push_back(std::move(sphere));
        rhi::ModelMaterial material;
        material.baseColor = m_compiledParams.baseColor;
        material.metallic = 0.0f;
        material.roughness = 0.5f;
        material.albedoTexture = m_compiledTextures[static_cast<size_t>(MaterialTextureSlot::Albedo)];
        model.materials.push_back(std::move(material));
        model.loaded = true;
        m_previewPixels = RenderModelThumbnail(model, kPreviewPixels);
        m_previewImage = 0;
        if (!m_previewPixels.empty() && context && context->Engine().renderer)
            m_previewImage = context->Engine().renderer->CreateUiTexture(m_previewPixels, kPreviewPixels, kPreviewPixels);
    }
    if (m_previewImage != 0) {
        const float side = std::max(64.0f, std::min(rect.h - 70.0f, rect.w - 24.0f));
        gui.Image(m_previewImage, {side, side}, {1.0f, 1.0f, 1.0f, 1.0f});
    } else {
        gui.TextDisabled("(no preview)");
    }
    char line[96];
    std::snprintf(line, sizeof(line), "Metallic %.2f  Roughness %.2f", static_cast<double>(m_compiledParams.metallic),
                  static_cast<double>(m_compiledParams.roughness));
    gui.Text(line);
    gui.End();
}

void MaterialEditor::ApplyValueEdit(uint32_t node, const MaterialNodeData& data) {
    if (!m_editInProgress) {
        m_beforeEdit = m_graph->CaptureState();
        m_editInProgress = true;
    }
    m_graph->SetNodeData(node, data);
}

void MaterialEditor::FinishValueEdit(const ui::Gui& gui) {
    if (!m_editInProgress || gui.activeId != 0 || gui.editTargetId != 0) return;
    m_editInProgress = false;
    if (!m_graph) return;
    m_history.Execute(std::make_unique<MaterialGraphEditCommand>(*m_graph, "Edit Material Value", std::move(m_beforeEdit),
                                                                 m_graph->CaptureState()));
    m_beforeEdit = {};
}

void MaterialEditor::DrawProperties(ui::Gui& gui, const ui::Rect& rect) {
    gui.Begin("Properties##MatProps", rect, 0);
    if (!m_compileErrors.empty()) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), {1.0f, 0.45f, 0.4f, 1.0f});
        for (const std::string& error : m_compileErrors) gui.TextWrapped(error);
        gui.PopStyleColor();
        gui.Separator();
    }
    const GraphNode* node = m_graph && m_canvas.selectedNode != 0 ? m_graph->FindNode(m_canvas.selectedNode) : nullptr;
    if (!node) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
        gui.TextWrapped("Select a node to edit it");
        gui.PopStyleColor();
    } else {
        const uint32_t id = node->id;
        gui.Text(node->name);
        gui.Separator();
        const MaterialNodeKind kind = m_graph->GetNodeKind(id);
        MaterialNodeData data = m_graph->GetNodeData(id);
        bool changed = false;
        if (kind == MaterialNodeKind::Output) {
            gui.TextDisabled("Unconnected pins use their defaults.");
        } else if (kind == MaterialNodeKind::Constant) {
            changed = gui.ColorEdit4("Value", data.value.data());
            gui.TextDisabled("A number pin (Metallic, Roughness...) uses the first channel.");
        } else if (kind == MaterialNodeKind::Texture) {
            // The field keeps its own text while it is typed in; otherwise it shows the node's path.
            const uint32_t fieldId = gui.GetId("##TexPath");
            if (m_texturePathNode != id || gui.editTargetId != fieldId) {
                std::snprintf(m_texturePath.data(), m_texturePath.size(), "%s", data.texture.c_str());
                m_texturePathNode = id;
            }
            gui.SetNextItemWidth(gui.GetAvailableRegion().x);
            if (gui.InputTextWithHint("##TexPath", "Drop an image here", m_texturePath.data(), static_cast<uint32_t>(m_texturePath.size()))) {
                data.texture = m_texturePath.data();
                changed = true;
            }
            if (gui.BeginDragDropTarget()) {
                if (const ui::DragDropPayload* payload = gui.AcceptDragDropPayload("ASSET")) {
                    const std::string dropped = PayloadPath(*payload);
                    if (!dropped.empty()) {
                        data.texture = core::MakeCwdRelativePath(dropped);
                        changed = true;
                    }
                }
                gui.EndDragDropTarget();
            }
            if (gui.Button("Browse...")) {
                const std::optional<std::string> chosen =
                    ShowAssetFileDialog({false, {{"Images", "*.png;*.jpg;*.jpeg;*.tga;*.bmp;*.hdr"}}, "", "Choose Texture", {}});
                m_browseFailedNode = chosen ? 0 : id;
                if (chosen && !chosen->empty()) {
                    data.texture = core::MakeCwdRelativePath(*chosen);
                    changed = true;
                }
            }
            // Without a desktop dialog the field above is the way in; the note stays until a path arrives.
            if (changed && !data.texture.empty()) m_browseFailedNode = 0;
            if (m_browseFailedNode == id) {
                gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), {1.0f, 0.75f, 0.35f, 1.0f});
                gui.TextWrapped(kNoTextureDialog);
                gui.PopStyleColor();
            }
            changed |= gui.DragFloat2("Tiling", data.tiling.data(), 0.05f, 0.01f, 1000.0f);
            gui.TextDisabled("Connect Color to BaseColor, Emissive, Normal, ORM or AO.");
        }
        if (changed) {
            if (data.texture.size() >= kTexturePathBytes) data.texture.resize(kTexturePathBytes - 1);
            ApplyValueEdit(id, data);
        }
    }
    FinishValueEdit(gui);
    gui.End();
}

std::string MaterialEditor::WritePreviewPng(const std::string& path) const {
    if (m_previewPixels.size() != static_cast<size_t>(kPreviewPixels) * kPreviewPixels * 4) return "(no preview)";
    std::string png;
    const int size = static_cast<int>(kPreviewPixels);
    if (!stbi_write_png_to_func(AppendBytes, &png, size, size, 4, m_previewPixels.data(), size * 4) ||
        !platform::WriteFileAtomic(path, png)) {
        core::Log<"Editor">(LogLevel::Error, "Material Editor: could not write {}", core::LoggedName(path));
        return "preview not written to " + path;
    }
    return "preview written to " + path;
}

std::vector<EditorConsoleCommand> MaterialEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto fresh = [this](const Call& call) {
        OpenNew(call.context);
        return std::string("new material (untitled)");
    };
    auto open = [this](const Call& call) {
        (void)Open(call.context, call.Rest(), false);
        if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason();
        return "material " + (Path().empty() ? std::string("(untitled)") : Path());
    };
    auto close = [this](const Call&) {
        SyncDirty();
        return RequestCloseReply();
    };
    auto search = [this](const Call& call) {
        std::snprintf(m_paletteSearch.data(), m_paletteSearch.size(), "%s", call.Rest().c_str());
        std::string out = "palette:";
        for (const size_t i : FilterPalette(m_paletteSearch.data())) out += std::string(" ") + kPalette[i].text;
        return out;
    };
    auto add = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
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
        for (size_t i = 0; i < std::size(kPalette); ++i) {
            if (Lower(kPalette[i].text) != Lower(call.args[1])) continue;
            return "added " + std::string(kPalette[i].text) + " node " + std::to_string(AddFromPalette(i));
        }
        return "no palette entry " + call.args[1];
    };
    auto select = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        uint32_t node = 0;
        if (!ParseConsoleId(call.args[1], node, 9) || !Select(node)) return "no such node: " + call.args[1];
        return node == 0 ? std::string("selection cleared") : "selected node " + call.args[1];
    };
    auto link = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 5) return call.usage;
        uint32_t from = 0, to = 0, fromPin = 0, toPin = 0;
        if (!ParseConsoleId(args[1], from, 9) || !ParseConsoleId(args[3], to, 9)) return call.usage;
        const GraphNode* a = m_graph->FindNode(from);
        const GraphNode* b = m_graph->FindNode(to);
        if (!a || !b) return "no such node";
        if (!ResolvePin(a->outputs, args[2], fromPin)) return "node " + args[1] + " has no output " + args[2];
        if (!ResolvePin(b->inputs, args[4], toPin)) return "node " + args[3] + " has no input " + args[4];
        return Connect(from, fromPin, to, toPin) ? "linked" : "not linked";
    };
    auto set = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 4) return call.usage;
        uint32_t node = 0;
        if (!ParseConsoleId(args[1], node, 9) || !m_graph->FindNode(node)) return "no such node: " + args[1];
        MaterialNodeData data = m_graph->GetNodeData(node);
        const std::string& field = args[2];
        if (field == "value" && args.size() == 7) {
            for (size_t i = 0; i < 4; ++i)
                if (!ParseFloat(args[3 + i], data.value[i])) return call.usage;
        } else if (field == "tiling" && args.size() == 5) {
            for (size_t i = 0; i < 2; ++i)
                if (!ParseFloat(args[3 + i], data.tiling[i])) return call.usage;
        } else if (field == "texture") {
            data.texture = call.Rest(3);
            if (data.texture.size() >= kTexturePathBytes) return "texture path longer than " + std::to_string(kTexturePathBytes - 1);
        } else {
            return call.usage;
        }
        return SetNodeData(node, data) ? "node " + args[1] + " " + field + " set" : "not set";
    };
    auto remove = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        uint32_t node = 0;
        if (!ParseConsoleId(call.args[1], node, 9)) return call.usage;
        return RemoveNode(node) ? "removed node " + call.args[1] : "no such node: " + call.args[1];
    };
    auto history = [this](const Call& call) {
        const std::string& verb = call.args[0];
        const bool can = verb == "undo" ? m_history.UndoCount() > 0 : m_history.RedoCount() > 0;
        if (!can) return "nothing to " + verb;
        verb == "undo" ? m_history.Undo() : m_history.Redo();
        return verb + " done";
    };
    auto compile = [this](const Call& call) {
        const MaterialCompileResult r = m_graph->CompileMaterial();
        if (call.args[0] == "errors") {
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
    };
    // What the window showed in its last frame.
    auto status = [this] {
        std::string out = Title() + (IsOpen() ? " | open" : " | closed") + " | " + std::to_string(m_compileErrors.size()) +
                          " compile error(s) | selected " + std::to_string(m_canvas.selectedNode) + " | " +
                          (m_previewImage != 0 ? "preview shown" : "(no preview)") + " | undo " + std::to_string(m_history.UndoCount());
        if (!m_history.GetUndoNames().empty()) out += " " + m_history.GetUndoNames().front();
        return out;
    };
    auto preview = [this](const Call& call) -> std::string {
        const std::string path = call.Rest();
        if (!path.empty()) return WritePreviewPng(path);
        if (m_previewPixels.empty()) return "(no preview)";
        return std::string("preview ") + std::to_string(kPreviewPixels) + "x" + std::to_string(kPreviewPixels) +
               (m_previewImage != 0 ? " shown" : " rendered, no texture");
    };
    auto saveAs = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        return SaveAs() ? "saved " + Path() : std::string("not saved");
    };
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
                                {"undo", "", history},
                                {"redo", "", history},
                                {"compile", "", compile},
                                {"errors", "", compile},
                                StatusVerb(status),
                                {"preview", "[png]", preview},
                                SaveVerb("not saved", [this](EditorContext&, const std::string& path) { return Save(path); }),
                                {"saveas", "", saveAs},
                                {"close", "", close, true}},
                               {"open", "save", "set * texture"}};
    return {AssetEditorVerbCommand(std::move(table), [this] { return m_graph != nullptr; })};
}

}  // namespace zorv::editor
