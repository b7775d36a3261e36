/*
 * Runs the confirmation modal that deletes a packaged build and its debug symbols. Request stores
 * the folder and the result of a first check, and Draw then opens the popup on a later call and
 * shows either the refusal or the question. Delete works without the popup too: it repeats the
 * check, removes the folders and reports the outcome as status text and in the log. The open flags
 * say what is wanted, while m_shown remembers that the popup was really up, so Draw can take it
 * down after an outside close.
 */
#include "editor/project/CleanBuildOutputDialog.h"

#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "editor/project/BuildOutputCheck.h"
#include "editor/project/PackageOutputFolder.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/widgets/ModalRequest.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {
constexpr const char* kTitle = "Clean Build Output";

// Starts a new line whose next item stands at x from the window's left edge.
void ButtonsAt(ui::Gui& gui, float x) {
    // The tiny item gives SameLineAt a fresh line to continue; without it the button would join
    // the text above.
    gui.Dummy({1.0f, 1.0f});
    gui.SameLineAt(x);
}
}  // namespace

std::string CleanBuildOutputFolder(const std::string& outputFolder, const std::string& projectFile) {
    // Only the exact text "Build/" is replaced; "Build" or "./Build/" comes back unchanged, as
    // does any folder when no project is open.
    if (!projectFile.empty() && outputFolder == "Build/") {
        // Where Build put it: the packager's default, or beside the project when that would be inside it.
        std::string refusal;
        return ChoosePackageOutputFolder(projectFile, {}, refusal).value_or(PackagerDefaultOutputFolder(projectFile));
    }
    return outputFolder;
}

std::string AbsoluteFolder(const std::string& folder) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(folder), ec);
    // Normalising is purely textual: "out/../Build" ends in "Build", with no links followed.
    return ec ? folder : absolute.lexically_normal().string();
}

void CleanBuildOutputDialog::Request(std::string folder) {
    m_folder = std::move(folder);
    m_refusal = CheckBuildOutputDeletable(m_folder);
    // Symbols are looked up only for a folder that passed, so a refused request leaves none to
    // show.
    m_symbols = m_refusal.empty() ? PackagedSymbolFolderOf(AbsoluteFolder(m_folder)) : std::string();
    m_openRequest = true;
}

std::string CleanBuildOutputDialog::Delete(EditorContext& context) {
    // Cleared before the check, so a refusal or failure also ends the request; m_shown stays set
    // for Draw to see.
    m_open = m_openRequest = false;
    const std::string absolute = AbsoluteFolder(m_folder);
    if (std::string refusal = CheckBuildOutputDeletable(m_folder); !refusal.empty()) {
        context.Toasts().SetStatusMessage(refusal);
        core::Log<"Editor">(LogLevel::Warning, "Clean Build Output: {}", refusal);
        return refusal;
    }
    // The game's debug information beside it goes with it: it belongs to that build alone.
    const std::string symbols = PackagedSymbolFolderOf(absolute);
    std::error_code ec;
    fs::remove_all(absolute, ec);
    // Symbols go only after the build folder was removed without error.
    if (!ec && !symbols.empty()) fs::remove_all(symbols, ec);
    if (ec) {
        const std::string status = "Could not delete " + absolute + ": " + ec.message();
        context.Toasts().SetStatusMessage(status);
        core::Log<"Editor">(LogLevel::Warning, "Clean Build Output: {}", status);
        return status;
    }
    const std::string status = "Deleted " + absolute + (symbols.empty() ? "" : " and " + symbols);
    context.Toasts().SetStatusMessage(status);
    context.Toasts().PushToast("Build output deleted", 1, 4.0f);
    core::Log<"Editor">(LogLevel::Info, "Clean Build Output: {}", status);
    return status;
}

void CleanBuildOutputDialog::Draw(EditorContext& context, ui::Gui& gui) {
    if (m_openRequest) {
        m_openRequest = false;
        m_open = true;
        m_shown = false;
    }
    if (!m_open) {
        // Closed from outside (Delete from the console): take the popup down too.
        if (m_shown && gui.BeginPopupModal(kTitle)) {
            gui.CloseCurrentPopup();
            gui.EndPopup();
        }
        m_shown = false;
        return;
    }
    if (!KeepModalRequested(gui, kTitle, m_shown)) {
        m_open = m_shown = false;
        return;
    }
    gui.SetNextPopupSize({560.0f, 0.0f});
    bool keepOpen = true;
    if (!gui.BeginPopupModal(kTitle, &keepOpen)) {
        if (!keepOpen) m_open = m_shown = false;
        return;
    }
    m_shown = true;
    bool close = !keepOpen;
    if (!m_refusal.empty()) {
        gui.TextWrapped(m_refusal);
        gui.Spacing();
        // 458 plus the button's 90 ends at 548, 12 short of the popup's 560 width.
        ButtonsAt(gui, 458.0f);
        if (gui.SizedButton("OK", {90.0f, 26.0f})) close = true;
    } else {
        gui.Text("Delete the packaged build?");
        gui.TextWrapped(AbsoluteFolder(m_folder));
        if (!m_symbols.empty()) gui.TextWrapped("and its debug information, " + m_symbols);
        gui.TextDisabled("Everything in this folder is removed. Build again to recreate it.");
        gui.Spacing();
        ButtonsAt(gui, 362.0f);
        if (gui.SizedButton("Cancel", {90.0f, 26.0f})) close = true;
        gui.SameLine();
        if (gui.SizedButton("Delete", {90.0f, 26.0f})) {
            (void)Delete(context);
            close = true;
        }
    }
    // OK, Cancel, Delete and the title bar's close all end here, still inside the popup, before
    // EndPopup.
    if (close) {
        m_open = m_shown = false;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

}  // namespace zorv::editor
