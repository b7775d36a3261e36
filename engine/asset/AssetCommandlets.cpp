/*
 * Runs the asset commandlets and keeps the callbacks they need from the rest of the program. The
 * setters store those callbacks in one CommandletState, created on first use, and the Run
 * functions read them from it, so the setters have to be called first. Cooking and adding a pack
 * end in 0 or 1, while validation passes on whatever PrintPackReport returns.
 */
#include "asset/AssetCommandlets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "asset/CookPipeline.h"
#include "asset/PackValidator.h"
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
};

CommandletState& State() {
    static CommandletState state;
    return state;
}

}  // namespace

void SetProductionCookerHooks(ProductionCookerHooks hooks) {
    State().cookers = std::move(hooks);
}

void InstallProductionCookers() {
    CommandletState& state = State();
    // With no hook set the flag stays false, so a hook stored later can still run.
    if (state.cookersInstalled || !state.cookers.registerCookers) return;
    // Set before the call, so a hook that comes back here returns at once instead of registering
    // twice.
    state.cookersInstalled = true;
    state.cookers.registerCookers();
}

int RunCookCommandlet(const CookCommandletOptions& options) {
    InstallProductionCookers();

    const std::string& source = options.source;
    const std::string& output = options.output;
    CookPipeline pipeline;
    if (const std::optional<std::string>& platformName = options.platform) {
        // The spelling must match exactly: "macOS" gives MacOS, and any other text gives Windows.
        const bool apple = *platformName == "macos" || *platformName == "macOS" || *platformName == "mac";
        pipeline.SetTargetPlatform(apple ? CookPlatform::MacOS : CookPlatform::Windows);
    }
    const bool usable = IsCookableSource(source, output);
    CookResult result = pipeline.CookDirectory(source, output);
    core::Log<"App">(LogLevel::Info, "Cook commandlet: {} cooked, {} failed -> '{}'", result.cooked, result.failed,
                     output);
    // An unusable source fails the run even when the cook counted no failed file.
    if (!usable) return 1;
    return result.failed == 0 ? 0 : 1;
}

int RunValidatePackCommandlet(std::string_view packFolder) {
    return PrintPackReport(packFolder, ValidatePack(packFolder));
}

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
    // Calling an empty std::function throws, so a missing installer becomes an error text instead.
    if (State().installer) ok = State().installer(pack, *project, error);
    else error = "the content-pack installer is not part of this build";
    if (!ok) {
        core::Log<"App">(LogLevel::Error, "--add-pack: {}", error);
        return 1;
    }
    return 0;
}

}  // namespace zorv::asset
