/*
 * Finds the shared libraries a packaged game has to carry and the licence terms that go with them,
 * mostly by running system tools and reading their output. LibrariesBeyondBaseSystem takes the
 * names and paths from ldd, and FindLibraryTerms takes such a path and asks the Debian package
 * database first, then the library's own install folder. ShippedLibraryNotices merges the terms
 * into one text section, and SetOriginRunPath changes a binary so that it looks for its libraries
 * beside itself.
 */
#include "asset/PackageLibraries.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "asset/BaseSystemLibraries.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

namespace fs = std::filesystem;

// A licence file is a few pages; a larger one is not one.
constexpr std::uint64_t kMaxTermsBytes = 4u << 20;

// Lines of a child's output; false when it cannot start or exits non-zero.
bool RunTool(const std::vector<std::string>& arguments, std::vector<std::string>* lines) {
    // Output is read to its end before Wait, as a child that fills its pipe with nobody reading
    // would never exit. That holds with a null `lines` too, where the output is dropped. On
    // failure `lines` may already hold part of the output.
    std::unique_ptr<platform::ChildProcess> child = platform::ChildProcess::Create();
    if (!child || !child->Start(arguments)) return false;
    child->LimitLineLength(64 * 1024);
    std::string line;
    while (child->ReadLine(line))
        if (lines) lines->push_back(line);
    const std::uint32_t code = child->Wait();
    platform::ChildProcess::Destroy(std::move(child));
    return code == 0;
}

// Strips spaces and tabs only; text made of nothing else comes back empty. ldd starts its lines
// with a tab, which would otherwise become part of the library name.
std::string Trim(std::string text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    text.erase(0, first);
    text.erase(text.find_last_not_of(" \t") + 1);
    return text;
}

// The same file under merged /usr: Debian's package lists name one of the two spellings.
std::vector<std::string> Spellings(const std::string& path) {
    // The path as given comes first, then its resolved form, each followed by its other spelling:
    // "/lib/x/libfoo.so.1" also gives "/usr/lib/x/libfoo.so.1". When the path cannot be resolved,
    // canonical yields an empty one, which `add` drops along with duplicates.
    std::vector<std::string> spellings;
    const auto add = [&spellings](const std::string& p) {
        if (!p.empty() && std::find(spellings.begin(), spellings.end(), p) == spellings.end()) spellings.push_back(p);
    };
    std::error_code ec;
    for (const std::string& p : {path, fs::canonical(path, ec).string()}) {
        add(p);
        if (p.starts_with("/usr/lib/")) add(p.substr(4));
        else if (p.starts_with("/lib/")) add("/usr" + p);
    }
    return spellings;
}

std::optional<LibraryTerms> DebianPackageTerms(const std::string& libraryPath) {
    for (const std::string& spelling : Spellings(libraryPath)) {
        std::vector<std::string> lines;
        // dpkg-query exits non-zero when no package owns the path, so a failure here just moves on
        // to the next spelling.
        if (!RunTool({"dpkg-query", "-S", spelling}, &lines)) continue;
        for (const std::string& line : lines) {
            // "libluajit-5.1-2:amd64: /usr/lib/x86_64-linux-gnu/libluajit-5.1.so.2"
            const size_t colon = line.find(": ");
            // A comma before the colon means several packages share the path; such a line names no
            // single owner and is passed over.
            if (colon == std::string::npos || line.find(", ") < colon) continue;
            // Cuts at the first colon, which drops the architecture: "libluajit-5.1-2:amd64" gives
            // "libluajit-5.1-2". A line without an architecture is cut at the same colon that ends
            // the package name.
            const std::string package = line.substr(0, std::min(line.find(':'), colon));
            const std::string copyright = "/usr/share/doc/" + package + "/copyright";
            if (std::optional<std::string> text = platform::ReadRegularFile(copyright, kMaxTermsBytes))
                return LibraryTerms{"the Debian package " + package, copyright, std::move(*text)};
        }
    }
    return std::nullopt;
}

// "libSDL3.so.0" -> "SDL3".
std::string LibraryStem(const std::string& fileName) {
    std::string stem = fileName.substr(0, fileName.find(".so"));
    if (stem.starts_with("lib")) stem.erase(0, 3);
    return stem;
}

// The prefix comes from the resolved file but the stem from the name as given. If
// "/opt/sdl/lib/libSDL3.so.0" resolves within the same folder, the search covers
// "/opt/sdl/share/licenses/SDL3" and then "/opt/sdl/share/doc/SDL3".
std::optional<LibraryTerms> PrefixTerms(const std::string& libraryPath) {
    std::error_code ec;
    const fs::path real = fs::canonical(libraryPath, ec);
    if (ec) return std::nullopt;
    const std::string stem = LibraryStem(fs::path(libraryPath).filename().string());
    const fs::path prefix = real.parent_path().parent_path();
    for (const char* folder : {"share/licenses", "share/doc"}) {
        const fs::path dir = prefix / folder / stem;
        std::vector<fs::path> files;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.starts_with("LICENSE") || name.starts_with("LICENCE") || name.starts_with("COPYING") || name == "copyright")
                files.push_back(it->path());
        }
        // Directory order is unspecified, so sorting makes the choice repeatable when there are
        // several licence files. The first one that can be read is used.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            if (std::optional<std::string> text = platform::ReadRegularFile(file.string(), kMaxTermsBytes))
                return LibraryTerms{"its own install", file.string(), std::move(*text)};
    }
    return std::nullopt;
}

}  // namespace

// ldd already follows dependencies of dependencies, so its output needs no recursion here. `seen`
// starts with the names already shipped and grows with each find, which keeps a library needed by
// two binaries from being listed twice.
std::optional<std::vector<RuntimeLibrary>> LibrariesBeyondBaseSystem(const std::vector<std::string>& binaries,
                                                                    const std::set<std::string>& shippedAlready,
                                                                    std::string& error) {
    std::vector<RuntimeLibrary> found;
    std::set<std::string> seen = shippedAlready;
    for (const std::string& binary : binaries) {
        std::vector<std::string> lines;
        if (!RunTool({"ldd", binary}, &lines)) {
            error = "ldd cannot list the shared libraries of '" + binary + "'";
            return std::nullopt;
        }
        // "\tlibfoo.so.1 => /lib/x86_64-linux-gnu/libfoo.so.1 (0x...)"; the loader and the vDSO have no arrow.
        for (const std::string& line : lines) {
            const size_t arrow = line.find(" => ");
            if (arrow == std::string::npos) continue;
            const std::string name = Trim(line.substr(0, arrow));
            std::string path = line.substr(arrow + 4);
            // Removes the load address at the end. "not found" has no address, so it stays whole
            // and is caught below.
            path = Trim(path.substr(0, path.rfind(" (")));
            // Comes before the missing-file test, so a base-system or already shipped library that
            // ldd cannot find is no error.
            if (IsBaseSystemLibrary(name) || seen.count(name)) continue;
            if (path == "not found" || path.empty() || path.front() != '/') {
                error = "'" + name + "', which '" + binary + "' needs, is not found on this machine";
                return std::nullopt;
            }
            seen.insert(name);
            found.push_back({name, path});
        }
    }
    return found;
}

std::optional<LibraryTerms> FindLibraryTerms(const std::string& libraryPath) {
    if (std::optional<LibraryTerms> terms = DebianPackageTerms(libraryPath)) return terms;
    return PrefixTerms(libraryPath);
}

std::string ShippedLibraryNotices(const std::vector<std::pair<std::string, LibraryTerms>>& libraries) {
    if (libraries.empty()) return {};
    // One section per terms file, in the order the libraries came.
    std::vector<std::string> order;
    // The map is sorted by path, so `order` separately keeps the sequence in which the terms first
    // appeared. The pointers refer into `libraries`, which outlives them.
    std::map<std::string, std::pair<std::vector<std::string>, const LibraryTerms*>> byTerms;
    for (const auto& [file, terms] : libraries) {
        auto [it, added] = byTerms.try_emplace(terms.path);
        if (added) {
            order.push_back(terms.path);
            // Libraries are grouped by terms path alone; the origin and text printed are those of
            // the first library with that path.
            it->second.second = &terms;
        }
        it->second.first.push_back(file);
    }
    std::string text = "## Libraries in this folder\n\nThe shared libraries shipped beside the game, each with the terms "
                       "it was installed with on the build machine.\n";
    for (const std::string& path : order) {
        const auto& [files, terms] = byTerms.at(path);
        std::string names;
        // Two libraries from one package share a heading, as in "`liba.so.1`, `libb.so.2`".
        for (const std::string& file : files) names += (names.empty() ? "`" : ", `") + file + "`";
        text += "\n### " + names + "\n\nFrom " + terms->origin + ". Terms from " + terms->path + ":\n\n" + terms->text;
        if (!terms->text.empty() && terms->text.back() != '\n') text += "\n";
    }
    return text;
}

// Without --force-rpath patchelf writes DT_RUNPATH, which the loader consults after
// LD_LIBRARY_PATH and does not apply to the dependencies of dependencies. "$ORIGIN" must reach the
// file unexpanded, because the loader replaces it at run time.
bool SetOriginRunPath(const std::string& file) {
    return RunTool({"patchelf", "--force-rpath", "--set-rpath", "$ORIGIN", file}, nullptr);
}

}  // namespace zorv::asset
