#pragma once
// The desktop's open, save and folder dialogs (through SDL). Each blocks the
// calling (main) thread until the user closes it and returns the chosen path
// with "/" separators, or an empty string on cancel, failure or no display.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv::platform {

struct FileDialogFilter {
    std::string name;     // label in the dialog's type list
    std::string pattern;  // wildcards separated by ';', e.g. "*.take;*.json"
};

// While set, every dialog returns the answer for its title and shows nothing;
// no answer stands for a dialog that could not be shown (tests; an empty
// function restores the desktop's dialogs). Without one, the environment
// variable ZORV_FILE_DIALOG_ANSWER, when set, is every dialog's answer.
using FileDialogAnswer = std::function<std::optional<std::string>(const std::string& title)>;
void SetFileDialogAnswer(FileDialogAnswer answer);
// True when the last dialog could not be shown at all (no display, no desktop
// portal or helper) rather than cancelled: the caller then takes a typed path.
bool LastFileDialogFailed();
// Why the last dialog could not be shown, as the windowing library said it
// ("File dialog driver unsupported"); empty after a dialog that was shown.
const std::string& LastFileDialogFailure();

std::string ShowOpenFileDialog(const std::vector<FileDialogFilter>& filters, const std::string& initialFolder,
                               const std::string& title);
std::string ShowSaveFileDialog(const std::vector<FileDialogFilter>& filters, const std::string& initialFolder,
                               const std::string& title, const std::string& defaultFileName);
std::string ShowFolderDialog(const std::string& initialFolder, const std::string& title);

}  // namespace zorv::platform
