#pragma once
// The "Live Coding" dock window: the editor plug-in provider's name and state
// with a Reload button, then the Lua scripts loaded in the editor's script
// engine, each with its own Reload, and Reload All. Offers the
// "live.coding.reload" and "editor.livecoding" console commands.

#include <cstdint>
#include <memory>

#include "editor/project/LiveCodingProvider.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::scripting {
class ScriptEngine;
}

namespace zorv::editor {

class LiveCodingPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Live Coding"; }
    // The provider for the editor plug-in; nothing is loaded until a reload is asked for.
    void Start(EditorContext& context) override;
    // Binds the editor's Lua engine of this frame (it may have been restarted), then draws.
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // Both may be null; neither is owned.
    void Bind(ILiveCodingProvider* provider, scripting::ScriptEngine* scripts);
    // The panel with what is bound; the buttons act inside the call.
    void Draw(ui::Gui& gui);

    ILiveCodingProvider* Provider() { return m_provider; }

    struct ReloadCounts {
        uint32_t reloaded = 0;
        uint32_t total = 0;
        uint32_t failed = 0;
    };
    // Reload All and a row's Reload, with their log lines.
    ReloadCounts ReloadAllScripts();
    bool ReloadScript(uint32_t id);

private:
    // The script engine when it is there and started, else null.
    scripting::ScriptEngine* ReadyScripts() const;
    std::string StatusReport() const;
    std::string ScriptList() const;

    std::unique_ptr<ILiveCodingProvider> m_ownedProvider;
    ILiveCodingProvider* m_provider = nullptr;
    scripting::ScriptEngine* m_scripts = nullptr;
};

}  // namespace zorv::editor
