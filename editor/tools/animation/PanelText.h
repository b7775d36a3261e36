#pragma once
// Small text helpers of the Motion Matching window: reading an asset's text
// from disk or the virtual file system, and formatting numbers and lists.

#include <string>
#include <vector>

namespace zorv::editor {

// The loose file when it can be read, else the virtual file system's bytes, else "".
std::string ReadAssetText(const std::string& path);
// One number through a printf format, at most 63 characters.
std::string FormatValue(const char* format, double value);
std::string JoinWithCommas(const std::vector<std::string>& items);

}  // namespace zorv::editor
