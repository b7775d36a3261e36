#pragma once
// A new asset's path in a folder that takes no existing file's place:
// "folder/name.ext", else "folder/name_N.ext" for the first free N.

#include <string>

namespace zorv::editor {

// The folder loses a trailing "/" or "\"; N runs from 1 to 9999, and when all
// are taken the result is "folder/name_new.ext". An empty folder gives a bare file name.
std::string MakeUniqueAssetPath(const std::string& folder, const std::string& name, const std::string& extension);

}  // namespace zorv::editor
