/*
 * Edits a project's world streaming settings and shows what the running streaming does beside the
 * cell files on disk. Edits gather in m_edited and reach the project only through SaveToProject,
 * while Revert reads the project's values back; the window and the console verbs share this state.
 * Each draw first follows the current project, then takes a status snapshot, rescans the folder
 * when due and works out the camera's cell for the map and the list. Opening a cell only stores
 * its path, which waits in m_cellToOpen until TakeOpenRequest collects it.
 */
#include "editor/world/WorldStreamingPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/panels/ConsoleText.h"
#include "editor/world/WorldStreamingCells.h"
#include "project/ProjectManager.h"
#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "platform/Time.h"
#include "ui/Gui.h"
#include "world/WorldStreamingSettings.h"

namespace zorv::editor {

namespace {

using core::LogLevel;

constexpr ui::Color kMapBackground{0.1f, 0.1f, 0.12f, 1.0f};
constexpr ui::Color kFileCell{0.35f, 0.37f, 0.42f, 1.0f};
constexpr ui::Color kLoadedCell{0.25f, 0.65f, 0.35f, 1.0f};
constexpr ui::Color kCameraCell{1.0f, 0.8f, 0.2f, 1.0f};
constexpr const char* kNoProject = "Open a project to set up world streaming.";

bool IsLoaded(const WorldStreamingStatus& status, int32_t x, int32_t z) {
    return std::any_of(status.loadedCells.begin(), status.loadedCells.end(),
                       [&](const WorldStreamingStatus::Cell& c) { return c.x == x && c.z == z; });
}

std::string JoinCellPath(const std::string& folder, int32_t x, int32_t z) {
    if (folder.empty()) return app::CellFileName(x, z);
    const char last = folder.back();
    return folder + (last == '/' || last == '\\' ? "" : "/") + app::CellFileName(x, z);
}

std::string FormatSize(float size) {
    char text[48];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(size));
    return text;
}

}  // namespace

// ---- Settings ----

void WorldStreamingPanel::Revert() {
    ProjectManager& projects = ProjectManager::Get();
    if (!projects.IsOpen()) return;
    const ProjectInfo& project = projects.GetProject();
    const ProjectWorldStreamingSettings& stored = project.settings.worldStreaming;
    m_edited.enabled = stored.enabled;
    m_edited.cellSize = stored.cellSize;
    m_edited.loadRadius = stored.ringRadius;
    std::string folder = stored.cellFolder;
    // A project that stores no folder gets a default here. It appears in the window as an unedited
    // value and enters the project only with a later save.
    if (folder.empty()) {
        // An empty root is the current folder: its cells are "Cells", never "/Cells".
        folder = PathFromCurrentDirectory((project.rootDir.empty() ? std::string(".") : project.rootDir) + "/Cells");
        if (folder.empty()) folder = "Cells";
    }
    // SetCellFolder fills both copies of the folder text but also marks the settings edited, so
    // m_isEdited must be cleared after this call.
    SetCellFolder(folder);
    m_projectPath = project.projectFile;
    m_isEdited = false;
    m_lastScanTime = -1.0;  // the folder is read again with the settings
}

bool WorldStreamingPanel::FollowProject() {
    ProjectManager& projects = ProjectManager::Get();
    if (!projects.IsOpen()) return false;
    // The project file's path serves as the project's identity. m_projectPath starts empty, so the
    // first call with an open project loads its settings; a later switch drops unsaved edits and
    // the old project's message.
    if (projects.GetProject().projectFile != m_projectPath) {
        Revert();
        m_statusMessage.clear();
    }
    return true;
}

void WorldStreamingPanel::SetEnabled(bool enabled) {
    m_edited.enabled = enabled;
    m_isEdited = true;
}

// Keeps the buffer behind the text field and m_edited.cellFolder equal. One byte of the 260 is
// held back and the buffer is zeroed first, so the text ends in a terminator and no tail of a
// longer earlier folder remains.
void WorldStreamingPanel::SetCellFolder(std::string_view folder) {
    const std::string_view kept = Utf8Prefix(folder, kCellFolderBytes - 1);
    std::memset(m_folderText, 0, sizeof(m_folderText));
    std::memcpy(m_folderText, kept.data(), kept.size());
    m_edited.cellFolder.assign(kept);
    m_isEdited = true;
}

void WorldStreamingPanel::SetCellSize(float size) {
    m_edited.cellSize = app::ClampStreamingCellSize(size);
    m_isEdited = true;
}

void WorldStreamingPanel::SetLoadRadius(int32_t radius) {
    m_edited.loadRadius = std::clamp(radius, 0, kMaxLoadRadius);
    m_isEdited = true;
}

bool WorldStreamingPanel::SaveToProject() {
    ProjectManager& projects = ProjectManager::Get();
    if (!projects.IsOpen()) return false;
    // Starts from a copy of the project's settings so that the fields this panel does not edit
    // keep their values.
    ProjectSettings settings = projects.GetProject().settings;
    settings.worldStreaming.enabled = m_edited.enabled;
    settings.worldStreaming.cellFolder = m_edited.cellFolder;
    settings.worldStreaming.cellSize = m_edited.cellSize;
    settings.worldStreaming.ringRadius = m_edited.loadRadius;
    projects.GetProject().settings = std::move(settings);
    const bool saved = projects.SaveProject();
    if (saved) {
        m_statusMessage = "Saved; streaming settings applied";
    } else {
        m_statusMessage = "Could not save the project file";
        core::Log<"Editor">(LogLevel::Warning, "World Streaming: could not save the project file {}",
                            projects.GetProject().projectFile);
    }
    // Runs after a failed write too, since the open project already holds the new settings in
    // memory. m_apply is empty until Start finds the engine's streaming.
    if (m_apply) m_apply();
    // Unsaved edits stay marked, so Save can be tried again.
    m_isEdited = !saved;
    return saved;
}

// ---- What is in use ----

WorldStreamingStatus WorldStreamingPanel::CurrentStatus() const {
    return m_statusSource ? m_statusSource() : WorldStreamingStatus{};
}

// Streaming's folder counts only while it is enabled and names one; otherwise the edited folder is
// used, even before a save. CellSizeInUse tests the same condition, and the two must stay matched,
// or cell numbers would be computed with one source's size and looked up in the other's folder.
std::string WorldStreamingPanel::FolderInUse(const WorldStreamingStatus& status) const {
    return status.enabled && !status.cellFolder.empty() ? status.cellFolder : m_edited.cellFolder;
}

float WorldStreamingPanel::CellSizeInUse(const WorldStreamingStatus& status) const {
    return status.enabled && !status.cellFolder.empty() ? status.cellSize : m_edited.cellSize;
}

glm::vec3 WorldStreamingPanel::CameraInUse(const WorldStreamingStatus& status, const glm::vec3& viewportCamera) {
    // Outside Play streaming does not follow the camera, so its position would be stale.
    return status.playing ? status.camera : viewportCamera;
}

std::string WorldStreamingPanel::StatusLine(const WorldStreamingStatus& status) {
    if (!status.enabled) return "Streaming is off.";
    if (!status.playing) return "In the editor, cells stream in only while playing (Play).";
    return "Streaming: " + std::to_string(status.loadedCells.size()) + " cell(s) loaded, " +
           std::to_string(status.pending) + " pending.";
}

std::string WorldStreamingPanel::CellRowText(const app::CellFileInfo& cell, bool loaded, bool camera) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%d, %d)   %u entities%s%s", cell.x, cell.z, cell.entityCount,
                  loaded ? "   loaded" : "", camera ? "   [camera]" : "");
    return text;
}

// Called on each draw, so the folder is listed only when it changed, when m_lastScanTime was set
// to -1 to ask for it, or when more than two seconds have passed. Files added or removed outside
// the panel thus appear after a short wait, without a directory read per frame.
void WorldStreamingPanel::RescanIfDue(const std::string& folder) {
    const double now = platform::GetTimeSeconds();
    if (folder == m_lastScannedFolder && m_lastScanTime >= 0.0 && now - m_lastScanTime <= kRescanSeconds) return;
    m_cellFiles = app::ListCellFiles(folder);
    m_lastScannedFolder = folder;
    m_lastScanTime = now;
}

// Takes the camera, cell size and folder from a single status, so that they belong together. A
// cell that already exists is not an error: CreateEmptyCellFile leaves it alone and its path is
// queued for opening just the same. Refusal and failure leave m_cellToOpen as it was.
bool WorldStreamingPanel::NewCellHere(EditorContext& context) {
    const WorldStreamingStatus status = CurrentStatus();
    const glm::vec3 camera = CameraInUse(status, context.View().camera.position);
    int32_t x = 0, z = 0;
    WorldStreamingCellOf(camera, CellSizeInUse(status), x, z);
    const std::string path = JoinCellPath(FolderInUse(status), x, z);
    // The folder may come from the project file: a cell is made only where the project may read it.
    std::string why;
    if (!asset::VirtualFileSystem::Get().ResolveProjectPath({}, path, &why, asset::PathUse::File)) {
        m_statusMessage = "Refusing " + path + ": " + why;
        core::Log<"Editor">(LogLevel::Warning, "World Streaming: refusing the cell file {}: {}", core::LoggedName(path),
                            core::LoggedName(why));
        return false;
    }
    if (!CreateEmptyCellFile(path)) {
        m_statusMessage = "Could not create " + path;
        core::Log<"Editor">(LogLevel::Warning, "World Streaming: could not create the cell file {}",
                            core::LoggedName(path));
        return false;
    }
    m_cellToOpen = path;
    m_lastScanTime = -1.0;
    return true;
}

// Swapping empties the stored path, so a request is handed out once. A second request made before
// that replaces the first.
std::string WorldStreamingPanel::TakeOpenRequest() {
    std::string path;
    path.swap(m_cellToOpen);
    return path;
}

WorldStreamingPanel::MapLayout WorldStreamingPanel::LayoutMap(const std::vector<app::CellFileInfo>& files,
                                                              const std::vector<WorldStreamingStatus::Cell>& loaded,
                                                              int32_t cameraX, int32_t cameraZ) {
    // The rectangle starts as the camera's own cell, so it is never empty, even with no files and
    // nothing loaded.
    MapLayout map{cameraX, cameraX, cameraZ, cameraZ, 4.0f};
    auto take = [&map](int32_t x, int32_t z) {
        map.minX = std::min(map.minX, x);
        map.maxX = std::max(map.maxX, x);
        map.minZ = std::min(map.minZ, z);
        map.maxZ = std::max(map.maxZ, z);
    };
    for (const app::CellFileInfo& f : files) take(f.x, f.z);
    for (const WorldStreamingStatus::Cell& c : loaded) take(c.x, c.z);
    // Cells far apart would need a map of any size: it then shows the cells around the camera.
    auto fit = [](int32_t& low, int32_t& high, int32_t centre) {
        // The 3 is one for counting both ends and two for the empty border DrawMap leaves: cells 0
        // to 10 need 13. The subtraction is 64-bit because the distance between extreme int32
        // coordinates overflows 32 bits.
        if (static_cast<int64_t>(high) - low + 3 <= kMaxMapCells) return;
        // Half is 29, so a camera at 100 gives 71 to 129, which with the border is exactly 61.
        // Near the ends of the int32 range the rectangle is held inside it, and the camera's cell
        // stays included.
        const int64_t half = (kMaxMapCells - 3) / 2;
        low = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, static_cast<int64_t>(centre) - half));
        high = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(low) + 2 * half));
    };
    fit(map.minX, map.maxX, cameraX);
    fit(map.minZ, map.maxZ, cameraZ);
    const int64_t span = std::max<int64_t>(static_cast<int64_t>(map.maxX) - map.minX,
                                           static_cast<int64_t>(map.maxZ) - map.minZ);
    // The wider axis sets the scale, aiming at 220 pixels: a span of 10 gives 220 / 13, about 17.
    // A lone cell would get 73 and is held at 28; a full 61 would get 3.6 and is raised to 4, so
    // the map can then reach 244 pixels.
    map.cellPixels = std::clamp(220.0f / static_cast<float>(span + 3), 4.0f, 28.0f);
    return map;
}

// ---- Drawing ----

void WorldStreamingPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) { DrawBody(context, gui); }

void WorldStreamingPanel::DrawSettings(ui::Gui& gui) {
    gui.Text("World Streaming");
    if (gui.Checkbox("Stream cells while the game runs", &m_edited.enabled)) m_isEdited = true;
    // The field writes straight into m_folderText, so only the string copy needs refreshing here.
    if (gui.InputText("Cell folder", m_folderText, kCellFolderBytes)) {
        m_edited.cellFolder.assign(m_folderText, ::strnlen(m_folderText, kCellFolderBytes - 1));
        m_isEdited = true;
    }
    float size = m_edited.cellSize;
    if (gui.InputFloat("Cell size (m)", &size)) SetCellSize(size);
    int32_t radius = m_edited.loadRadius;
    if (gui.SliderInt("Load radius (cells)", &radius, 0, kMaxLoadRadius)) SetLoadRadius(radius);

    // Taken once so that BeginDisabled and EndDisabled stay paired and the button acts on the
    // state it was drawn with. The Revert test below reads m_isEdited anew, so that button
    // disappears in the same frame as a successful save.
    const bool wasEdited = m_isEdited;
    if (!wasEdited) gui.BeginDisabled();
    const bool save = gui.SizedButton("Save to Project", {130.0f, 22.0f});
    if (!wasEdited) gui.EndDisabled();
    if (save && wasEdited) (void)SaveToProject();
    if (m_isEdited) {
        gui.SameLine();
        if (gui.SizedButton("Revert", {70.0f, 22.0f})) Revert();
    }
    if (!m_statusMessage.empty()) {
        gui.SameLine();
        gui.TextDisabled(m_statusMessage);
    }
}

void WorldStreamingPanel::DrawBody(EditorContext& context, ui::Gui& gui) {
    if (!FollowProject()) {
        gui.TextDisabled(kNoProject);
        return;
    }
    const WorldStreamingStatus status = CurrentStatus();
    DrawSettings(gui);
    gui.TextDisabled(StatusLine(status));
    gui.Separator();

    const bool running = status.enabled && !status.cellFolder.empty();
    const std::string folder = FolderInUse(status);
    const float cellSize = CellSizeInUse(status);
    // Shown when the edits differ from what runs, because the map and list below follow the
    // running folder and not the one in the fields. snprintf cuts a folder too long for the
    // buffer.
    if (running && (status.cellFolder != m_edited.cellFolder || status.cellSize != m_edited.cellSize)) {
        char text[kCellFolderBytes + 64];
        std::snprintf(text, sizeof(text), "Running: %s, %.0f m cells", status.cellFolder.c_str(),
                      static_cast<double>(status.cellSize));
        gui.TextDisabled(text);
    }
    // Placed after DrawSettings, so that a folder edited or reverted in this frame is listed
    // before the count, map and list use it.
    RescanIfDue(folder);

    int32_t cameraX = 0, cameraZ = 0;
    WorldStreamingCellOf(CameraInUse(status, context.View().camera.position), cellSize, cameraX, cameraZ);
    char line[128];
    std::snprintf(line, sizeof(line), "%u cell file(s)    camera in cell (%d, %d)",
                  static_cast<unsigned>(m_cellFiles.size()), cameraX, cameraZ);
    gui.Text(line);
    gui.SameLine();
    if (gui.SizedButton("New Cell Here", {120.0f, 22.0f})) (void)NewCellHere(context);
    if (gui.IsItemHovered()) gui.SetTooltip("Create (if needed) and open the cell under the viewport camera");

    DrawMap(gui, status, cameraX, cameraZ);
    DrawCellList(gui, status, cameraX, cameraZ);
}

void WorldStreamingPanel::DrawMap(ui::Gui& gui, const WorldStreamingStatus& status, int32_t cameraX, int32_t cameraZ) {
    const MapLayout map = LayoutMap(m_cellFiles, status.loadedCells, cameraX, cameraZ);
    const float p = map.cellPixels;
    const float columns = static_cast<float>(static_cast<int64_t>(map.maxX) - map.minX + 3);
    const float rows = static_cast<float>(static_cast<int64_t>(map.maxZ) - map.minZ + 3);
    const ui::Vec2 corner = gui.GetCursorScreenPos();
    gui.Dummy({columns * p, rows * p});
    gui.drawList.FillRect({corner.x, corner.y, columns * p, rows * p}, kMapBackground);
    // LayoutMap may have cut the rectangle around the camera, leaving files and loaded cells
    // outside it; those are skipped, not drawn over the rest of the window.
    auto inside = [&map](int32_t x, int32_t z) {
        return x >= map.minX && x <= map.maxX && z >= map.minZ && z <= map.maxZ;
    };
    // x grows to the right and z upward, so maxZ takes the first row under the border. With minX
    // 0, maxZ 3 and 10-pixel cells, cell (2, 1) starts 31 pixels right and 31 down. The extra
    // pixel here and the two taken off in square leave a gap between neighbours.
    auto origin = [&](int32_t x, int32_t z) {
        return ui::Vec2{corner.x + static_cast<float>(static_cast<int64_t>(x) - map.minX + 1) * p + 1.0f,
                        corner.y + static_cast<float>(static_cast<int64_t>(map.maxZ) + 1 - z) * p + 1.0f};
    };
    auto square = [&](int32_t x, int32_t z, const ui::Color& colour) {
        if (!inside(x, z)) return;
        const ui::Vec2 at = origin(x, z);
        gui.drawList.FillRect({at.x, at.y, p - 2.0f, p - 2.0f}, colour);
    };
    for (const app::CellFileInfo& f : m_cellFiles) square(f.x, f.z, kFileCell);
    // Painted over the file cells, so a cell that is both shows green, and a loaded cell with no
    // listed file still appears.
    for (const WorldStreamingStatus::Cell& c : status.loadedCells) square(c.x, c.z, kLoadedCell);
    // The camera is an outline of four 2-pixel strips, so the fill underneath stays visible. At
    // the smallest scale of 4 pixels the square is only 2 wide and the strips cover it.
    if (inside(cameraX, cameraZ)) {
        const ui::Vec2 at = origin(cameraX, cameraZ);
        const float s = p - 2.0f;
        gui.drawList.FillRect({at.x, at.y, s, 2.0f}, kCameraCell);
        gui.drawList.FillRect({at.x, at.y + s - 2.0f, s, 2.0f}, kCameraCell);
        gui.drawList.FillRect({at.x, at.y, 2.0f, s}, kCameraCell);
        gui.drawList.FillRect({at.x + s - 2.0f, at.y, 2.0f, s}, kCameraCell);
    }
    gui.TextDisabled("grey = cell file   green = loaded   yellow = camera");
}

void WorldStreamingPanel::DrawCellList(ui::Gui& gui, const WorldStreamingStatus& status, int32_t cameraX,
                                       int32_t cameraZ) {
    if (m_cellFiles.empty()) {
        gui.TextDisabled("No cells yet: New Cell Here creates the cell under the camera.");
        return;
    }
    // Allows 24 pixels a row and 8 more: three files make 80, and from eight files on the height
    // stays at 200.
    const float height = std::min(200.0f, 24.0f * static_cast<float>(m_cellFiles.size()) + 8.0f);
    if (gui.BeginChild("##wp_cells", {0.0f, height}, true)) {
        for (const app::CellFileInfo& cell : m_cellFiles) {
            gui.Text(CellRowText(cell, IsLoaded(status, cell.x, cell.z), cell.x == cameraX && cell.z == cameraZ));
            gui.SameLineAt(330.0f);
            // The path in the id keeps every row's button its own.
            if (gui.SizedButton("Open##wp_" + cell.path, {60.0f, 20.0f})) OpenCell(cell.path);
        }
    }
    gui.EndChild();
}

// ---- Console ----

std::vector<EditorConsoleCommand> WorldStreamingPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable table;
    table.command = "editor.streaming";
    table.bareWord = "state";
    // Beyond testing for a project, the guard loads the settings of a newly opened one, which
    // matters when the window has not been drawn since.
    table.guard = [this](const AssetEditorVerbCall&) { return FollowProject() ? std::string() : std::string(kNoProject); };
    table.verbs = {
        {"state", "",
         [this](const Call& call) -> std::string {
             EditorContext& context = call.context;
             const WorldStreamingStatus status = CurrentStatus();
             int32_t cameraX = 0, cameraZ = 0;
             WorldStreamingCellOf(CameraInUse(status, context.View().camera.position), CellSizeInUse(status), cameraX,
                                  cameraZ);
             std::string reply = std::string("enabled ") + (m_edited.enabled ? "on" : "off") + ", folder '" +
                                 m_edited.cellFolder + "', size " + FormatSize(m_edited.cellSize) + ", radius " +
                                 std::to_string(m_edited.loadRadius) + (m_isEdited ? ", edited" : ", saved") + "; " +
                                 StatusLine(status) + " In use: '" + FolderInUse(status) + "', " +
                                 FormatSize(CellSizeInUse(status)) + " m; camera in cell (" + std::to_string(cameraX) +
                                 ", " + std::to_string(cameraZ) + "); " + std::to_string(m_cellFiles.size()) +
                                 " cell file(s)";
             for (const app::CellFileInfo& cell : m_cellFiles)
                 reply += "; " + CellRowText(cell, IsLoaded(status, cell.x, cell.z), cell.x == cameraX && cell.z == cameraZ);
             if (!m_statusMessage.empty()) reply += "; message: " + m_statusMessage;
             return reply;
         }},
        {"set", "<enabled|folder|size|radius> <value>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() < 3) return call.usage;
             const std::string& key = args[1];
             const std::string value = JoinConsoleWords(args, 2);
             if (key == "enabled") {
                 if (value != "on" && value != "off" && value != "1" && value != "0") return "enabled takes on or off";
                 SetEnabled(value == "on" || value == "1");
             } else if (key == "folder") {
                 SetCellFolder(value);
             } else if (key == "size") {
                 const std::optional<float> size = core::ParseWhole<float>(value);
                 if (!size || !std::isfinite(*size)) return "not a number: " + value;
                 SetCellSize(*size);
             } else if (key == "radius") {
                 const std::optional<int32_t> radius = core::ParseWhole<int32_t>(value);
                 if (!radius) return "not a whole number: " + value;
                 SetLoadRadius(*radius);
             } else {
                 return call.usage;
             }
             // The reply reads the stored values back, so limits show: asking for radius 9 answers
             // with radius 4.
             return "edited: enabled " + std::string(m_edited.enabled ? "on" : "off") + ", folder '" +
                    m_edited.cellFolder + "', size " + FormatSize(m_edited.cellSize) + ", radius " +
                    std::to_string(m_edited.loadRadius);
         }},
        {"save", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             // As the button: only edited settings are saved.
             if (!m_isEdited) return "nothing edited";
             (void)SaveToProject();
             // SaveToProject leaves its outcome here whether or not the write succeeded, so its
             // result can be dropped.
             return m_statusMessage;
         }},
        {"revert", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             Revert();
             return "reverted";
         }},
        {"newcell", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             EditorContext& context = call.context;
             if (args.size() != 1) return call.usage;
             return NewCellHere(context) ? "new cell " + m_cellToOpen : m_statusMessage;
         }},
        {"open", "<x> <z>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 3) return call.usage;
             const std::optional<int32_t> x = core::ParseWhole<int32_t>(args[1]);
             const std::optional<int32_t> z = core::ParseWhole<int32_t>(args[2]);
             if (!x || !z) return "usage: editor.streaming open <x> <z>";
             // Only listed cells can be opened. The verbs do not scan, so a file made since the
             // last scan is not found until the window is drawn and scans again.
             for (const app::CellFileInfo& cell : m_cellFiles) {
                 if (cell.x != *x || cell.z != *z) continue;
                 OpenCell(cell.path);
                 return "opening " + cell.path;
             }
             return "no cell file (" + args[1] + ", " + args[2] + ") listed";
         }},
    };
    return {WindowVerbCommand(std::move(table), "The World Streaming window")};
}

// The engine's streaming, asked on each use: it starts after the editor and stops before it.
void WorldStreamingPanel::Start(EditorContext& context) {
    const EditorEngineServices* engine = &context.Engine();
    // A source already set is kept, so starting again does not replace it. The lambda holds the
    // engine pointer, which must outlive the panel's use of it, and tests streaming at each call
    // because that may have gone null since; the status is then a default one.
    if (!m_statusSource && engine->streaming) {
        m_statusSource = [engine] { return engine->streaming ? engine->streaming->WorldStatus() : WorldStreamingStatus{}; };
    }
    if (!m_apply && engine->streaming) {
        m_apply = [engine] {
            if (engine->streaming) engine->streaming->ApplyWorldStreaming();
        };
    }
}

}  // namespace zorv::editor
