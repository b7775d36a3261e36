/*
 * Carries one question for a path over many frames: Ask resets the state, and Draw, called each
 * frame, requests the modal until it shows, then runs it until a path is taken or the question is
 * dropped. The text buffer links the parts: the field edits it, the listed folder is derived from
 * it, and a picked entry is written back into it. Answers leave through Take, which calls the
 * stored callback; Close discards that callback uncalled.
 */
#include "editor/shell/widgets/TypedPathPrompt.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "editor/shell/widgets/ModalRequest.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

// Leaves out a "." folder and never doubles the slash: "maps" and "a.txt" give "maps/a.txt", "/"
// and "tmp" give "/tmp".
std::string JoinedEntry(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool EnterPressed(const ui::Gui& gui) {
    return gui.input.keyPressed[static_cast<int>(platform::KeyCode::Enter)] ||
           gui.input.keyPressed[static_cast<int>(platform::KeyCode::NumPadEnter)];
}

// Folds ASCII letters only; the bytes of other UTF-8 characters stay as they are and must match
// exactly.
std::string CaseFolded(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

}  // namespace

void TypedPathPrompt::Ask(const FileDialogRequest& request, std::string why, PathUse use) {
    m_request = request;
    m_why = std::move(why);
    m_use = std::move(use);
    m_buffer.fill('\0');
    m_open = true;
    m_wasShown = false;
    m_focus = true;
    m_openForTyping = true;
    // Forces a fresh listing even when the folder is the one listed last time.
    m_listed = false;
}

void TypedPathPrompt::Close() {
    m_open = false;
    m_use = {};
}

std::string TypedPathPrompt::Action() const {
    if (m_request.pickFolder) return "Choose";
    return m_request.save ? "Save" : "Open";
}

std::string TypedPathPrompt::Message() const {
    std::string name = m_request.defaultName;
    // Without a suggested name, one of the first filter's kind.
    if (name.empty() && !m_request.pickFolder) {
        const std::string pattern = m_request.filters.empty() ? std::string() : m_request.filters.front().pattern;
        // Only the first pattern counts: "*.png;*.jpg" suggests "name.png", while "*.*" suggests
        // plain "name".
        const std::string first = pattern.substr(0, pattern.find(';'));
        name = "name" + (first.starts_with("*.") && first != "*.*" ? first.substr(1) : std::string());
    }
    std::string example = JoinedEntry(m_request.folder, name);
    if (example.empty() || example == ".") {
        std::error_code error;
        example = std::filesystem::current_path(error).generic_string();
    }
    return std::string("No file dialog can open here. Type the ") + (m_request.pickFolder ? "folder's" : "file's") +
           " path (such as " + example + "):";
}

// The text up to the last slash picks the folder: "maps/le" lists "maps/", "/et" lists "/". If
// that is no folder, the requested one is listed, or the working folder when that is none either.
std::string TypedPathPrompt::ListedFolder() const {
    const std::string typed = m_buffer.data();
    const std::string asked = platform::IsDirectory(m_request.folder) ? m_request.folder : std::string(".");
    if (typed.empty()) return asked;
    if (typed.back() == '/' && platform::IsDirectory(typed)) return typed;
    const std::size_t slash = typed.find_last_of('/');
    // A bare name is resolved against the working folder when taken, so that folder is listed.
    if (slash == std::string::npos) return ".";
    const std::string parent = slash == 0 ? std::string("/") : typed.substr(0, slash + 1);
    return platform::IsDirectory(parent) ? parent : asked;
}

bool TypedPathPrompt::Matches(const platform::FolderEntry& entry) const {
    // Folders pass whatever the filters say, so that they can be entered.
    if (entry.isDirectory) return true;
    if (m_request.pickFolder) return false;
    if (m_request.filters.empty()) return true;
    const std::string name = CaseFolded(entry.name);
    for (const platform::FileDialogFilter& filter : m_request.filters) {
        // Walks the patterns between semicolons. In "*.png; *.jpg" the start goes from 0 to 6 to
        // 13, past the size of 12, which ends the loop; the space is erased.
        for (std::size_t start = 0; start <= filter.pattern.size();) {
            const std::size_t end = std::min(filter.pattern.find(';', start), filter.pattern.size());
            std::string pattern = filter.pattern.substr(start, end - start);
            std::erase(pattern, ' ');
            start = end + 1;
            if (pattern == "*" || pattern == "*.*") return true;
            if (pattern.starts_with("*")) pattern.erase(0, 1);
            // What follows the star is compared as an ending. An empty pattern is skipped, as
            // every name ends with it.
            if (!pattern.empty() && name.ends_with(CaseFolded(pattern))) return true;
        }
    }
    return false;
}

void TypedPathPrompt::Take(std::string path, ui::Gui* inPopup) {
    std::error_code error;
    // From "/work", "a/../b/" becomes "/work/b". If no absolute path can be made, the path goes on
    // as typed.
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    if (!error) path = absolute.lexically_normal().generic_string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The callback is moved out and the prompt closed before the call, so a callback that asks
    // again does not have its new question wiped.
    PathUse use = std::move(m_use);
    m_open = false;
    if (inPopup) inPopup->CloseCurrentPopup();
    if (use) use(path);
}

void TypedPathPrompt::DrawEntries(ui::Gui& gui, std::string& taken) {
    const std::string folder = ListedFolder();
    // The folder is read when it changes, not each frame.
    if (!m_listed || folder != m_listedFolder) {
        m_listedFolder = folder;
        m_entries = platform::ListFolder(folder, kListedEntries, &m_more);
        m_listed = true;
    }
    gui.TextDisabled("In " + (folder == "." ? std::string("the working folder") : folder) + ":");
    gui.BeginChild("##typedpathentries", {0.0f, 150.0f * gui.uiScale * gui.dpiScale}, true);
    std::string picked;
    bool pickedTakes = false;
    if (folder != "/" && gui.Selectable("../", false)) picked = JoinedEntry(folder, "../");
    int shown = 0;
    for (const platform::FolderEntry& entry : m_entries) {
        if (!Matches(entry)) continue;
        ++shown;
        // The slash makes a picked folder the next one listed.
        const std::string label = entry.name + (entry.isDirectory ? "/" : "");
        if (gui.Selectable(label + "##entry", false)) picked = JoinedEntry(folder, label);
        // A file double-clicked is taken as a dialog takes it.
        if (!entry.isDirectory && gui.IsItemHovered() && gui.IsItemDoubleClicked(0)) pickedTakes = true;
    }
    if (shown == 0) gui.TextDisabled(m_request.pickFolder ? "(no folders here)" : "(nothing here matches)");
    if (m_more) gui.TextDisabled("(more entries than are listed: type the name)");
    gui.EndChild();
    if (picked.empty()) return;
    if (picked.ends_with("../")) picked = std::filesystem::path(picked).lexically_normal().generic_string();
    if (pickedTakes) {
        // Handed back rather than taken here, since Draw still has the buttons to draw.
        taken = picked;
        return;
    }
    std::fill(m_buffer.begin(), m_buffer.end(), '\0');
    std::copy_n(picked.begin(), std::min(picked.size(), m_buffer.size() - 1), m_buffer.begin());
    m_focus = true;
}

void TypedPathPrompt::Draw(ui::Gui& gui) {
    if (!m_open) return;
    // Asked in this frame, by the key, click or command it handled: what is typed from now on is the path.
    if (std::exchange(m_openForTyping, false)) gui.OpenForTyping(ui::TypingStart::KeepText);
    if (!KeepModalRequested(gui, m_request.title, m_wasShown)) {
        Close();
        return;
    }
    gui.SetNextPopupSize({520.0f * gui.uiScale * gui.dpiScale, 0.0f});
    bool keep = true;
    // Fails both before the modal has shown and after it closed; m_wasShown tells the two apart.
    if (!gui.BeginPopupModal(m_request.title, &keep, 1)) {
        if (m_wasShown) {
            Close();
            return;
        }
        // Asked for and not shown yet: what is typed meanwhile is the path's
        // start, and no other field takes it; Enter after it takes it.
        gui.focusedId = gui.editTargetId = 0;
        std::size_t length = std::strlen(m_buffer.data());
        for (const char c : gui.input.text) {
            // The last byte stays zero as the terminator. The unsigned cast lets UTF-8 bytes from
            // 0x80 up pass the control character test.
            if (length + 1 >= m_buffer.size() || static_cast<unsigned char>(c) < 0x20) continue;
            m_buffer[length++] = c;
        }
        if (EnterPressed(gui) && length > 0) Take(m_buffer.data(), nullptr);
        return;
    }
    // The frame it shows its field only takes the keyboard: an Enter typed ahead is the button's.
    const bool enterAhead = !m_wasShown && EnterPressed(gui);
    m_wasShown = true;
    gui.TextWrapped(Message());
    gui.TextDisabled("Why: " + m_why);
    gui.SetNextItemWidth(gui.GetAvailableRegion().x);
    // Open for typing from the frame it appears: what is typed then is the path's.
    const bool enter =
        gui.InputText("##typedpath", m_buffer.data(), static_cast<uint32_t>(m_buffer.size()), 1 | ui::Gui::kInputOpensForTyping);
    if (m_focus) {
        gui.FocusLastItem();
        m_focus = false;
    }
    std::string taken;
    DrawEntries(gui, taken);
    gui.Spacing();
    const std::string action = Action();
    const ui::Vec2 size{std::max(90.0f, gui.CalcTextSize(action).x + 2.0f * gui.style.framePaddingX), 26.0f};
    if (gui.SizedButton("Cancel", {90.0f, 26.0f})) keep = false;
    gui.SameLine();
    const bool pressed = gui.SizedButton(action, size);
    // A double-clicked entry goes before the typed text, and an empty field leaves the prompt
    // open.
    if (taken.empty() && (pressed || enter || enterAhead) && m_buffer[0] != '\0') taken = m_buffer.data();
    if (!taken.empty()) {
        // The callback runs in here, before EndPopup.
        Take(std::move(taken), &gui);
    } else if (!keep) {
        Close();
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

}  // namespace zorv::editor
