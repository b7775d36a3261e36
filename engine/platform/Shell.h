#pragma once
// Handing documents, folders, web addresses and programs to the desktop.

#include <string>
#include <vector>

namespace zorv::platform {

// Opens a web address, document or folder with its default handler
// (xdg-open, given the target as one argument). True when the handler started.
bool ShellOpen(const std::string& target);

// Starts an executable file with arguments (argv, no shell); a file that is
// not executable is opened as by ShellOpen, which takes no arguments. True
// when the request was handed over.
bool ShellOpenWithArguments(const std::string& file, const std::vector<std::string>& arguments);

// Shows the item selected in its folder: through the session bus's file
// manager (org.freedesktop.FileManager1.ShowItems) when there is one that
// answers, else by opening the containing folder as ShellOpen does. No shell
// is involved. True when one of the two was handed over.
bool ShowInFileManager(const std::string& path);
// Opens the folder itself in the file manager (FileManager1.ShowFolders) when
// the session bus has one that answers, else as ShellOpen does. True when one
// of the two was handed over.
bool OpenFolderInFileManager(const std::string& folder);

// Starts a program (argv, no shell) in a session of its own through setsid,
// so it outlives the caller and its terminal. True when it started.
bool StartInNewSession(const std::vector<std::string>& argv);

}  // namespace zorv::platform
