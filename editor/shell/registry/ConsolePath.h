#pragma once
// File names typed at the console (or run from a script's console line) name
// files inside the open project, by the project's one path rule
// (VirtualFileSystem::ResolveProjectPath): relative to the current folder,
// inside the project folder (without a project, the current folder), and not
// through a link that leads out. A dialog's choice is the user's own and is
// not checked here.

#include <string>
#include <string_view>

namespace zorv::editor {

// Where a path typed at the console lies for the program: a relative path is the
// open project's, so it comes back led by the project folder (from the current
// folder where it lies inside it, else absolute); an absolute path, one that
// already starts with the project folder, and any path without a project come
// back as typed.
std::string ConsoleProjectPath(const std::string& typed);
// Why `path` may not be read or written from the console, or empty when it may.
std::string ConsolePathRefusal(const std::string& path);
// Why `path` may not be written as what leaves the project (Migrate's
// destination, a DLC delta), or empty when it may: a relative path inside the
// current folder, with no link on the way leading out of it.
std::string ConsoleCurrentFolderRefusal(const std::string& path);
// For a command's handler: `path` becomes ConsoleProjectPath's; empty when it may
// be used; else, after one warning naming the typed path, the reply
// "<command>: refused '<typed path>': <why>".
std::string RefuseConsolePath(std::string_view command, std::string& path);

}  // namespace zorv::editor
