#include "app/main/EngineMain.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/content/BuiltInAssetKinds.h"
#include "app/engine/BuiltInTexts.h"
#include "app/engine/Engine.h"
#include "app/engine/ProgramOptions.h"
#include "app/interfaces/ProjectSession.h"
#include "app/content/PackValidationLoaders.h"
#include "app/content/ProductionCookers.h"
#include "app/engine/WorkspaceLayout.h"
#include "asset/AssetCommandlets.h"
#include "asset/GamePackager.h"
#include "core/CommandLine.h"
#include "core/JobSystem.h"
#include "core/Log.h"
#include "core/RegistrationRefusals.h"
#include "platform/FileSystem.h"
#include "diagnostics/SymbolStaging.h"
#include "project/ContentPackInstall.h"

namespace zorv::app {
namespace {

using core::LogLevel;

// Where a commandlet keeps its log. The packager's goes where the engine keeps
// its own, beside the program (or in the user's folder for an installed
// engine): the editor's Build starts it in the project's folder, which must
// not gain a Saved folder of its making.
enum class CommandletLog { WorkingFolder, Program };

// False when a registry refused something: the commandlet would run without it.
bool StartCommandletLog(CommandletLog where = CommandletLog::WorkingFolder) {
    const WorkspaceLayout& layout = GetWorkspaceLayout();
    const std::string folder = layout.installLayout              ? layout.savedDirectory + "/Logs"
                               : where == CommandletLog::Program ? platform::GetExecutableDirectory() + "/Saved/Logs"
                                                                 : std::string("Saved/Logs");
    // A commandlet runs on even when its log file cannot be opened.
    (void)core::Logger::Initialize(folder);
    WarnUnknownOptions(core::CommandLine::Instance());
    return core::ReportRegistrationRefusals();
}

// The texture encoders spread their blocks over the job system; a commandlet
// runs before the engine would start it.
class CommandletJobs {
public:
    CommandletJobs() {
        core::JobSystem& jobs = core::JobSystem::Instance();
        m_started = !jobs.IsStarted() && jobs.Start(0);
    }
    ~CommandletJobs() {
        if (m_started) core::JobSystem::Instance().Shutdown();
    }
    CommandletJobs(const CommandletJobs&) = delete;
    CommandletJobs& operator=(const CommandletJobs&) = delete;

private:
    bool m_started = false;
};

int RunCook(const EngineOptions& options) {
    if (!StartCommandletLog()) return 1;
    if (!ParseCookOptions(options)) return 1;
    CommandletJobs jobs;
    asset::CookCommandletOptions cook;
    cook.source = options.cook.value_or("");
    cook.output = options.cookOut.value_or("Cooked");
    cook.platform = options.cookPlatform;
    // The exit code counts the failed assets (capped at 255 so it never wraps
    // to success); an unusable source is a failure too.
    return asset::RunCookCommandlet(cook);
}

int RunValidatePack(const std::string& pack) {
    if (!StartCommandletLog()) return 1;
    asset::SetPackLoaders(MakePackValidationLoaders());
    return asset::RunValidatePackCommandlet(pack);
}

int RunAddPack(const EngineOptions& options) {
    if (!StartCommandletLog()) return 1;
    asset::SetContentPackInstaller([](std::string_view pack, std::string_view project, std::string& error) {
        const editor::PackInstallResult result = editor::InstallContentPack(std::string(pack), std::string(project));
        error = result.error;
        return result.ok;
    });
    return asset::RunAddPackCommandlet(options.addPack.value_or(""), options.project);
}

int RunPackage(const EngineOptions& options, const char* programPath) {
    if (!StartCommandletLog(CommandletLog::Program)) return 1;
    if (!ParseCookOptions(options)) return 1;
    CommandletJobs jobs;
    asset::InstallProductionCookers();
    asset::PackageGameOptions package;
    package.project = options.package.value_or("");
    package.output = options.packageOut.value_or("");
    package.programPath = programPath ? programPath : "";
    package.exeName = options.exeName.value_or("");
    package.runtimeExe = options.runtimeExe;
    package.skipUnusedPacks = options.packageUnusedPacks == "skip";
    package.noticesText = GetNoticesText();
    package.licenceText = GetEngineLicenseText();
    // The runtime's and its libraries' debug information, filed by build id for its minidumps.
    package.onDebugInformationSplit = [](const std::string& runtime, const std::string& debugFile, const std::string& symbols) {
        if (const std::optional<std::string> staged = core::StageSymbolFile(runtime, debugFile, symbols))
            core::Log<"App">(core::LogLevel::Info, "  Staged symbols: {}", *staged);
        else
            core::Log<"App">(core::LogLevel::Warning, "  Warning: symbol staging failed for {}", debugFile);
    };
    return asset::PackageGame(package);
}

}  // namespace

int RunEngineMain(int argc, char** argv) {
    core::CommandLine& commandLine = core::CommandLine::Instance();
    commandLine.Parse(argc, argv);
    // Before anything starts: no window, no server, no folder made.
    if (IsHelpRequest(commandLine)) {
        const std::string name = argc > 0 && argv[0] && *argv[0] ? std::filesystem::path(argv[0]).filename().string()
                                                                 : std::string("ZorvEngine");
        std::fputs(ProgramHelpText(CurrentProgram(commandLine), name).c_str(), stdout);
        return 0;
    }
    // Every mode and commandlet reads the file kinds.
    (void)RegisterBuiltInAssetKinds(asset::AssetKinds());
    // The layout rewrites relative path options once; everything later reads the typed options.
    MakeLaunchedPathsAbsolute();
    ResolveWorkspaceLayout();
    SetEngineOptions(ReadEngineOptions(commandLine));
    const EngineOptions& options = GetEngineOptions();
    InstallProductionCookerHooks();

    // Only the first commandlet given with '=' runs.
    if (options.cook) return RunCook(options);
    if (options.validatePack) return RunValidatePack(*options.validatePack);
    if (options.addPack) return RunAddPack(options);
    if (options.package) return RunPackage(options, argc > 0 ? argv[0] : nullptr);

    Engine& engine = Engine::Instance();
    if (!engine.Initialize(options)) return 1;
    if (const ProjectSession* project = engine.Published<ProjectSession>(); project && project->ProjectFolderRefused()) {
        engine.Shutdown();
        return 1;
    }
    engine.Run();
    const int exitCode = engine.IsRenderTest() ? engine.RenderTestExitCode() : 0;
    engine.Shutdown();
    return exitCode;
}

}  // namespace zorv::app
