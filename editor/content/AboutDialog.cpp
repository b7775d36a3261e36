/*
 * Draws the Help > About box and answers for it in the menu and the console. Start stores views of
 * the two legal texts; a menu entry or console command calls Open, which only sets m_shown and
 * m_open, and the next Draw turns that into a popup. m_shown picks the text for the button labels,
 * the scrolled area and the file alike. The file route runs through OpenShownTextFile to
 * WriteShownText, and an empty path carries a failure back up.
 */
#include "editor/content/AboutDialog.h"

#include <filesystem>
#include <system_error>

#include "core/BuildInfo.h"
#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorContext.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "ui/Gui.h"

namespace zorv::editor {

// Views are stored, not copies, so the characters behind them must outlive the dialog's use of
// them in Draw and WriteShownText.
void AboutDialog::Start(EditorContext& context) { SetTexts(context.LicenseText(), context.NoticesText()); }

std::vector<EditorMenuEntry> AboutDialog::MenuEntries() {
    EditorMenuEntry about;
    about.menu = "Help";
    about.label = "About ZorvEngine...";
    about.separatorBefore = true;
    // The action captures the dialog itself, so it must not run after the dialog is destroyed.
    about.action = [this](EditorContext&) { Open(None); };
    return {about};
}

std::vector<EditorConsoleCommand> AboutDialog::ConsoleCommands() {
    const auto show = [this](int32_t shown) {
        // The handler copies shown, since the outer lambda's parameter is gone by the time a
        // command runs.
        return [this, shown](const ConsoleVerbCall& call) -> std::string {
            if (call.args.size() > 1) return call.usage;
            Open(shown);
            return "About open";
        };
    };
    ConsoleVerbTable about;
    about.command = "editor.about";
    about.style = VerbUsageStyle::Bracketed;
    about.bare = show(None);
    // Any other word opens it with no text expanded.
    about.unknownReply = [this](const ConsoleVerbCall&) -> std::string {
        Open(None);
        return "About open";
    };
    about.verbs = {{"notices", "", show(Notices)}, {"license", "", show(License)}};
    return {ConsoleVerbCommand(std::move(about), "Open Help > About"),
            {"editor.about.lines", "The lines Help > About shows above its buttons: editor.about.lines.",
             [](EditorContext&, const std::vector<std::string>&) -> std::string {
                 std::string reply;
                 // The build line holds the same separator, so splitting the reply at it does not
                 // give back the six lines.
                 for (const std::string& line : HeaderLines()) reply += (reply.empty() ? "" : " | ") + line;
                 return reply;
             }},
            {"editor.about.file", "Press Help > About's \"Open as Text File\" for the shown text: editor.about.file.",
             [this](EditorContext&, const std::vector<std::string>&) -> std::string {
                 // m_open is tested as well because a popup that clears keep resets m_open in Draw
                 // but leaves m_shown at the last text.
                 if (!m_open || m_shown == None) return "no text is shown";
                 const std::string path = OpenShownTextFile();
                 return path.empty() ? std::string("not written") : "opened " + path;
             }}};
}

// Draw indexes the result from 0 to 5, so a line moved here changes its styling there, and fewer
// than six would be read past the end.
std::vector<std::string> AboutDialog::HeaderLines() {
    return {"ZorvEngine",
            std::string("Version: ") + core::BuildInfo::GetVersion(),
            std::string("Build: ") + core::BuildInfo::GetConfiguration() + " | " + core::BuildInfo::GetCompiler(),
            "C++20, Vulkan 1.3, SDL3",
            // What the programs really link; the notices list every component.
            "Built on: Vulkan 1.3, SDL3, Bullet Physics, LuaJIT, miniaudio, CPython (editor scripting)",
            "and the other open-source components listed in the notices."};
}

std::string AboutDialog::OpenShownTextFile() {
    const std::string path = WriteShownText();
    if (path.empty()) return {};
    // An absolute path already begins with its '/'.
    if (!platform::ShellOpen((path.front() == '/' ? "file://" : "file:///") + path)) {
        core::Log<"Editor">(core::LogLevel::Warning, "About: no handler opened {}", path);
    }
    // The path comes back even when no handler took it, because the file exists by then; that
    // failure shows only in the log.
    return path;
}

using core::LogLevel;

namespace {
constexpr const char* kTitle = "About ZorvEngine";

void DrawMarkdown(ui::Gui& gui, std::string_view text) {
    size_t start = 0;
    // The bound includes the size itself, so a final newline gets one more pass: for "a" and a
    // newline, start becomes 2, equal to the size, and the empty last line draws a spacing.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) {
            gui.Spacing();
        } else if (line.front() == '#') {
            gui.Spacing();
            // Skips marks and blanks together: "## Title" gives 3 and shows "Title", while a line
            // of marks alone finds nothing and shows an empty text.
            const size_t body = line.find_first_not_of("# ");
            gui.Text(body == std::string_view::npos ? std::string_view() : line.substr(body));
        } else {
            gui.TextWrapped(line);
        }
        if (last) break;
        start = end + 1;
    }
}
}  // namespace

// Reuses m_textFolder between calls and makes it again if it was removed meanwhile. The file name
// is fixed per text, so writing the same text again replaces the earlier file.
std::string AboutDialog::WriteShownText() {
    if (m_shown != Notices && m_shown != License) return {};
    const char* name = m_shown == Notices ? "ZorvEngine-THIRD_PARTY_NOTICES.txt" : "ZorvEngine-LICENSE.txt";
    // A folder of our own, not a guessable name in the shared temporary folder.
    if (m_textFolder.empty() || !platform::IsDirectory(m_textFolder)) {
        std::string cause;
        m_textFolder = platform::CreatePrivateTempFolder("zorv-about-", &cause);
        if (m_textFolder.empty()) {
            core::Log<"Editor">(LogLevel::Error, "About: could not make a folder for {}: {}", name, cause);
            return {};
        }
    }
    const std::string path = (std::filesystem::path(m_textFolder) / name).string();
    const std::string_view text = m_shown == Notices ? m_notices : m_license;
    if (!platform::WriteFileAtomic(path, std::string(text))) {
        core::Log<"Editor">(LogLevel::Error, "About: could not write {}", path);
        return {};
    }
    core::Log<"Editor">(LogLevel::Info, "About: wrote {} ({} bytes)", path, text.size());
    return path;
}

void AboutDialog::Draw(ui::Gui& gui) {
    if (!m_open) {
        m_popupRequested = false;
        return;
    }
    // Requests the popup once per opening. Open called while the box is up only changes the shown
    // text, and the flag clears on a Draw that finds m_open false.
    if (!m_popupRequested) {
        gui.OpenPopup(kTitle);
        m_popupRequested = true;
    }
    // Placed once from this height, which leaves room for an expanded text.
    gui.SetNextPopupSize({760.0f, 600.0f});
    bool keep = true;
    if (gui.BeginPopupModal(kTitle, &keep, 1)) {
        const std::vector<std::string> lines = HeaderLines();
        gui.Text(lines[0]);
        gui.Separator();
        gui.Text(lines[1]);
        gui.Text(lines[2]);
        gui.TextDisabled(lines[3]);
        gui.Spacing();
        gui.Spacing();
        gui.TextDisabled(lines[4]);
        gui.TextDisabled(lines[5]);
        gui.Spacing();
        if (gui.SizedButton(m_shown == Notices ? "Hide##notices" : "Third-Party Notices", {190.0f, 24.0f})) {
            // Pressing the button of the shown text hides it, and pressing the other swaps them,
            // as m_shown holds one value. The code below reads it again, so the change shows in
            // this same frame.
            m_shown = m_shown == Notices ? None : Notices;
        }
        gui.SameLine();
        if (gui.SizedButton(m_shown == License ? "Hide##license" : "ZorvEngine License", {190.0f, 24.0f})) {
            m_shown = m_shown == License ? None : License;
        }
        if (m_shown != None) {
            gui.SameLine();
            if (gui.SizedButton("Open as Text File", {160.0f, 24.0f})) (void)OpenShownTextFile();
            gui.Spacing();
            const std::string_view text = m_shown == Notices ? m_notices : m_license;
            if (text.empty()) {
                gui.TextDisabled("(not embedded in this build)");
            } else {
                gui.BeginChild("##LegalText", {gui.GetAvailableRegion().x, 360.0f}, true);
                DrawMarkdown(gui, text);
                gui.EndChild();
            }
        }
        gui.Spacing();
        gui.Separator();
        if (gui.SizedButton("Close", {80.0f, 26.0f})) {
            m_open = false;
            m_shown = None;
            gui.CloseCurrentPopup();
        }
        gui.EndPopup();
    }
    if (!keep) m_open = false;
}

}  // namespace zorv::editor
