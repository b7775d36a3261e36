#pragma once
// Where the program works: beside a build (relative "Saved" folder) or as an
// installed copy (a per-user workspace and per-user data). Decided once per
// process, before any commandlet or the engine starts.

#include <string>
#include <string_view>

namespace zorv::app {

struct WorkspaceLayout {
    bool installLayout = false;
    std::string executableDirectory;
    std::string workspace;
    std::string savedDirectory;
    std::string samplesDirectory;
};

// Runs the resolution on the first call; later calls return the record unchanged.
WorkspaceLayout& ResolveWorkspaceLayout();
WorkspaceLayout& GetWorkspaceLayout();

// An uninstaller or the install marker beside the program, and no ".pak" there.
bool IsInstallLayout(std::string_view executableDirectory);

// Rewrites the relative path options of the command line against the base.
void MakePathOptionsAbsolute(std::string_view baseDirectory);
// A packaged game's run.sh starts the game in the game's folder and names the
// one it was started from ("--launched-from"): the path options given after
// that, the caller's own, are made absolute against it, so relative paths on
// run.sh's command line mean the caller's folder.
void MakeLaunchedPathsAbsolute();

const std::string& GetSamplesRoot();
void SetSamplesRoot(std::string root);

// The resolution itself, without the once-per-process guard (tests).
void ResolveWorkspaceLayoutInto(WorkspaceLayout& layout, std::string executableDirectory);

}  // namespace zorv::app
