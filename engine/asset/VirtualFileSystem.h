#pragma once
// One read-only view of content: delta layers (newest first), then mounted
// paks by priority, then loose files. Process-wide; reads may run on several
// threads while nothing is mounted, unmounted or layered at the same time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "asset/DeltaOverlay.h"
#include "asset/PakArchive.h"
#include "platform/FileSystem.h"

namespace zorv::asset {

// Every backslash becomes "/"; nothing else changes.
std::string NormalizePath(std::string_view path);

// What a resolved path is for (VirtualFileSystem::ResolveProjectPath).
enum class PathUse : std::uint8_t { Content, File };

struct MountedPak {
    PakArchive archive;
    std::int32_t priority = 0;
    std::string mountPath;
};

class VirtualFileSystem {
public:
    static VirtualFileSystem& Get();

    bool MountPak(std::string_view path, std::int32_t priority);
    void Unmount(std::string_view mountPath);
    // While a project or pak is open, Exists and ReadFile answer only for what
    // lies in it: a path with a ".." element, an absolute path outside the
    // project folder or a loose file that leads out through a link is refused
    // with one warning naming it and the document that named it
    // (ContentDocumentScope), as if it were not there. Without either, paths
    // are the caller's own (tools and tests); so is a file the engine reads
    // back of its own (EngineOwnFile).
    bool Exists(std::string_view path) const;
    // The same, with why not in `why`: "not found", "not a regular file" or
    // "outside the project: ..." (after its one warning).
    bool Exists(std::string_view path, std::string* why) const;
    // That rule alone, for a reader that goes on to look for siblings of the
    // name (cooked forms, sidecars): false, after the one warning, when it leads out.
    bool AdmitsPath(std::string_view path) const;
    // Files larger than `maxBytes` (a pak entry by the size its table
    // declares, before anything is read) and files that are no regular file
    // are refused with one error line, or, when `refusal` is given, with the
    // cause put there instead for the caller's own line (a path outside the
    // project is said in any case, and its cause put there too). Empty for a
    // missing file.
    std::optional<ByteVector> ReadFile(std::string_view path, std::uint64_t maxBytes = platform::kMaxWholeFileBytes,
                                       std::string* refusal = nullptr) const;
    // How many times ReadFile has handed `path` over whole, for an observer
    // that checks a reader reads a file once (a model per load).
    std::uint64_t WholeReads(std::string_view path) const;
    // The first `headBytes` of a file under the same rule and bound, for a
    // reader that judges a file by its header before it reads it whole;
    // `fileBytes` gets the whole file's size. Only the head of a loose file
    // is read; a delta or pak entry is taken whole, within `maxBytes`.
    std::optional<ByteVector> ReadFileHead(std::string_view path, std::uint64_t headBytes, std::uint64_t maxBytes,
                                           std::uint64_t* fileBytes, std::string* refusal = nullptr) const;
    // The `length` bytes from `offset` on, under the same rule and bound, for
    // a reader that takes one part of a file at a time (a texture's level);
    // fewer when the file ends first. Only that part of a loose file is read.
    std::optional<ByteVector> ReadFileRange(std::string_view path, std::uint64_t offset, std::uint64_t length,
                                            std::uint64_t maxBytes, std::uint64_t* fileBytes = nullptr,
                                            std::string* refusal = nullptr) const;
    // Whether those reads of `path` take only their part (a loose file), not a
    // delta's or pak's entry whole, for a reader that would read a file in
    // parts only to spare reading it whole.
    bool ReadsInParts(std::string_view path) const;

    // The files directly in `folder` (a folder content names, such as a cell
    // folder), by the names ReadFile takes, sorted: the entries of mounted paks
    // and the regular files on disk, at most `maxEntries` of those visited.
    // The folder is held to the rule of a read (refused with the one warning,
    // listing nothing) and a file in it that leads out is left out.
    std::vector<std::string> ListFolder(std::string_view folder, std::size_t maxEntries) const;

    // The one rule for every path that content, a script or a console command
    // names, below `folder` (empty: the project itself): a normal relative path
    // (platform::IsContainedRelativePath) that, on disk, lies inside the
    // project folder (the loose root; without one `folder`, else the current
    // folder) and inside `folder`, once links are followed. `Content` is read
    // through this view, so a delta or pak entry of the name answers first;
    // `File` is a file on disk to read or write, named from the current folder
    // as a console user types it, or by its full path when that lies in the
    // project folder. The name to use, or empty with the cause.
    std::optional<std::string> ResolveProjectPath(std::string_view folder, std::string_view path, std::string* why,
                                                  PathUse use = PathUse::Content) const;

    // Whether a file a scene component names (`kind`: "behavior tree", "VFX"...)
    // may be read: while a project or pak is open it must resolve inside it;
    // without one, paths are the caller's own (tools and tests). A refusal logs
    // "Refusing <kind> '<path>': <cause>"; callers remember it so it logs once.
    bool AllowsScenePath(std::string_view kind, std::string_view path) const;
    // The same rule without the log line, for a second reader of a path that
    // its first reader already reports.
    bool IsScenePathAllowed(std::string_view path, std::string* why) const;

    // Relative loose paths are looked up under this folder first (the open
    // project's), then as given; empty: only as given. A pak names a project's
    // files under the project folder as the program reached it (a packaged
    // game's "Game/..."), so a project-relative name is looked up there too.
    void SetLooseRoot(std::string root);
    const std::string& GetLooseRoot() const { return m_looseRoot; }

    DeltaOverlay& Overlay() { return m_overlay; }
    const DeltaOverlay& Overlay() const { return m_overlay; }
    const std::vector<MountedPak>& Paks() const { return m_paks; }

private:
    std::string LoosePath(const std::string& path) const;
    std::optional<ByteVector> ReadWhole(std::string_view path, std::uint64_t maxBytes, std::string* refusal) const;
    // The name a pak holds the path under, when one does: as given, else below the project folder.
    std::optional<std::string> PakName(const std::string& path) const;
    std::optional<ByteVector> ReadLoose(const std::string& path, std::uint64_t maxBytes, std::uint64_t offset,
                                        std::uint64_t length, std::uint64_t* fileBytes,
                                        const std::function<std::optional<ByteVector>(std::string)>& refuse) const;
    std::string LooseFolder(const std::string& folder) const;
    bool IsAbsoluteProjectFile(std::string_view path, std::string* why) const;
    std::optional<std::string> OutsideCause(const std::string& path) const;
    void ReportOutside(const std::string& path, const std::string& cause) const;

    std::vector<MountedPak> m_paks;
    DeltaOverlay m_overlay;
    std::string m_looseRoot;
    // The loose root as a name from the current folder ("Game"), empty when it lies elsewhere.
    std::string m_pakRoot;
    // Refusals already said, so content asking every frame logs once.
    mutable std::mutex m_reportedMutex;
    mutable std::set<std::string> m_reported;
    mutable std::mutex m_wholeReadsMutex;
    mutable std::map<std::string, std::uint64_t, std::less<>> m_wholeReads;
};

}  // namespace zorv::asset
