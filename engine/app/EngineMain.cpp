#include "app/EngineMain.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/Engine.h"
#include "app/ProductionCookers.h"
#include "app/WorkspaceLayout.h"
#include "asset/AssetCommandlets.h"
#include "core/CommandLine.h"
#include "core/Log.h"
#include "scripting/ScriptEngine.h"

namespace zorv::app {
namespace {

using core::LogLevel;

void StartCommandletLog() {
    const WorkspaceLayout& layout = GetWorkspaceLayout();
    const std::string folder = layout.installLayout ? layout.savedDirectory + "/Logs" : std::string("Saved/Logs");
    // A commandlet runs on even when its log file cannot be opened.
    (void)core::Logger::Initialize(folder);
}

// Packaging lies with the build pipeline; a build without it says so and
// fails instead of pretending to succeed.
int ReportMissingPipeline(std::string_view commandlet, std::string_view service) {
    core::Log<"App">(LogLevel::Error, "{}: {} is not part of this build", commandlet, service);
    return 1;
}

int RunCook(const EngineOptions& options) {
    StartCommandletLog();
    if (!ParseCookOptions(options)) return 1;
    asset::CookCommandletOptions cook;
    cook.source = options.cook.value_or("");
    cook.output = options.cookOut.value_or("Cooked");
    cook.platform = options.cookPlatform;
    // The exit code counts the failed assets (capped at 255 so it never wraps
    // to success); an unusable source is a failure too.
    return asset::RunCookCommandlet(cook);
}

int RunValidatePack(const std::string& pack) {
    StartCommandletLog();
    // Scripts arrive in packs: each must compile, from source text only.
    asset::SetPackScriptCheck(&scripting::CheckLuaSyntax);
    return asset::RunValidatePackCommandlet(pack);
}

int RunAddPack(const EngineOptions& options) {
    StartCommandletLog();
    return asset::RunAddPackCommandlet(options.addPack.value_or(""), options.project);
}

int RunPackage(const EngineOptions& options) {
    StartCommandletLog();
    if (!ParseCookOptions(options)) return 1;
    asset::InstallProductionCookers();
    return ReportMissingPipeline("--package", "the packager");
}

}  // namespace

int RunEngineMain(int argc, char** argv) {
    core::CommandLine& commandLine = core::CommandLine::Instance();
    commandLine.Parse(argc, argv);
    // The layout rewrites relative path options once; everything later reads the typed options.
    ResolveWorkspaceLayout();
    SetEngineOptions(ReadEngineOptions(commandLine));
    const EngineOptions& options = GetEngineOptions();
    InstallProductionCookerHooks();

    // Only the first commandlet given with '=' runs.
    if (options.cook) return RunCook(options);
    if (options.validatePack) return RunValidatePack(*options.validatePack);
    if (options.addPack) return RunAddPack(options);
    if (options.package) return RunPackage(options);

    Engine& engine = Engine::Instance();
    if (!engine.Initialize(options)) return 1;
    engine.Run();
    const int exitCode = engine.IsRenderTest() ? engine.RenderTestExitCode() : 0;
    engine.Shutdown();
    return exitCode;
}

}  // namespace zorv::app
