// The Mesh Modeling editor: its document opened and saved through the
// screen's file handling, the selections, the tools and the window.

#include "editor/world/MeshModelingPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/registry/EditorScripting.h"
#include "editor/shell/registry/EditorToolModes.h"
#include "editor/shell/widgets/SideColumnItems.h"
#include "editor/world/EditMeshLua.h"
#include "scripting/ScriptEngine.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::LogLevel;
using geometry::EditableMesh;
using geometry::IndexSet;

// Registers the mesh editing functions with the Lua state. Without a script engine only this
// registration is skipped.
void MeshModelingPanel::Start(EditorContext& context) {
    scripting::ScriptEngine* lua = context.Scripting().Lua();
    if (!lua) return;  // the engine logged that it did not start
    geometry::RegisterEditMeshLua(lua->GetState());
    (void)lua->ShareGlobal("geometry");
}

void MeshModelingPanel::Tick(EditorContext& context, float) {
    EditorToolModes& modes = context.ToolModes();
    // Acts only when the shared element kind changes. Copying it on every tick would at once undo
    // a mode chosen with the panel's own buttons. This runs while the panel is closed too, so the
    // mode is up to date when it opens.
    if (const uint8_t kind = modes.MeshElementKind(); kind != m_modesElementKind) {
        m_modesElementKind = kind;
        // The panel selects vertices or faces; an edge choice leaves its mode as it is.
        if (kind == 0) m_mode = 0;
        if (kind == 2) m_mode = 1;
    }
    // A pending operation is taken only past this check, so a closed panel or one without a mesh
    // leaves it where it is.
    if (!IsOpen() || !m_document.Mesh()) return;
    const uint8_t operation = modes.TakePendingMeshOperation();
    // The number is checked before it is cast to Tool. A tool whose value lies outside Extrude to
    // FlipNormals could not be started this way.
    if (operation >= static_cast<uint8_t>(Tool::Extrude) && operation <= static_cast<uint8_t>(Tool::FlipNormals)) {
        RunTool(static_cast<Tool>(operation));
    }
}

nlohmann::json MeshModelingPanel::Serialize() const { return m_document.ToJson(); }

// A failed read returns early and keeps the selections. After a successful one they must go, since
// they hold indices into the previous mesh.
bool MeshModelingPanel::Deserialize(const nlohmann::json& document, std::string& why) {
    if (!m_document.Read(document, why)) return false;
    ClearSelection();
    return true;
}

// Does not mark the document dirty, unlike ReplaceWithPrimitive, which counts as an edit.
void MeshModelingPanel::NewDocument() {
    m_document.New();
    ClearSelection();
}

// Values outside 0 to 1 are pulled to the nearer end, so 1.7 becomes 1.
void MeshModelingPanel::SetSmoothWeight(float weight) { m_smoothWeight = std::clamp(weight, 0.0f, 1.0f); }

void MeshModelingPanel::SetSmoothIterations(int32_t iterations) {
    m_smoothIterations = std::clamp(iterations, kMinSmoothIterations, kMaxSmoothIterations);
}

// The selections index the old mesh, so they are cleared along with it.
void MeshModelingPanel::ReplaceWithPrimitive(Primitive primitive) {
    m_document.ReplaceWithPrimitive(primitive);
    ClearSelection();
    MarkDirty();
}

void MeshModelingPanel::ClearSelection() {
    m_vertexSelection.clear();
    m_faceSelection.clear();
}

// Adds to the face selection and leaves the vertex selection alone; the two are independent sets.
void MeshModelingPanel::SelectAllFaces() {
    const EditableMesh* mesh = m_document.Mesh();
    if (!mesh) return;
    for (uint32_t i = 0; i < mesh->FaceCount(); ++i) m_faceSelection.insert(i);
}

void MeshModelingPanel::SelectAllVertices() {
    const EditableMesh* mesh = m_document.Mesh();
    if (!mesh) return;
    for (uint32_t i = 0; i < mesh->VertexCount(); ++i) m_vertexSelection.insert(i);
}

// Indices past the end of the mesh are ignored, which keeps stale numbers out of the selection.
void MeshModelingPanel::ToggleVertex(uint32_t index) {
    const EditableMesh* mesh = m_document.Mesh();
    if (!mesh || index >= mesh->VertexCount()) return;
    // erase returns how many entries it removed; 0 means the vertex was not selected, so it is
    // added.
    if (!m_vertexSelection.erase(index)) m_vertexSelection.insert(index);
}

void MeshModelingPanel::ToggleFace(uint32_t index) {
    const EditableMesh* mesh = m_document.Mesh();
    if (!mesh || index >= mesh->FaceCount()) return;
    // Flips the face's state in the same way as ToggleVertex.
    if (!m_faceSelection.erase(index)) m_faceSelection.insert(index);
}

// Runs one tool on the current selection with the panel's settings. Tools that reach the end mark
// the document dirty; the early returns do not. A tool that changes the numbering of vertices or
// faces must also replace or clear the selections.
void MeshModelingPanel::RunTool(Tool tool) {
    if (!m_document.Mesh()) return;
    switch (tool) {
        case Tool::Extrude: {
            // The other tools pass an empty selection on to the document, but Extrude refuses it.
            if (m_faceSelection.empty()) {
                core::Log<"Editor">(LogLevel::Warning, "Extrude: no faces selected");
                return;
            }
            const std::vector<uint32_t> created = m_document.Extrude(m_faceSelection, m_extrudeDistance);
            // The indices returned by the extrusion become the vertex selection, so a Smooth
            // straight afterwards acts on them. The face selection stays as it was.
            m_vertexSelection = IndexSet(created.begin(), created.end());
            break;
        }
        case Tool::Subdivide:
            m_document.Subdivide(m_faceSelection);
            // Subdividing replaces faces, so old indices would no longer name what the user
            // picked.
            ClearSelection();
            break;
        case Tool::Smooth:
            // The lower bound is applied before the cast, because a negative count would turn into
            // a huge unsigned one: -1 becomes 4294967295.
            m_document.Smooth(m_vertexSelection, m_smoothWeight, static_cast<uint32_t>(std::max(m_smoothIterations, 1)));
            break;
        case Tool::FlipNormals: m_document.FlipNormals(m_faceSelection); break;
        // Unknown values leave without marking the document dirty.
        default: return;
    }
    MarkDirty();
}

// Combines the document's mesh with another one. Only an Ok status clears the selections and marks
// the document dirty; any other is handed back with both left alone.
EditableMesh::BooleanStatus MeshModelingPanel::RunBoolean(const EditableMesh& other, EditableMesh::BooleanOp op) {
    const EditableMesh::BooleanStatus status = m_document.Combine(other, op);
    if (status != EditableMesh::BooleanStatus::Ok) return status;
    ClearSelection();
    MarkDirty();
    return status;
}

bool MeshModelingPanel::Save() { return SaveToFile({}); }

// The class name is needed: without it the call would name this same method and recurse without
// end.
bool MeshModelingPanel::SaveAs() { return AssetEditorScreen::SaveAs(); }

void MeshModelingPanel::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // Makes sure there is a mesh, which DrawStats relies on when it dereferences the pointer.
    if (!m_document.Mesh()) NewDocument();
    const float w = gui.displayWidth, h = gui.displayHeight;
    const float header = HeaderStripHeight(gui);
    gui.Begin("##MMHdr", {0.0f, 0.0f, w, header}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    // A long path gives up its middle to the buttons, not drawn under them.
    const float titleRoom = 360.0f - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    DrawHeaderTitle(gui, "Mesh Modeling", titleRoom);
    gui.SameLineAt(360.0f);
    DrawFileButtons(gui);
    gui.SameLine();
    const bool close = HeaderButton(gui, "Close", 60.0f);
    gui.End();
    // Handled after End so that the header's Begin is matched, and before the other two windows,
    // which are not drawn once the panel has closed.
    if (close) {
        Close();
        return;
    }
    DrawSide(gui, header, h - header);
    const float side = SideWidth(gui);
    // The side column can be wider than a small window. At 250 px with a 280 px column the
    // difference is -30, and the lower bound turns it into 1.
    DrawStats(gui, side, header, std::max(w - side, 1.0f), h - header);
}

void MeshModelingPanel::DrawSide(ui::Gui& gui, float top, float height) {
    gui.Begin("##MMSide", {0.0f, top, SideWidth(gui), height}, 1 | 2);
    // Buttons as wide as their labels at the UI scale; one that has no room left on its line starts the next.
    gui.TextWrapped("Replace mesh with primitive:");
    if (SideButton(gui, "Cube", false, 64.0f)) ReplaceWithPrimitive(Primitive::Cube);
    if (SideButton(gui, "Sphere", true, 64.0f)) ReplaceWithPrimitive(Primitive::Sphere);
    if (SideButton(gui, "Plane", true, 64.0f)) ReplaceWithPrimitive(Primitive::Plane);
    if (SideButton(gui, "Cylinder", true, 72.0f)) ReplaceWithPrimitive(Primitive::Cylinder);
    gui.Separator();
    gui.Text("Selection mode");
    // The bracketed label marks the active mode. The choice stays in the panel and is not written
    // back to the shared tool modes.
    if (SideButton(gui, m_mode == 0 ? "[V] Vertex" : "Vertex", false, 110.0f)) m_mode = 0;
    if (SideButton(gui, m_mode == 1 ? "[F] Face" : "Face", true, 110.0f)) m_mode = 1;
    // Select All follows the active mode, while Clear empties both selections.
    if (SideButton(gui, "Select All", false, 120.0f)) {
        if (m_mode == 1) SelectAllFaces();
        else SelectAllVertices();
    }
    if (SideButton(gui, "Clear", true, 80.0f)) ClearSelection();
    gui.Separator();
    gui.Text("Tools");
    (void)gui.DragFloat(SideFieldLabel(gui, "Extrude distance", SideFieldRow::LabelShare), &m_extrudeDistance, 0.05f);
    // The drag field may yield NaN or infinity. Resetting here, ahead of the Extrude button, keeps
    // such a value out of the mesh.
    if (!std::isfinite(m_extrudeDistance)) m_extrudeDistance = 0.5f;
    if (SideButton(gui, "Extrude (selected faces)", false, 220.0f, 24.0f)) RunTool(Tool::Extrude);
    if (SideButton(gui, "Subdivide (sel or all)", false, 220.0f, 24.0f)) RunTool(Tool::Subdivide);
    // The slider edits a copy, so the member changes only through the setter and its clamp; the
    // iterations below work the same way.
    float weight = m_smoothWeight;
    if (gui.SliderFloat(SideFieldLabel(gui, "Smooth weight", SideFieldRow::LabelShare), &weight, 0.0f, 1.0f))
        SetSmoothWeight(weight);
    int32_t iterations = m_smoothIterations;
    const std::string iterationsField = SideFieldLabel(gui, "Smooth iterations", SideFieldRow::LabelShare);
    if (gui.SliderInt(iterationsField, &iterations, kMinSmoothIterations, kMaxSmoothIterations)) SetSmoothIterations(iterations);
    if (SideButton(gui, "Smooth (sel or all)", false, 220.0f, 24.0f)) RunTool(Tool::Smooth);
    if (SideButton(gui, "Flip Normals", false, 220.0f, 24.0f)) RunTool(Tool::FlipNormals);
    gui.End();
}

float MeshModelingPanel::SideWidth(const ui::Gui& gui) {
    // 280 px, or as wide as its widest button at the UI scale, never past half the window.
    const float widest = HeaderButtonWidth(gui, "Extrude (selected faces)", 220.0f) + 2.0f * gui.style.windowPaddingX;
    // If the widest button needs 340 px, a 1000 px window gives 340 and a 600 px window gives 300.
    // Below 560 px the 280 floor wins over the half-window limit.
    return std::min(std::max(280.0f, widest), std::max(gui.displayWidth * 0.5f, 280.0f));
}

void MeshModelingPanel::DrawStats(ui::Gui& gui, float x, float top, float width, float height) {
    // Runs after DrawSide, so an edit made with a button there shows in the same frame's counts
    // and rows.
    const EditableMesh& mesh = *m_document.Mesh();
    gui.Begin("##MMStats", {x, top, width, height}, 1 | 2);
    gui.Text("Mesh");
    char line[160];
    std::snprintf(line, sizeof(line), "%u vertices    %u faces    selected: %u verts / %u faces", mesh.VertexCount(),
                  mesh.FaceCount(), static_cast<unsigned>(m_vertexSelection.size()),
                  static_cast<unsigned>(m_faceSelection.size()));
    gui.TextDisabled(line);
    gui.Separator();
    const bool faces = m_mode == 1;
    const uint32_t count = faces ? mesh.FaceCount() : mesh.VertexCount();
    // Caps the rows drawn per frame on large meshes. Elements past the cap have no checkbox here,
    // but Select All still includes them.
    const uint32_t shown = std::min(count, kMaxRows);
    if (gui.BeginTable(faces ? "##MMFaces" : "##MMVerts", 5)) {
        gui.TableColumn("Sel");
        gui.TableColumn("ID");
        gui.TableColumn(faces ? "V0" : "X");
        gui.TableColumn(faces ? "V1" : "Y");
        gui.TableColumn(faces ? "V2" : "Z");
        gui.TableHeaderRow();
        char cell[48];
        for (uint32_t i = 0; i < shown; ++i) {
            gui.TableNextRow();
            gui.TableNextCell();
            bool selected = faces ? m_faceSelection.count(i) != 0 : m_vertexSelection.count(i) != 0;
            // The letter and the row number give each checkbox its own id, such as "##sf12" for a
            // face and "##sv12" for a vertex.
            std::snprintf(cell, sizeof(cell), faces ? "##sf%u" : "##sv%u", i);
            // The checkbox changes only the local copy. The toggle then flips the real entry,
            // which still holds the state read above, so the two agree again.
            if (gui.Checkbox(cell, &selected)) {
                if (faces) ToggleFace(i);
                else ToggleVertex(i);
            }
            gui.TableNextCell();
            std::snprintf(cell, sizeof(cell), "%u", i);
            gui.Text(cell);
            // Face rows show the face's three vertex indices; vertex rows show the position to
            // three decimals.
            if (faces) {
                const EditableMesh::Face& f = mesh.Faces()[i];
                for (uint32_t v : {f.a, f.b, f.c}) {
                    gui.TableNextCell();
                    std::snprintf(cell, sizeof(cell), "%u", v);
                    gui.Text(cell);
                }
            } else {
                const EditableMesh::Vertex& v = mesh.Vertices()[i];
                for (float c : {v.px, v.py, v.pz}) {
                    gui.TableNextCell();
                    std::snprintf(cell, sizeof(cell), "%.3f", static_cast<double>(c));
                    gui.Text(cell);
                }
            }
        }
        gui.EndTable();
    }
    // The number in the text is written out, so it has to be changed together with kMaxRows.
    if (count > kMaxRows) gui.TextDisabled(faces ? "(only first 256 faces shown)" : "(only first 256 verts shown)");
    gui.End();
}

}  // namespace zorv::editor
