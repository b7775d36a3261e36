/*
 * Runs the material editor screen: header, pannable node canvas, preview and properties column,
 * over a MaterialDocument that owns the graph and its undo history. A frame syncs the dirty flag,
 * compiles the graph, then draws the panels; preview and error list show that compile result.
 * Canvas gestures and value edits change the graph directly over several frames, so the state from
 * before is kept here and recorded as one undo step when they end. Replacing the document must go
 * with ResetView, since selection, captured states and preview key belong to the old graph.
 */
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

#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "editor/graphs/thumbnail/ModelThumbnail.h"
#include "project/ProjectManager.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/FileDialog.h"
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

// The order here is the order of the palette's rows. FindPaletteEntry and FilterPalette return
// indexes into this table and AddFromPalette takes them, so moving an entry changes its index for
// callers.
constexpr MaterialEditor::PaletteEntry kPalette[] = {
    {"Output", MaterialNodeKind::Output},   {"Constant", MaterialNodeKind::Constant},
    {"Texture", MaterialNodeKind::Texture}, {"Add", MaterialNodeKind::Add},
    {"Multiply", MaterialNodeKind::Multiply}, {"Lerp", MaterialNodeKind::Lerp},
    {"Normal", MaterialNodeKind::WorldNormal}, {"UV", MaterialNodeKind::TexCoord},
    {"Time", MaterialNodeKind::Time},       {"Fresnel", MaterialNodeKind::Fresnel},
};

// Opening, drawing and the pending check in DrawNodePalette must use the same id, or the palette
// would be waited for under one name and opened under another.
constexpr const char* kPaletteId = "##MatNodePalette";
const std::vector<platform::FileDialogFilter> kMaterialFilter = {{"Material", "*.zorvmat"}};

// Only ASCII letters change, whatever the locale; the bytes of other UTF-8 characters pass through
// untouched.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Accepts both kinds of slash: "a/b\Rock.zorvmat" gives "Rock.zorvmat". A path that ends in a
// slash gives an empty name.
std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A chosen name without an extension gets ".zorvmat"; one with any extension is kept.
std::string WithMaterialExtension(const std::string& path) {
    // Only the last part of the path is searched, so a dot in a folder does not count:
    // "my.assets/Rock" becomes "my.assets/Rock.zorvmat". A leading dot is no extension either:
    // ".rock" becomes ".rock.zorvmat".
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
    // The limit is one byte below kTexturePathBytes, the same length the properties panel cuts
    // paths to; a longer path is shortened, not refused.
    const size_t length = ::strnlen(text, std::min<size_t>(payload.size, MaterialEditor::kTexturePathBytes - 1));
    std::string path(text, length);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Write callback for the PNG encoder: `context` must be the std::string that collects the bytes.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::span<const MaterialEditor::PaletteEntry> MaterialEditor::PaletteEntries() { return kPalette; }

// The whole name has to match, in either case: "lerp" gives 5, "ler" gives nothing.
std::optional<size_t> MaterialEditor::FindPaletteEntry(std::string_view text) {
    const std::string name = Lower(text);
    for (size_t i = 0; i < std::size(kPalette); ++i)
        if (Lower(kPalette[i].text) == name) return i;
    return std::nullopt;
}

// Matches anywhere in the name and keeps the table's order. "ti" finds Multiply and Time, so the
// result is {4, 8}; an empty search returns the full table.
std::vector<size_t> MaterialEditor::FilterPalette(std::string_view search) {
    const std::string needle = Lower(search);
    std::vector<size_t> shown;
    for (size_t i = 0; i < std::size(kPalette); ++i)
        if (needle.empty() || Lower(kPalette[i].text).find(needle) != std::string::npos) shown.push_back(i);
    return shown;
}

// Forgets what belonged to the replaced graph. Node ids may mean other nodes now, and a captured
// state left over from an unfinished edit would be recorded against the wrong graph. The emptied
// key never equals a material's JSON, so the next DrawPreview renders again.
void MaterialEditor::ResetView() {
    m_canvas = {};
    m_paletteShown = false;
    m_canvasBefore = {};
    m_canvasBeforeText.clear();
    m_previewKey.clear();
    m_editInProgress = false;
    m_beforeEdit = {};
    m_texturePathNode = 0;
}

void MaterialEditor::NewDocument() {
    m_document.New();
    ResetView();
}

bool MaterialEditor::Deserialize(const json& document, std::string& why) {
    // Noted before the read, so that ReadDocument can tell a file that is no object from one whose
    // graph was refused.
    m_readObject = document.is_object();
    if (!m_document.Read(document, why)) return false;
    ResetView();
    // Holds until OnOpened, which uses it to tell a loaded material from a new one and then clears
    // it.
    m_readFromFile = true;
    return true;
}

bool MaterialEditor::ReadDocument(const std::string& file, const std::string& bytes, std::string& why) {
    // Cleared first because a value from an earlier file would otherwise hide the warning when
    // this text never gets as far as Deserialize.
    m_readObject = false;
    if (AssetEditorScreen::ReadDocument(file, bytes, why)) return true;
    // Text that does not parse has no object either.
    if (!m_readObject)
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: {} is not a material file", core::LoggedName(file));
    return false;
}

void MaterialEditor::OnUnreadable(const std::string& file) {
    core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot open {}", core::LoggedName(file));
}

bool MaterialEditor::WriteDocumentTo(const std::string& file) {
    if (AssetEditorScreen::WriteDocumentTo(file)) return true;
    core::Log<"Editor">(LogLevel::Error, "Material Editor: could not write {}", core::LoggedName(file));
    return false;
}

void MaterialEditor::OnOpened() {
    // Starting a new material leaves ReadWithoutGraph as the last read set it, so its answer
    // counts only when this document came from a file.
    if (m_readFromFile && m_document.ReadWithoutGraph())
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: {} has no graph; starting a new one",
                            core::LoggedName(Path()));
    if (m_readFromFile)
        core::Log<"Editor">(LogLevel::Info, "Material Editor: opened {}", core::LoggedName(Path()));
    else if (!Path().empty())
        core::Log<"Editor">(LogLevel::Info, "Material Editor: new material {}", core::LoggedName(Path()));
    m_readFromFile = false;
    RefreshCompiled();
    SyncDirty();
}

void MaterialEditor::OpenNew(EditorContext& context) {
    Open(std::string());
    context.AssetEditors().uiMode = UiMode();
}

// Copies the document's own comparison into the screen's dirty flag. Because the comparison is by
// content, undoing back to the saved graph clears the flag again.
void MaterialEditor::SyncDirty() {
    // Only edits are lost by closing: a new material as it started holds none.
    const bool dirty = m_document.HasEdits();
    // Marks only on a change of state, as this runs in each drawn frame.
    if (dirty == AssetEditorScreen::IsDirty()) return;
    if (dirty) MarkDirty();
    else MarkClean();
}

// Gives for instance "Material Editor - Rock.zorvmat *" with edits pending. DrawHeader measures
// the leading words by a literal of its own, so the two must stay alike.
std::string MaterialEditor::Title() const {
    return "Material Editor - " + (Path().empty() ? std::string("(unsaved)") : FileName(Path())) + (IsDirty() ? " *" : "");
}

void MaterialEditor::FocusGraphNode(uint32_t nodeId) {
    const NodeGraph::Node* node = Graph() ? Graph()->FindNode(nodeId) : nullptr;
    if (!node) return;
    const std::array<float, 2> position = node->position;
    m_canvas.selectedNode = nodeId;
    // Screen position is node position plus pan, so this puts the node 400 right and 300 down from
    // the canvas corner: a node at (1000, 50) gives a pan of (-600, 250). The point is fixed and
    // does not follow the canvas size.
    m_canvas.pan = {400.0f - position[0], 300.0f - position[1]};
}

// Zero clears the selection and is accepted even without a graph; an unknown id is refused and the
// old selection stays.
bool MaterialEditor::Select(uint32_t node) {
    if (node != 0 && (!Graph() || !Graph()->FindNode(node))) return false;
    m_canvas.selectedNode = node;
    return true;
}

json MaterialEditor::Serialize() const { return m_document.Build(); }

// Building the text reads the graph unchecked, so its absence is reported here with a cause.
bool MaterialEditor::CanSave(std::string& why) const {
    if (HasGraph()) return true;
    why = "no material is open";
    return false;
}

// An empty result means there is nothing to save now: the dialog was cancelled, or the path is
// still being typed and the callback will do the save itself. The callback checks for a graph
// again because it runs later.
std::string MaterialEditor::PromptMaterialPath(const char* title) {
    // A typed path saves once it is typed, as the dialog's would now.
    const std::string chosen = AskForPathNow({true, kMaterialFilter, DialogFolder(), title, "NewMaterial.zorvmat"},
                                             [this](const std::string& typed) {
                                                 if (HasGraph()) (void)SaveToFile(WithMaterialExtension(typed));
                                             });
    return chosen.empty() ? chosen : WithMaterialExtension(chosen);
}

bool MaterialEditor::Save(const std::string& path) {
    // Asks only when neither the caller nor the document has a path. False can then also mean that
    // a typed path is still to come, not that writing failed.
    if (path.empty() && Path().empty() && HasGraph()) {
        const std::string chosen = PromptMaterialPath("Save Material");
        return !chosen.empty() && SaveToFile(chosen);
    }
    return SaveToFile(path);
}

bool MaterialEditor::SaveAs() {
    if (!HasGraph()) return false;
    const std::string chosen = PromptMaterialPath("Save Material As");
    return !chosen.empty() && SaveToFile(chosen);
}

void MaterialEditor::OnSaved() {
    m_document.MarkSaved();
    // Compiled afresh, since m_compileErrors dates from the last refresh and a save can come after
    // further edits. Errors do not prevent saving; their number is only added to the log line.
    const size_t errors = Graph()->CompileMaterial().errors.size();
    const std::string suffix = errors == 0 ? std::string() : " (" + std::to_string(errors) + " compile error(s))";
    core::Log<"Editor">(LogLevel::Info, "Material saved to {}{}", core::LoggedName(Path()), suffix);
}

uint32_t MaterialEditor::AddNode(MaterialNodeKind kind, float x, float y) {
    const uint32_t id = m_document.AddNode(kind, x, y);
    // The new node becomes the selection, so the properties panel shows it; a failed add leaves
    // the selection alone.
    if (id != 0) m_canvas.selectedNode = id;
    return id;
}

// `entry` is an index into the full table, not the row number in a filtered list. An index past
// the end adds nothing and returns 0.
uint32_t MaterialEditor::AddFromPalette(size_t entry, std::array<float, 2> at) {
    if (!HasGraph() || entry >= std::size(kPalette)) return 0;
    return AddNode(kPalette[entry].kind, at[0], at[1]);
}

bool MaterialEditor::RemoveNode(uint32_t node) {
    if (!m_document.RemoveNode(node)) return false;
    // A selection on another node survives the removal.
    if (m_canvas.selectedNode == node) m_canvas.selectedNode = 0;
    return true;
}

// Stores the compile result that the preview and the error list read. Without a graph the earlier
// result stays in place.
void MaterialEditor::RefreshCompiled() {
    if (!HasGraph()) return;
    MaterialCompileResult result = Graph()->CompileMaterial();
    m_compiledParams = result.params;
    m_compiledTextures = std::move(result.textures);
    m_compileErrors = std::move(result.errors);
}

void MaterialEditor::Draw(EditorContext& context, ui::Gui& gui) {
    // Stored before the base class draws, because DrawPreview takes the renderer from it.
    m_context = &context;
    AssetEditorScreen::Draw(context, gui);
}

void MaterialEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // Comes before the header, whose title shows the star.
    SyncDirty();
    const float width = gui.displayWidth, height = gui.displayHeight;
    const float canvasWidth = std::max(0.0f, width - kColumnWidth);
    DrawHeader(gui, width);
    // Every frame, so the preview and the error list follow each edit at once.
    RefreshCompiled();
    const float header = HeaderStripHeight(gui);
    // The canvas handles its input before the properties are drawn, so a node clicked in this
    // frame is already the one shown there. The clamps keep a very small window from giving
    // negative sizes.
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
    // What is left for the title between the window's left padding and the gap before the first
    // button.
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
    // fmod keeps the sign of the pan, and the lines must start inside the canvas. A pan of -40
    // gives -8, and adding 32 gives 24; the origin at -40 is then exactly two steps to the left of
    // the first line.
    float startX = std::fmod(m_canvas.pan[0], kStep), startY = std::fmod(m_canvas.pan[1], kStep);
    if (startX < 0.0f) startX += kStep;
    if (startY < 0.0f) startY += kStep;
    for (float x = startX; x < rect.w; x += kStep)
        gui.drawList.DrawLine({rect.x + x, rect.y}, {rect.x + x, rect.y + rect.h}, line, 1.0f);
    for (float y = startY; y < rect.h; y += kStep)
        gui.drawList.DrawLine({rect.x, rect.y + y}, {rect.x + rect.w, rect.y + y}, line, 1.0f);
    if (HasGraph()) {
        // Drawn before the input is handled, so a node moved in this frame appears at its new
        // place in the next.
        DrawNodeGraph(gui, *Graph(), {rect.x + m_canvas.pan[0], rect.y + m_canvas.pan[1]}, m_canvas.selectedNode);
        HandleCanvasInput(gui, rect);
    }
    gui.Text("Click: select | Drag: move | Pin drag: connect | Del: delete (Ctrl+Z to undo) | RMB: add node");
    // Follows the input handling, so that a right click can open the palette in the same frame.
    if (m_canvas.contextMenuRequested) DrawNodePalette(gui);
    gui.End();
}

// Feeds the canvas its input and turns what it did to the graph into undo steps. A press captures
// the state, later frames of the gesture leave that copy alone, and the frame in which the gesture
// ends compares and records. A node dragged over fifty frames is thus one step.
void MaterialEditor::HandleCanvasInput(ui::Gui& gui, const ui::Rect& rect) {
    MaterialGraph& graph = *m_document.Graph();
    // Before the canvas sees the key: its own removal would not be undoable.
    if (gui.input.keyPressed[ui::GuiKey::Delete] && !gui.KeyboardTaken() && m_canvas.selectedNode != 0 &&
        graph.FindNode(m_canvas.selectedNode)) {
        (void)m_document.RemoveNode(m_canvas.selectedNode, "Delete material node");
        // The document knows nothing of the selection, so it is cleared here.
        m_canvas.selectedNode = 0;
    }
    // Must be read before UpdateNodeGraphInput, which can end the gesture; the end is recognised
    // below by comparing the flags from before and after. A gesture already under way also skips
    // the popup test, so it can finish over a popup.
    const bool gestureBefore = m_canvas.draggingNode || m_canvas.pinDragActive;
    // A click on the palette (or any popup) over the canvas is not a click on the graph.
    if (!gestureBefore && !m_canvas.panning && gui.IsMouseOverPopup(gui.input.mouseX, gui.input.mouseY)) return;
    // The canvas changes the graph only in a gesture that starts with a press; the graph is copied then.
    const bool pressed = gui.input.mousePressed[0] != 0;
    if (!gestureBefore && pressed) {
        m_canvasBefore = graph.CaptureState();
        m_canvasBeforeText = m_document.Compact();
    }
    // A press on the graph takes the keys from a properties field: its typed value
    // is kept as it loses them, and Delete then reaches the canvas.
    const bool pressOnCanvas = pressed && gui.input.mouseX >= rect.x && gui.input.mouseX < rect.x + rect.w &&
                               gui.input.mouseY >= rect.y && gui.input.mouseY < rect.y + rect.h;
    if (pressOnCanvas && gui.editTargetId != 0) gui.focusedId = gui.editTargetId = 0;
    // A higher count after the update means a link was made, and the newest one is then the last
    // in the list.
    const size_t linksBefore = graph.links.size();
    UpdateNodeGraphInput(gui, graph, rect.x, rect.y, rect.w, rect.h, m_canvas);
    // A link dragged into an input that has one replaces it.
    if (graph.links.size() > linksBefore)
        graph.KeepNewestLinkInto(graph.links.back().toNode, graph.links.back().toPin);
    // Goes on only in the frame where a gesture has ended, or for a press that started none.
    if (m_canvas.draggingNode || m_canvas.pinDragActive || !(gestureBefore || pressed)) return;
    // A click that merely selects leaves the text the same and so adds no undo step.
    if (m_document.Compact() == m_canvasBeforeText) return;
    // Compares the links themselves, not their number: replacing one of three links leaves three,
    // yet it is still a connection and not a move.
    const char* label = graph.links != m_canvasBefore.links ? "Connect Pins" : "Move Node";
    m_document.Record(label, std::move(m_canvasBefore));
    m_canvasBefore = {};
    m_canvasBeforeText.clear();
}

// Follows the popup from request to close. The request flag stays set while the popup is pending
// or open; m_paletteShown tells the two apart, so a BeginPopup that fails before the first showing
// means wait, and one that fails after it means the user closed the palette.
void MaterialEditor::DrawNodePalette(ui::Gui& gui) {
    // Popups open at the next frame start: until this one has been seen open it is still coming.
    if (!m_paletteShown) gui.OpenPopup(kPaletteId);
    // Sized to the rows the search leaves, so it opens at the cursor rather than as a tall box pushed up from the bottom.
    if (!gui.BeginPopup(kPaletteId, 1)) {
        // If the popup is neither shown nor pending, the request is dropped; otherwise it would be
        // repeated in each frame.
        if (m_paletteShown || !gui.pendingPopups.count(gui.GetId(kPaletteId))) {
            m_canvas.contextMenuRequested = false;
            m_paletteShown = false;
        }
        return;
    }
    // Read before the flag is set, so that the search field takes the focus in the first visible
    // frame only.
    const bool opening = !m_paletteShown;
    m_paletteShown = true;
    gui.InputTextWithHint("##PaletteSearch", "Search nodes...", m_paletteSearch.data(), static_cast<uint32_t>(m_paletteSearch.size()));
    // What is typed once the palette opens is its search, not a key for whatever lies behind it.
    if (opening) gui.FocusLastItem();
    gui.Separator();
    // The values are table indexes, so a click on the second row of a "ti" search adds entry 8,
    // Time, and not entry 1.
    for (const size_t i : FilterPalette(m_paletteSearch.data())) {
        if (!gui.Selectable(kPalette[i].text, false)) continue;
        (void)AddFromPalette(i, m_canvas.contextMenuAt);
        m_canvas.contextMenuRequested = false;
        m_paletteShown = false;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

// Shows a rendered sphere, rebuilt only when the compiled material's text differs from the key of
// the last picture. Frames without a change just draw the stored image.
void MaterialEditor::DrawPreview(EditorContext* context, ui::Gui& gui, const ui::Rect& rect) {
    gui.Begin("Preview", rect, 0);
    const std::string key =
        rhi::MaterialToJson(RecordOf(m_compiledParams, m_compiledTextures)).dump(-1, ' ', false, json::error_handler_t::replace);
    // Each rebuild makes a texture the renderer keeps; while a value is being
    // dragged or typed the picture waits for the edit to end.
    if (key != m_previewKey && !m_editInProgress) {
        // Set before rendering, so a picture that fails is not tried again in each frame but only
        // once the material changes.
        m_previewKey = key;
        rhi::ModelData model;
        rhi::ModelMesh sphere;
        sphere.mesh = rhi::MeshData::CreateSphere(48, 24, 0.5f);
        // Tiling is put into the mesh itself: with a uvScale of 2, coordinates from 0 to 1 run
        // from 0 to 2 and the texture repeats twice.
        for (rhi::Vertex& v : sphere.mesh.vertices) {
            v.texCoord.x *= m_compiledParams.uvScale.x;
            v.texCoord.y *= m_compiledParams.uvScale.y;
        }
        sphere.materialIndex = 0;
        model.meshes.push_back(std::move(sphere));
        rhi::ModelMaterial material;
        material.baseColor = m_compiledParams.baseColor;
        // Metallic and roughness are fixed for the picture; the material's own values appear in
        // the text line below it.
        material.metallic = 0.0f;
        material.roughness = 0.5f;
        material.albedoTexture = m_compiledTextures[static_cast<size_t>(MaterialTextureSlot::Albedo)];
        model.materials.push_back(std::move(material));
        model.loaded = true;
        m_previewPixels = RenderModelThumbnail(model, kPreviewPixels);
        // Cleared first, so a failed render shows "(no preview)" and not the former material. The
        // pixels are kept even without a renderer, and WritePreviewPng uses them.
        m_previewImage = 0;
        if (!m_previewPixels.empty() && context && context->Engine().renderer)
            m_previewImage = context->Engine().renderer->CreateUiTexture(m_previewPixels, kPreviewPixels, kPreviewPixels);
    }
    if (m_previewImage != 0) {
        // The largest square that leaves room for the title and text line, but at least 64: a
        // panel of 300 by 300 gives 230.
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

// Changes the graph without an undo step and keeps the state from before the first change.
// Dragging a value from 0.2 through 0.5 to 0.9 calls this repeatedly, and FinishValueEdit later
// records one step from 0.2 to 0.9.
void MaterialEditor::ApplyValueEdit(uint32_t node, const MaterialNodeData& data) {
    if (!m_editInProgress) {
        m_beforeEdit = Graph()->CaptureState();
        m_editInProgress = true;
    }
    m_document.Graph()->SetNodeData(node, data);
}

// Closes the edit once no widget is active and no text field is being typed in. An edit made by a
// drop or a chosen file has no drag to wait for and can be recorded in the same frame.
void MaterialEditor::FinishValueEdit(const ui::Gui& gui) {
    if (!m_editInProgress || gui.activeId != 0 || gui.editTargetId != 0) return;
    m_editInProgress = false;
    if (!HasGraph()) return;
    m_document.Record("Edit Material Value", std::move(m_beforeEdit));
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
    const MaterialGraph* graph = Graph();
    // Looked up anew in each frame, since an undo can remove the selected node; the hint is then
    // shown in place of its values.
    const GraphNode* node = graph && m_canvas.selectedNode != 0 ? graph->FindNode(m_canvas.selectedNode) : nullptr;
    if (!node) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
        gui.TextWrapped("Select a node to edit it");
        gui.PopStyleColor();
    } else {
        const uint32_t id = node->id;
        gui.Text(node->name);
        gui.Separator();
        const MaterialNodeKind kind = graph->GetNodeKind(id);
        // The widgets below work on a copy; the graph changes only through ApplyValueEdit.
        MaterialNodeData data = graph->GetNodeData(id);
        bool changed = false;
        if (kind == MaterialNodeKind::Output) {
            gui.TextDisabled("Unconnected pins use their defaults.");
        } else if (kind == MaterialNodeKind::Constant) {
            changed = gui.ColorEdit4("Value", data.value.data());
            gui.TextDisabled("A number pin (Metallic, Roughness...) uses the first channel.");
        } else if (kind == MaterialNodeKind::Texture) {
            // The field keeps its own text while it is typed in; otherwise it shows the node's path.
            const uint32_t fieldId = gui.GetId("##TexPath");
            // Reloading while the field is being edited would overwrite the typing. A change of
            // node reloads it in either case, so one node's text cannot end up on another.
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
                // A path typed where no dialog can open lands on the node once it is typed.
                const std::string chosen =
                    AskForPathNow({false, {{"Images", "*.png;*.jpg;*.jpeg;*.tga;*.bmp;*.hdr"}}, "", "Choose Texture", {}},
                                  [this, id](const std::string& typed) {
                                      // This runs later, when the node or the graph may be gone.
                                      // That is why it holds the id and not a pointer.
                                      if (!HasGraph() || !Graph()->FindNode(id)) return;
                                      // Read again at that moment, so a tiling changed in the
                                      // meantime is not set back.
                                      MaterialNodeData later = Graph()->GetNodeData(id);
                                      later.texture = core::MakeCwdRelativePath(typed);
                                      if (later.texture.size() >= kTexturePathBytes) later.texture.resize(kTexturePathBytes - 1);
                                      ApplyValueEdit(id, later);
                                  });
                if (!chosen.empty()) {
                    data.texture = core::MakeCwdRelativePath(chosen);
                    changed = true;
                }
            }
            // The |= evaluates its right side even when `changed` is already true; with || the
            // tiling field would vanish for the frame in which the texture changed.
            changed |= gui.DragFloat2("Tiling", data.tiling.data(), 0.05f, 0.01f, 1000.0f);
            gui.TextDisabled("Connect Color to BaseColor, Emissive, Normal, ORM or AO.");
        }
        if (changed) {
            if (data.texture.size() >= kTexturePathBytes) data.texture.resize(kTexturePathBytes - 1);
            ApplyValueEdit(id, data);
        }
    }
    // Called whether or not a node is selected, so an edit still ends when its node is deselected
    // or deleted.
    FinishValueEdit(gui);
    gui.End();
}

// Returns a message for success and failure alike. There is nothing to write until DrawPreview has
// rendered a picture, which must have four bytes for each pixel.
std::string MaterialEditor::WritePreviewPng(const std::string& path) const {
    if (m_previewPixels.size() != static_cast<size_t>(kPreviewPixels) * kPreviewPixels * 4) return "(no preview)";
    std::string png;
    const int size = static_cast<int>(kPreviewPixels);
    // The image is encoded in memory first, and a failed encoding skips the file write. The last
    // argument is the length of a row in bytes: width times four, with no padding.
    if (!stbi_write_png_to_func(AppendBytes, &png, size, size, 4, m_previewPixels.data(), size * 4) ||
        !platform::WriteFileAtomic(path, png)) {
        core::Log<"Editor">(LogLevel::Error, "Material Editor: could not write {}", core::LoggedName(path));
        return "preview not written to " + path;
    }
    return "preview written to " + path;
}

}  // namespace zorv::editor
