/*
 * Routes every path request through one replaceable dialog and falls back to a typed-path prompt
 * when that dialog gives no answer. AskForPath makes the choice, and AskForPathNow wraps it for
 * callers that want the path as a return value. The dialog and the prompt pointer are process-wide
 * slots; the prompt is not owned here, so whoever sets it has to take it out before destroying it.
 */
#include "editor/shell/widgets/FileDialog.h"

#include <memory>
#include <utility>

#include "core/Log.h"
#include "editor/shell/widgets/TypedPathPrompt.h"

namespace zorv::editor {
namespace {
// Built on first use, so the slot is ready however early it is set.
FileDialog& DialogSlot() {
    static FileDialog dialog;
    return dialog;
}
TypedPathPrompt*& PromptSlot() {
    static TypedPathPrompt* prompt = nullptr;
    return prompt;
}
}  // namespace

FileDialog SetFileDialog(FileDialog dialog) {
    std::swap(DialogSlot(), dialog);
    return dialog;
}

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) {
    // A copy: the dialog may replace itself while it is open.
    if (const FileDialog dialog = DialogSlot()) return dialog(request);
    return std::nullopt;
}

std::optional<std::string> DesktopFileDialog(const FileDialogRequest& request) {
    const std::string path =
        request.pickFolder ? platform::ShowFolderDialog(request.folder, request.title)
        : request.save     ? platform::ShowSaveFileDialog(request.filters, request.folder, request.title, request.defaultName)
                           : platform::ShowOpenFileDialog(request.filters, request.folder, request.title);
    // An empty path means either a cancel or a failure; only a failure becomes nullopt, which
    // sends AskForPath on to the prompt.
    if (path.empty() && platform::LastFileDialogFailed()) return std::nullopt;
    return path;
}

TypedPathPrompt* SetTypedPathPrompt(TypedPathPrompt* prompt) {
    std::swap(PromptSlot(), prompt);
    return prompt;
}

PathAsked AskForPath(const FileDialogRequest& request, PathUse use) {
    const std::optional<std::string> answer = ShowFileDialog(request);
    if (answer) {
        if (answer->empty()) return PathAsked::Cancelled;
        if (use) use(*answer);
        return PathAsked::Chosen;
    }
    const std::string why = platform::LastFileDialogFailed() && !platform::LastFileDialogFailure().empty()
                                ? platform::LastFileDialogFailure()
                                : std::string("no file dialog is offered here");
    TypedPathPrompt* prompt = PromptSlot();
    if (!prompt) {
        core::Log<"Editor">(core::LogLevel::Warning, "{}: no file dialog could be shown ({}), and nothing here takes a typed path",
                            request.title, why);
        return PathAsked::NoWayIn;
    }
    core::Log<"Editor">(core::LogLevel::Warning, "{}: no file dialog could be shown ({}); asking for a typed path", request.title,
                        why);
    // `use` is moved into the prompt and may run long after this returns, so whatever it captures
    // must live that long.
    prompt->Ask(request, why, std::move(use));
    return PathAsked::Typing;
}

std::string AskForPathNow(const FileDialogRequest& request, PathUse later, PathAsked* asked) {
    struct Answer {
        bool now = true;
        std::string path;
    };
    // Shared with the callback because a typed path can arrive after this function has returned.
    const auto answer = std::make_shared<Answer>();
    const PathAsked result = AskForPath(request, [answer, later = std::move(later)](const std::string& path) {
        if (answer->now) answer->path = path;
        else if (later) later(path);
    });
    // From here on a path goes to `later`. A dialog's answer has already been stored, because
    // AskForPath runs the callback before it returns Chosen.
    answer->now = false;
    if (asked) *asked = result;
    return answer->path;
}

}  // namespace zorv::editor
