/*
 * Connects the motion matching panel to the editor: drawing is passed on to it, and the console
 * command loads a library into that same panel, picks a clip and chooses the tab. The command's
 * callback captures this window, so the window must outlive the command.
 */
#include "editor/tools/animation/MotionMatchingWindow.h"

#include <string>

#include "editor/shell/registry/EditorContext.h"

namespace zorv::editor {

void MotionMatchingWindow::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    if (core::World* world = context.World()) m_panel.Draw(*world, gui);
}

std::vector<EditorConsoleCommand> MotionMatchingWindow::ConsoleCommands() {
    return {{"anim.motionlib", "Motion Matching panel: anim.motionlib <asset.motionlib.json> [clip-name-part] [live]",
             [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return "usage: anim.motionlib <asset.motionlib.json> [clip-name-part] [live]";
                 // The window opens even when the load fails, so its error text can be read there.
                 (void)context.ShowPanel("Motion Matching", "Details");
                 if (!m_panel.LoadLibrary(args[0])) return "failed: " + m_panel.ErrorText();
                 bool live = false;
                 for (size_t i = 1; i < args.size(); ++i) {
                     if (args[i] == "live") live = true;
                     else if (m_panel.SelectClipByName(args[i])) m_panel.SetPlaying(true);
                 }
                 m_panel.RequestTab(live ? 1 : 0);
                 return "loaded " + args[0];
             }}};
}

}  // namespace zorv::editor
