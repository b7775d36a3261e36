#pragma once
// The "-c" overrides every git call carries so that a repository's own
// configuration and attributes (a downloaded project's) cannot make git run a
// program: every key git's documentation of its configuration gives as naming
// a program, a command or a helper (git-config(1), gitattributes(5)) is set to
// a value that runs nothing, for each name the repository uses where the key
// holds one; hooks, signing, signature checks, transports and automatic
// maintenance are switched off.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::editor {

// More names than this and git is not run at all.
inline constexpr std::size_t kMaxGitDriverNames = 256;

// The environment each git call gets on top of the editor's: the proxy
// command is the one key whose first setting wins, so only its variable,
// empty, keeps a repository's own from being used.
inline constexpr const char* kGitGuardEnvironment[] = {"GIT_PROXY_COMMAND="};

struct GitDriverNames {
    std::vector<std::string> names;  // filter, diff and merge driver names, each once
    // Other names keys are made of ("pager.log", "remote.origin", "credential.https://host"), each once.
    std::vector<std::string> sections;
    std::string refusal;  // non-empty: a configured name cannot be neutralised
};

// A driver name that can be handed to "-c" as it stands.
bool IsPlainGitDriverName(std::string_view name);
// "filter=", "diff=" and "merge=" names of a .gitattributes text; others are
// skipped (a driver git cannot find in the configuration runs nothing).
void AddAttributeDriverNames(std::string_view attributes, GitDriverNames& out);
// The names in "git config --name-only --list" of every key family that names
// a program ("filter.<n>.clean", "difftool.<n>.cmd", "pager.<n>", ...).
void AddConfiguredDriverNames(std::string_view configNames, GitDriverNames& out);
// The fixed overrides, then for each name the ones that empty its commands.
std::vector<std::string> GitGuardArguments(const GitDriverNames& drivers);

}  // namespace zorv::editor
