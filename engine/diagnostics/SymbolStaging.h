#pragma once
// Files the debug information of a built program under its GNU build id in
// the layout debuggers search (".build-id/<first two hex digits>/<rest>.debug"
// below a symbol root), so that minidumps of that build, whose module list
// carries the same build ids, can later be matched with their symbols.

#include <optional>
#include <string>
#include <string_view>

namespace zorv::core {

// The build id as lower-case hexadecimal digits.
std::string FormatBuildId(std::string_view buildId);
// R, then "/" unless R is empty or ends with "/" or "\", then
// ".build-id/" + the first two digits + "/" + the other digits + ".debug".
std::string BuildSymbolStorePath(std::string_view root, std::string_view buildIdHex);
// The debug file of a program: "<module>.debug" beside it when there is one
// (split debug information), else the program itself.
std::string FindDebugFile(const std::string& modulePath);
// Copies (or hard-links) the debug file to its staged path, replacing an
// older one whole. None, with one log line, when the module has no build id,
// the debug file is missing, belongs to another build or holds no DWARF, or
// the copy fails.
std::optional<std::string> StageSymbolFile(const std::string& modulePath, const std::string& debugPath,
                                           const std::string& symbolRoot);

}  // namespace zorv::core
