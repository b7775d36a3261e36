#pragma once
// The asset system's commandlets as the engine main runs them: "--cook",
// "--validate-pack" and "--add-pack". The caller has read their options from
// the command line and started the logger; each returns the process exit code.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::asset {

// Filled at start-up by the program: registering the production cookers as
// global importers. Without them every file is cooked by the copy importer.
struct ProductionCookerHooks {
    std::function<void()> registerCookers;
};
void SetProductionCookerHooks(ProductionCookerHooks hooks);
// Runs the registration hook once per process; later calls do nothing.
void InstallProductionCookers();

struct CookCommandletOptions {
    std::string source;                   // "--cook"
    std::string output = "Cooked";        // "--cook-out"
    std::optional<std::string> platform;  // "--cook-platform"
};

// Registers the production cookers, then cooks the source folder.
// Exit code: the failed files capped at 255; 1 when the source is not a folder
// (or is the output folder).
int RunCookCommandlet(const CookCommandletOptions& options);

// "--validate-pack=<folder>": validates the pack through the loaders the
// program installed (SetPackLoaders) and prints the report.
// 0 when the pack passes, else 1.
int RunValidatePackCommandlet(std::string_view packFolder);

// "--add-pack=<folder>" with "--project=<file.zorvproj>". The installer is the
// editor project services'; it reports false with an error text.
using ContentPackInstaller =
    std::function<bool(std::string_view packFolder, std::string_view projectFile, std::string& error)>;
void SetContentPackInstaller(ContentPackInstaller installer);
// The project is "--project"; absent, the commandlet fails.
int RunAddPackCommandlet(std::string_view packFolder, const std::optional<std::string>& projectFile);

}  // namespace zorv::asset
