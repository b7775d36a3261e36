#pragma once
// The "Blueprint Debugger" dock window: where a running blueprint stopped at a
// breakpoint, Continue, Step and Show Node, the stopped script's variables and
// the breakpoint list. The runtime owns the breakpoints and the stop; the
// window only reads them and calls the runtime. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "visualscript/VScriptValue.h"
#include "editor/shell/registry/BlueprintNodeShow.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class VisualScriptRuntime;

class BlueprintDebuggerPanel : public EditorPanel {
public:
    struct ShowRequest {
        std::string file;  // empty: none
        uint32_t node = 0;
    };

    std::string_view Name() const override { return "Blueprint Debugger"; }
    void Start(EditorContext& context) override {
        m_engine = &context.Engine();
        m_nodeShow = &context.BlueprintNodes();
    }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The program's runtime; null leaves the window saying so.
    VisualScriptRuntime* Runtime() const {
        return m_engine && m_engine->scripts ? m_engine->scripts->Runtime() : nullptr;
    }

    // The window's body; `world` names the stopped entity and is what Continue and Step run on.
    void Draw(core::World& world, ui::Gui& gui);
    // Moves the request out, leaving none.
    ShowRequest TakeShowRequest();
    const ShowRequest& PendingShowRequest() const { return m_show; }

    // A variable's value as the window shows it.
    static std::string ValueText(const VScriptValue& value);
    // The last path component; "/" and "\" both separate.
    static std::string FileNamePart(std::string_view path);
    // The stopped entity's name, else "Entity " and its index.
    static std::string EntityLabel(const core::World& world, const EntityID& entity);

private:
    // What the editor does with the request after the draw: the blueprint
    // editor opens the blueprint at that node number; without one it is only logged.
    void CarryOutShowRequest();
    std::string Status(const core::World* world) const;

    const EditorEngineServices* m_engine = nullptr;
    ShowRequest m_show;
    const BlueprintNodeShow* m_nodeShow = nullptr;
};

}  // namespace zorv::editor
