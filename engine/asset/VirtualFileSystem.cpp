/*
 * Finds content by name in three layers, tried in order: the delta overlay, the mounted paks by
 * descending priority, then loose files on disk. Lookups normalise the name first and pass it
 * through one containment check, which reports a refusal with its cause. Loose names resolve
 * against the project root set by SetLooseRoot, which also derives the prefix under which paks may
 * hold the same files. Mount paks and set the root while no other thread is reading: the mutexes
 * here guard only the refusal reports and the read counts.
 */
#include "asset/VirtualFileSystem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "asset/ContentDocumentScope.h"
#include "asset/EngineOwnFile.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"

namespace zorv::asset {

namespace {
// A name written from the project's folder; ':' is an ordinary character in a
// file name here, and only a drive spelling ("C:...") is taken as rooted.
bool IsProjectRelative(const std::string& path) {
    // "C:/a.png" counts as rooted, while "tex:1.png" is still relative because its second
    // character is not a colon. An empty name is not relative either.
    return !path.empty() && path[0] != '/' && !(path.size() >= 2 && path[1] == ':');
}
}  // namespace

// Changes separators only; "." and ".." segments and doubled slashes stay for the later checks to
// see.
std::string NormalizePath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

VirtualFileSystem& VirtualFileSystem::Get() {
    static VirtualFileSystem instance;
    return instance;
}

// An archive that cannot be read leaves the list of mounted paks unchanged.
bool VirtualFileSystem::MountPak(std::string_view path, std::int32_t priority) {
    MountedPak mounted;
    if (!mounted.archive.ReadPakFile(path)) return false;
    mounted.priority = priority;
    mounted.mountPath = std::string(path);
    m_paks.push_back(std::move(mounted));
    // Lookups stop at the first pak that holds a name, so this order decides which one wins. The
    // stable sort keeps mount order among equal priorities: of two paks at priority 5, the one
    // mounted first answers.
    std::stable_sort(m_paks.begin(), m_paks.end(),
                     [](const MountedPak& a, const MountedPak& b) { return a.priority > b.priority; });
    return true;
}

// Compares with the exact text given to MountPak, without normalising it, and removes each pak
// mounted under that text.
void VirtualFileSystem::Unmount(std::string_view mountPath) {
    std::erase_if(m_paks, [&](MountedPak& p) {
        if (p.mountPath != mountPath) return false;
        p.archive.Close();
        return true;
    });
}

// Content written relative to the project keeps working from any current folder;
// paths that only exist relative to the current folder (command-line options) still do.
std::string VirtualFileSystem::LoosePath(const std::string& path) const {
    const bool relative = IsProjectRelative(path);
    if (m_looseRoot.empty() || !relative) return path;
    std::string rooted = m_looseRoot + "/" + path;
    // The path as written is used only when it is a regular file and the rooted one is not. When
    // neither exists the rooted path is returned, so a missing file is judged and reported as part
    // of the project.
    return platform::IsRegularFile(rooted) || !platform::IsRegularFile(path) ? rooted : path;
}

// Returns the spelling under which a mounted pak holds the file. The exact name is tried in all
// paks before the prefixed one, so an exact match in a low-priority pak beats a prefixed match in
// a higher one.
std::optional<std::string> VirtualFileSystem::PakName(const std::string& path) const {
    for (const MountedPak& pak : m_paks)
        if (pak.archive.Contains(path)) return path;
    const bool relative = IsProjectRelative(path);
    if (m_pakRoot.empty() || !relative) return std::nullopt;
    // With the prefix "Projects/Demo", the name "tex/a.png" is also looked for as
    // "Projects/Demo/tex/a.png".
    const std::string rooted = m_pakRoot + "/" + path;
    for (const MountedPak& pak : m_paks)
        if (pak.archive.Contains(rooted)) return rooted;
    return std::nullopt;
}

void VirtualFileSystem::SetLooseRoot(std::string root) {
    // The pak prefix belongs to the root, so it is cleared before the new one is worked out.
    m_looseRoot = std::move(root);
    m_pakRoot.clear();
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (!m_looseRoot.empty() && !ec) {
        const std::filesystem::path rel = std::filesystem::path(m_looseRoot).lexically_relative(current);
        // With "/work" as the current folder, the root "/work/Projects/Demo" gives
        // "Projects/Demo". A root outside or equal to the current folder, or one given as a
        // relative path, gives no prefix. The value is fixed here and does not follow later
        // changes of the current folder.
        if (!rel.empty() && *rel.begin() != ".." && rel != ".") m_pakRoot = rel.generic_string();
    }
    std::lock_guard lock(m_reportedMutex);
    // Forgetting earlier refusals lets the same names be reported again for the new project.
    m_reported.clear();
}

// The one gate every content read passes: whatever reader asks, nothing
// outside the open project (or pak) answers. Names written in a delta or pak
// are inside by definition; a loose file is checked where it really lies.
std::optional<std::string> VirtualFileSystem::OutsideCause(const std::string& path) const {
    // An empty result admits the path and a string says why it is refused. With neither a root nor
    // a pak there is no project to stay inside, so any path is admitted.
    if ((m_looseRoot.empty() && m_paks.empty()) || EngineOwnFile::Covers(path)) return std::nullopt;
    std::string why;
    const bool absolute = !path.empty() && path.front() == '/';
    if (absolute) {
        if (!IsAbsoluteProjectFile(path, &why)) return why;
    } else {
        if (path.size() >= 2 && path[1] == ':') return std::string("the path is absolute");
        // Compares whole segments: "a..b" passes, while "a/../b" is refused even though it would
        // end up inside. The `<=` bound also lets the loop finish on an empty path or a trailing
        // slash.
        for (std::size_t start = 0; start <= path.size();) {
            std::size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            if (path.compare(start, end - start, "..") == 0) return std::string("the path leaves its folder (\"..\")");
            start = end + 1;
        }
        const VfsLookupResult found = m_overlay.Lookup(path).result;
        // A removed name is admitted too, so the caller reports it as not found instead of as
        // outside the project.
        if (found == VfsLookupResult::FoundInDelta || found == VfsLookupResult::Removed) return std::nullopt;
        if (PakName(path)) return std::nullopt;
    }
    const std::string project = m_looseRoot.empty() ? std::string(".") : m_looseRoot;
    // Checks the place LoosePath picks, which is the one ReadLoose opens; the two must keep using
    // the same resolution.
    if (!platform::StaysInsideFolder(project, absolute ? path : LoosePath(path), &why)) return why;
    return std::nullopt;
}

void VirtualFileSystem::ReportOutside(const std::string& path, const std::string& cause) const {
    const std::string_view document = ContentDocumentScope::Current();
    constexpr std::size_t kMaxReported = 256;
    {
        // The lock covers only the set and is released before logging. Each pair of document and
        // path is logged once, and after 256 pairs nothing more is logged until SetLooseRoot
        // clears the set; the refusal itself does not depend on this.
        std::lock_guard lock(m_reportedMutex);
        if (m_reported.size() >= kMaxReported || !m_reported.insert(std::string(document) + '\n' + path).second) return;
    }
    // A document read in its own scope (a scene) is named once.
    if (document.empty() || document == path)
        core::Log<"Asset">(core::LogLevel::Warning, "VFS: refusing to read '{}': {}", core::LoggedName(path),
                           core::LoggedName(cause));
    else
        core::Log<"Asset">(core::LogLevel::Warning, "VFS: refusing to read '{}' named by '{}': {}", core::LoggedName(path),
                           core::LoggedName(document), core::LoggedName(cause));
}

// Answers only whether the name lies inside the project, not whether the file exists, and logs a
// refusal as a side effect.
bool VirtualFileSystem::AdmitsPath(std::string_view path) const {
    const std::string p = NormalizePath(path);
    const std::optional<std::string> outside = OutsideCause(p);
    if (outside) ReportOutside(p, *outside);
    return !outside;
}

bool VirtualFileSystem::Exists(std::string_view path) const { return Exists(path, nullptr); }

bool VirtualFileSystem::Exists(std::string_view path, std::string* why) const {
    std::string p = NormalizePath(path);
    // `why` may be null, and it is written only when the answer is false.
    const auto absent = [why](std::string cause) {
        if (why) *why = std::move(cause);
        return false;
    };
    if (std::optional<std::string> outside = OutsideCause(p)) {
        ReportOutside(p, *outside);
        return absent("outside the project: " + *outside);
    }
    DeltaLookup lookup = m_overlay.Lookup(p);
    // A removal in the overlay ends the search, so an older copy in a pak or on disk stays hidden.
    // ReadWhole follows the same order, which keeps the two in agreement.
    if (lookup.result == VfsLookupResult::Removed) return absent("not found");
    if (lookup.result == VfsLookupResult::FoundInDelta) return true;
    if (PakName(p)) return true;
    const std::string onDisk = LoosePath(p);
    if (platform::IsRegularFile(onDisk)) return true;
    return absent(platform::PathExists(onDisk) ? "not a regular file" : "not found");
}

// A folder is looked up as a file is: under the loose root when it is there.
std::string VirtualFileSystem::LooseFolder(const std::string& folder) const {
    // Works like LoosePath but tests for directories, since a folder would fail the regular-file
    // test there.
    const bool relative = IsProjectRelative(folder);
    if (m_looseRoot.empty() || !relative) return folder;
    std::string rooted = m_looseRoot + "/" + folder;
    return platform::IsDirectory(rooted) || !platform::IsDirectory(folder) ? rooted : folder;
}

// Returns the files directly in the folder, from the paks and from disk, as names that begin with
// the folder as asked for. `maxEntries` limits the directory entries visited on disk, including
// skipped ones; pak entries do not count towards it.
std::vector<std::string> VirtualFileSystem::ListFolder(std::string_view folder, std::size_t maxEntries) const {
    std::string name = NormalizePath(folder);
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    std::vector<std::string> files;
    if (name.empty()) return files;
    if (std::optional<std::string> outside = OutsideCause(name)) {
        ReportOutside(name, *outside);
        return files;
    }
    // The closing slash keeps "tex" from matching "texture/a.png"; "/" already ends in one.
    const std::string prefix = name == "/" ? name : name + "/";
    for (const MountedPak& pak : m_paks)
        for (const std::string& entry : pak.archive.ListEntries())
            if (entry.size() > prefix.size() && entry.starts_with(prefix) && entry.find('/', prefix.size()) == std::string::npos)
                files.push_back(entry);
    // On disk the folder is judged where it is really listed, as a file is where it is read.
    const bool guarded = !m_looseRoot.empty() || !m_paks.empty();
    const std::string project = m_looseRoot.empty() ? std::string(".") : m_looseRoot;
    const std::string onDisk = LooseFolder(name);
    std::string why;
    if (platform::IsDirectory(onDisk)) {
        if (guarded && !EngineOwnFile::Covers(name) && !platform::StaysInsideFolder(project, onDisk, &why)) {
            ReportOutside(name, why);
            return files;
        }
        std::error_code ec;
        std::size_t visited = 0;
        // An iteration error ends the walk and keeps the files gathered so far.
        for (std::filesystem::directory_iterator it(onDisk, ec), end; !ec && it != end && visited < maxEntries;
             it.increment(ec), ++visited) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError) || typeError) continue;
            // Checked per entry because a link inside the folder can point out of the project;
            // such an entry is skipped without a report.
            if (guarded && !platform::StaysInsideFolder(project, it->path().generic_string(), &why)) continue;
            files.push_back(prefix + it->path().filename().string());
        }
    }
    // Equal names must be adjacent for unique to merge them, as when a file is both in a pak and
    // on disk.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// A file typed with its full path: taken only when it names a place in the project folder.
bool VirtualFileSystem::IsAbsoluteProjectFile(std::string_view path, std::string* why) const {
    // Requires a leading '/', which both callers test first. It is stripped so that the rest can
    // be checked as a relative path.
    if (!platform::IsContainedRelativePath(path.substr(1), why)) return false;
    std::error_code ec;
    const std::filesystem::path project =
        std::filesystem::absolute(m_looseRoot.empty() ? std::filesystem::path(".") : std::filesystem::path(m_looseRoot), ec)
            .lexically_normal();
    // Compares text only and follows no links, so callers go on to StaysInsideFolder. For the
    // project "/work/Demo", "/work/Demo/a" gives "a" and is accepted, while "/work/Other/a" gives
    // "../Other/a" and is refused.
    const std::filesystem::path rel = std::filesystem::path(path).lexically_relative(project);
    if (ec || rel.empty() || *rel.begin() == "..") {
        if (why) *why = "the path is absolute";
        return false;
    }
    return true;
}

std::optional<std::string> VirtualFileSystem::ResolveProjectPath(std::string_view folder, std::string_view path,
                                                                std::string* why, PathUse use) const {
    // A full path is accepted only for PathUse::File; for other uses it goes through the
    // relative-path check.
    const bool absolute = use == PathUse::File && !path.empty() && path.front() == '/';
    if (absolute ? !IsAbsoluteProjectFile(path, why) : !platform::IsContainedRelativePath(path, why)) return std::nullopt;
    // A full path already names its place, so `folder` is dropped and its containment check below
    // is skipped.
    const std::string within = absolute ? std::string() : NormalizePath(folder);
    std::string name = NormalizePath(path);
    if (!within.empty()) name = within + "/" + name;
    if (use == PathUse::Content) {
        DeltaLookup lookup = m_overlay.Lookup(name);
        if (lookup.result == VfsLookupResult::FoundInDelta) return name;
        // Returns the pak's own spelling, which may carry the pak prefix, so the result can differ
        // from the joined name.
        if (std::optional<std::string> inPak = PakName(name)) return inPak;
    }
    // On disk the file is read (or written) where it is found; that place must
    // stay inside the project folder, and inside `folder`, whatever links lie on the way.
    const std::string onDisk = use == PathUse::Content ? LoosePath(name) : name;
    // Without a project root the given folder becomes the boundary, and without that the current
    // folder.
    const std::string project = !m_looseRoot.empty() ? m_looseRoot : (within.empty() ? std::string(".") : within);
    // A file of the engine's own is held to `folder` alone.
    const bool own = EngineOwnFile::Covers(onDisk);
    std::string cause;
    if ((!own && !platform::StaysInsideFolder(project, onDisk, &cause)) ||
        (!within.empty() && !platform::StaysInsideFolder(LooseFolder(within), onDisk, &cause))) {
        if (why) *why = cause;
        return std::nullopt;
    }
    // Content callers get a name to pass back to the file system here; other uses get the path on
    // disk.
    return use == PathUse::Content ? name : onDisk;
}

bool VirtualFileSystem::IsScenePathAllowed(std::string_view path, std::string* why) const {
    // With no project open and no pak mounted there is nothing to hold the path to, so it is
    // accepted.
    if (m_looseRoot.empty() && m_paks.empty()) return true;
    return ResolveProjectPath({}, path, why).has_value();
}

bool VirtualFileSystem::AllowsScenePath(std::string_view kind, std::string_view path) const {
    std::string why;
    if (IsScenePathAllowed(path, &why)) return true;
    // `kind` serves only to say in the log what sort of path was refused.
    core::Log<"Asset">(core::LogLevel::Error, "Refusing {} '{}': {}", kind, core::LoggedName(path), core::LoggedName(why));
    return false;
}

// Counts successful ReadFile calls per normalised name and gives 0 for a name not read yet. Ranges
// taken straight from a loose file are not counted; those cut from a delta or pak entry are,
// because they go through ReadFile.
std::uint64_t VirtualFileSystem::WholeReads(std::string_view path) const {
    const std::lock_guard lock(m_wholeReadsMutex);
    const auto found = m_wholeReads.find(NormalizePath(path));
    return found == m_wholeReads.end() ? 0 : found->second;
}

std::optional<ByteVector> VirtualFileSystem::ReadFile(std::string_view path, std::uint64_t maxBytes,
                                                     std::string* refusal) const {
    std::optional<ByteVector> bytes = ReadWhole(path, maxBytes, refusal);
    if (bytes) {
        // Taken after the read has finished, so a slow read does not hold up other threads; failed
        // reads add nothing.
        const std::lock_guard lock(m_wholeReadsMutex);
        ++m_wholeReads[NormalizePath(path)];
    }
    return bytes;
}

std::optional<ByteVector> VirtualFileSystem::ReadWhole(std::string_view path, std::uint64_t maxBytes,
                                                      std::string* refusal) const {
    std::string p = NormalizePath(path);
    // Cleared first so that old text is not mistaken for a cause: an empty result with empty text
    // means the file was not found or could not be read, not that it was refused.
    if (refusal) refusal->clear();
    // The cause goes either to the caller or, without a `refusal` pointer, to the log, but not to
    // both.
    auto refuse = [&](std::string cause) -> std::optional<ByteVector> {
        if (refusal) *refusal = std::move(cause);
        else core::Log<"Asset">(core::LogLevel::Error, "VFS: refusing to read '{}': {}", core::LoggedName(p),
                                core::LoggedName(cause));
        return std::nullopt;
    };
    const auto tooLarge = [&] { return "larger than " + std::to_string(maxBytes) + " bytes"; };
    // Said here whatever the caller does with it, so the line names the document.
    if (std::optional<std::string> outside = OutsideCause(p)) {
        ReportOutside(p, *outside);
        if (refusal) *refusal = "outside the project: " + *outside;
        return std::nullopt;
    }
    DeltaLookup lookup = m_overlay.Lookup(p);
    if (lookup.result == VfsLookupResult::Removed) return std::nullopt;
    if (lookup.result == VfsLookupResult::FoundInDelta) {
        const ByteVector& payload = m_overlay.LayerPak(lookup.layerIndex).payload;
        // Testing the offset first keeps the subtraction from wrapping, and avoids a sum that
        // could overflow. For a payload of 100 bytes, offset 90 with size 20 fails because only 10
        // bytes remain.
        if (lookup.offset > payload.size() || lookup.size > payload.size() - lookup.offset) {
            core::Log<"Asset">(core::LogLevel::Warning, "VFS: delta entry '{}' has out-of-range payload range",
                               core::LoggedName(p));
            return std::nullopt;
        }
        // The limit is applied before the copy, so an oversized entry allocates nothing.
        if (lookup.size > maxBytes) return refuse(tooLarge());
        auto begin = payload.begin() + static_cast<std::ptrdiff_t>(lookup.offset);
        return ByteVector(begin, begin + static_cast<std::ptrdiff_t>(lookup.size));
    }
    if (const std::optional<std::string> inPak = PakName(p)) {
        for (const MountedPak& pak : m_paks) {
            // Walks the paks in the order PakName did and takes the first that holds the name, so
            // the highest priority answers.
            if (!pak.archive.Contains(*inPak)) continue;
            // The size the table declares decides before anything is read or decompressed.
            if (pak.archive.RawSize(*inPak) > maxBytes) return refuse(tooLarge());
            return pak.archive.ReadPakEntry(*inPak);
        }
    }
    // Offset 0 with the largest possible length asks for the whole file.
    return ReadLoose(p, maxBytes, 0, ~0ull, nullptr, refuse);
}

std::optional<ByteVector> VirtualFileSystem::ReadLoose(const std::string& path, std::uint64_t maxBytes,
                                                      std::uint64_t offset, std::uint64_t length,
                                                      std::uint64_t* fileBytes,
                                                      const std::function<std::optional<ByteVector>(std::string)>& refuse) const {
    std::string cause;
    ByteVector bytes;
    // Straight into the result: the file's bytes are copied once.
    const std::optional<std::uint64_t> read = platform::ReadRegularFileInto(
        LoosePath(path), maxBytes,
        [&](std::uint64_t n) {
            // Sized before the pointer is taken, because a resize may move the buffer.
            bytes.resize(static_cast<std::size_t>(n));
            return bytes.data();
        },
        &cause, length, fileBytes, offset);
    // A failure with a cause becomes a refusal; one without is returned as an empty result with no
    // message.
    if (!cause.empty()) return refuse(std::move(cause));
    if (!read) return std::nullopt;
    // Trims the buffer to the number of bytes the read reports.
    bytes.resize(static_cast<std::size_t>(*read));
    return bytes;
}

std::optional<ByteVector> VirtualFileSystem::ReadFileHead(std::string_view path, std::uint64_t headBytes,
                                                         std::uint64_t maxBytes, std::uint64_t* fileBytes,
                                                         std::string* refusal) const {
    return ReadFileRange(path, 0, headBytes, maxBytes, fileBytes, refusal);
}

// True when neither the overlay nor a pak decides the name, so a range can come straight from
// disk. It does not test that the loose file exists or lies inside the project.
bool VirtualFileSystem::ReadsInParts(std::string_view path) const {
    const std::string p = NormalizePath(path);
    const VfsLookupResult layered = m_overlay.Lookup(p).result;
    return layered != VfsLookupResult::Removed && layered != VfsLookupResult::FoundInDelta && !PakName(p);
}

std::optional<ByteVector> VirtualFileSystem::ReadFileRange(std::string_view path, std::uint64_t offset,
                                                          std::uint64_t length, std::uint64_t maxBytes,
                                                          std::uint64_t* fileBytes, std::string* refusal) const {
    const std::string p = NormalizePath(path);
    if (refusal) refusal->clear();
    auto refuse = [&](std::string cause) -> std::optional<ByteVector> {
        if (refusal) *refusal = std::move(cause);
        else core::Log<"Asset">(core::LogLevel::Error, "VFS: refusing to read '{}': {}", core::LoggedName(p),
                                core::LoggedName(cause));
        return std::nullopt;
    };
    // A path outside the project also takes this branch, so that ReadFile produces the usual
    // report and refusal text.
    if (!ReadsInParts(p) || OutsideCause(p)) {
        // Deltas and paks hold their entries whole (a pak's is bounded by its table before it is read).
        std::optional<ByteVector> whole = ReadFile(p, maxBytes, refusal);
        if (!whole) return whole;
        if (fileBytes) *fileBytes = whole->size();
        // Clamps the range to the entry: of 100 bytes, offset 90 and length 20 give the last 10,
        // and offset 150 gives an empty vector rather than a failure.
        const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(offset, whole->size()));
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(length, whole->size() - from));
        // A range from the start is cut in place, which avoids a second copy.
        if (from == 0) {
            whole->resize(count);
            return whole;
        }
        return ByteVector(whole->begin() + static_cast<std::ptrdiff_t>(from),
                          whole->begin() + static_cast<std::ptrdiff_t>(from + count));
    }
    return ReadLoose(p, maxBytes, offset, length, fileBytes, refuse);
}

}  // namespace zorv::asset
