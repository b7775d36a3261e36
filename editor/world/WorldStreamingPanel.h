#pragma once
// The "World Cells" dock window (titled World Streaming): the open project's streaming settings
// (edited, saved to the project and applied to the running engine), what the
// running streaming does, the cell files of the folder in use on a map and in
// a list, "New Cell Here" under the camera and the cell the shell opens next.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "editor/shell/registry/EditorPanel.h"
#include "editor/world/WorldStreamingStatus.h"
#include "world/StreamingCell.h"

namespace zorv::editor {

class WorldStreamingPanel : public EditorPanel {
public:
    static constexpr uint32_t kCellFolderBytes = 260;
    static constexpr int32_t kMaxLoadRadius = 4;
    static constexpr double kRescanSeconds = 2.0;
    // The map is at most this many cells across; beyond, it follows the camera.
    static constexpr int64_t kMaxMapCells = 61;

    using StatusSource = std::function<WorldStreamingStatus()>;

    struct EditedSettings {
        bool enabled = false;
        std::string cellFolder;
        float cellSize = 100.0f;
        int32_t loadRadius = 1;
    };
    // The map's cell rectangle and its cell size in pixels.
    struct MapLayout {
        int32_t minX = 0;
        int32_t maxX = 0;
        int32_t minZ = 0;
        int32_t maxZ = 0;
        float cellPixels = 4.0f;
    };

    std::string_view Name() const override { return "World Cells"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
    std::string TakeOpenRequest() override;

    // The edited settings from the open project (the folder defaults to its "Cells").
    void Revert();
    // Reverts when another project became current; false without a project.
    bool FollowProject();
    // "Save to Project": false when the project file could not be written.
    bool SaveToProject();
    // "New Cell Here" with the folder, cell size and camera in use; false (and the
    // status message) when the cell file could not be created.
    bool NewCellHere(EditorContext& context);
    void OpenCell(const std::string& path) { m_cellToOpen = path; }

    // Edits, as the window's fields make them; each sets edited.
    void SetEnabled(bool enabled);
    void SetCellFolder(std::string_view folder);  // cut to 259 bytes
    void SetCellSize(float size);                 // raised to at least 1
    void SetLoadRadius(int32_t radius);           // 0 to 4

    WorldStreamingStatus CurrentStatus() const;
    // The folder and cell size New Cell Here and the list use.
    std::string FolderInUse(const WorldStreamingStatus& status) const;
    float CellSizeInUse(const WorldStreamingStatus& status) const;
    // The position whose cell is "the camera's": streaming's while playing, else the viewport camera's.
    static glm::vec3 CameraInUse(const WorldStreamingStatus& status, const glm::vec3& viewportCamera);
    static MapLayout LayoutMap(const std::vector<app::CellFileInfo>& files,
                               const std::vector<WorldStreamingStatus::Cell>& loaded, int32_t cameraX, int32_t cameraZ);
    static std::string StatusLine(const WorldStreamingStatus& status);
    static std::string CellRowText(const app::CellFileInfo& cell, bool loaded, bool camera);

    const EditedSettings& Edited() const { return m_edited; }
    bool IsEdited() const { return m_isEdited; }
    const std::string& StatusMessage() const { return m_statusMessage; }
    const std::vector<app::CellFileInfo>& CellFiles() const { return m_cellFiles; }
    const std::string& CellToOpen() const { return m_cellToOpen; }

    // "editor.streaming" with its arguments; the reply.

private:
    void DrawBody(EditorContext& context, ui::Gui& gui);
    void DrawSettings(ui::Gui& gui);
    void DrawMap(ui::Gui& gui, const WorldStreamingStatus& status, int32_t cameraX, int32_t cameraZ);
    void DrawCellList(ui::Gui& gui, const WorldStreamingStatus& status, int32_t cameraX, int32_t cameraZ);
    void RescanIfDue(const std::string& folder);

    StatusSource m_statusSource;
    std::function<void()> m_apply;
    std::string m_cellToOpen;
    std::vector<app::CellFileInfo> m_cellFiles;
    std::string m_lastScannedFolder;
    double m_lastScanTime = -1.0;
    std::string m_projectPath;
    EditedSettings m_edited;
    char m_folderText[kCellFolderBytes] = {};
    std::string m_statusMessage;
    bool m_isEdited = false;
};

}  // namespace zorv::editor
