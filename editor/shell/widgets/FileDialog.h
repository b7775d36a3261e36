#pragma once
// The editor's one way to ask for a path: the desktop's open, save or folder
// dialog, which the program hands the editor while it runs, and where none can
// be shown the typed-path prompt the editor draws over everything, which says
// why and lists the folder. Every caller asks here, so none is left without a
// way in. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileDialogs.h"

namespace zorv::editor {

class TypedPathPrompt;

struct FileDialogRequest {
    bool save = false;
    std::vector<platform::FileDialogFilter> filters;
    std::string folder;  // where the dialog opens
    std::string title;
    std::string defaultName;  // a save's suggested file name; the typed path's example for any
    bool pickFolder = false;  // a folder, not a file
};

// The chosen path, "" for a cancel, none when no dialog could be shown.
using FileDialog = std::function<std::optional<std::string>(const FileDialogRequest& request)>;

// Replaces the process-wide dialog and returns the one it held (empty: none).
FileDialog SetFileDialog(FileDialog dialog);
std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);
// The desktop's dialogs, which the programs hand the editor.
std::optional<std::string> DesktopFileDialog(const FileDialogRequest& request);

// The prompt that takes a typed path while the editor runs; null: none (an
// asset editor drawn on its own). Returns the one it replaces.
TypedPathPrompt* SetTypedPathPrompt(TypedPathPrompt* prompt);

enum class PathAsked : uint8_t {
    Chosen,     // the dialog answered: `use` has run
    Cancelled,  // the dialog was cancelled
    Typing,     // no dialog: the prompt asks, and runs `use` once a path is typed
    NoWayIn,    // no dialog and no prompt: nothing can take a path here
};
using PathUse = std::function<void(const std::string& path)>;
// Asks for one path; `use` gets it, now or once typed. Without a dialog the
// cause goes to the log and into the prompt.
PathAsked AskForPath(const FileDialogRequest& request, PathUse use);
// For a caller that takes the answer where it stands: the dialog's path now;
// "" for a cancel and while the path is typed, which then goes to `later`.
std::string AskForPathNow(const FileDialogRequest& request, PathUse later, PathAsked* asked = nullptr);
// What a console command that asked says while the path is being typed.
inline constexpr const char* kTypingPathReply = "no file dialog could be shown: type the path in the prompt";

}  // namespace zorv::editor
