#pragma once
// The editor's start window, shown in place of the workspace (UI mode 4) to
// open, create or copy a project. The project services register the one
// implementation; the shell opens it and opens the project a page chose.

#include <string>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorContext;

class EditorProjectBrowser {
public:
    virtual ~EditorProjectBrowser() = default;

    // Once, when the editor has started with every tool registered.
    virtual void Start(EditorContext&) {}
    // Shows the window on `tab` (0 Projects, 1 New Project, 2 Samples, 3 Settings).
    virtual void Open(int tab, bool startedWithoutProject) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // One frame of the window; nothing while closed.
    virtual void Draw(EditorContext& context, ui::Gui& gui) = 0;
    // The project file a page chose, handed over once; empty when none waits.
    virtual std::string TakePendingOpen() = 0;
};

}  // namespace zorv::editor
