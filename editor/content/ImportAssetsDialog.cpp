/*
 * Collects picked files into a list of entries, shows what each would bring along, and imports
 * them into a project folder, from a modal or from console commands that work on the same public
 * fields. Open fills the entries, RunImport turns each into a result line and, on success, a
 * registry record, and ReportRun passes those lines to the status bar and toasts. The open and
 * done flags link the steps: whoever calls RunImport clears open and sets done, and the next Draw
 * reports the run. The reimport functions at the end need no dialog state; they start from the
 * source path recorded for an asset.
 */
#include "editor/content/ImportAssetsDialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "asset/AssetRegistry.h"
#include "asset/AssetType.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/content/AssetImport.h"
#include "editor/content/ImportSources.h"
#include "editor/panels/content/AssetScan.h"
#include "project/ProjectManager.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/ContentBrowsing.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "editor/shell/widgets/ModalRequest.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {
constexpr const char* kTitle = "Import Assets";

// Trailing separators go first, so "art/rocks/" gives "rocks" and not an empty name. Both slash
// kinds count: "C:\art\rock.png" gives "rock.png". A lone "/" is not trimmed and gives an empty
// string.
std::string LastSegment(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    const std::size_t slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// The file dialog's filters, in the order the user sees them.
const std::vector<platform::FileDialogFilter>& ImportFileFilters() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<platform::FileDialogFilter> filters{
        {"All Supported", "*.png;*.jpg;*.jpeg;*.bmp;*.tga;*.hdr;*.obj;*.fbx;*.gltf;*.glb;*.wav;*.ogg;*.mp3;*.flac;*.lua"},
        {"Textures", "*.png;*.jpg;*.jpeg;*.bmp;*.tga;*.hdr"},
        {"Models", "*.obj;*.fbx;*.gltf;*.glb"},
        {"Audio", "*.wav;*.ogg;*.mp3;*.flac"},
        {"Scripts", "*.lua"},
        {"All Files", "*.*"}};
    return filters;
}

// Where a new import goes: the content browser's folder, else the project's Assets.
std::string DefaultFolder(EditorContext& context) {
    if (std::optional<std::string> browsed = context.Browsing().CurrentFolder()) return *browsed;
    const std::string root = GetProjectRootRelativePath();
    // An empty root must not be joined: "/Assets" would be an absolute path instead of one
    // relative to the current folder.
    return root.empty() ? std::string("Assets") : root + "/Assets";
}

// One line per entry, whatever happened. An import with three copied files and two missing ones
// reads "rock.obj: imported with 2 referenced file(s); missing: a.png and 1 more".
std::string ResultLine(const ImportEntry& entry, const ImportResult& r) {
    if (!r.ok) return entry.nameInProject + ": " + r.message;
    std::string line = entry.nameInProject + ": imported";
    // The count leaves out one file, the asset itself, so a single copied file adds nothing to the
    // line.
    if (r.copiedFiles.size() > 1) line += " with " + std::to_string(r.copiedFiles.size() - 1) + " referenced file(s)";
    if (!r.missingFiles.empty()) {
        line += "; missing: " + r.missingFiles.front();
        if (r.missingFiles.size() > 1) line += " and " + std::to_string(r.missingFiles.size() - 1) + " more";
    }
    // Refused files do not make the import a failure here; the line names the first with its
    // reason and counts the others.
    if (!r.refusedFiles.empty()) {
        line += "; refused: " + r.refusedFiles.front().path + " (" + r.refusedFiles.front().why + ")";
        if (r.refusedFiles.size() > 1) line += " and " + std::to_string(r.refusedFiles.size() - 1) + " more";
    }
    for (const std::string& note : r.notes) line += "; " + note;
    return line;
}

// The error_code overload does not throw, so a file that cannot be measured yields UINT64_MAX.
// That keeps it apart from an empty file, whose size is 0.
std::uint64_t FileSize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? UINT64_MAX : static_cast<std::uint64_t>(size);
}
}  // namespace

// Resets what the previous use left in the fields the modal edits, so it may be called while the
// dialog is already open. The results of the last run stay until the next RunImport.
void ImportAssetsDialog::Open(const std::vector<std::string>& files, const std::string& folder) {
    open = true;
    done = false;
    replaceExisting = false;
    selectedIndex = 0;
    entries.clear();
    for (const std::string& file : files) entries.push_back({file, LastSegment(file)});
    destinationFolder = folder;
    // "Assets/Art/" becomes "Assets/Art". Unlike in LastSegment the loop may empty the string, so
    // "/" ends as an empty folder.
    while (!destinationFolder.empty() && (destinationFolder.back() == '/' || destinationFolder.back() == '\\'))
        destinationFolder.pop_back();
    // Dropping the cache key makes the next SelectedReferenceLines scan again, even for the same
    // path, whose content may have changed since.
    m_linesFor.clear();
    m_lines.clear();
}

// Returns a reference to the cached m_lines, so the next call for another entry, or Open, changes
// what the caller holds. It also brings selectedIndex into range, which DrawModal relies on.
const std::vector<std::string>& ImportAssetsDialog::SelectedReferenceLines() {
    if (entries.empty()) {
        m_lines.clear();
        m_linesFor.clear();
        return m_lines;
    }
    // The empty list was handled above, so the upper bound is at least 0 and std::clamp gets a
    // valid range. With three entries an index of 7 becomes 2.
    selectedIndex = std::clamp(selectedIndex, 0, static_cast<int32_t>(entries.size()) - 1);
    const std::string& source = entries[static_cast<std::size_t>(selectedIndex)].sourcePath;
    // An empty m_linesFor means that nothing is cached, so an empty source path must not count as
    // a hit.
    if (m_linesFor == source && !source.empty()) return m_lines;
    // The key is set before the early return below, so a refusal is cached like a full scan.
    m_linesFor = source;
    m_lines.clear();
    // A link is not followed to what it names: nothing of it is read or copied.
    if (const std::string linked = RefuseLinkedSource(source); !linked.empty()) {
        // DrawModal picks its warning colour by the prefix "Refuses ", here and in the summary
        // line below; a change of wording has to be made in both places.
        m_lines.push_back("Refuses this file: " + linked);
        return m_lines;
    }
    const ReferencedFiles found = ScanReferencedFiles(source);
    const std::vector<std::string>& references = found.files;
    if (!references.empty()) {
        m_lines.push_back("Also copies " + std::to_string(references.size()) + " referenced file(s):");
        // The count above is the full one, the list is cut: 11 references give eight names and
        // then "  ...".
        for (std::size_t i = 0; i < references.size() && i < kShownReferences; ++i) m_lines.push_back("  " + references[i]);
        if (references.size() > kShownReferences) m_lines.push_back("  ...");
    }
    // What the model names outside its folder stays there; the user sees which and why.
    if (!found.refused.empty()) {
        // Refusals are appended after the copied files because DrawModal colours each line from
        // the first "Refuses " to the end.
        m_lines.push_back("Refuses " + std::to_string(found.refused.size()) + " referenced file(s) outside its folder:");
        for (std::size_t i = 0; i < found.refused.size() && i < kShownReferences; ++i)
            m_lines.push_back("  " + found.refused[i].path + ": " + found.refused[i].why);
        if (found.refused.size() > kShownReferences) m_lines.push_back("  ...");
    }
    return m_lines;
}

// Works through the entries in order and goes on after a failure, so one bad file does not stop
// the others. It leaves open and done alone; the Import button and the console command set them
// afterwards.
void ImportAssetsDialog::RunImport(asset::AssetRegistry& registry) {
    results.clear();
    failureCount = 0;
    // Stays empty when no entry succeeds; otherwise it ends as the destination of the last one
    // that did.
    lastImportedPath.clear();
    for (const ImportEntry& entry : entries) {
        const ImportResult r = ImportAssetFile(entry.sourcePath, destinationFolder, entry.nameInProject, replaceExisting);
        if (r.ok) {
            lastImportedPath = r.destination;
            asset::AssetRecord record;
            record.id = asset::NewAssetId();
            // The type comes from the path the import reports as its destination, not from the
            // source path.
            record.type = asset::AssetTypeFromPath(r.destination);
            record.name = entry.nameInProject;
            record.sourcePath = entry.sourcePath;
            record.projectPath = r.destination;
            // Measured at the destination, so it can only be taken after the copy.
            record.sizeBytes = FileSize(r.destination);
            (void)registry.Register(record);
        } else {
            ++failureCount;
            core::Log<"Editor">(LogLevel::Error, "Import of '{}' failed: {}", core::LoggedName(entry.sourcePath),
                                core::LoggedName(r.message));
        }
        // Added for failures too, so results has one line per entry in the same order; ReportRun
        // uses its size as the number of files tried.
        results.push_back(ResultLine(entry, r));
    }
}

// A run of one file shows its own result line as the toast. Larger runs show a count: one failure
// among three files gives "1 import(s) failed (see the log)".
void ImportAssetsDialog::ReportRun(EditorContext& context) {
    for (const std::string& line : results) context.Toasts().SetStatusMessage(line);
    if (failureCount > 0) {
        context.Toasts().PushToast(results.size() == 1 ? results.front()
                                              : std::to_string(failureCount) + " import(s) failed (see the log)",
                          3, 6.0f);
    } else {
        context.Toasts().PushToast(results.size() == 1 ? results.front() : "Imported " + std::to_string(results.size()) + " assets",
                          1, 4.0f);
    }
    // Asked for after failures as well, since other entries of the same run may have been copied.
    context.Browsing().RequestRefresh();
}

void ImportAssetsDialog::Draw(EditorContext& context, ui::Gui& gui) {
    // Stands before the check of open because a run closes the dialog in the same step that sets
    // done. The flag is cleared first, so a run is reported once.
    if (done) {
        done = false;
        ReportRun(context);
    }
    // The console's cancel and import clear open but leave m_popupShown set, which is how this
    // branch knows that a popup is still up.
    if (!open) {
        // Closed from the console: take the popup down too.
        if (m_popupShown && gui.BeginPopupModal(kTitle)) {
            // The popup has to be entered to be closed, hence a begin and end pair with no content
            // between.
            gui.CloseCurrentPopup();
            gui.EndPopup();
        }
        m_popupShown = false;
        return;
    }
    DrawModal(gui, context.Assets());
}

void ImportAssetsDialog::DrawModal(ui::Gui& gui, asset::AssetRegistry& registry) {
    // When the request is not kept, both flags drop together, so Draw does not come back here
    // until something opens the dialog again.
    if (!KeepModalRequested(gui, kTitle, m_popupShown)) {
        open = m_popupShown = false;
        return;
    }
    // Turns false when the user closes the modal by its own close control. It is looked at both
    // when the popup body is skipped and after EndPopup.
    bool keep = true;
    gui.SetNextPopupSize({520.0f, 0.0f});
    if (!gui.BeginPopupModal(kTitle, &keep, 1)) {
        if (!keep) open = m_popupShown = false;
        // Leaves without EndPopup, which belongs only to a begin that returned true.
        return;
    }
    m_popupShown = true;
    // A single file needs no list to choose from; its details follow directly.
    if (entries.size() >= 2) {
        gui.Text("Files to import:");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The index keeps entries of the same name apart as widgets: "rock.png##import0" and
            // "rock.png##import1".
            const std::string label = entries[i].nameInProject + "##import" + std::to_string(i);
            if (gui.Selectable(label, static_cast<int32_t>(i) == selectedIndex)) selectedIndex = static_cast<int32_t>(i);
        }
        gui.Separator();
    }
    if (!entries.empty()) {
        // Must come before the entry is looked up on the next line, because this call is what
        // clamps selectedIndex.
        const std::vector<std::string>& lines = SelectedReferenceLines();
        ImportEntry& entry = entries[static_cast<std::size_t>(selectedIndex)];
        gui.Text("Source:");
        gui.TextDisabled(entry.sourcePath);
        bool refusals = false;
        for (const std::string& line : lines) {
            // Stays true once set, so the indented file lines under a refusal heading take its
            // colour. Listed files begin with two spaces and cannot match the prefix themselves.
            refusals = refusals || line.starts_with("Refuses ");
            if (refusals) gui.TextColored({1.0f, 0.7f, 0.3f, 1.0f}, line);
            else gui.TextDisabled(line);
        }
        gui.Spacing();
        gui.Text("Name in project:");
        char name[256];
        CopyToFixedBuffer(name, entry.nameInProject);
        gui.SetNextItemWidth(-1.0f);
        // The name is stored only when the field reports an edit, so merely showing an entry never
        // changes it.
        if (gui.InputText("##FileName", name, sizeof(name))) entry.nameInProject = name;
    }
    gui.Text("Destination folder:");
    char folder[512];
    CopyToFixedBuffer(folder, destinationFolder);
    gui.SetNextItemWidth(-1.0f);
    // As with the name, the buffer is copied back only on an edit.
    if (gui.InputText("##DestFolder", folder, sizeof(folder))) destinationFolder = folder;
    gui.Checkbox("Replace existing files", &replaceExisting);
    gui.TextDisabled("Textures and models are cooked when the game is packaged.");
    gui.Spacing();
    gui.Separator();
    // Only the flags change here; the rest of the popup is still drawn this frame, so that
    // EndPopup is reached.
    if (gui.SizedButton("Cancel", {80.0f, 26.0f})) {
        open = m_popupShown = false;
        gui.CloseCurrentPopup();
    }
    gui.SameLine();
    // Checking open keeps Import from running in a frame in which Cancel was pressed.
    if (open && gui.SizedButton("Import", {80.0f, 26.0f})) {
        RunImport(registry);
        open = m_popupShown = false;
        // Leaves the report to the next Draw, since only the registry, not the whole context, is
        // at hand here.
        done = true;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
    if (!keep) open = m_popupShown = false;
}

// The callback may run after this function has returned, when the path is typed. It therefore
// holds its own copy of the folder, while the dialog and the context are held by reference and
// must still exist then.
std::string ImportAssetsDialog::ShowImportAssetDialog(EditorContext& context, const std::string& folder) {
    // The dialog's name field has the keys from the moment it opens, whether the path came now or was typed.
    const PathAsked asked =
        AskForPath({false, ImportFileFilters(), folder, "Import Asset", {}}, [this, &context, folder](const std::string& file) {
            // The entry has to exist before the name field is given the keys.
            Open({file}, folder);
            context.OpenForTyping(ui::TypingStart::SelectStem);
        });
    switch (asked) {
        // On this path the callback has already run, so the reply can name the source from
        // entries.
        case PathAsked::Chosen: return "importing " + (entries.empty() ? std::string() : entries.front().sourcePath) + " into " + folder;
        case PathAsked::Typing: return kTypingPathReply;
        case PathAsked::Cancelled: return "no file chosen";
        case PathAsked::NoWayIn: break;
    }
    return "no file chosen: no file dialog could be shown";
}

std::vector<EditorMenuEntry> ImportAssetsDialog::MenuEntries() {
    EditorMenuEntry import;
    import.menu = "Assets";
    import.label = "Import Asset...";
    import.separatorBefore = true;
    // Into the browsed folder when it lies under the project's Assets, else into Assets.
    import.action = [this](EditorContext& context) {
        // The optional is empty when the browsed folder is not usable as an asset folder;
        // DefaultFolder then decides.
        const std::optional<std::string> browsed = context.Browsing().CurrentAssetFolder();
        (void)ShowImportAssetDialog(context, browsed ? *browsed : DefaultFolder(context));
    };
    // The File menu has the same entry, above Export Selection....
    EditorMenuEntry fileImport = import;
    // Changes the copy only; the action, with its captured dialog, is shared in behaviour by both
    // menus.
    fileImport.menu = "File";
    fileImport.slot = "import";
    fileImport.separatorBefore = false;
    EditorMenuEntry selected;
    selected.menu = "Assets";
    selected.label = "Reimport Selected";
    selected.enabled = [](EditorContext& context) {
        const std::string selected = context.Browsing().SelectedPath();
        // Enabled only for a selection with a recorded source, as there would be nothing to import
        // from otherwise.
        return !selected.empty() && !GetImportSource(selected).empty();
    };
    selected.action = [](EditorContext& context) {
        if (context.Browsing().Served()) (void)ReimportAndReport(context, context.Browsing().SelectedPath());
    };
    EditorMenuEntry all;
    all.menu = "Assets";
    all.label = "Reimport All";
    all.action = [](EditorContext& context) { (void)ReimportAllAssets(context); };
    return {import, selected, all, fileImport};
}

std::vector<EditorConsoleCommand> ImportAssetsDialog::ConsoleCommands() {
    EditorConsoleCommand import{
        "editor.import",
        "Opens Import Assets: editor.import <files...> [to <folder>] (each word is a file: a path with spaces goes in "
        "double quotes; no files: the open dialog picks one; the folder defaults to the content browser's).",
        [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
            std::vector<std::string> files;
            std::string folder = DefaultFolder(context);
            for (std::size_t i = 0; i < args.size(); ++i) {
                // "to" is a keyword only when a word follows it; as the last word it is taken as a
                // file. "a.png b.png to Assets/Art" gives two files and the folder Assets/Art, and
                // a later "to" replaces an earlier one.
                if (args[i] == "to" && i + 1 < args.size()) {
                    folder = args[++i];
                    // The sources may come from anywhere; what they become stays in the project.
                    if (std::string refused = RefuseConsolePath("editor.import", folder); !refused.empty()) return refused;
                    continue;
                }
                files.push_back(args[i]);
            }
            if (files.empty()) {
                // The folder is captured by value because a typed path arrives after this command
                // has replied.
                const PathAsked asked = AskForPath({false, {{"All Files", "*.*"}}, ".", "Import Asset", {}},
                                                   [this, folder](const std::string& file) { Open({file}, folder); });
                if (asked == PathAsked::Typing) return kTypingPathReply;
                if (asked != PathAsked::Chosen) return "cancelled";
                return "Import Assets: " + std::to_string(entries.size()) + " file(s) to " + destinationFolder;
            }
            // Words of one path with blanks, typed without quotes, are that path's pieces, not files.
            if (const std::string whole = JoinConsoleWords(files);
                files.size() > 1 && platform::PathExists(whole) &&
                std::any_of(files.begin(), files.end(), [](const std::string& file) { return !platform::PathExists(file); }))
                return "not opened: each word is a file; the words make one path with blanks, '" + whole +
                       "': write it in double quotes: editor.import \"" + whole + "\"";
            // Several words also get here when their joined form exists, provided that each word
            // exists by itself; they are then taken as separate files.
            Open(files, folder);
            return "Import Assets: " + std::to_string(entries.size()) + " file(s) to " + destinationFolder;
        }};
    EditorConsoleCommand dialog{
        "editor.import.dialog",
        "Drives the open Import Assets dialog: show | select <n> | name <text> | folder <text> | replace on|off | "
        "import | cancel.",
        [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
            // Checked before the action is read, so even "show" needs an open dialog.
            if (!open) return "Import Assets is not open";
            const std::string action = args.empty() ? "show" : args[0];
            std::string rest;
            // Joins the remaining words with single blanks: "name big rock.png" gives "big
            // rock.png".
            for (std::size_t i = 1; i < args.size(); ++i) rest += (i > 1 ? " " : "") + args[i];
            if (action == "select") {
                const int32_t index = std::atoi(rest.c_str());
                // atoi turns empty text into 0, a valid index, so a missing number is tested
                // separately.
                if (rest.empty() || index < 0 || index >= static_cast<int32_t>(entries.size())) return "no entry " + rest;
                selectedIndex = index;
            } else if (action == "name") {
                if (entries.empty()) return "no entry";
                // As typed into the 256-byte field.
                entries[static_cast<std::size_t>(selectedIndex)].nameInProject = rest.substr(0, 255);
            } else if (action == "folder") {
                // The limit matches the modal's 512-byte field, less its terminator.
                std::string folder = rest.substr(0, 511);
                // Tested before the assignment, so a refused path leaves the old destination in
                // place.
                if (std::string refused = RefuseConsolePath("editor.import.dialog", folder); !refused.empty()) return refused;
                destinationFolder = folder.substr(0, 511);
            } else if (action == "replace") {
                // Any word other than "on", or none, switches replacing off.
                replaceExisting = rest == "on";
            } else if (action == "cancel") {
                // m_popupShown is left as it is, so that the next Draw takes the popup down.
                open = false;
                return "cancelled";
            } else if (action == "import") {
                // Same sequence as the Import button, but the result lines are also returned at
                // once, joined by " | "; the status bar and toast still follow on the next Draw.
                RunImport(context.Assets());
                open = false;
                done = true;
                std::string reply;
                for (const std::string& line : results) reply += (reply.empty() ? "" : " | ") + line;
                return reply;
            } else if (action != "show") {
                return "unknown action " + action;
            }
            // The editing actions fall through to here and answer with the new state, such as
            // "*rock.png, tree.obj | Source: ... | to Assets (replace)", where the star marks the
            // selected entry.
            std::string shown;
            for (std::size_t i = 0; i < entries.size(); ++i)
                shown += (i ? ", " : "") + std::string(static_cast<int32_t>(i) == selectedIndex ? "*" : "") +
                         entries[i].nameInProject;
            if (!entries.empty()) {
                shown += " | Source: " + entries[static_cast<std::size_t>(selectedIndex)].sourcePath;
                for (const std::string& line : SelectedReferenceLines()) shown += " | " + line;
            }
            return shown + " | to " + destinationFolder + (replaceExisting ? " (replace)" : "");
        }};
    EditorConsoleCommand reimport{"editor.reimport",
                                  "Imports an asset again from the source it was imported from: editor.reimport <asset>.",
                                  [](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                                      if (args.empty()) return "usage: editor.reimport <asset>";
                                      std::string path;
                                      // The words are joined into one path, so an asset path with
                                      // single blanks works without quotes, unlike in
                                      // editor.import.
                                      for (const std::string& word : args) path += (path.empty() ? "" : " ") + word;
                                      return ReimportAndReport(context, path);
                                  }};
    EditorConsoleCommand reimportAll{"editor.reimport.all",
                                     "Assets > Reimport All: every imported asset under the project reimported from its source.",
                                     [](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                                         if (!args.empty()) return "usage: editor.reimport.all";
                                         return ReimportAllAssets(context);
                                     }};
    return {import, dialog, reimport, reimportAll};
}

std::string ReimportAndReport(EditorContext& context, const std::string& path) {
    const ImportResult r = ReimportAsset(path);
    if (!r.ok) {
        context.Toasts().PushToast(r.message, 3, 6.0f);
        // A failure returns before the refresh and the status message; the toast and the reply
        // carry the same text.
        return r.message;
    }
    context.Browsing().RequestRefresh();
    const std::string name = fs::path(path).filename().string();
    context.Toasts().SetStatusMessage("Reimported " + name + " from " + GetImportSource(path));
    // Missing referenced files do not undo the success; they add a remark and change the toast's
    // level from 1 to 2.
    const std::string toast = "Reimported " + name + (r.missingFiles.empty() ? "" : " (some referenced files are missing)");
    context.Toasts().PushToast(toast, r.missingFiles.empty() ? 1 : 2, 4.0f);
    return toast;
}

std::string ReimportAllAssets(EditorContext& context) {
    int reimported = 0, failed = 0;
    // Paths are gathered first and reimported after the walk, so files written by a reimport
    // cannot disturb the walk in progress.
    std::vector<std::string> imported;
    (void)WalkAssetFiles(GetProjectScanRoot(), [&](const std::string& path, std::uint64_t) {
        if (!GetImportSource(path).empty()) imported.push_back(path);
    });
    for (const std::string& path : imported) {
        const ImportResult r = ReimportAsset(path);
        if (r.ok) {
            ++reimported;
        } else {
            ++failed;
            core::Log<"Editor">(LogLevel::Warning, "Reimport {} failed: {}", core::LoggedName(path),
                                core::LoggedName(r.message));
        }
    }
    // One refresh after the whole batch rather than one per asset.
    context.Browsing().RequestRefresh();
    std::string summary = "Reimported " + std::to_string(reimported) + " asset(s)";
    if (failed > 0) summary += ", " + std::to_string(failed) + " failed (see the log)";
    context.Toasts().SetStatusMessage(summary);
    // With nothing to reimport the toast says so, while the status bar and the returned text read
    // "Reimported 0 asset(s)".
    context.Toasts().PushToast(reimported + failed > 0 ? summary : std::string("No imported assets in this project"), failed > 0 ? 2 : 1,
                      4.0f);
    return summary;
}

}  // namespace zorv::editor
