/*
 * Draws the editor's message log for the current level and offers its map check as a console
 * command. The panel keeps no state: the level and the log both come from the context on each
 * call.
 */
#include "editor/panels/console/MessageLogPanel.h"

#include <string>
#include <vector>

#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/MessageLog.h"

namespace zorv::editor {

// Without a level nothing is drawn.
void MessageLogPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    if (core::World* world = context.World()) context.Messages().Draw(*world, gui);
}

std::vector<EditorConsoleCommand> MessageLogPanel::ConsoleCommands() {
    // The Map Check button from the console: the reply lists what the check appended.
    return {{"editor.mapcheck", "Run the Message Log's Map Check on the level: editor.mapcheck.",
             [](EditorContext& context, const std::vector<std::string>&) -> std::string {
                 core::World* world = context.World();
                 if (!world) return "no level";
                 MessageLog& log = context.Messages();
                 // The check returns nothing here, so its messages are found by comparing sizes: 5
                 // entries before and 8 after mean that entries 5 to 7 are new.
                 const size_t before = log.Entries().size();
                 MessageLog::RunMapCheck(*world);
                 std::string reply;
                 // A log that has shrunk counts as no additions, which keeps the unsigned
                 // subtraction from wrapping.
                 const size_t added = log.Entries().size() >= before ? log.Entries().size() - before : 0;
                 for (size_t i = log.Entries().size() - added; i < log.Entries().size(); ++i) {
                     const MessageLogEntry& entry = log.Entries()[i];
                     if (!reply.empty()) reply += "; ";
                     reply += std::string(MessageSeverityTag(static_cast<uint8_t>(entry.severity))) + " " + entry.text;
                 }
                 return reply;
             }}};
}

}  // namespace zorv::editor
