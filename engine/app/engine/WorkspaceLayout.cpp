/*
 * Decides whether the program runs as an installed copy and, if so, moves the process into a
 * per-user workspace. ResolveWorkspaceLayout does this once and keeps the result in a
 * function-local static, which GetWorkspaceLayout returns without resolving anything. The work
 * touches process-wide state: command-line options, the current directory and an environment
 * variable. Relative options are therefore rewritten before the directory changes.
 * MakeLaunchedPathsAbsolute is a separate step with its own base folder.
 */
#include "app/engine/WorkspaceLayout.h"

#include <filesystem>
#include <system_error>

#include "core/CommandLine.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/InstalledCopy.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;

struct LayoutState {
    WorkspaceLayout layout;
    bool resolved = false;
    std::string samplesRoot;
};

// Constructed on first use, so the start-up order of other static objects does not matter.
LayoutState& State() {
    static LayoutState state;
    return state;
}

// If the absolute path cannot be formed, the path is normalised as given and may stay relative.
// Normalising is purely textual: "a/../b" becomes "b" without a look at the disk.
std::string AbsoluteNormal(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    return absolute.lexically_normal().generic_string();
}

}  // namespace

bool IsInstallLayout(std::string_view executableDirectory) { return platform::IsInstalledProgramFolder(executableDirectory); }

constexpr const char* kPathOptions[] = {"project", "package",     "out",  "scene",   "screenshot",
                                       "pak",     "runtime-exe", "cook", "cook-out"};

void MakePathOptionsAbsolute(std::string_view baseDirectory) {
    core::CommandLine& commandLine = core::CommandLine::Instance();
    const fs::path base{std::string(baseDirectory)};
    for (const char* name : kPathOptions) {
        std::optional<std::string> value = commandLine.Get(name);
        if (!value || value->empty()) continue;
        const fs::path path{*value};
        if (path.is_absolute()) continue;
        // With the base "/home/u", the value "../out/a" becomes "/home/out/a".
        commandLine.Set(name, (base / path).lexically_normal().generic_string());
    }
}

void MakeLaunchedPathsAbsolute() {
    core::CommandLine& commandLine = core::CommandLine::Instance();
    const std::optional<std::string> from = commandLine.Get("launched-from");
    if (!from || from->empty() || from->front() != '/') return;
    const std::vector<std::string>& arguments = commandLine.Arguments();
    // Where an option was given last: its value is the one the options keep.
    const auto lastAt = [&arguments](std::string_view name) -> std::ptrdiff_t {
        // The "=" ends the name, so "pak" does not match a longer option that starts the same way.
        // An option given in another form yields -1.
        const std::string prefix = "--" + std::string(name) + "=";
        for (std::size_t i = arguments.size(); i-- > 1;)
            if (arguments[i].starts_with(prefix)) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    const std::ptrdiff_t launcher = lastAt("launched-from");
    // These two are made absolute only here; MakePathOptionsAbsolute does not touch them.
    static constexpr const char* kFileOptions[] = {"server-identity", "online-api-key-file"};
    const auto absolute = [&](const char* name) {
        const std::optional<std::string> value = commandLine.Get(name);
        // Position tells the script's options from the caller's. With "--pak=a.pak" first, then
        // "--launched-from=/home/u", then "--scene=s.json", only the scene is rewritten, to
        // "/home/u/s.json".
        if (!value || value->empty() || value->front() == '/' || lastAt(name) < launcher) return;
        commandLine.Set(name, (fs::path(*from) / *value).lexically_normal().generic_string());
    };
    for (const char* name : kPathOptions) absolute(name);
    for (const char* name : kFileOptions) absolute(name);
}

void ResolveWorkspaceLayoutInto(WorkspaceLayout& layout, std::string executableDirectory) {
    layout.executableDirectory = std::move(executableDirectory);
    const core::CommandLine& commandLine = core::CommandLine::Instance();
    // Outside an installed copy only the executable directory is set; the other fields keep what
    // they held.
    if (commandLine.Has("no-install-layout") || !IsInstallLayout(layout.executableDirectory)) return;

    layout.installLayout = true;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // Has to come before the change of directory below, or a relative option would point into the
    // workspace instead of the folder the program was started from.
    if (!ec) MakePathOptionsAbsolute(cwd.generic_string());

    std::string root;
    // The first source that is not empty wins: the option, the environment, the documents folder,
    // then the user data root. An option given as empty counts as not given.
    if (std::optional<std::string> option = commandLine.Get("workspace"); option && !option->empty()) {
        root = *option;
    } else if (std::optional<std::string> env = platform::GetEnvironmentVariable("ZORV_WORKSPACE");
               env && !env->empty()) {
        root = *env;
    } else if (std::string documents = platform::GetDocumentsDirectory(); !documents.empty()) {
        root = documents + "/ZorvEngine";
    } else {
        root = platform::GetUserDataRoot("ZorvEngine") + "/Workspace";
    }
    // Also resolved before the directory changes, so a relative workspace is taken against the
    // starting folder.
    layout.workspace = AbsoluteNormal(root);
    // Normalising "a/b/" leaves a trailing separator; the workspace is a folder name.
    while (layout.workspace.size() > 1 && layout.workspace.back() == '/') layout.workspace.pop_back();

    fs::create_directories(fs::path(layout.workspace) / "projects", ec);
    fs::create_directories(fs::path(layout.workspace) / "MyProjects", ec);
    fs::current_path(layout.workspace, ec);
    (void)platform::SetEnvironmentVariable("ZORV_WORKSPACE", layout.workspace);

    layout.savedDirectory = platform::GetUserDataRoot("ZorvEngine") + "/Saved";
    layout.samplesDirectory = (fs::path(layout.executableDirectory) / "samples").generic_string();
    SetSamplesRoot(layout.samplesDirectory);
}

WorkspaceLayout& ResolveWorkspaceLayout() {
    LayoutState& state = State();
    if (!state.resolved) {
        // Set before the work begins, so a call made during the resolution gets the record as it
        // stands instead of starting again.
        state.resolved = true;
        ResolveWorkspaceLayoutInto(state.layout, platform::GetExecutableDirectory());
    }
    return state.layout;
}

WorkspaceLayout& GetWorkspaceLayout() { return State().layout; }

const std::string& GetSamplesRoot() { return State().samplesRoot; }
void SetSamplesRoot(std::string root) { State().samplesRoot = std::move(root); }

}  // namespace zorv::app
