#include "asset/GamePackager.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/AssetType.h"
#include "asset/ExecutableIcon.h"
#include "asset/ImporterRegistry.h"
#include "asset/PackageLibraries.h"
#include "asset/PackageNotices.h"
#include "asset/PakSigning.h"
#include "asset/PakWriter.h"
#include "asset/UnusedPackFiles.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/BundledLibrary.h"
#include "platform/DebugInfoSplit.h"
#include "platform/ElfDebugIdentity.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

namespace fs = std::filesystem;

// Files a run copied into the output folder beside the pak; the next run
// deletes only the ones it no longer ships.
constexpr const char* kRecordFileName = ".package-files";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string Generic(const fs::path& p) { return p.generic_string(); }

// The program a player gets carries no debug sections (most of a built
// program's size); they go to `debugFile` once. A "<program>.debug" beside
// the source is the split file already.
bool SplitRuntimeDebugInformation(const fs::path& source, const fs::path& program, fs::path& debugFile) {
    std::error_code ec;
    if (const fs::path split = source.string() + ".debug"; fs::is_regular_file(split, ec)) {
        debugFile = split;
        return platform::StripToDebugFile(program.string(), debugFile.string());
    }
    return platform::SplitDebugInformation(program.string(), debugFile.string());
}

// Copies a file with its permission bits (the exec bits matter), whole or not at all.
bool CopyWithMode(const fs::path& from, const fs::path& to) {
    return platform::CopyFileAtomic(from.string(), to.string());
}

// Programs and libraries are patched after their copy: each is prepared in
// the staging folder and put in place by one rename, so a kill never leaves
// a torn binary in the output.
std::optional<fs::path> StageCopy(const fs::path& from, const fs::path& staging, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(staging, ec);
    fs::path staged = staging / to.filename();
    if (!CopyWithMode(from, staged)) return std::nullopt;
    return staged;
}

// A launcher the player runs: whole, and executable from its first byte.
bool WriteExecutableScript(const fs::path& path, std::string_view text) {
    platform::AtomicFileWriter out;
    return out.Open(path.string(), 0755) && out.Write(text) && out.Commit();
}

std::set<std::string> ReadRecord(const fs::path& output) {
    std::set<std::string> names;
    // A record of file names, one a line: sixteen megabytes hold hundreds of thousands.
    std::istringstream in(platform::ReadRegularFile((output / kRecordFileName).string(), 16u << 20).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find('/') == std::string::npos && line != "." && line != "..") names.insert(line);
    return names;
}

std::string JsonText(const fs::path& projectFile, const char* key) {
    const std::optional<nlohmann::json> parsed = core::ReadJsonDocumentFile(projectFile.string(), core::kProjectFileBounds);
    if (!parsed || !parsed->is_object()) return {};
    const nlohmann::json& doc = *parsed;
    auto settings = doc.find("settings");
    if (settings == doc.end() || !settings->is_object()) return {};
    auto value = settings->find(key);
    return value != settings->end() && value->is_string() ? value->get<std::string>() : std::string();
}

// A packaging failure, said through the logger, which escapes and shortens the
// name: `format` holds one "%s" where `value` goes.
int Fail(std::string_view format, const std::string& value) {
    while (!format.empty() && format.back() == '\n') format.remove_suffix(1);
    const size_t at = format.find("%s");
    if (at == std::string_view::npos)
        core::Log<"Asset">(core::LogLevel::Error, "{}", format);
    else
        core::Log<"Asset">(core::LogLevel::Error, "{}{}{}", format.substr(0, at), value, format.substr(at + 2));
    return 1;
}

// The same message where a step answers with success or failure.
bool Failed(const char* format, const std::string& value) { return Fail(format, value) == 0; }

}  // namespace

bool IsExcludedFromPackage(std::string_view relativePath) {
    const fs::path rel(relativePath);
    const std::string first = rel.begin() == rel.end() ? std::string() : rel.begin()->string();
    for (const char* name : {"src", "dist", "Saved", ".git", ".vs"})
        if (first == name) return true;
    if (first.size() >= 5 && StartsWith(first, "build")) return true;
    const std::string file = rel.filename().string();
    for (const char* name : {"CMakeLists.txt", "CMakePresets.json", "CMakeUserPresets.json", ".gitignore",
                             ".gitattributes", ".dockerignore", ".pack-installed.json"})
        if (file == name) return true;
    if (file.size() >= 10 && StartsWith(file, "Dockerfile")) return true;
    if (relativePath == "LICENSE.txt" || relativePath == "README.txt") return true;
    const std::string ext = rel.extension().string();
    for (const char* e : {".md", ".in", ".pdb", ".ilk", ".py", ".sh", ".ps1", ".bat", ".cmd"})
        if (ext == e) return true;
    return false;
}

bool IsSharedLibraryPath(std::string_view path) {
    const std::string name = fs::path(path).filename().string();
    const size_t at = name.find(".so");
    if (at == std::string::npos || at == 0) return false;
    const std::string_view rest = std::string_view(name).substr(at + 3);
    if (rest.empty()) return true;
    if (rest.front() != '.') return false;
    for (char c : rest)
        if (c != '.' && (c < '0' || c > '9')) return false;
    return true;
}

std::string PackagedEntryPrefix(const std::string& projectFolder) {
    std::string folder = projectFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // "projects/Game/" names Game too
    if (folder.empty()) return {};
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec).lexically_normal();
    // The current folder however it is spelled: "", "." or its full path.
    std::error_code cwdError;
    if (const fs::path cwd = fs::current_path(cwdError); !cwdError && absolute == cwd.lexically_normal()) return {};
    const std::string name = absolute.filename().string();
    return name.empty() ? std::string() : name + "/";
}

std::string ShellQuote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::string PackageSymbolFolder(const std::string& outputFolder) {
    std::error_code ec;
    std::string folder = fs::absolute(outputFolder, ec).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "-Symbols";
}

int PackageGame(const PackageGameOptions& options) {
    std::error_code ec;
    // 1. The project file.
    fs::path projectFile(options.project);
    if (!options.project.empty() && fs::is_directory(projectFile, ec)) {
        fs::path found;
        for (fs::directory_iterator it(projectFile, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".zorvproj") {
                found = it->path();
                break;
            }
        projectFile = found;
    }
    if (projectFile.empty() || !fs::is_regular_file(projectFile, ec) || projectFile.extension() != ".zorvproj")
        return Fail("--package: '%s' is not a .zorvproj (or a dir with one)\n", options.project);

    // 2. Names.
    const fs::path projectFolder = projectFile.parent_path();
    const fs::path root = projectFolder.empty() ? fs::path(".") : projectFolder;
    const std::string name = projectFile.stem().string();
    // A Linux program carries no extension: the name is used as given.
    const std::string exe = options.exeName.empty() ? name : options.exeName;

    // 3. Folders.
    const fs::path output = options.output.empty() ? fs::path("dist") / name : fs::path(options.output);
    fs::create_directories(output, ec);
    const fs::path staging = output / ".cook_staging";
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);

    // 4. The application icon stays out of the pak.
    const std::string appIconText = JsonText(projectFile, "appIcon");
    const fs::path appIcon = appIconText.empty() ? fs::path() : fs::path(appIconText).lexically_normal();

    // 5. Asset-pack files nothing refers to.
    std::set<std::string> unused;
    if (options.skipUnusedPacks) {
        uint64_t bytes = 0;
        for (const std::string& key : FindUnusedPackFiles(projectFile.string())) {
            std::error_code e;
            const auto size = fs::file_size(root / key, e);
            if (!e) bytes += size;
            unused.insert(key);
        }
        std::printf("--package: leaving out %zu asset-pack files nothing uses (%.1f MB)\n", unused.size(),
                    static_cast<double>(bytes) / 1048576.0);
    }

    // 6. Cook everything shippable into the staging folder.
    ImporterRegistry pipeline;
    uint32_t cooked = 0, failed = 0, excluded = 0;
    std::error_code walkError;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, walkError), end;
    if (walkError) return Fail("--package: cannot read the project folder '%s'\n", Generic(root));
    for (; !walkError && it != end; it.increment(walkError)) {
        std::error_code e;
        fs::path rel = it->path().lexically_relative(root);
        if (rel.empty()) rel = it->path().filename();
        if (it->is_directory(e)) {
            if (IsExcludedFromPackage(Generic(rel / "x")) || it->is_symlink(e)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(e)) continue;
        // A link out of the project would ship a file of the build machine.
        if (std::string why; it->is_symlink(e) && !platform::StaysInsideFolder(root.string(), it->path().string(), &why)) {
            core::Log<"Asset">(core::LogLevel::Warning, "--package: skipping the link '{}': {}", Generic(rel), why);
            continue;
        }
        if (IsExcludedFromPackage(Generic(rel)) || (!appIcon.empty() && rel.lexically_normal() == appIcon) ||
            unused.count(Generic(rel)) != 0 ||
            (output.is_absolute() && fs::weakly_canonical(it->path(), e).string().starts_with(
                                         fs::weakly_canonical(output, e).string() + "/"))) {
            ++excluded;
            continue;
        }
        const fs::path destination = staging / rel;
        fs::create_directories(destination.parent_path(), e);
        if (pipeline.Import(it->path().string(), destination.string(), AssetTypeFromPath(it->path().string()))) ++cooked;
        else ++failed;
    }
    if (walkError) return Fail("--package: walking '%s' failed\n", Generic(root));
    if (cooked == 0) return Fail("--package: no shippable files found under '%s'\n", Generic(projectFolder));
    if (failed != 0) {
        core::Log<"Asset">(core::LogLevel::Error, "--package: {} asset(s) failed to cook — aborting", failed);
        return 1;
    }

    // 8. The pak. Entry names are relative, under the project folder's name:
    // the pak refuses absolute names, and the build machine's folders do not
    // belong in a shipped game.
    const std::string prefixSlash = PackagedEntryPrefix(projectFolder.string());
    PakWriter pak;
    pak.compress = true;
    pak.sign = true;
    uint32_t packed = 0;
    uint64_t stagedBytes = 0;
    for (fs::recursive_directory_iterator s(staging, ec), send; !ec && s != send; s.increment(ec)) {
        std::error_code e;
        if (!s->is_regular_file(e)) continue;
        pak.AddFile(s->path().string(), prefixSlash + Generic(s->path().lexically_relative(staging)));
        ++packed;
        stagedBytes += s->file_size(e);
    }
    const fs::path pakPath = output / (name + ".pak");
    if (!WritePakFile(pak, pakPath.string())) return Fail("--package: failed to write pak '%s'\n", pakPath.string());
    const uint64_t pakBytes = fs::file_size(pakPath, ec);
    fs::remove_all(staging, ec);
    core::Log<"Asset">(core::LogLevel::Info, "Cooked {} asset(s) ({} excluded as sources/build/docs).", cooked, excluded);

    // 10-13. The runtime program and its libraries.
    uint32_t runtimeFiles = 0;
    std::set<std::string> shipped;
    std::vector<std::pair<std::string, LibraryTerms>> libraryTerms;
    // A library beside the program: found there first, and stripped. Debug
    // information it carries goes to the symbol folder as the program's does.
    const auto ShipLibrary = [&](const fs::path& lib, const std::string& file, bool own) {
        std::error_code e;
        const std::optional<fs::path> staged = StageCopy(fs::canonical(lib, e), staging, output / file);
        if (!staged) return Failed("--package: failed to copy the library '%s'\n", Generic(lib));
        if (!SetOriginRunPath(staged->string()))
            return Failed("--package: patchelf could not set the library path of '%s'\n", Generic(output / file));
        if (own || platform::ReadElfDebugIdentity(staged->string()).hasDebugInfo) {
            fs::path debugFile = staging / (file + ".debug");
            if (!SplitRuntimeDebugInformation(lib, *staged, debugFile))
                return Failed("--package: objcopy and strip could not split the debug information of '%s'\n",
                              Generic(lib));
            if (options.onDebugInformationSplit)
                options.onDebugInformationSplit(lib.string(), debugFile.string(), PackageSymbolFolder(output.string()));
        } else if (!platform::StripSymbols(staged->string())) {
            return Failed("--package: strip failed on the library '%s'\n", Generic(lib));
        }
        if (!platform::ReplaceFile(staged->string(), (output / file).string()))
            return Failed("--package: failed to copy the library '%s'\n", Generic(lib));
        return true;
    };
    if (!options.programPath.empty()) {
        std::string self = platform::GetExecutablePath();
        if (self.empty()) self = fs::absolute(options.programPath, ec).string();
        const fs::path selfDir = fs::path(self).parent_path();
        fs::path runtime;
        if (options.runtimeExe && !options.runtimeExe->empty()) runtime = fs::absolute(*options.runtimeExe, ec);
        else if (fs::is_regular_file(selfDir / "runtime" / "ZorvRuntime", ec)) runtime = selfDir / "runtime" / "ZorvRuntime";
        else if (fs::is_regular_file(selfDir / "ZorvRuntime", ec)) runtime = selfDir / "ZorvRuntime";
        else runtime = self;
        core::Log<"Asset">(core::LogLevel::Info, "Runtime: {}", Generic(runtime));
        const fs::path exePath = output / exe;
        // The staging folder is gone once the pak is written; binaries are
        // prepared in it again, and a killed run leaves it for the next to remove.
        const std::optional<fs::path> stagedExe = StageCopy(runtime, staging, exePath);
        if (!stagedExe) return Fail("--package: failed to copy '%s'\n", Generic(runtime));
        if (!SetOriginRunPath(stagedExe->string()))
            return Fail("--package: failed to set the library path of '%s'\n", Generic(exePath));
        fs::path debugFile = staging / (exe + ".debug");
        if (!SplitRuntimeDebugInformation(runtime, *stagedExe, debugFile))
            return Fail("--package: objcopy and strip could not split the debug information of '%s'\n",
                        Generic(runtime));
        // Filed before the staging folder goes: the staged file is linked, not copied, into place.
        if (options.onDebugInformationSplit)
            options.onDebugInformationSplit(runtime.string(), debugFile.string(), PackageSymbolFolder(output.string()));
        if (!platform::ReplaceFile(stagedExe->string(), exePath.string()))
            return Fail("--package: failed to copy '%s'\n", Generic(runtime));
        runtimeFiles = 1;

        // 11. The icon, when the project names one.
        if (const std::string icon = JsonText(projectFile, "icon"); !icon.empty()) {
            std::string error;
            const fs::path icoPath = root / icon;
            // The icon is the project's own file, never one elsewhere on the build machine.
            if (!platform::IsContainedRelativePath(icon, &error) ||
                !platform::StaysInsideFolder(root.string(), icoPath.string(), &error))
                return Fail("--package: icon: %s\n", "'" + icon + "' is refused: " + error);
            if (!SetExecutableIcon(exePath.string(), icoPath.string(), error))
                return Fail("--package: icon: %s\n", error);
            core::Log<"Asset">(core::LogLevel::Info, "Icon: {}", Generic(icoPath));
            shipped.insert(fs::path(PackagedIconPath(exePath.string())).filename().string());
        }

        // The engine's own libraries: those in the runtime's folder and the
        // bundled ones, which are opened on first use, so ldd never lists them.
        std::vector<fs::path> libraries;
        for (fs::directory_iterator d(runtime.parent_path(), ec), dend; !ec && d != dend; d.increment(ec)) {
            std::error_code e;
            if (d->is_regular_file(e) && IsSharedLibraryPath(d->path().string())) libraries.push_back(d->path());
        }
        for (const std::string& bundled : platform::BundledLibraryFiles()) libraries.emplace_back(bundled);
        std::vector<std::string> binaries{runtime.string()};
        for (const fs::path& lib : libraries) {
            const std::string file = lib.filename().string();
            if (!shipped.insert(file).second) continue;
            if (!ShipLibrary(lib, file, true)) return 1;
            binaries.push_back(lib.string());
            ++runtimeFiles;
        }
        // Everything they load beyond the base system, found beside the program
        // whatever the player's library path holds, with the terms it came with.
        std::string lddError;
        const std::optional<std::vector<RuntimeLibrary>> needed = LibrariesBeyondBaseSystem(binaries, shipped, lddError);
        if (!needed) return Fail("--package: %s\n", lddError);
        for (const RuntimeLibrary& lib : *needed) {
            std::optional<LibraryTerms> terms = FindLibraryTerms(lib.path);
            if (!terms)
                return Fail("--package: no licence terms found for '%s' (no Debian package owns it and its own "
                            "install has no share/licenses folder); it cannot ship without them\n",
                            lib.path);
            shipped.insert(lib.name);
            if (!ShipLibrary(lib.path, lib.name, false)) return 1;
            libraryTerms.emplace_back(lib.name, std::move(*terms));
            ++runtimeFiles;
        }
        fs::remove_all(staging, ec);
        // Only what an earlier run recorded is ever deleted.
        for (const std::string& old : ReadRecord(output)) {
            if (shipped.count(old) || old == exe) continue;
            if (fs::remove(output / old, ec)) core::Log<"Asset">(core::LogLevel::Info, "Removed stale {}", old);
        }
    }

    // 14. Notices and the asset packs' credits, written whole in one step.
    const std::string credits = BuildAssetPackCredits(root.string());
    std::string notices(options.noticesText);
    // Empty notices stay empty, so the build problem is still reported.
    for (const std::string& section : {ShippedLibraryNotices(libraryTerms), credits})
        if (!notices.empty() && !section.empty()) notices += "\n" + section;
    if (!WritePackageNotices(output.string(), notices, options.licenceText)) return 1;
    // 15. The project's own licence and read-me.
    for (const char* file : {"LICENSE.txt", "README.txt"}) {
        if (!fs::is_regular_file(root / file, ec)) continue;
        if (!CopyWithMode(root / file, output / file)) return Fail("--package: failed to copy the project's %s\n", file);
    }

    // 16. The pak must pass its own check.
    if (VerifyPakSignature(pakPath.string()) != PakSignatureStatus::Valid)
        return Fail("--package: the pak '%s' fails its signature check\n", pakPath.string());

    // 17. The launcher; the project path is the one inside the pak.
    const std::string projectInPak = prefixSlash + projectFile.filename().string();
    const std::string pakName = name + ".pak";
    // The game's folder from the script's own real path: a link to it elsewhere starts the game too.
    // The folder it was started in goes with it: relative paths the player gives mean that one.
    const std::string sh = "#!/bin/sh\nfrom=$(pwd)\ncd \"$(dirname \"$(readlink -f \"$0\")\")\" || exit 1\nexec ./" +
                           ShellQuote(exe) + " --game " + ShellQuote("--project=" + projectInPak) + " " +
                           ShellQuote("--pak=" + pakName) + " \"--launched-from=$from\" \"$@\"\n";
    const fs::path runSh = output / "run.sh";
    if (!WriteExecutableScript(runSh, sh)) return Fail("--package: failed to write '%s'\n", runSh.string());

    std::string record;
    for (const std::string& file : shipped) record += file + "\n";
    if (!WriteFileVerified((output / kRecordFileName).string(), record))
        return Fail("--package: failed to write '%s'\n", (output / kRecordFileName).string());

    // 18. Summary.
    core::Log<"Asset">(core::LogLevel::Info, "Packaged '{}': {} files, {} KB -> {} KB pak ({}%), signature valid.", name,
                       packed, stagedBytes / 1024, pakBytes / 1024, stagedBytes ? pakBytes * 100 / stagedBytes : 0);
    core::Log<"Asset">(core::LogLevel::Info, "Output '{}' ({} runtime files copied; {} + {} staged). Launch: {}",
                       output.string(), runtimeFiles, kNoticesFileName, kLicenceFileName, (output / "run.sh").string());
    return 0;
}

}  // namespace zorv::asset
