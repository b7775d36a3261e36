#include "asset/AssetCommandlets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "asset/CookPipeline.h"
#include "asset/PackManifest.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

namespace fs = std::filesystem;
using core::LogLevel;

struct CommandletState {
    ProductionCookerHooks cookers;
    bool cookersInstalled = false;
    ContentPackInstaller installer;
    PackScriptCheck scriptCheck;
};

CommandletState& State() {
    static CommandletState state;
    return state;
}

struct PackProblem {
    std::string path;
    std::string message;
    bool error;
};

void PrintProblem(const PackProblem& p) {
    const char* separator = p.path.empty() ? "" : ": ";
    if (p.error) core::Log<"App">(LogLevel::Error, "pack: {}{}{}", p.path, separator, p.message);
    else core::Log<"App">(LogLevel::Warning, "pack: {}{}{}", p.path, separator, p.message);
}

}  // namespace

void SetProductionCookerHooks(ProductionCookerHooks hooks) {
    State().cookers = std::move(hooks);
}

void InstallProductionCookers() {
    CommandletState& state = State();
    if (state.cookersInstalled || !state.cookers.registerCookers) return;
    state.cookersInstalled = true;
    state.cookers.registerCookers();
}

int RunCookCommandlet(const CookCommandletOptions& options) {
    InstallProductionCookers();

    const std::string& source = options.source;
    const std::string& output = options.output;
    CookPipeline pipeline;
    if (const std::optional<std::string>& platformName = options.platform) {
        const bool apple = *platformName == "macos" || *platformName == "macOS" || *platformName == "mac";
        pipeline.SetTargetPlatform(apple ? CookPlatform::MacOS : CookPlatform::Windows);
    }
    const bool usable = IsCookableSource(source, output);
    CookResult result = pipeline.CookDirectory(source, output);
    core::Log<"App">(LogLevel::Info, "Cook commandlet: {} cooked, {} failed -> '{}'", result.cooked, result.failed,
                     output);
    if (!usable) return 1;
    return static_cast<int>(std::min<std::uint32_t>(result.failed, 255));
}

int RunValidatePackCommandlet(std::string_view packFolder) {
    std::vector<PackProblem> problems;
    PackManifest manifest;
    std::error_code ec;
    fs::path folder = fs::absolute(fs::path(packFolder), ec);
    if (ec) folder = fs::path(packFolder);
    std::size_t files = 0;
    std::uint64_t totalBytes = 0;

    std::optional<std::string> text = platform::ReadFileToString((folder / "pack.json").string());
    bool manifestOk = false;
    if (!text) {
        problems.push_back({"", "no pack.json in " + folder.string(), true});
    } else {
        std::vector<std::string> manifestProblems;
        manifestOk = ParsePackManifest(*text, manifest, manifestProblems);
        for (std::string& m : manifestProblems) problems.push_back({"pack.json", std::move(m), true});
        if (IsValidPackId(manifest.id)) {
            std::string name = folder.filename().string();
            if (name.empty()) name = folder.parent_path().filename().string();
            if (name != manifest.id)
                problems.push_back(
                    {"", "the folder is named '" + name + "'; it must be the pack id '" + manifest.id + "'", true});
            for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code statusError;
                if (!it->is_regular_file(statusError)) continue;
                ++files;
                std::uint64_t size = it->file_size(statusError);
                if (!statusError) totalBytes += size;
                if (!State().scriptCheck || LowerExtension(it->path().string()) != ".lua") continue;
                const std::string relative = it->path().lexically_relative(folder).generic_string();
                std::optional<std::string> script = platform::ReadFileToString(it->path().string());
                std::string error;
                if (!script) {
                    problems.push_back({relative, "cannot be read", true});
                } else if (!State().scriptCheck(*script, relative, &error)) {
                    problems.push_back({relative, error, true});
                }
            }
            for (const std::string& preview : manifest.previews) {
                std::string ext = LowerExtension(preview);
                if (!platform::IsRegularFile((folder / preview).string()))
                    problems.push_back({"pack.json", "preview '" + preview + "' is not in the pack", true});
                else if (ext != ".png" && ext != ".jpg" && ext != ".jpeg")
                    problems.push_back({"pack.json", "preview '" + preview + "' must be PNG or JPEG", true});
            }
        }
    }

    std::size_t errors = 0, warnings = 0;
    for (const PackProblem& p : problems) {
        if (p.error) {
            ++errors;
            PrintProblem(p);
        }
    }
    for (const PackProblem& p : problems) {
        if (!p.error) {
            ++warnings;
            PrintProblem(p);
        }
    }
    const bool passed = manifestOk && errors == 0;
    core::Log<"App">(LogLevel::Info,
                     "Pack '{}' {} ({}): {} files, {:.1f} MB, {} loaded by the engine, {} paths checked -> {} ({} "
                     "errors, {} warnings)",
                     manifest.id, manifest.version, packFolder, files, static_cast<double>(totalBytes) / 1048576.0, 0,
                     0, passed ? "PASSED" : "FAILED", errors, warnings);
    return passed ? 0 : 1;
}

void SetPackScriptCheck(PackScriptCheck check) { State().scriptCheck = std::move(check); }

void SetContentPackInstaller(ContentPackInstaller installer) {
    State().installer = std::move(installer);
}

int RunAddPackCommandlet(std::string_view pack, const std::optional<std::string>& project) {
    if (!project) {
        core::Log<"App">(LogLevel::Error, "--add-pack needs --project=<file.zorvproj>");
        return 1;
    }
    std::string error;
    bool ok = false;
    if (State().installer) ok = State().installer(pack, *project, error);
    else error = "the content-pack installer is not part of this build";
    if (!ok) {
        core::Log<"App">(LogLevel::Error, "--add-pack: {}", error);
        return 1;
    }
    return 0;
}

}  // namespace zorv::asset
