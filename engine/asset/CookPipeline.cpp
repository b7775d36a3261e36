/*
 * Turns source files into cooked ones by passing them to the importers, in three ways: a folder
 * walk, a pass over the asset registry, or a single registered asset. The folder walk mirrors the
 * source tree and works without registry records, while the other two take source path, type and
 * name from the registry. The two bulk cooks count a failed import, log it and go on with the next
 * file. The target platform appears in log lines and does not change what is cooked.
 */
#include "asset/CookPipeline.h"

#include <filesystem>
#include <system_error>

#include "asset/ImporterRegistry.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace zorv::asset {
namespace {

namespace fs = std::filesystem;
using core::LogLevel;

// Asks the file system rather than comparing text, so "a" and "./a" match. A path that does not
// exist gives false, so an output folder yet to be created counts as different from the source.
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

// Any value other than MacOS is named "Windows".
const char* CookPlatformName(CookPlatform platform) {
    return platform == CookPlatform::MacOS ? "macOS" : "Windows";
}

// Makes the same two checks as CookDirectory, but without logging or creating folders, so it can
// be asked beforehand.
bool IsCookableSource(std::string_view sourceFolder, std::string_view outputFolder) {
    std::error_code ec;
    fs::path source(sourceFolder);
    return fs::is_directory(source, ec) && !SameFolder(source, fs::path(outputFolder));
}

void CookPipeline::SetTargetPlatform(CookPlatform platform) {
    targetPlatform = platform;
    core::Log<"Asset">(LogLevel::Info, "CookPipeline: target platform set to {}", CookPlatformName(platform));
}

// Both refusals return a result with zero counts and zero time, so the log is what tells them from
// an empty folder.
CookResult CookPipeline::CookDirectory(std::string_view sourceFolder, std::string_view outputFolder) {
    CookResult result;
    const double start = platform::GetTimeSeconds();
    const fs::path source(sourceFolder);
    const fs::path output(outputFolder);

    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        core::Log<"Asset">(LogLevel::Error, "CookDirectory: source is not a directory: '{}'", sourceFolder);
        return result;
    }
    if (SameFolder(source, output)) {
        core::Log<"Asset">(LogLevel::Error, "CookDirectory: output folder is the source folder: '{}'", outputFolder);
        return result;
    }
    core::Log<"Asset">(LogLevel::Info, "CookDirectory: cooking '{}' -> '{}' (platform={})", sourceFolder, outputFolder,
                       CookPlatformName(targetPlatform));
    (void)platform::CreateDirectories(outputFolder);

    ImporterRegistry importers;
    fs::path sourceCanonical = fs::weakly_canonical(source, ec);
    // Saved now because the iterator below reuses `ec`. A failure here does not stop the cook; it
    // only makes the walk skip links, which cannot be checked without the resolved source.
    const bool sourceCanonicalOk = !ec;

    fs::recursive_directory_iterator it(source, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code statusError;
        // A cook into a folder below the source must not cook its own output.
        if (entry.is_directory(statusError) && SameFolder(entry.path(), output)) {
            core::Log<"Asset">(LogLevel::Info, "CookDirectory: skipping the output folder '{}' inside the source",
                               entry.path().string());
            // Must come before `continue`, or the loop's increment would step into the folder.
            // With source "a" and output "a/out", files just written to "a/out" could otherwise be
            // found and cooked again into "a/out/out".
            it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file(statusError)) continue;

        // The destination comes from where the entry sits below the source,
        // never from where a link points.
        fs::path relative = entry.path().lexically_relative(source);
        // lexically_relative gives an empty path when it cannot express the entry relative to the
        // source; the bare file name then keeps the destination a file below the output.
        if (relative.empty()) relative = entry.path().filename();
        if (entry.is_symlink(statusError)) {
            std::string why;
            if (!sourceCanonicalOk ||
                !platform::StaysInsideFolder(sourceCanonical.string(), entry.path().string(), &why)) {
                // `why` stays empty when the source could not be resolved, since the folder check
                // is then not run, hence the fallback text.
                core::Log<"Asset">(LogLevel::Warning, "CookDirectory: skipping the link '{}': {}",
                                   entry.path().string(), why.empty() ? "the source folder cannot be resolved" : why);
                continue;
            }
        }

        // With source "content" and output "out", "content/ui/a.png" goes to "out/ui/a.png". The
        // source extension is kept.
        const fs::path destination = output / relative;
        (void)platform::CreateDirectories(destination.parent_path().string());
        const std::string sourcePath = entry.path().string();
        const AssetType type = AssetTypeFromPath(sourcePath);
        if (importers.Import(sourcePath, destination.string(), type)) {
            ++result.cooked;
        } else {
            ++result.failed;
            core::Log<"Asset">(LogLevel::Warning, "CookDirectory: failed to cook '{}'", sourcePath);
        }
    }

    result.elapsedSeconds = platform::GetTimeSeconds() - start;
    core::Log<"Asset">(LogLevel::Info, "CookDirectory: complete. {} cooked, {} failed, {:.3f}s elapsed", result.cooked,
                       result.failed, result.elapsedSeconds);
    return result;
}

// Cooks registered assets into one flat folder: a record named "rock" goes to
// "<outputRoot>/rock.cooked", wherever its source lies.
CookResult CookPipeline::CookAll(std::string_view sourceRoot, std::string_view outputRoot) {
    const double start = platform::GetTimeSeconds();
    core::Log<"Asset">(LogLevel::Info, "CookPipeline: cooking all assets from '{}' to '{}' (platform={})", sourceRoot,
                       outputRoot, CookPlatformName(targetPlatform));
    (void)platform::CreateDirectories(outputRoot);
    CookResult result;
    AssetRegistry& registry = AssetRegistry::Get();
    // Starts at 1, so records whose type has the value 0 are left out.
    for (std::size_t t = 1; t < kAssetTypeCount; ++t) {
        const auto type = static_cast<AssetType>(t);
        for (const AssetRecord* record : registry.GetByType(type)) {
            // Records without a source file have nothing to import and count neither as cooked nor
            // as failed.
            if (record->sourcePath.empty()) continue;
            std::string destination = std::string(outputRoot) + "/" + record->name + ".cooked";
            ImporterRegistry importers;
            if (importers.Import(record->sourcePath, destination, record->type)) {
                ++result.cooked;
            } else {
                ++result.failed;
                core::Log<"Asset">(LogLevel::Warning, "CookPipeline: failed to cook '{}' ({})",
                                   core::LoggedName(record->name), AssetIdToString(record->id));
            }
        }
    }
    result.elapsedSeconds = platform::GetTimeSeconds() - start;
    core::Log<"Asset">(LogLevel::Info, "CookPipeline: complete. {} succeeded, {} failed, {:.3f}s elapsed",
                       result.cooked, result.failed, result.elapsedSeconds);
    return result;
}

// False means an unknown id, a record without a source path or a failed import; the log tells them
// apart.
bool CookPipeline::CookAsset(const AssetId& id) {
    const std::string idText = AssetIdToString(id);
    core::Log<"Asset">(LogLevel::Info, "CookPipeline: cooking asset {}", idText);
    const AssetRecord* record = AssetRegistry::Get().Find(id);
    if (!record) {
        core::Log<"Asset">(LogLevel::Error, "CookPipeline: asset {} not found in registry", idText);
        return false;
    }
    if (record->sourcePath.empty()) {
        core::Log<"Asset">(LogLevel::Error, "CookPipeline: asset {} has no source path", idText);
        return false;
    }
    // Copies: an importer may touch the registry, which would move the record.
    const std::string name = record->name;
    const std::string source = record->sourcePath;
    // The record's own project path wins. Without one the file is named after the asset with no
    // folder added, so a plain name resolves against the working directory.
    const std::string destination = record->projectPath.empty() ? name + ".cooked" : record->projectPath;
    const AssetType type = record->type;
    ImporterRegistry importers;
    bool ok = importers.Import(source, destination, type);
    if (ok)
        core::Log<"Asset">(LogLevel::Info, "CookPipeline: successfully cooked '{}'", core::LoggedName(name));
    else
        core::Log<"Asset">(LogLevel::Error, "CookPipeline: failed to cook '{}'", core::LoggedName(name));
    return ok;
}

}  // namespace zorv::asset
