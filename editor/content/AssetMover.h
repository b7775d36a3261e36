#pragma once
// Renaming and moving asset files and folders of the open project: the item
// moves on disk with the files that belong to it (ListBelongingFiles), then every quoted reference to
// its old path is rewritten in the project's text files, the open scene, the
// editor's scene paths and the project's. Main thread only, within one frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/registry/EditorRegistry.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditorContext;

// The outcome of the disk part of a move.
struct AssetMoveResult {
    bool ok = false;
    std::string error;    // for the user when ok is false
    std::string newPath;  // canonical destination, set before any check
    std::vector<std::string> updatedFiles;  // rewritten files, in scan order
    int32_t referenceCount = 0;             // references rewritten in those files
    // Files that named the old path but could not be replaced; each is left as it was.
    std::vector<std::string> failedFiles;
};

// A scanned file must be smaller than 32 MiB.
inline constexpr std::uintmax_t kMaxReferenceFileBytes = 33554431;
// The reference walk stops after this many folder entries (once logged): a
// project folder can hold anything, and the scan runs inside one frame.
inline constexpr std::size_t kMaxReferenceScanEntries = 200000;
inline constexpr int kMaxReferenceScanDepth = 64;

std::string ToLowerAscii(std::string text);

// Checks, moves the item with its settings and side files, rewrites the references
// in the files under `scanRoot`. Nothing on disk changes when a check fails; one
// fails when the asset's settings would land on a file already there.
AssetMoveResult MoveAssetOnDisk(const std::string& from, const std::string& to, const std::string& scanRoot);

// Rewrites in place every old path between two equal quote characters (and,
// for a folder, every quoted path that starts with the folder and '/').
unsigned RewriteQuotedReferences(std::string& text, const std::string& oldPath, const std::string& newPath, bool isFolder);
// One stored path value as a quoted reference would be rewritten: the old path
// itself, or (for a folder) a path under it; anything else comes back unchanged.
std::string RewriteStoredPath(const std::string& value, const std::string& oldPath, const std::string& newPath, bool isFolder);
// Replaces every occurrence, left to right, never inside an inserted replacement.
unsigned ReplaceAll(std::string& text, const std::string& find, const std::string& replacement);

// Every file under `root` ("." when empty) that the reference scan reads, in walk order.
std::vector<std::filesystem::path> CollectReferenceFiles(const std::string& root);
bool IsReferenceFile(const std::filesystem::path& path);
bool IsSkippedScanFolder(const std::filesystem::path& path);
// True when another model in `sourceFolder` still uses `companion`: it is then copied, not moved.
bool IsCompanionSharedByOtherModel(const std::filesystem::path& sourceFolder, const std::filesystem::path& movedModel,
                                   const std::string& companion);
// The whole file, bytes as they are; false when it cannot be read or is 32 MiB or larger.
bool LoadFileText(const std::filesystem::path& path, std::string& out);

// The whole operation on the open editor: refused during Play-in-Editor; the
// outcome goes to the status bar, the log and a toast. True when the item moved;
// otherwise `error`, when given, receives the reason the toast shows.
bool MoveAssetPath(EditorContext& context, core::World& world, const std::string& from, const std::string& to,
                   std::string* error = nullptr);

// What EditorContext::MoveAssetPath runs: MoveAssetPath on the edited world.
EditorRegistry::AssetMoveHandler AssetMoveHandler();

// "editor.move <from> <to>".
EditorConsoleCommand MoveAssetConsoleCommand();

}  // namespace zorv::editor
