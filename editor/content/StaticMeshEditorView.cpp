// The Static Mesh Editor's window: its header, the model summary, the import
// settings, sockets and LODs beside the preview, and the preview itself.

#include "editor/content/StaticMeshEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "core/PathDisplay.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/asseteditors/PreviewEditorLayout.h"
#include "editor/shell/widgets/SideColumnItems.h"
#include "editor/shell/widgets/FileDialog.h"
#include "rhi/assets/ModelLoader.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

// Draws the editor's window each frame and writes what the user changes into m_document.working.
// The outer Draw keeps the context in m_frameContext while the base screen runs, so that Draw(gui)
// can pass it on to the three-argument Draw, which lays out the panes. A pending preview reload is
// served there before the panes are drawn, because the mesh ids, level count and bounds it sets
// feed the LOD figures, the overlay, the camera and the debug lines. The finished preview request
// is then left in the context's asset editor state.
void StaticMeshEditor::Draw(EditorContext& context, ui::Gui& gui) {
    m_frameContext = &context;
    // The answer to a close question first, then Draw(gui).
    AssetEditorScreen::Draw(context, gui);
    m_frameContext = nullptr;
    // Before the next frame's preview import, which then reads the saved settings afresh.
    if (core::World* world = context.World()) ReimportPlacements(*world);
}

void StaticMeshEditor::Draw(ui::Gui& gui) {
    // Outside of the outer Draw there is no context, and nothing is drawn.
    if (m_frameContext) Draw(*m_frameContext, gui, true);
}

bool StaticMeshEditor::PreviewIsCurrent() const {
    // The preview was imported with the saved settings, so it speaks for the working ones only
    // while the two agree. The level count includes the model as level 0: two LODs in the settings
    // need three preview levels.
    return !HasUnsavedSettings() && m_previewMesh != rhi::kNoPreviewId && m_previewLodCount == m_document.working.lods.size() + 1;
}

// Here index counts the entries of working.lods from 0, so its mesh is preview level index + 1.
// The exact figure comes from the renderer's index count: two faces of three indices make six per
// triangle, so 3000 indices are 500 triangles. With a stale preview, no renderer or a count of
// zero, the estimate is returned instead.
uint32_t StaticMeshEditor::LodTriangles(EditorContext* context, size_t index) const {
    if (context && PreviewIsCurrent() && index + 1 < m_previewLodCount) {
        const EditorEngineServices& engine = context->Engine();
        // Imported meshes carry both faces of every triangle.
        if (const uint32_t indices = engine.renderer ? engine.renderer->MeshIndexCount(m_previewLods[index + 1]) : 0u; indices != 0)
            return indices / 6;
    }
    return EstimatedLodTriangles(index);
}

void StaticMeshEditor::ReloadPreview(EditorContext& context) {
    // Cleared before anything can fail, so a model that won't import is tried once per request and
    // not again on each frame.
    m_reloadPreview = false;
    // The old mesh and sections are dropped first. If one of the returns below is taken,
    // m_previewMesh stays at kNoPreviewId, and Draw then fills no preview request.
    m_previewMesh = rhi::kNoPreviewId;
    m_previewSections = rhi::MeshSections();
    if (Path().empty() || !m_document.model.loaded) return;
    // The model read on opening serves the preview once; a later reload (new settings) reads it afresh.
    const std::shared_ptr<const rhi::ModelData> read = std::move(m_openedModel);
    m_openedModel.reset();
    RenderService* renderer = context.Engine().renderer.get();
    // A missing renderer is treated like a failed import. The local shared pointer keeps the model
    // data alive until the call is over.
    const std::optional<PreviewImport> imported = renderer ? renderer->ImportPreviewModel(Path(), read.get()) : std::nullopt;
    if (!imported) return;
    const rhi::ImportedModelMesh& model = imported->model;
    m_previewMesh = model.meshID;
    // The import reports "no texture" as 0, while the preview request uses kNoPreviewId for it.
    m_previewMaterial = model.textureID == 0 ? rhi::kNoPreviewId : model.textureID;
    m_previewTint = imported->tint;
    m_previewMin = model.boundsMin;
    m_previewMax = model.boundsMax;
    // Four is the size that the loop below, m_previewLods and the overlay's list of LOD names all
    // rely on. Slots beyond the count are set to kNoPreviewId, so no mesh id of an earlier model
    // stays behind.
    m_previewLodCount = std::min(model.lodGroup.levelCount, 4u);
    for (uint32_t i = 0; i < 4; ++i) m_previewLods[i] = i < m_previewLodCount ? model.lodGroup.levels[i].meshID : rhi::kNoPreviewId;
    m_previewSections = model.sections;
    // Limits the count to kMaxMeshSections, since MakePreviewRequest later loops up to it.
    m_previewSections.count = std::min(m_previewSections.count, rhi::kMaxMeshSections);
    // The level being looked at survives a reload if it still exists. With LOD 3 shown and only
    // two levels after the reload, the view goes back to LOD 0.
    if (m_previewLod < 0 || static_cast<uint32_t>(m_previewLod) >= m_previewLodCount) m_previewLod = 0;
}

// Lets the console turn the same m_orbit that the pointer drives in the overlay.
void StaticMeshEditor::Orbit(float yawDelta, float pitchDelta, float wheel) { m_orbit.Orbit(yawDelta, pitchDelta, wheel); }

namespace {
// The sphere round the model's bounds and the camera's distance from its centre. The radius has a
// floor of 0.05.
struct OrbitFrame {
    glm::vec3 centre{0.0f};
    float radius = 0.05f;
    float distance = 0.0f;
};
// The radius is half the box's diagonal. A box from (-1, 0, -2) to (1, 4, 2) has the centre (0, 2,
// 0) and a diagonal of 6, so the radius is 3 and the distance 7.8 at zoom 1, or 15.6 at zoom 2. A
// box with no extent gets the radius 0.05, so the distance doesn't shrink to nothing.
OrbitFrame OrbitOf(const glm::vec3& lo, const glm::vec3& hi, float zoom) {
    OrbitFrame frame;
    frame.centre = (lo + hi) * 0.5f;
    frame.radius = std::max(glm::length(hi - lo) * 0.5f, 0.05f);
    frame.distance = frame.radius * 2.6f * zoom;
    return frame;
}
}  // namespace

// Builds a full request from the state ReloadPreview left behind. The rectangle is the preview's
// place in the window and goes to PlaceCamera along with the orbit.
rhi::MeshPreviewRequest StaticMeshEditor::MakePreviewRequest(float x, float y, float w, float h) const {
    const OrbitFrame orbit = OrbitOf(m_previewMin, m_previewMax, m_orbit.zoom);
    rhi::MeshPreviewRequest request;
    request.enabled = true;
    // Level 0 and an out-of-range level both fall back to the model's own mesh, so m_previewLods
    // is read only inside its filled part.
    const bool lod = m_previewLod > 0 && static_cast<uint32_t>(m_previewLod) < m_previewLodCount;
    request.meshId = lod ? m_previewLods[m_previewLod] : m_previewMesh;
    request.materialId = m_previewMaterial;
    request.tint = m_previewTint;
    // Each section at the LOD shown, as the level draws the model.
    const uint32_t level = lod ? static_cast<uint32_t>(m_previewLod) : 0u;
    for (uint32_t k = 0; k < m_previewSections.count; ++k) {
        const rhi::MeshSection& section = m_previewSections.sections[k];
        // A section without a mesh at this level adds no part.
        if (section.meshIDs[level] != rhi::kNoPreviewId) request.parts.push_back({section.meshIDs[level], section.textureID});
    }
    m_orbit.PlaceCamera(request, orbit.centre, orbit.radius, orbit.distance, x, y, w, h);
    return request;
}

// Lines for the sockets' axes and the bounds box. The sockets come from the working settings, so
// an unsaved move shows at once, while the box has the bounds of the last import.
std::vector<DebugLine> StaticMeshEditor::PreviewLines() const {
    std::vector<DebugLine> lines;
    const float r = OrbitOf(m_previewMin, m_previewMax, m_orbit.zoom).radius;
    if (m_showSockets) {
        for (size_t i = 0; i < m_document.working.sockets.size(); ++i) {
            // Axis length follows the model's size and not the zoom. With a radius of 3 an axis is
            // 0.45 long, and 0.72 for the selected socket.
            const float length = r * 0.15f * (static_cast<int>(i) == m_selectedSocket ? 1.6f : 1.0f);
            const glm::mat4 m = rhi::GetMeshSocketMatrix(m_document.working.sockets[i]);
            // Column 3 of the matrix is the socket's position; columns 0 to 2 are its axes, drawn
            // red, green and blue below.
            const glm::vec3 origin(m[3]);
            lines.push_back({origin, origin + length * glm::vec3(m[0]), {1.0f, 0.3f, 0.3f, 1.0f}});
            lines.push_back({origin, origin + length * glm::vec3(m[1]), {0.3f, 1.0f, 0.3f, 1.0f}});
            lines.push_back({origin, origin + length * glm::vec3(m[2]), {0.3f, 0.3f, 1.0f, 1.0f}});
        }
    }
    if (m_showBounds) {
        const glm::vec3 lo = m_previewMin, hi = m_previewMax;
        const glm::vec4 colour{1.0f, 0.85f, 0.2f, 1.0f};
        // The bits of i choose the side on x (1), y (2) and z (4). Corner 5 is hi.x, lo.y, hi.z.
        // The two ends of an edge differ in one bit.
        auto corner = [&](int i) { return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
        // Bottom face, top face, then the verticals.
        const int edges[12][2] = {{0, 1}, {1, 5}, {5, 4}, {4, 0}, {2, 3}, {3, 7}, {7, 6}, {6, 2}, {0, 2}, {1, 3}, {5, 7}, {4, 6}};
        for (const auto& e : edges) lines.push_back({corner(e[0]), corner(e[1]), colour});
    }
    return lines;
}

void StaticMeshEditor::DrawMenuBar(ui::Gui& gui) {
    // The buttons end by the right edge; the title gives up its middle to them.
    const float buttonsX = HeaderButtonsX(gui, gui.displayWidth, gui.displayWidth - 345.0f, 0.0f,
                                          {{"Open...", 0.0f}, {"Save", 60.0f}, {"Reimport", 0.0f}, {"Close", 60.0f}});
    const float titleRoom = buttonsX - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, WindowTitle(), std::strlen("Static Mesh Editor | "), titleRoom));
    gui.SameLineAt(buttonsX);
    if (HeaderButton(gui, "Open...", 0.0f, 24.0f)) {
        // Asks first over unsaved settings edits.
        (void)AskForPath({false, {{"Models", "*.gltf;*.glb;*.obj;*.fbx"}, {"All Files", "*.*"}}, ".", "Open Model", {}},
                         [this](const std::string& chosen) { (void)RequestOpen(core::MakeCwdRelativePath(chosen)); });
    }
    gui.SameLine();
    // The button is tested first, so it is drawn even with no model open; a click then does
    // nothing.
    if (HeaderButton(gui, "Save", 60.0f, 24.0f) && !Path().empty()) (void)Save({});
    gui.SameLine();
    if (HeaderButton(gui, "Reimport", 0.0f, 24.0f)) Reimport();
    gui.SameLine();
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) {
        // Edits made since this frame's first sync must count before the close request decides
        // whether to ask.
        SyncDirty();
        (void)RequestClose();
    }
    gui.Separator();
}

// Shows as much as is known: the heading alone without a path, heading and path if the model
// didn't load, and the skeleton part only when there are bones.
void StaticMeshEditor::DrawModelSummary(ui::Gui& gui) {
    gui.Text("Model");
    if (Path().empty()) return;
    gui.TextDisabled(Path());
    const StaticMeshModelSummary& model = m_document.model;
    if (!model.loaded) return;
    char line[128];
    std::snprintf(line, sizeof(line), "%u vertices, %u triangles", model.vertexCount, model.triangleCount);
    gui.TextWrapped(line);
    std::snprintf(line, sizeof(line), "%u mesh%s, %zu material%s", model.meshCount, model.meshCount == 1 ? "" : "es",
                  model.materialNames.size(), model.materialNames.size() == 1 ? "" : "s");
    gui.TextWrapped(line);
    for (const std::string& label : model.materialNames) gui.TextDisabled("  " + label);
    if (model.boneCount == 0) return;
    std::snprintf(line, sizeof(line), "Skeleton: %u bones, %zu clip%s", model.boneCount, model.clipNames.size(),
                  model.clipNames.size() == 1 ? "" : "s");
    gui.Text(line);
    for (const std::string& clip : model.clipNames) gui.TextDisabled("  " + clip);
    // Only raises a flag; nothing is opened from inside the draw.
    if (gui.SizedButton("Edit Skeleton", {0.0f, 22.0f})) m_skeletonEditRequest = true;
}

void StaticMeshEditor::DrawImportSettings(ui::Gui& gui) {
    if (Path().empty()) return;
    rhi::MeshSettings& working = m_document.working;
    if (gui.CollapsingHeader("Import", 1)) {
        // The field works on a copy, so a value of zero or less never reaches the settings.
        float scale = working.importScale;
        const std::string scaleField = SideFieldLabel(gui, "Import Scale", SideFieldRow::LabelShare);
        if (gui.DragFloat(scaleField, &scale, 0.001f, 0.0001f, 1000.0f) && scale > 0.0f) working.importScale = scale;
        if (SideButton(gui, "cm -> m (0.01)", false)) working.importScale = 0.01f;
        if (SideButton(gui, "1.0", true)) working.importScale = 1.0f;
        // Worked out after the field and both buttons, so the size matches the scale just chosen.
        // Bounds 180 wide at a scale of 0.01 read as 1.800 m.
        const glm::vec3 size = (BoundsMax() - BoundsMin()) * working.importScale;
        char line[96];
        std::snprintf(line, sizeof(line), "Size: %.3f x %.3f x %.3f m", static_cast<double>(size.x),
                      static_cast<double>(size.y), static_cast<double>(size.z));
        SideHint(gui, line);
    }
    if (gui.CollapsingHeader("Material", 1)) {
        // The field shows the working material until the user types into it.
        const std::string field = SideFieldLabel(gui, "Material##sm", SideFieldRow::Whole);
        if (!gui.IsActiveId(gui.GetId(field))) {
            std::snprintf(m_materialBuffer, sizeof(m_materialBuffer), "%s", working.material.c_str());
        }
        if (gui.InputText(field, m_materialBuffer, sizeof(m_materialBuffer))) working.material = m_materialBuffer;
        if (SideButton(gui, "Pick...", false))
            (void)AskForPath({false, {{"Materials", "*.zorvmat;*.matinst"}, {"All Files", "*.*"}}, ".", "Material", {}},
                             [this](const std::string& chosen) { m_document.working.material = core::MakeCwdRelativePath(chosen); });
        if (SideButton(gui, "Clear##mat", true)) working.material.clear();
        SideHint(gui, "Used by every placement that has no Material of its own.");
    }
    // Has to come before the returns below, which end the function when no socket is selected.
    DrawLodSection(gui);
    // The index is checked against the list on each draw, because sockets can also be removed from
    // the list pane or the console.
    if (m_selectedSocket < 0 || static_cast<size_t>(m_selectedSocket) >= working.sockets.size()) return;
    if (!gui.CollapsingHeader("Selected Socket", 1)) return;
    rhi::MeshSocket& socket = working.sockets[static_cast<size_t>(m_selectedSocket)];
    const std::string nameField = SideFieldLabel(gui, "Name##sock", SideFieldRow::Whole);
    // The buffer is refilled while the field is idle, and also when the selection has moved during
    // typing. Without the second test, the text typed for one socket could be written to the next
    // one.
    if (m_socketNameFor != m_selectedSocket || !gui.IsActiveId(gui.GetId(nameField))) {
        std::snprintf(m_socketNameBuffer, sizeof(m_socketNameBuffer), "%s", socket.name.c_str());
        m_socketNameFor = m_selectedSocket;
    }
    // 63 characters at most; an emptied field keeps the old name.
    if (gui.InputText(nameField, m_socketNameBuffer, sizeof(m_socketNameBuffer)) && m_socketNameBuffer[0] != '\0') {
        socket.name = m_socketNameBuffer;
    }
    (void)gui.DragFloat3(SideFieldLabel(gui, "Position", SideFieldRow::LabelShare), &socket.position.x, 0.01f);
    (void)gui.DragFloat3(SideFieldLabel(gui, "Rotation", SideFieldRow::LabelShare), &socket.rotation.x, 1.0f, -360.0f, 360.0f);
}

void StaticMeshEditor::DrawPreviewOverlay(ui::Gui& gui, const ui::Rect& rect) {
    const ui::GuiInput& in = gui.input;
    // The pointer counts as inside on the left and top edges but not on the right and bottom ones.
    m_orbit.FollowPointer(gui, in.mouseX >= rect.x && in.mouseX < rect.x + rect.w && in.mouseY >= rect.y && in.mouseY < rect.y + rect.h);
    // Without a model to show, the preview is covered, so the level's scene behind it does not pass for one.
    const bool shown = !Path().empty() && m_document.model.loaded;
    // With a model this is a 60 high strip of controls, set in by 8; without one it covers the
    // whole preview. The lower limit of 1 keeps the width positive in a very narrow window.
    const ui::Rect area = shown ? ui::Rect{rect.x + 8.0f, rect.y + 8.0f, std::max(rect.w - 16.0f, 1.0f), 60.0f}
                                : ui::Rect{rect.x, rect.y, std::max(rect.w, 1.0f), std::max(rect.h, 1.0f)};
    gui.Begin("##SM_Preview", area, shown ? 1 | 2 | 4 : 1 | 2);
    if (Path().empty()) {
        gui.TextDisabled("No model open. Double-click a model in the Content Browser, or use Open...");
    } else if (!m_document.model.loaded) {
        gui.TextColored({1.0f, 0.5f, 0.4f, 1.0f}, "The model did not load:");
        gui.TextWrapped(m_document.model.failure);
    } else {
        (void)gui.Checkbox("Sockets##prv", &m_showSockets);
        gui.SameLine();
        (void)gui.Checkbox("Bounds##prv", &m_showBounds);
        if (m_previewLodCount > 1) {
            // One name for each level ReloadPreview can keep. Raising its limit of four needs more
            // names here, or the combo would read past the array.
            static const char* const kLods[] = {"LOD 0", "LOD 1", "LOD 2", "LOD 3"};
            gui.SameLine();
            gui.SetNextItemWidth(90.0f);
            int32_t lod = m_previewLod;
            if (gui.Combo("##prvlod", &lod, kLods, static_cast<int32_t>(m_previewLodCount))) m_previewLod = lod;
        }
        if (HasUnsavedSettings()) {
            gui.SameLineAt(rect.x + 8.0f);
            gui.TextDisabled("The preview shows the saved Import Scale and Material; Save to update it.");
        }
    }
    gui.End();
}

void StaticMeshEditor::Draw(EditorContext& context, ui::Gui& gui, bool fillPreview) {
    if (!IsOpen()) return;
    SyncDirty();
    // DrawLodSection gets only the Gui, so it finds the context it needs for real triangle counts
    // here.
    m_drawContext = &context;
    if (m_reloadPreview) ReloadPreview(context);
    const auto summaryAndSockets = [&] {
        DrawModelSummary(gui);
        gui.Separator();
        DrawSocketList(gui);
    };
    // No background: the preview between the panes is the renderer's picture.
    const ui::Rect preview = DrawPreviewEditorLayout(gui, "##StaticMeshEditor", 32.0f, [&] { DrawMenuBar(gui); }, "##SM_Left",
                                                     summaryAndSockets, "##SM_Details", [&] { DrawImportSettings(gui); });
    // Follows the layout, since the layout returns the rectangle that is left between the panes.
    DrawPreviewOverlay(gui, preview);
    if (fillPreview && m_previewMesh != rhi::kNoPreviewId) {
        rhi::MeshPreviewRequest& record = context.AssetEditors().meshPreview;
        // This assignment replaces the whole record, so the lines must be added after it.
        record = MakePreviewRequest(preview.x, preview.y, preview.w, preview.h);
        record.lines = PreviewLines();
    }
    m_drawContext = nullptr;
}

void StaticMeshEditor::DrawSocketList(ui::Gui& gui) {
    gui.Text("Sockets");
    if (Path().empty()) return;
    for (size_t i = 0; i < m_document.working.sockets.size(); ++i) {
        // The index makes the label unique, so two sockets of the same name remain separate rows.
        const std::string label = m_document.working.sockets[i].name + "##sock" + std::to_string(i);
        if (gui.Selectable(label, m_selectedSocket == static_cast<int>(i))) m_selectedSocket = static_cast<int>(i);
    }
    // Adding and removing wait until the loop over the sockets has ended.
    if (SideButton(gui, "+ Add Socket", false)) AddSocket();
    if (SideButton(gui, "- Remove##sock", true)) RemoveSelectedSocket();
    SideHint(gui, "Games read them with zorv.getSocket(entity, name).");
}

void StaticMeshEditor::DrawLodSection(ui::Gui& gui) {
    if (!gui.CollapsingHeader("LODs")) return;
    char line[96];
    std::snprintf(line, sizeof(line), "LOD 0: %u triangles (the model)", TriangleCount());
    gui.Text(line);
    // A "~" marks the figures as estimates, which is what LodTriangles falls back to when the
    // preview isn't current or there is no context.
    const char* prefix = PreviewIsCurrent() && m_drawContext ? "" : "~";
    // Removal is put off until after the loop: erasing inside it would invalidate the lod
    // reference and shift the rows still to be drawn.
    int remove = -1;
    for (size_t k = 0; k < m_document.working.lods.size(); ++k) {
        rhi::MeshLodSetting& lod = m_document.working.lods[k];
        // The sliders and the Remove button have the same labels in each row, so a pushed id tells
        // the rows apart.
        gui.PushId(static_cast<int>(k) + 100);
        std::snprintf(line, sizeof(line), "LOD %u: %s%u triangles", static_cast<unsigned>(k + 1), prefix,
                      LodTriangles(m_drawContext, k));
        gui.Text(line);
        (void)gui.SliderFloat("Triangles %", &lod.reduction, 0.01f, 1.0f);
        (void)gui.SliderFloat("Screen Size", &lod.screenSize, 0.0f, 1.0f);
        if (gui.SizedButton("Remove", {0.0f, 20.0f})) remove = static_cast<int>(k);
        gui.PopId();
    }
    if (remove >= 0) (void)RemoveLod(static_cast<size_t>(remove));
    if (gui.SizedButton("Default LODs", {0.0f, 22.0f})) SetDefaultLods();
    gui.SameLine();
    if (gui.SizedButton("+ LOD", {0.0f, 22.0f})) (void)AddLod();
    gui.SameLine();
    if (gui.SizedButton("Clear##lods", {0.0f, 22.0f})) ClearLods();
    gui.TextDisabled("A LOD is used once the model covers less than its screen size.");
}

}  // namespace zorv::editor
