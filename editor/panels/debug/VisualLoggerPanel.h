#pragma once
// The "Visual Logger" dock window: the editor's visual logger, published as
// the process's current one while the editor runs, capturing the level's AI
// awareness changes every frame while it records.

#include <string>
#include <string_view>
#include <vector>

#include "editor/panels/debug/VisualLogger.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class VisualLoggerPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Visual Logger"; }
    void Start(EditorContext& context) override;
    void Update(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    VisualLogger& Logger() { return m_logger; }

private:
    VisualLogger m_logger;
};

}  // namespace zorv::editor
