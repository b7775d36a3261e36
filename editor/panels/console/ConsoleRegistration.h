#pragma once
// Registers the log and console windows: Message Log, Output Log, Console, the Script and Python consoles and the Verse window.

namespace zorv::editor {

class EditorRegistry;

void RegisterConsolePanels(EditorRegistry& registry);

}  // namespace zorv::editor
