#include "app/EngineMain.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "app/Engine.h"
#include "app/WorkspaceLayout.h"
#include "asset/AssetCommandlets.h"
#include "core/CommandLine.h"
#include "core/Log.h"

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

int RunCook() {
    StartCommandletLog();
    if (!ParseCookOptions()) return 1;
    // The exit code counts the failed assets (capped at 255 so it never wraps
    // to success); an unusable source is a failure too.
    return asset::RunCookCommandlet(core::CommandLine::Instance());
}

int RunValidatePack(const std::string& pack) {
    StartCommandletLog();
    return asset::RunValidatePackCommandlet(pack);
}

int RunAddPack() {
    StartCommandletLog();
    return asset::RunAddPackCommandlet(core::CommandLine::Instance());
}

int RunPackage(const std::string& projectFile) {
    StartCommandletLog();
    if (!ParseCookOptions()) return 1;
    asset::InstallProductionCookers();
    (void)projectFile;
    return ReportMissingPipeline("--package", "the packager");
}

std::string NormalisePiece(std::string_view piece) {
    std::string out;
    for (char c : piece) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isspace(u)) continue;
        out.push_back(static_cast<char>(std::tolower(u)));
    }
    return out;
}

}  // namespace

CookOptions& GetCookOptions() {
    static CookOptions options;
    return options;
}

bool ParseCookOptions() {
    const core::CommandLine& commandLine = core::CommandLine::Instance();
    if (std::optional<std::string> textures = commandLine.Get("cook-textures")) {
        uint32_t mask = 0;
        std::string_view rest = *textures;
        bool ok = true;
        while (ok) {
            const size_t comma = rest.find(',');
            const std::string piece = NormalisePiece(rest.substr(0, comma));
            if (piece.empty() || piece == "none") {
            } else if (piece == "bc7") {
                mask |= CookTexture_BC7;
            } else if (piece == "astc") {
                mask |= CookTexture_ASTC;
            } else if (piece == "etc2") {
                mask |= CookTexture_ETC2;
            } else if (piece == "all") {
                mask |= CookTexture_BC7 | CookTexture_ASTC | CookTexture_ETC2;
            } else if (piece == "default") {
                mask |= CookTexture_BC7 | CookTexture_ASTC;
            } else {
                ok = false;
            }
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (!ok) {
            core::Log<"App">(LogLevel::Error,
                             "--cook-textures='{}': expected a comma list of bc7/astc/etc2, or all/none/default",
                             *textures);
            return false;
        }
        GetCookOptions().textureFormats = mask;
    }
    if (std::optional<std::string> tier = commandLine.Get("cook-mobile-tier")) {
        if (*tier == "low") {
            GetCookOptions().mobileTier = 0;
        } else if (*tier == "medium") {
            GetCookOptions().mobileTier = 1;
        } else if (*tier == "high") {
            GetCookOptions().mobileTier = 2;
        } else {
            core::Log<"App">(LogLevel::Error, "--cook-mobile-tier='{}': expected low, medium or high", *tier);
            return false;
        }
    }
    return true;
}

int RunEngineMain(int argc, char** argv) {
    core::CommandLine& commandLine = core::CommandLine::Instance();
    commandLine.Parse(argc, argv);
    ResolveWorkspaceLayout();

    // Only the first commandlet given with '=' runs.
    if (commandLine.Get("cook")) return RunCook();
    if (std::optional<std::string> v = commandLine.Get("validate-pack")) return RunValidatePack(*v);
    if (commandLine.Get("add-pack")) return RunAddPack();
    if (std::optional<std::string> v = commandLine.Get("package")) return RunPackage(*v);

    Engine& engine = Engine::Instance();
    if (!engine.Initialize(argc, argv)) return 1;
    engine.Run();
    const int exitCode = engine.IsRenderTest() ? engine.RenderTestExitCode() : 0;
    engine.Shutdown();
    return exitCode;
}

}  // namespace zorv::app
