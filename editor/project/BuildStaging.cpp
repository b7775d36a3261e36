/*
 * Fills the output folder of a build in two stages: assets and shader binaries go to Content with
 * a manifest beside it, then the program, its libraries and its debug symbols go to Bin and
 * Symbols. The asset stage spreads its work over many ticks by means of cursor, while the binary
 * stage runs in one. Files that cannot be copied are noted through Skip and the build carries on.
 * The free functions hold no pipeline state and take their folders as arguments.
 */
#include "editor/project/BuildStaging.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "asset/AssetRegistry.h"
#include "asset/GamePackager.h"
#include "asset/PakWriter.h"
#include "core/Log.h"
#include "diagnostics/SymbolStaging.h"
#include "editor/project/BuildPipeline.h"
#include "editor/project/BuildProgress.h"
#include "platform/DebugInfoSplit.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {
// Exact, lower-case endings with the dot. The array size is written out, so removing an entry
// without lowering it would leave a null pointer for IsShaderSourceExtension to compare with.
constexpr std::array<const char*, 12> kShaderSourceExtensions = {".vert", ".frag", ".comp", ".geom",  ".tesc",  ".tese",
                                                                 ".rgen", ".rmiss", ".rchit", ".rahit", ".rint", ".rcall"};

// weakly_canonical resolves links and dots in the part of the path that exists and accepts a
// missing tail, so a file not yet written can be normalized too. An empty result means the path
// could not be resolved.
fs::path Normalized(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : result;
}

// `path` below `root`, both normalized; empty when it is not below it.
fs::path RelativeTo(const fs::path& path, const fs::path& root) {
    const fs::path p = Normalized(path), r = Normalized(root);
    if (p.empty() || r.empty()) return {};
    fs::path rel = p.lexically_relative(r);
    // For root /a/b, /a/b/c/d.png gives c/d.png, while /a/x.png gives ../x.png and is rejected.
    // Links are resolved beforehand, so a link inside the root that points outside it is rejected
    // as well.
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel;
}

// Keeps the dot and takes the last one: "a.tar.gz" gives ".gz". Pass a bare file name, or a dot in
// a folder name would be taken for the start of an extension.
std::string Extension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

template <class... Args>
std::string StagingText(const char* format, Args... args) {
    // Longer text is cut at 1023 characters. The arguments go to snprintf unchanged, so strings
    // must be passed as c_str() and the types must fit the format.
    char text[1024];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}
}  // namespace

bool IsShaderSourceExtension(const std::string& extension) {
    return std::find_if(kShaderSourceExtensions.begin(), kShaderSourceExtensions.end(),
                        [&](const char* e) { return extension == e; }) != kShaderSourceExtensions.end();
}

// The walk goes by sources, so "blur.frag" is paired with "blur.frag.spv", and a .spv without its
// source is not reported. An empty or missing folder gives an empty scan.
ShaderBinaryScan FindShaderBinaries(const std::string& folder) {
    ShaderBinaryScan scan;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return scan;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which the loop condition tests: trouble with one file must not end
        // the walk. An error in the walk itself ends it and keeps what was found so far.
        std::error_code e;
        if (!it->is_regular_file(e) || !IsShaderSourceExtension(it->path().extension().string())) continue;
        const std::string source = it->path().string();
        if (fs::is_regular_file(source + ".spv", e)) scan.found.push_back(source + ".spv");
        else scan.missing.push_back(source);
    }
    return scan;
}

uint32_t StageShaderBinaries(const std::vector<std::string>& found, const std::string& shaderDir,
                             const std::string& contentDir) {
    // Returning here avoids creating an empty shaders folder.
    if (found.empty()) return 0;
    const fs::path destRoot = fs::path(contentDir) / "shaders";
    std::error_code ec;
    fs::create_directories(destRoot, ec);
    uint32_t copied = 0;
    for (const std::string& binary : found) {
        // Subfolders are kept: post/blur.frag.spv under shaderDir lands in
        // shaders/post/blur.frag.spv. A binary from outside shaderDir goes to the top of shaders
        // under its file name alone.
        fs::path rel = RelativeTo(binary, shaderDir);
        if (rel.empty()) rel = fs::path(binary).filename();
        if (platform::CopyFileAtomic(binary, (destRoot / rel).string())) ++copied;
    }
    return copied;
}

nlohmann::json BuildManifest(const std::string& productName, const std::string& productVersion, int32_t targetPlatform,
                             int32_t buildConfig, const std::string& outputDir, const std::vector<std::string>& writtenFiles) {
    nlohmann::json files = nlohmann::json::array();
    uint64_t total = 0;
    for (const std::string& written : writtenFiles) {
        std::string path = written;
        // With outputDir "out", "out/Content/a.png" is listed as "Content/a.png". This is a
        // comparison of text, so the paths must be spelled the way outputDir is; one that does not
        // start with it is listed unchanged.
        if (path.compare(0, outputDir.size(), outputDir) == 0) {
            path.erase(0, outputDir.size());
            if (!path.empty() && (path[0] == '/' || path[0] == '\\')) path.erase(0, 1);
        }
        std::error_code ec;
        uint64_t size = 0;
        if (fs::is_regular_file(written, ec)) {
            size = fs::file_size(written, ec);
            // On an error file_size returns the largest possible value, which would wrap the
            // total. A file that is missing or unreadable is still listed, with size 0.
            if (ec) size = 0;
        }
        total += size;
        files.push_back({{"path", path}, {"sizeBytes", size}});
    }
    return {{"productName", productName},
            {"productVersion", productVersion},
            {"targetPlatform", targetPlatform},
            {"buildConfig", buildConfig},
            {"assetCount", static_cast<uint64_t>(writtenFiles.size())},
            {"files", std::move(files)},
            {"totalBytes", total}};
}

bool PackageDirectoryAsPak(const std::string& contentDir, const std::string& pakPath, bool compress, bool sign) {
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        core::Log<"Editor">(LogLevel::Error, "PackageDirectoryAsPak: content directory missing: {}", contentDir);
        return false;
    }
    // Normalized once for the comparison in the loop. The pak may be written into the folder being
    // packed, and one left there by an earlier run must not become an entry of the new one.
    const fs::path pak = Normalized(pakPath);
    asset::PakWriter writer;
    writer.compress = compress;
    writer.sign = sign;
    uint32_t entries = 0;
    for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        if (!pak.empty() && Normalized(it->path()) == pak) continue;
        const fs::path rel = RelativeTo(it->path(), contentDir);
        if (rel.empty()) continue;
        // generic_string gives forward slashes, so entry names do not depend on the platform's
        // separator.
        writer.AddFile(it->path().string(), rel.generic_string());
        ++entries;
    }
    // A walk that broke off fails the whole call before anything is written, so no pak is produced
    // from half a folder.
    if (ec || !asset::WritePakFile(writer, pakPath)) {
        core::Log<"Editor">(LogLevel::Error, "PackageDirectoryAsPak: write failed for {}", pakPath);
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "PackageDirectoryAsPak: wrote {} entries to {}", entries, pakPath);
    return true;
}

// Handles one registry record per call and stays in this stage until all are done. With three
// records, calls one to three copy an asset each, and the fourth stages shaders, writes the
// manifest and moves on. The list is fetched anew each time, so cursor is meaningful only while
// the registry keeps its order.
void BuildPipeline::CookAssetsStep() {
    if (progress) progress->SetStep("Cooking assets...");
    const std::vector<const asset::AssetRecord*> assets = Registry().GetAll();
    const uint32_t n = static_cast<uint32_t>(assets.size());
    const std::string contentRoot = settings.outputDir + "/Content/";
    bool walked = false;
    // An empty registry means the Assets folder is copied as it is, in a single call that then
    // continues with the shaders.
    if (n == 0 && cursor == 0) {
        walked = true;
        const fs::path source = m_sources.assetsFolder;
        std::error_code ec;
        if (fs::is_directory(source, ec)) {
            for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code e;
                if (!it->is_regular_file(e)) continue;
                const fs::path rel = RelativeTo(it->path(), source);
                if (rel.empty()) continue;
                const std::string dest = (fs::path(contentRoot) / rel).generic_string();
                if (!platform::CopyFileAtomic(it->path().string(), dest)) {
                    Skip(it->path().string(), "copy failed");
                    continue;
                }
                writtenFiles.push_back(dest);
                m_outputs.push_back(dest);
                ++assetCount;
            }
        }
        if (progress) progress->AddLogLine(StagingText("  Walked Assets/ tree: %u files", assetCount));
    }
    if (!walked && cursor < n) {
        const asset::AssetRecord& record = *assets[cursor];
        std::error_code ec;
        fs::create_directories(contentRoot, ec);
        if (!record.sourcePath.empty() && fs::exists(record.sourcePath, ec)) {
            // Named after the record, with the source's extension: record "Hero" from
            // art/old.v2/hero1.fbx becomes Content/Hero.fbx. The file name is isolated first
            // because folder names may contain dots.
            const std::string dest = contentRoot + record.name + Extension(fs::path(record.sourcePath).filename().string());
            if (platform::CopyFileAtomic(record.sourcePath, dest)) {
                writtenFiles.push_back(dest);
                m_outputs.push_back(dest);
            } else {
                Skip(record.sourcePath, "copy failed");
            }
        }
        if (progress) progress->AddLogLine(StagingText("  Cooked: %s (%s)", record.name.c_str(), record.sourcePath.c_str()));
        assetCount = cursor + 1;
        // This stage covers 0.1 to 0.6 of the bar: the second of four records gives 0.1 + 0.5 * 2
        // / 4 = 0.35. The next stage begins at 0.7.
        if (progress) progress->SetProgress(0.1f + 0.5f * static_cast<float>(cursor + 1) / static_cast<float>(std::max(1u, n)));
        ++cursor;
        return;
    }
    if (!settings.shaderSourceDir.empty()) {
        const ShaderBinaryScan scan = FindShaderBinaries(settings.shaderSourceDir);
        const uint32_t staged = StageShaderBinaries(scan.found, settings.shaderSourceDir, settings.outputDir + "/Content");
        assetCount += staged;
        writtenFiles.insert(writtenFiles.end(), scan.found.begin(), scan.found.end());
        if (progress)
            progress->AddLogLine(StagingText("  Cooked %u shader binaries (%zu source(s) missing .spv)", staged, scan.missing.size()));
        core::Log<"Editor">(LogLevel::Info, "Shader cook: {} staged, {} missing", staged, scan.missing.size());
    }
    // Has to follow the shaders, since the manifest describes writtenFiles as it stands at this
    // moment.
    WriteManifest();
    core::Log<"Editor">(LogLevel::Info, "Asset cooking complete ({} assets)", assetCount);
    if (progress) progress->AddLogLine("Asset cooking complete");
    Step(BuildStage::CopyBinaries);
}

// A manifest that cannot be written is skipped with a warning and does not stop the build. On
// success its path joins m_outputs but not writtenFiles, so the manifest does not list itself.
void BuildPipeline::WriteManifest() {
    const std::string path = settings.outputDir + "/cooked_assets.json";
    const nlohmann::json manifest = BuildManifest(settings.productName, settings.productVersion, settings.targetPlatform,
                                                  settings.buildConfig, settings.outputDir, writtenFiles);
    if (!platform::WriteFileAtomic(path, manifest.dump(2) + "\n")) {
        core::Log<"Editor">(LogLevel::Warning, "Build: failed to write manifest '{}'", path);
        Skip(path, "manifest write failed");
        return;
    }
    m_outputs.push_back(path);
    // Indexing a const json object with a missing key is undefined, so BuildManifest must keep
    // providing "totalBytes".
    core::Log<"Editor">(LogLevel::Info, "Build: wrote manifest '{}' ({} files, {} bytes)", path, writtenFiles.size(),
                        manifest["totalBytes"].get<uint64_t>());
    if (progress) progress->AddLogLine("  Wrote manifest: " + path);
}

void BuildPipeline::CopyBinariesStep() {
    if (progress) {
        progress->SetStep("Copying engine binaries...");
        progress->SetProgress(0.7f);
    }
    const std::string binDir = settings.outputDir + "/Bin/";
    std::error_code ec;
    fs::create_directories(binDir, ec);
    // A path given in m_sources wins over the running editor's own executable, and the libraries
    // are then taken from that program's folder.
    std::string exe = m_sources.executablePath.empty() ? platform::GetExecutablePath() : m_sources.executablePath;
    const fs::path libDir = exe.empty() ? fs::path(platform::GetExecutableDirectory()) : fs::path(exe).parent_path();
    const std::string exeName = fs::path(exe).filename().string();
    if (!exe.empty()) {
        if (platform::CopyFileAtomic(exe, binDir + exeName)) {
            m_outputs.push_back(binDir + exeName);
        } else {
            Skip(exe, "copy failed");
            // Cleared so that the symbol work below, which needs the staged copy, is left out.
            // exeName and libDir were derived earlier, so the libraries are still copied.
            exe.clear();
        }
    }
    uint32_t libraries = 0;
    // Looks only at the folder itself, not below it. A program path without a folder part leaves
    // libDir empty, and the current directory is searched instead.
    for (fs::directory_iterator it(libDir.empty() ? fs::path(".") : libDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e) || !asset::IsSharedLibraryPath(it->path().filename().string())) continue;
        const std::string dest = binDir + it->path().filename().string();
        if (platform::CopyFileAtomic(it->path().string(), dest)) {
            m_outputs.push_back(dest);
            ++libraries;
        } else {
            Skip(it->path().string(), "copy failed");
        }
    }
    if (!exe.empty()) {
        if (progress) progress->AddLogLine(StagingText("  Copied %s + %u runtime librar%s", exeName.c_str(), libraries,
                                                  libraries == 1 ? "y" : "ies"));
        // The program's debug information, once: a ".debug" file beside it, else
        // split out of the staged copy, which is stripped either way.
        const std::string symbols = settings.outputDir + "/Symbols";
        const std::string staged = binDir + exeName;
        std::string debugFile = core::FindDebugFile(exe);
        // When the lookup answers with the program itself, the debug information is still inside
        // it and has to be split off. That is done on the staged copy, so the program the build
        // copies from is not altered.
        const bool split = debugFile == exe;
        if (split) {
            fs::create_directories(symbols, ec);
            debugFile = symbols + "/" + exeName + ".debug";
        }
        const bool stripped = split ? platform::SplitDebugInformation(staged, debugFile)
                                    : platform::StripToDebugFile(staged, debugFile);
        // Trouble with symbols only adds a warning to the log; the stage still completes.
        if (!stripped) {
            if (progress) progress->AddLogLine("  Warning: objcopy and strip could not split the debug information of " + staged);
        } else if (const std::optional<std::string> filed = core::StageSymbolFile(exe, debugFile, symbols)) {
            m_outputs.push_back(*filed);
            if (progress) progress->AddLogLine("  Staged symbols: " + *filed);
        } else if (progress) {
            progress->AddLogLine("  Warning: symbol staging failed for " + debugFile);
        }
        // Only the intermediate file made above is removed. A debug file found beside the program
        // was there before the build and is left in place.
        if (split) fs::remove(debugFile, ec);  // filed by build id, or of no use
    } else if (progress) {
        progress->AddLogLine("  Warning: no engine executable found next to the running process");
    }
    core::Log<"Editor">(LogLevel::Info, "Binary copy stage complete");
    if (progress) progress->AddLogLine("Binary copy complete");
    Step(BuildStage::Compress);
}

}  // namespace zorv::editor
