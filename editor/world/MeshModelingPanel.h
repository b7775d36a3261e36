#pragma once
// The Mesh Modeling editor's view: its document (EditableMeshDocument, one
// ".zorvmesh" editable mesh) as the primitive and tool buttons beside the
// vertex or face table, with the selections the tools act on. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/world/EditableMesh.h"
#include "editor/world/EditableMeshDocument.h"

namespace zorv::editor {

class MeshModelingPanel : public AssetEditorScreen {
public:
    enum class Tool : uint8_t { Extrude = 1, Subdivide = 2, Smooth = 3, FlipNormals = 4 };
    using Primitive = EditableMeshDocument::Primitive;
    static constexpr uint32_t kMaxRows = 256;
    static constexpr int32_t kMinSmoothIterations = 1, kMaxSmoothIterations = 16;

    MeshModelingPanel() : AssetEditorScreen(asset::AssetType::StaticMesh) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::MeshModeling); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;
    using AssetEditorScreen::Open;
    // Once the editor's Lua engine runs: the `geometry` table goes into it.
    void Start(EditorContext& context) override;
    // Follows the Modes panel: its element kind once changed there, and its
    // pending operation, taken and run while a mesh is open.
    void Tick(EditorContext& context, float seconds) override;

    // The mesh is built by the first document (or draw); null before.
    const geometry::EditableMesh* Mesh() const { return m_document.Mesh(); }
    const geometry::IndexSet& VertexSelection() const { return m_vertexSelection; }
    const geometry::IndexSet& FaceSelection() const { return m_faceSelection; }
    uint8_t SelectionMode() const { return m_mode; }
    void SetSelectionMode(uint8_t mode) { m_mode = mode == 1 ? 1 : 0; }
    float ExtrudeDistance() const { return m_extrudeDistance; }
    void SetExtrudeDistance(float distance) { m_extrudeDistance = distance; }
    float SmoothWeight() const { return m_smoothWeight; }
    void SetSmoothWeight(float weight);
    int32_t SmoothIterations() const { return m_smoothIterations; }
    void SetSmoothIterations(int32_t iterations);

    void ReplaceWithPrimitive(Primitive primitive);
    void RunTool(Tool tool);
    void ClearSelection();
    void SelectAllFaces();
    void SelectAllVertices();
    // The row checkboxes: out-of-range indices are ignored.
    void ToggleVertex(uint32_t index);
    void ToggleFace(uint32_t index);
    // Combines the mesh with `other`; a refusal leaves the mesh and selections as they were.
    geometry::EditableMesh::BooleanStatus RunBoolean(const geometry::EditableMesh& other, geometry::EditableMesh::BooleanOp op);

    bool Save();
    bool SaveAs();

    // "editor.meshmodel": open, edit, combine, place and save as the editor does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;

private:
    void DrawSide(ui::Gui& gui, float top, float height);
    // The side column's width at the UI scale.
    static float SideWidth(const ui::Gui& gui);
    void DrawStats(ui::Gui& gui, float x, float top, float width, float height);
    // The console's reply: counts, selections, volume and bounds.
    std::string Stats() const;

    EditableMeshDocument m_document;
    uint8_t m_mode = 0;  // 0 vertex, 1 face
    uint8_t m_modesElementKind = 0;  // the Modes panel's kind last followed
    geometry::IndexSet m_vertexSelection, m_faceSelection;
    float m_extrudeDistance = 0.5f;
    float m_smoothWeight = 0.5f;
    int32_t m_smoothIterations = 4;
};

}  // namespace zorv::editor
