#pragma once
// "--package": a project cooked into a signed pak beside the runtime program,
// its shared libraries (RPATH $ORIGIN), the program and its bundled libraries
// stripped of their debug information,
// which is kept apart (PackageSymbolFolder), the licence notices, the project's
// LICENSE.txt and README.txt, and the launcher run.sh. Progress
// goes to standard output, errors to standard error as "--package: " lines.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::asset {

struct PackageGameOptions {
    std::string project;                    // "--package": a .zorvproj or a folder holding one
    std::string output;                     // "--out"; empty: dist/<project name>
    std::string programPath;                // argv[0]; empty skips the runtime program
    std::string exeName;                    // "--exe-name"; empty: the project name (no extension added)
    std::optional<std::string> runtimeExe;  // "--runtime-exe"
    bool skipUnusedPacks = false;           // "--package-unused-packs=skip"
    std::string_view noticesText;
    std::string_view licenceText;
    // Called once each stripped binary (the runtime program, the bundled
    // libraries) is prepared, with its source path, the file its debug
    // information was split into and the symbol folder kept beside the output
    // (where the caller files it by build id).
    std::function<void(const std::string& binaryPath, const std::string& debugFile, const std::string& symbolFolder)>
        onDebugInformationSplit;
};

// The folder beside the output that keeps the shipped program's debug
// information: "<output>-Symbols". Players never get it; crashes of the build
// are read against it.
std::string PackageSymbolFolder(const std::string& outputFolder);

// 0 when the packaged folder is complete, else 1.
int PackageGame(const PackageGameOptions& options);

// Project-relative paths that never go into the pak: sources, build output,
// tooling and documents.
bool IsExcludedFromPackage(std::string_view relativePath);
// A shared library name: "*.so" or "*.so.<version>".
bool IsSharedLibraryPath(std::string_view path);
// The folder a packaged pak stores the project's entries under ("<name>/"):
// the project folder's own name, or empty for a project in the current folder.
std::string PackagedEntryPrefix(const std::string& projectFolder);
// One argument quoted for a POSIX shell: '...' with each ' written '\''.
std::string ShellQuote(std::string_view text);

}  // namespace zorv::asset
