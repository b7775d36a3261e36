#pragma once
// The desktop's open, save and folder dialogs (through SDL). Each blocks the
// calling (main) thread until the user closes it and returns the chosen path
// with "/" separators, or an empty string on cancel, failure or no display.

#include <string>
#include <vector>

namespace zorv::platform {

struct FileDialogFilter {
    std::string name;     // label in the dialog's type list
    std::string pattern;  // wildcards separated by ';', e.g. "*.take;*.json"
};

std::string ShowOpenFileDialog(const std::vector<FileDialogFilter>& filters, const std::string& initialFolder,
                               const std::string& title);
std::string ShowSaveFileDialog(const std::vector<FileDialogFilter>& filters, const std::string& initialFolder,
                               const std::string& title, const std::string& defaultFileName);
std::string ShowFolderDialog(const std::string& initialFolder, const std::string& title);

}  // namespace zorv::platform
