#pragma once
// Lexical path helpers for display and safety checks: the short form relative
// to the current folder, and whether one path lies inside another.

#include <string>
#include <string_view>

namespace zorv::core {

// Normalised, relative to the current folder when inside it, "/" separators,
// no trailing "/" (a lone "/" stays) and no leading "./".
std::string MakeCwdRelativePath(std::string_view path);
// The same against an explicit folder in place of the current one.
std::string MakeRelativePathTo(std::string_view path, std::string_view currentFolder);
// A path the user gave (command line, dialog, recent list), made normal once
// where it enters: an absolute one normalised; a relative one in the short
// form of its absolute path (MakeCwdRelativePath), or that absolute path when
// it names the current folder or one above it. Never empty, never "..".
std::string MakeUserPath(std::string_view path);
// By whole path elements; a folder counts as inside itself.
bool IsPathInside(std::string_view path, std::string_view folder);

}  // namespace zorv::core
