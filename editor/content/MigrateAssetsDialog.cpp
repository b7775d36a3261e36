/*
 * Drives a four-step wizard that copies chosen assets and what they depend on into another folder,
 * from a modal popup or from console verbs. Both front ends change the same fields: sources and
 * destinationRoot feed BuildPreview, which fills preview, and CopyFiles walks preview and leaves
 * three counts for Summary. The step number is the gate between them, so BuildPreview has to run
 * before step becomes 2 and CopyFiles before it becomes 3. Open resets that state but draws
 * nothing; a following Draw raises the popup.
 */
#include "editor/content/MigrateAssetsDialog.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/content/AssetFiles.h"
#include "editor/content/AssetReferenceGraph.h"
#include "project/ProjectManager.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {

// Also the popup's identifier: BeginPopupModal, IsPopupOpen and OpenPopup in Draw have to be given
// the same text, or the modal would be opened under one name and looked for under another.
constexpr const char* kTitle = "Migrate Assets";

// Something is there; false also when its status cannot be read.
bool Exists(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present, and CopyFiles skips such a target unless overwriting is on.
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// Gives "2048 B  (exists at dest)" for a 2048-byte file already at the destination, "? B" for one
// whose size could not be read, and "0 B" for a missing file, whose size stays at its initial 0.
std::string SizeText(const MigrateEntry& entry) {
    const std::string size = entry.sizeBytes == MigrateAssetsDialog::kUnknownSize ? std::string("?")
                                                                                  : std::to_string(entry.sizeBytes);
    return size + " B" + (entry.existsAtDestination ? "  (exists at dest)" : "");
}

}  // namespace

// Needs no Gui, so the menu action and the console can both call it. Choices and counts left by an
// earlier run are dropped, so reopening halfway through starts over.
void MigrateAssetsDialog::Open(std::vector<std::string> chosen) {
    open = true;
    step = 0;
    overwriteExisting = false;
    sources = std::move(chosen);
    destinationRoot.clear();
    preview.clear();
    copiedCount = skippedCount = failedCount = 0;
}

// With project root "Games/Demo" and destination "/out", "Games/Demo/Assets/a.png" becomes
// "/out/Assets/a.png", while the relative path "Shared/b.png" outside the project becomes
// "/out/Shared/b.png".
std::string MigrateAssetsDialog::DestinationFor(const std::string& path) const {
    fs::path source = fs::path(path).lexically_normal();
    // Inside the open project a file keeps its place relative to the project's folder.
    const std::string projectRoot = GetProjectRootRelativePath();
    if (!projectRoot.empty() && core::IsPathInside(source.string(), projectRoot)) {
        source = source.lexically_relative(fs::path(projectRoot).lexically_normal());
    } else if (source.is_absolute()) {
        // An absolute path cannot be appended whole, because operator/ would drop destinationRoot
        // and give back the source's own location.
        return (fs::path(destinationRoot) / source.filename()).string();
    }
    // Normalizing leaves any surviving ".." at the front, so testing the first element is enough:
    // "a/../../b" is "../b" here and is refused. The project folder itself reduces to ".", and
    // lexically_relative gives an empty path when it finds no relation; neither names a file to
    // copy.
    if (source.empty() || *source.begin() == ".." || source == ".") return {};
    return (fs::path(destinationRoot) / source).string();
}

// Walks the references breadth first from the sources, adds the files belonging to each asset
// found, then looks up their sizes. It starts from an empty list each time, so rows that were left
// out before a rebuild are included again.
void MigrateAssetsDialog::BuildPreview() {
    preview.clear();
    const AssetReferenceGraph& graph = AssetReferenceGraph::Instance();
    // Seeded with the sources, so an asset that refers back to one does not queue it again, and a
    // source listed twice gives one row.
    std::unordered_set<std::string> visited(sources.begin(), sources.end());
    std::vector<std::string> frontier = sources;
    while (!frontier.empty()) {
        std::vector<std::string> next;
        for (const std::string& path : frontier) {
            for (std::string& dependency : graph.GetReferences(path)) {
                // insert copies the string before it is moved into next, and reports false for a
                // path already met. That ends the walk on cycles: with A naming B and B naming A,
                // the second round finds nothing new and next stays empty.
                if (visited.insert(dependency).second) next.push_back(std::move(dependency));
            }
        }
        frontier = std::move(next);
    }
    // Each asset brings its settings and the files it names, as they lie beside it.
    std::vector<std::string> belonging;
    // Collected apart because inserting into visited while iterating over it could rehash and
    // invalidate the iterators. The files added this way are not searched for references of their
    // own.
    for (const std::string& path : visited)
        for (const BelongingFile& file : ListBelongingFiles(path)) belonging.push_back(file.path);
    visited.insert(belonging.begin(), belonging.end());
    for (const std::string& path : visited) {
        MigrateEntry entry{path, 0, true, false};
        // A missing file keeps its row with size 0 instead of being dropped; if it is still
        // included and missing at copy time, CopyFiles counts it as failed.
        if (Exists(path)) {
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(path, ec);
            entry.sizeBytes = ec ? kUnknownSize : static_cast<uint64_t>(size);
        }
        if (!destinationRoot.empty()) {
            const std::string target = DestinationFor(path);
            entry.existsAtDestination = !target.empty() && Exists(target);
        }
        preview.push_back(std::move(entry));
    }
    // An unordered_set has no dependable order; sorting by path gives the table and the console
    // listing a stable one.
    std::sort(preview.begin(), preview.end(), [](const MigrateEntry& a, const MigrateEntry& b) { return a.path < b.path; });
}

// Carries on after a failure, so one bad file does not stop the rest, and each included row adds
// to exactly one of the three counts. Without a destination it returns 0 and leaves the earlier
// counts as they were.
uint32_t MigrateAssetsDialog::CopyFiles() {
    if (destinationRoot.empty()) return 0;
    copiedCount = skippedCount = failedCount = 0;
    for (const MigrateEntry& entry : preview) {
        if (!entry.include) continue;
        const std::string& source = entry.path;
        const std::string target = DestinationFor(source);
        if (target.empty()) {
            ++failedCount;
            core::Log<"Editor">(LogLevel::Error, "Migrate: copy failed for {}: the path leaves the destination folder",
                                core::LoggedName(source));
            continue;
        }
        if (!Exists(source)) {
            ++failedCount;
            core::Log<"Editor">(LogLevel::Warning, "Migrate: source missing: {}", core::LoggedName(source));
            continue;
        }
        // Looked up again instead of relying on existsAtDestination, since the target may have
        // appeared or gone after the preview was built.
        if (Exists(target) && !overwriteExisting) {
            ++skippedCount;
            continue;
        }
        // The copy is written whole under a temporary name, then renamed over the target.
        errno = 0;
        if (platform::CopyFileAtomic(source, target)) {
            ++copiedCount;
        } else {
            // Saved before is_regular_file, which may change errno. As errno was cleared ahead of
            // the copy, 0 here means the failure left no system cause, and the general text is
            // logged.
            const int cause = errno;
            ++failedCount;
            std::error_code ec;
            // Also false when the source has vanished or cannot be examined, so this reason then
            // takes precedence over the one from errno.
            const bool regular = fs::is_regular_file(source, ec);
            core::Log<"Editor">(LogLevel::Error, "Migrate: copy failed for {}: {}", source,
                                !regular ? "not a regular file" : cause != 0 ? std::strerror(cause) : "the copy could not be written");
        }
    }
    core::Log<"Editor">(LogLevel::Info, "Migrate: {} copied, {} skipped, {} failed", copiedCount, skippedCount, failedCount);
    return copiedCount;
}

// Clearing open is what keeps the popup shut, because Draw raises it again whenever open is set
// and the popup is not showing.
void MigrateAssetsDialog::Close(ui::Gui* gui) {
    open = false;
    if (gui) gui->CloseCurrentPopup();
}

// Draws the page of the current step and applies button presses at once; as the pages form one
// if-else chain, a step changed here shows its page on the next call.
void MigrateAssetsDialog::Draw(ui::Gui& gui) {
    if (!open) return;
    bool keep = true;
    // The default 250-pixel box would hide the buttons under the 280-pixel preview.
    gui.SetNextPopupSize({560.0f, 440.0f});
    if (gui.BeginPopupModal(kTitle, &keep, 0)) {
        if (step == 0) {
            gui.Text("1. Sources to migrate");
            gui.Separator();
            if (sources.empty()) gui.TextDisabled("(no assets selected \xe2\x80\x94 add at least one)");
            for (size_t i = 0; i < sources.size(); ++i) {
                gui.Text(sources[i]);
                gui.SameLine();
                if (gui.Button("X##rm" + std::to_string(i))) {
                    // Erasing shifts the later entries down, so the loop stops here instead of
                    // passing over one; the remaining rows return on the next draw.
                    sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
            gui.Spacing();
            if (gui.SizedButton("Add Asset...", {130.0f, 24.0f})) {
                // The dialog answers with a full path; below the working folder it becomes the asset's own path.
                (void)AskForPath({false, {{"All Files", "*.*"}}, "Assets/", "Add Asset to Migrate", {}},
                                 [this](const std::string& chosen) { sources.push_back(core::MakeCwdRelativePath(chosen)); });
            }
            gui.Spacing();
            gui.Separator();
            if (gui.SizedButton("Cancel", {90.0f, 26.0f})) Close(&gui);
            gui.SameLine();
            // Taken once so that BeginDisabled and EndDisabled stay paired. The press is checked
            // against it too, so an empty list cannot move on.
            const bool none = sources.empty();
            if (none) gui.BeginDisabled();
            if (gui.SizedButton("Next: Destination", {180.0f, 26.0f}) && !none) step = 1;
            if (none) gui.EndDisabled();
        } else if (step == 1) {
            gui.Text("2. Destination project root");
            gui.Separator();
            if (destinationRoot.empty()) {
                gui.TextDisabled("(none selected)");
            } else {
                gui.Text(destinationRoot);
            }
            gui.Spacing();
            if (gui.SizedButton("Browse...", {120.0f, 24.0f})) {
                FileDialogRequest request;
                request.pickFolder = true;
                request.title = "Select Destination Project Root";
                (void)AskForPath(request, [this](const std::string& chosen) { destinationRoot = chosen; });
            }
            gui.SameLine();
            (void)gui.Checkbox("Overwrite existing files", &overwriteExisting);
            gui.Spacing();
            gui.Separator();
            if (gui.SizedButton("Back", {90.0f, 26.0f})) step = 0;
            gui.SameLine();
            const bool none = destinationRoot.empty();
            if (none) gui.BeginDisabled();
            if (gui.SizedButton("Next: Preview", {160.0f, 26.0f}) && !none) {
                // Built before the step changes, since the preview page only shows what is in the
                // vector. Going Back and pressing Next again picks up a changed destination.
                BuildPreview();
                step = 2;
            }
            if (none) gui.EndDisabled();
        } else if (step == 2) {
            // Large enough: the fixed text, whose dash takes three bytes, and a ten-digit count
            // come to 52 bytes plus the terminator.
            char header[96];
            std::snprintf(header, sizeof(header), "3. Preview \xe2\x80\x94 %u files (incl. dependencies)",
                          static_cast<unsigned>(preview.size()));
            gui.Text(header);
            gui.Separator();
            if (gui.BeginChild("##MigPreview", {gui.GetAvailableRegion().x, 280.0f}, true)) {
                if (gui.BeginTable("##MigT", 3)) {
                    gui.TableColumn("Include");
                    gui.TableColumn("Path");
                    gui.TableColumn("Size / Dest exists");
                    gui.TableHeaderRow();
                    for (size_t i = 0; i < preview.size(); ++i) {
                        MigrateEntry& entry = preview[i];
                        gui.TableNextRow();
                        gui.TableNextCell();
                        (void)gui.Checkbox("##mig" + std::to_string(i), &entry.include);
                        gui.TableNextCell();
                        gui.Text(entry.path);
                        gui.TableNextCell();
                        gui.Text(SizeText(entry));
                    }
                    gui.EndTable();
                }
            }
            // Called whatever BeginChild returned, whereas EndTable and EndPopup follow only a
            // true result of their Begin call.
            gui.EndChild();
            gui.Spacing();
            gui.Separator();
            if (gui.SizedButton("Back", {90.0f, 26.0f})) step = 1;
            gui.SameLine();
            if (gui.SizedButton("Copy", {90.0f, 26.0f})) {
                (void)CopyFiles();
                step = 3;
            }
        } else {
            gui.Text(Summary());
            gui.Separator();
            if (gui.SizedButton("Done", {90.0f, 26.0f})) Close(&gui);
        }
        gui.EndPopup();
    }
    if (!keep) {
        open = false;
    } else if (open && !gui.IsPopupOpen(kTitle)) {
        // Reached on the first Draw after Open, so the pages appear from a later Draw. Testing
        // open again matters because Done or Cancel may have cleared it earlier in this same call.
        gui.OpenPopup(kTitle);
    }
}

std::string MigrateAssetsDialog::Summary() const {
    return "Migrated: " + std::to_string(copiedCount) + " copied, " + std::to_string(skippedCount) + " skipped, " +
           std::to_string(failedCount) + " failed.";
}

// Starts with no sources, so the first page asks for at least one. The action captures this, so
// the dialog has to outlive the returned entry.
std::vector<EditorMenuEntry> MigrateAssetsDialog::MenuEntries() {
    EditorMenuEntry migrate;
    migrate.menu = "Assets";
    migrate.label = "Migrate...";
    migrate.separatorBefore = true;
    migrate.action = [this](EditorContext&) { Open({}); };
    return {migrate};
}

// The verbs work on the same fields as the popup, so a change made in one shows in the other. The
// lambdas capture this, so the dialog has to outlive the returned command.
std::vector<EditorConsoleCommand> MigrateAssetsDialog::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // The usage line with the step the dialog is on.
    const auto usage = [this](const Call& call) { return call.usage + " (step " + std::to_string(step) + ")"; };
    const auto close = [this](const Call&) -> std::string {
        open = false;
        return "Migrate Assets closed";
    };
    AssetEditorVerbTable table;
    table.command = "editor.migrate";
    table.help = "Migrate Assets: editor.migrate open [asset...] | add <asset> | dest <folder> | overwrite <0|1> | next | back | "
                 "include <asset> <0|1> | copy | done.";
    table.notOpen = "Migrate Assets is not open";
    table.bareWord = "open";
    table.unknownReply = usage;
    table.verbs = {
        {"open", "[asset...]",
         [this](const Call& call) {
             const std::vector<std::string>& args = call.args;
             // args[0] is the verb itself: "open a b" gives the two sources a and b, and "open"
             // alone gives an empty range.
             Open(std::vector<std::string>(args.size() > 1 ? args.begin() + 1 : args.end(), args.end()));
             return "Migrate Assets open, " + std::to_string(sources.size()) + " source(s)";
         },
         true},
        {"add", "<asset>",
         [this, usage](const Call& call) -> std::string {
             // The verb counts as an argument, so one operand makes the size 2. Sources change
             // only at step 0, before a preview is built from them.
             if (call.args.size() != 2 || step != 0) return usage(call);
             sources.push_back(call.args[1]);
             return std::to_string(sources.size()) + " source(s)";
         }},
        {"dest", "<folder>",
         [this, usage](const Call& call) -> std::string {
             if (call.args.size() != 2 || step != 1) return usage(call);
             // Another project's folder is written into: it must lie inside the current folder.
             const std::string refusal = ConsoleCurrentFolderRefusal(call.args[1]);
             if (!refusal.empty()) return "destination refused: " + refusal;
             destinationRoot = call.args[1];
             return "destination " + destinationRoot;
         }},
        {"overwrite", "<0|1>",
         [this, usage](const Call& call) -> std::string {
             if (call.args.size() != 2 || step != 1) return usage(call);
             // Anything other than "1" or "on" turns overwriting off, so a mistyped value falls on
             // the side that keeps existing files.
             overwriteExisting = call.args[1] == "1" || call.args[1] == "on";
             return std::string("overwrite ") + (overwriteExisting ? "on" : "off");
         }},
        {"next", "",
         [this](const Call&) -> std::string {
             // Applies the same conditions as the two Next buttons. The move from step 2 to 3
             // belongs to "copy", so "next" is refused there.
             if (step == 0) {
                 if (sources.empty()) return "no sources: add at least one";
                 step = 1;
                 return "step 1";
             }
             if (step == 1) {
                 if (destinationRoot.empty()) return "no destination";
                 BuildPreview();
                 step = 2;
                 std::string list;
                 for (const MigrateEntry& entry : preview) list += (list.empty() ? "" : ", ") + entry.path;
                 return "preview " + std::to_string(preview.size()) + ": " + list;
             }
             return "no next step";
         }},
        {"back", "",
         [this, usage](const Call& call) -> std::string {
             // step is unsigned, so lowering it at 0 would wrap to 255. After the copy, at step 3,
             // there is no way back either.
             if (step != 1 && step != 2) return usage(call);
             --step;
             return "step " + std::to_string(step);
         }},
        {"include", "<asset> <0|1>",
         [this, usage](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 3 || step != 2) return usage(call);
             for (MigrateEntry& entry : preview) {
                 // The asset has to be spelled exactly as the preview lists it. Paths in the
                 // preview are unique, so the first match is the only one.
                 if (entry.path != args[1]) continue;
                 entry.include = args[2] == "1" || args[2] == "on";
                 return args[1] + (entry.include ? " included" : " left out");
             }
             return "not in the preview: " + args[1];
         }},
        {"copy", "",
         [this, usage](const Call& call) -> std::string {
             // Only step 2 has a preview that matches the chosen sources and destination. Moving
             // to 3 afterwards makes a second "copy" get the usage line instead of running again.
             if (step != 2) return usage(call);
             (void)CopyFiles();
             step = 3;
             return Summary();
         }},
        {"done", "", close},
        {"cancel", "", close, false, false},
    };
    table.pathVerbs = {};
    return {AssetEditorVerbCommand(std::move(table), [this] { return open; })};
}

}  // namespace zorv::editor
