/*
 * Offers the mesh merge as a Tools menu entry and as a console command. Both lead to Run, which
 * opens the report and calls MergeMeshes on the current selection. The menu passes an empty path,
 * while the console first resolves its optional path and stops there if it is refused. The report
 * member is shared: a run fills it, Draw shows it and the console command reads its status back to
 * explain a failure.
 */
#include "editor/world/MergeMeshesWindow.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "core/PathDisplay.h"
#include "project/ProjectManager.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/SceneEditing.h"
#include "editor/world/MergeMeshes.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {

constexpr const char* kTitle = "Merge Meshes";

bool EndsWithGltf(const std::string& path) {
    if (path.size() < 5) return false;
    std::string tail = path.substr(path.size() - 5);
    // Makes the match ignore case, so "Wall.GLTF" passes. The parameter is unsigned char because
    // tolower is undefined for negative char values.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".gltf";
}

// Looks for ".." as a whole path element, split at either kind of slash: "a/../b" matches and
// "a..b/c" does not. Clamping the end to the path's size lets the last element be checked like the
// others.
bool HasParentElement(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// Gives the empty result and stores the reason, if the caller asked for one.
std::optional<std::string> Refuse(std::string* why, const std::string& text) {
    if (why) *why = text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ResolveMergeOutputPath(const std::string& text, std::string* why) {
    const std::string root = GetProjectRootRelativePath();
    const std::string outside = "the output path leaves the project: " + text;
    if (text.empty() || text.find('\0') != std::string::npos) return Refuse(why, "no output path given");
    std::string path;
    if (text.front() == '/') {
        std::error_code ec;
        // An absolute path is compared with the absolute project root after both are normalised,
        // so ".." elements are folded away first. With a root of "/proj", the text
        // "/proj/../x.gltf" becomes "/x.gltf" and is refused.
        const fs::path base = fs::absolute(root.empty() ? fs::path(".") : fs::path(root), ec).lexically_normal();
        const fs::path wanted = fs::path(text).lexically_normal();
        if (ec || !core::IsPathInside(wanted.generic_string(), base.generic_string())) return Refuse(why, outside);
        path = wanted.generic_string();
    } else {
        // A relative path may not contain ".." at all, even where it would lead back inside, as in
        // "a/../b.gltf".
        if (HasParentElement(text)) return Refuse(why, outside);
        std::string cause;
        if (!platform::IsContainedRelativePath(text, &cause))
            return Refuse(why, "the output path is not a plain project path: " + text + " (" + cause + ")");
        // Relative paths count from the project root, not from the working folder.
        path = root.empty() ? text : root + "/" + text;
    }
    // A link inside the project may still point out of it.
    if (!platform::StaysInsideFolder(root.empty() ? "." : root, path)) return Refuse(why, outside);
    if (!EndsWithGltf(path)) return Refuse(why, "the output path must name a .gltf file: " + text);
    return path;
}

// Without an open scene only the failure report is shown, and the default id is returned.
EntityID MergeMeshesWindow::Run(EditorContext& context, const std::string& outputPath) {
    EntityID made;
    core::World* world = context.World();
    if (!world) {
        m_report.ShowFailure(kTitle, "No scene is open");
        return made;
    }
    // Opened before the merge starts, so the report is up whether the merge succeeds or fails.
    m_report.Show();
    MergeMeshes(context, m_report.Progress(), made, *world, outputPath);
    return made;
}

std::vector<EditorMenuEntry> MergeMeshesWindow::MenuEntries() {
    EditorMenuEntry merge;
    merge.menu = "Tools";
    merge.label = kTitle;
    // The Tools menu's mesh and texture tools come first.
    merge.tooltip = "Combine the selected entities' meshes into one model";
    // Looks only at how many entities are selected; whether they have usable meshes is found out
    // by MergeMeshes.
    merge.enabled = [](EditorContext& context) { return context.Editing().selection.Selected().size() > 1; };
    // The entry captures this window, which must therefore outlive it; the console command does
    // the same.
    merge.action = [this](EditorContext& context) { (void)Run(context, {}); };
    return {merge};
}

std::vector<EditorConsoleCommand> MergeMeshesWindow::ConsoleCommands() {
    return {{"editor.tool", "Run a Tools menu operation on the selection: editor.tool merge [output path].",
             [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 std::string text;
                 // The first argument is the word "merge". The rest are joined with spaces, so
                 // "My" and "Wall.gltf" become "My Wall.gltf" and a path with spaces needs no
                 // quotes.
                 for (size_t i = 1; i < args.size(); ++i) text += (i > 1 ? " " : "") + args[i];
                 std::string path;
                 if (!text.empty()) {
                     std::string why;
                     const std::optional<std::string> resolved = ResolveMergeOutputPath(text, &why);
                     if (!resolved) {
                         m_report.ShowFailure(kTitle, why);
                         context.Toasts().SetStatusMessage(why);
                         core::Log<"Editor">(LogLevel::Warning, "Merge Meshes: {}", why);
                         return "merge failed: " + why;
                     }
                     path = *resolved;
                 }
                 // An empty path, left when no argument was given, lets MergeMeshes choose a new
                 // file name.
                 const EntityID made = Run(context, path);
                 return made.IsValid() ? std::string("merged") : "merge failed: " + m_report.Progress().status;
             },
             "merge"}};
}

void MergeMeshesWindow::Draw(EditorContext&, ui::Gui& gui) { m_report.Draw(gui, kTitle, "##MergeReport"); }

}  // namespace zorv::editor
