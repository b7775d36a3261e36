#pragma once
// The "-c" overrides every git call carries so that a repository's own
// configuration and attributes (a downloaded project's) cannot make git run a
// program: hooks, the file-system monitor, filter and diff drivers, pagers,
// credential helpers, signing programs.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::editor {

// More named drivers than this and git is not run at all.
inline constexpr std::size_t kMaxGitDriverNames = 256;

struct GitDriverNames {
    std::vector<std::string> names;  // filter and diff driver names, each once
    std::string refusal;             // non-empty: a configured driver cannot be neutralised
};

// A driver name that can be handed to "-c" as it stands.
bool IsPlainGitDriverName(std::string_view name);
// "filter=" and "diff=" names of a .gitattributes text; others are skipped
// (a driver git cannot find in the configuration runs nothing).
void AddAttributeDriverNames(std::string_view attributes, GitDriverNames& out);
// Driver names of "git config --name-only --list" ("filter.<n>.clean", "diff.<n>.textconv", ...).
void AddConfiguredDriverNames(std::string_view configNames, GitDriverNames& out);
// The fixed overrides, then for each name the ones that empty its commands.
std::vector<std::string> GitGuardArguments(const GitDriverNames& drivers);

}  // namespace zorv::editor
