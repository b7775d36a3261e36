#pragma once
// The asset system's commandlets as the engine main runs them: "--cook",
// "--validate-pack" and "--add-pack". The caller has parsed the command line
// and started the logger; each returns the process exit code.

#include <functional>
#include <string>
#include <string_view>

namespace zorv::core {
class CommandLine;
}

namespace zorv::asset {

// Filled at start-up by the build pipeline: reading its cook options from
// the command line (false: bad option, already logged) and registering its
// production cookers as global importers. Without them every file is cooked
// by the copy importer.
struct ProductionCookerHooks {
    std::function<bool(const core::CommandLine&)> parseCookOptions;
    std::function<void()> registerCookers;
};
void SetProductionCookerHooks(ProductionCookerHooks hooks);
// Runs the registration hook once per process; later calls do nothing.
void InstallProductionCookers();

// "--cook=<src>" with "--cook-out" (default "Cooked") and "--cook-platform".
// Exit code: the failed files capped at 255; 1 when the source is not a folder
// (or is the output folder) or the cook options are bad.
int RunCookCommandlet(const core::CommandLine& commandLine);

// "--validate-pack=<folder>": the pack's manifest, folder name and previews.
// 0 when the pack passes, else 1.
int RunValidatePackCommandlet(std::string_view packFolder);

// "--add-pack=<folder>" with "--project=<file.zorvproj>". The installer is the
// editor project services'; it reports false with an error text.
using ContentPackInstaller =
    std::function<bool(std::string_view packFolder, std::string_view projectFile, std::string& error)>;
void SetContentPackInstaller(ContentPackInstaller installer);
int RunAddPackCommandlet(const core::CommandLine& commandLine);

}  // namespace zorv::asset
