#pragma once
// The first free name for a new file or folder: the base name, then the base
// name with "_1" to "_9999", then "_new", each followed by the extension.

#include <string>

namespace zorv::editor {

// `folder` may end in '/' or '\'; the result is '/'-separated. Only the last
// fallback ("_new") is returned without checking that it is free.
std::string MakeUniqueAssetPath(const std::string& folder, const std::string& baseName, const std::string& extension);

}  // namespace zorv::editor
