#include "editor/world/MeshModelingPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>
#include <cstring>

#include "core/Log.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/registry/EditorScripting.h"
#include "editor/shell/registry/EditorToolModes.h"
#include "editor/shell/widgets/SideColumnItems.h"
#include "editor/world/EditMeshLua.h"
#include "editor/world/EditMeshPlacement.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MeshData.h"
#include "scripting/ScriptEngine.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;
using geometry::EditableMesh;
using geometry::IndexSet;

namespace {

bool ParseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

void MeshModelingPanel::Start(EditorContext& context) {
    scripting::ScriptEngine* lua = context.Scripting().Lua();
    if (!lua) return;  // the engine logged that it did not start
    geometry::RegisterEditMeshLua(lua->GetState());
    (void)lua->ShareGlobal("geometry");
}

void MeshModelingPanel::Tick(EditorContext& context, float) {
    EditorToolModes& modes = context.ToolModes();
    if (const uint8_t kind = modes.MeshElementKind(); kind != m_modesElementKind) {
        m_modesElementKind = kind;
        // The panel selects vertices or faces; an edge choice leaves its mode as it is.
        if (kind == 0) m_mode = 0;
        if (kind == 2) m_mode = 1;
    }
    if (!IsOpen() || !m_mesh) return;
    const uint8_t operation = modes.TakePendingMeshOperation();
    if (operation >= static_cast<uint8_t>(Tool::Extrude) && operation <= static_cast<uint8_t>(Tool::FlipNormals)) {
        RunTool(static_cast<Tool>(operation));
    }
}

nlohmann::json MeshModelingPanel::Serialize() const {
    return m_mesh ? EditableMesh::ToJson(*m_mesh) : nlohmann::json::object();
}

bool MeshModelingPanel::Deserialize(const nlohmann::json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    std::string problems;
    EditableMesh mesh = EditableMesh::FromJson(document, &problems);
    // A skipped entry would be gone from the file after the next save.
    if (!problems.empty()) {
        why = problems;
        return false;
    }
    m_mesh = std::move(mesh);
    m_vertexSelection.clear();
    m_faceSelection.clear();
    return true;
}

void MeshModelingPanel::NewDocument() {
    m_mesh = EditableMesh::FromMeshData(rhi::MeshData::CreateCube(1.0f));
    m_vertexSelection.clear();
    m_faceSelection.clear();
}

void MeshModelingPanel::SetSmoothWeight(float weight) { m_smoothWeight = std::clamp(weight, 0.0f, 1.0f); }

void MeshModelingPanel::SetSmoothIterations(int32_t iterations) {
    m_smoothIterations = std::clamp(iterations, kMinSmoothIterations, kMaxSmoothIterations);
}

void MeshModelingPanel::ReplaceWithPrimitive(Primitive primitive) {
    rhi::MeshData data;
    switch (primitive) {
        case Primitive::Cube: data = rhi::MeshData::CreateCube(1.0f); break;
        case Primitive::Sphere: data = rhi::MeshData::CreateSphere(16, 12, 0.5f); break;
        case Primitive::Plane: data = rhi::MeshData::CreatePlane(1.0f, 1.0f, 4, 4); break;
        case Primitive::Cylinder: data = rhi::MeshData::CreateCylinder(0.5f, 1.0f, 16); break;
    }
    m_mesh = EditableMesh::FromMeshData(data);
    ClearSelection();
    MarkDirty();
}

void MeshModelingPanel::ClearSelection() {
    m_vertexSelection.clear();
    m_faceSelection.clear();
}

void MeshModelingPanel::SelectAllFaces() {
    if (!m_mesh) return;
    for (uint32_t i = 0; i < m_mesh->FaceCount(); ++i) m_faceSelection.insert(i);
}

void MeshModelingPanel::SelectAllVertices() {
    if (!m_mesh) return;
    for (uint32_t i = 0; i < m_mesh->VertexCount(); ++i) m_vertexSelection.insert(i);
}

void MeshModelingPanel::ToggleVertex(uint32_t index) {
    if (!m_mesh || index >= m_mesh->VertexCount()) return;
    if (!m_vertexSelection.erase(index)) m_vertexSelection.insert(index);
}

void MeshModelingPanel::ToggleFace(uint32_t index) {
    if (!m_mesh || index >= m_mesh->FaceCount()) return;
    if (!m_faceSelection.erase(index)) m_faceSelection.insert(index);
}

void MeshModelingPanel::RunTool(Tool tool) {
    if (!m_mesh) return;
    switch (tool) {
        case Tool::Extrude: {
            if (m_faceSelection.empty()) {
                core::Log<"Editor">(LogLevel::Warning, "Extrude: no faces selected");
                return;
            }
            const std::vector<uint32_t> created = m_mesh->ExtrudeFaces(m_faceSelection, m_extrudeDistance);
            m_vertexSelection = IndexSet(created.begin(), created.end());
            break;
        }
        case Tool::Subdivide:
            m_mesh->SubdivideFaces(m_faceSelection);
            ClearSelection();
            break;
        case Tool::Smooth: {
            IndexSet vertices = m_vertexSelection;
            if (vertices.empty()) {
                for (uint32_t i = 0; i < m_mesh->VertexCount(); ++i) vertices.insert(i);
            }
            m_mesh->SmoothVertices(vertices, m_smoothWeight, static_cast<uint32_t>(std::max(m_smoothIterations, 1)));
            break;
        }
        case Tool::FlipNormals: m_mesh->FlipFaces(m_faceSelection); break;
        default: return;
    }
    MarkDirty();
}

EditableMesh::BooleanStatus MeshModelingPanel::RunBoolean(const EditableMesh& other, EditableMesh::BooleanOp op) {
    if (!m_mesh) NewDocument();
    const EditableMesh::BooleanStatus status = m_mesh->Boolean(other, op);
    if (status != EditableMesh::BooleanStatus::Ok) return status;
    ClearSelection();
    MarkDirty();
    return status;
}

bool MeshModelingPanel::Save() { return SaveToFile({}); }

bool MeshModelingPanel::SaveAs() { return AssetEditorScreen::SaveAs(); }

void MeshModelingPanel::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    if (!m_mesh) NewDocument();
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
    if (close) {
        Close();
        return;
    }
    DrawSide(gui, header, h - header);
    const float side = SideWidth(gui);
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
    if (SideButton(gui, m_mode == 0 ? "[V] Vertex" : "Vertex", false, 110.0f)) m_mode = 0;
    if (SideButton(gui, m_mode == 1 ? "[F] Face" : "Face", true, 110.0f)) m_mode = 1;
    if (SideButton(gui, "Select All", false, 120.0f)) {
        if (m_mode == 1) SelectAllFaces();
        else SelectAllVertices();
    }
    if (SideButton(gui, "Clear", true, 80.0f)) ClearSelection();
    gui.Separator();
    gui.Text("Tools");
    (void)gui.DragFloat(SideFieldLabel(gui, "Extrude distance", SideFieldRow::LabelShare), &m_extrudeDistance, 0.05f);
    if (!std::isfinite(m_extrudeDistance)) m_extrudeDistance = 0.5f;
    if (SideButton(gui, "Extrude (selected faces)", false, 220.0f, 24.0f)) RunTool(Tool::Extrude);
    if (SideButton(gui, "Subdivide (sel or all)", false, 220.0f, 24.0f)) RunTool(Tool::Subdivide);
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
    return std::min(std::max(280.0f, widest), std::max(gui.displayWidth * 0.5f, 280.0f));
}

void MeshModelingPanel::DrawStats(ui::Gui& gui, float x, float top, float width, float height) {
    gui.Begin("##MMStats", {x, top, width, height}, 1 | 2);
    gui.Text("Mesh");
    char line[160];
    std::snprintf(line, sizeof(line), "%u vertices    %u faces    selected: %u verts / %u faces", m_mesh->VertexCount(),
                  m_mesh->FaceCount(), static_cast<unsigned>(m_vertexSelection.size()),
                  static_cast<unsigned>(m_faceSelection.size()));
    gui.TextDisabled(line);
    gui.Separator();
    const bool faces = m_mode == 1;
    const uint32_t count = faces ? m_mesh->FaceCount() : m_mesh->VertexCount();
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
            std::snprintf(cell, sizeof(cell), faces ? "##sf%u" : "##sv%u", i);
            if (gui.Checkbox(cell, &selected)) {
                if (faces) ToggleFace(i);
                else ToggleVertex(i);
            }
            gui.TableNextCell();
            std::snprintf(cell, sizeof(cell), "%u", i);
            gui.Text(cell);
            if (faces) {
                const EditableMesh::Face& f = m_mesh->Faces()[i];
                for (uint32_t v : {f.a, f.b, f.c}) {
                    gui.TableNextCell();
                    std::snprintf(cell, sizeof(cell), "%u", v);
                    gui.Text(cell);
                }
            } else {
                const EditableMesh::Vertex& v = m_mesh->Vertices()[i];
                for (float c : {v.px, v.py, v.pz}) {
                    gui.TableNextCell();
                    std::snprintf(cell, sizeof(cell), "%.3f", static_cast<double>(c));
                    gui.Text(cell);
                }
            }
        }
        gui.EndTable();
    }
    if (count > kMaxRows) gui.TextDisabled(faces ? "(only first 256 faces shown)" : "(only first 256 verts shown)");
    gui.End();
}

std::string MeshModelingPanel::Stats() const {
    if (!m_mesh) return "no mesh";
    char text[256];
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    (void)m_mesh->Bounds(lo, hi);
    std::snprintf(text, sizeof(text), "%u vertices, %u faces, selected %u verts / %u faces, volume %.4f, bounds %.3f %.3f %.3f .. %.3f %.3f %.3f",
                  m_mesh->VertexCount(), m_mesh->FaceCount(), static_cast<unsigned>(m_vertexSelection.size()),
                  static_cast<unsigned>(m_faceSelection.size()), m_mesh->SignedVolume(), static_cast<double>(lo[0]),
                  static_cast<double>(lo[1]), static_cast<double>(lo[2]), static_cast<double>(hi[0]),
                  static_cast<double>(hi[1]), static_cast<double>(hi[2]));
    return text;
}

std::vector<EditorConsoleCommand> MeshModelingPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // A typed path is the project's; empty when it may be used, else the refusal.
    auto refused = [](std::string& path) -> std::string {
        if (path.empty()) return {};
        path = ConsoleProjectPath(path);
        if (const std::string why = ConsolePathRefusal(path); !why.empty()) return "refused: " + why;
        return {};
    };
    auto open = [this, refused](const Call& call) -> std::string {
        std::string path = call.Rest();
        if (const std::string refusal = refused(path); !refusal.empty()) return refusal;
        (void)Open(call.context, path, false);
        if (!m_mesh) NewDocument();
        if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason() + "; " + Stats();
        return "opened " + (Path().empty() ? std::string("(unsaved)") : Path()) + ": " + Stats();
    };
    auto primitive = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        static const std::pair<const char*, Primitive> kinds[] = {
            {"cube", Primitive::Cube}, {"sphere", Primitive::Sphere}, {"plane", Primitive::Plane}, {"cylinder", Primitive::Cylinder}};
        for (const auto& [name, kind] : kinds) {
            if (call.args[1] != name) continue;
            ReplaceWithPrimitive(kind);
            return std::string(name) + ": " + Stats();
        }
        return call.usage;
    };
    auto mode = [this](const Call& call) -> std::string {
        if (call.args.size() != 2 || (call.args[1] != "vertex" && call.args[1] != "face")) return call.usage;
        m_mode = call.args[1] == "face" ? 1 : 0;
        return "mode " + call.args[1];
    };
    auto select = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        if (args[1] == "all" && args.size() == 2) {
            if (m_mode == 1) SelectAllFaces();
            else SelectAllVertices();
        } else if (args[1] == "clear" && args.size() == 2) {
            ClearSelection();
        } else if ((args[1] == "vert" || args[1] == "face") && args.size() >= 3) {
            for (size_t i = 2; i < args.size(); ++i) {
                uint32_t index = 0;
                if (!ParseConsoleId(args[i], index)) return call.usage;
                const bool selected = args[1] == "face" ? m_faceSelection.count(index) : m_vertexSelection.count(index);
                if (!selected) args[1] == "face" ? ToggleFace(index) : ToggleVertex(index);
            }
        } else {
            return call.usage;
        }
        return "selected: " + Stats();
    };
    auto extrude = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() > 2) return call.usage;
        float distance = m_extrudeDistance;
        if (args.size() == 2 && !ParseFloat(args[1], distance)) return call.usage;
        m_extrudeDistance = distance;
        const bool any = !m_faceSelection.empty();
        RunTool(Tool::Extrude);
        return (any ? "extruded: " : "nothing extruded: ") + Stats();
    };
    auto subdivide = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        RunTool(Tool::Subdivide);
        return "subdivided: " + Stats();
    };
    auto smooth = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 1 && args.size() != 3) return call.usage;
        if (args.size() == 3) {
            float weight = 0.0f, iterations = 0.0f;
            if (!ParseFloat(args[1], weight) || !ParseFloat(args[2], iterations)) return call.usage;
            SetSmoothWeight(weight);
            SetSmoothIterations(static_cast<int32_t>(std::clamp(iterations, -1.0f, 1000.0f)));
        }
        RunTool(Tool::Smooth);
        return "smoothed (" + std::to_string(m_smoothIterations) + " iterations): " + Stats();
    };
    auto flip = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        RunTool(Tool::FlipNormals);
        return "flipped: " + Stats();
    };
    auto boolean = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if ((args.size() != 6 && args.size() != 9) || args[2] != "box") return call.usage;
        static const std::pair<const char*, EditableMesh::BooleanOp> ops[] = {{"union", EditableMesh::BooleanOp::Union},
                                                                              {"subtract", EditableMesh::BooleanOp::Subtract},
                                                                              {"intersect", EditableMesh::BooleanOp::Intersect}};
        const auto* op = std::find_if(std::begin(ops), std::end(ops), [&](const auto& o) { return args[1] == o.first; });
        float v[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 3; i < args.size(); ++i) {
            if (!ParseFloat(args[i], v[i - 3])) return call.usage;
        }
        if (op == std::end(ops)) return call.usage;
        EditableMesh box = EditableMesh::Box(v[0], v[1], v[2]);
        IndexSet all;
        for (uint32_t i = 0; i < box.VertexCount(); ++i) all.insert(i);
        (void)box.TranslateVertices(all, v[3], v[4], v[5]);
        const EditableMesh::BooleanStatus status = RunBoolean(box, op->second);
        if (status != EditableMesh::BooleanStatus::Ok) {
            return "boolean " + args[1] + " refused: status " + std::to_string(static_cast<int>(status)) + " (" +
                   EditableMesh::BooleanStatusText(status) + "); " + Stats();
        }
        return "boolean " + args[1] + ": " + Stats();
    };
    auto stats = [this](const Call& call) -> std::string { return call.args.size() == 1 ? Stats() : call.usage; };
    auto place = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        const std::optional<geometry::PlacedEditMesh> placed = geometry::PlaceEditableMesh(*m_mesh);
        if (!placed) return "not placed";
        return "placed entity " + std::to_string(placed->entityIndex) + " with mesh " + std::to_string(placed->meshId);
    };
    auto save = [this, refused](const Call& call) -> std::string {
        std::string path = call.Rest();
        if (const std::string refusal = refused(path); !refusal.empty()) return refusal;
        const bool saved = path.empty() ? Save() : SaveToFile(path);
        return saved ? "saved " + Path() : std::string("not saved");
    };
    auto close = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        return RequestCloseReply();
    };
    AssetEditorVerbTable table{"editor.meshmodel",
                               "Edit the editable mesh as the Mesh Modeling editor does: editor.meshmodel "
                               "open|primitive|mode|select|extrude|subdivide|smooth|flip|boolean|stats|place|save|close.",
                               "the Mesh Modeling editor is not open",
                               {{"open", "[path]", open, true},
                                {"primitive", "cube|sphere|plane|cylinder", primitive},
                                {"mode", "vertex|face", mode},
                                {"select", "all|clear|vert <i...>|face <i...>", select},
                                {"extrude", "[distance]", extrude},
                                {"subdivide", "", subdivide},
                                {"smooth", "[weight iterations]", smooth},
                                {"flip", "", flip},
                                {"boolean", "union|subtract|intersect box <sx sy sz> [<dx dy dz>]", boolean},
                                {"stats", "", stats},
                                {"place", "", place},
                                {"save", "[path]", save},
                                {"close", "", close}},
                               {}};
    // An open editor without a mesh starts one before any of its words.
    return {AssetEditorVerbCommand(std::move(table), [this] {
        if (!IsOpen()) return false;
        if (!m_mesh) NewDocument();
        return true;
    })};
}

}  // namespace zorv::editor
