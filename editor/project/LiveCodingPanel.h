#pragma once
// The "Live Coding" dock window: the editor plug-in provider's name and state
// with a Reload button, and the "live.coding.reload" console command.

#include <memory>

#include "editor/project/LiveCodingProvider.h"
#include "editor/shell/EditorPanel.h"

namespace zorv::editor {

class LiveCodingPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Live Coding"; }
    // The provider for the editor plug-in; nothing is loaded until a reload is asked for.
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    ILiveCodingProvider* Provider() { return m_provider.get(); }

private:
    std::unique_ptr<ILiveCodingProvider> m_provider;
};

}  // namespace zorv::editor
