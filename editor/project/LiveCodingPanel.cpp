#include "editor/project/LiveCodingPanel.h"

#include <string>

#include "editor/shell/EditorContext.h"
#include "editor/project/LiveCodingProvider.h"
#include "ui/Gui.h"

namespace zorv::editor {

void LiveCodingPanel::Start(EditorContext& context) { m_provider = std::make_unique<DllLiveCodingProvider>(context.PluginPath()); }

void LiveCodingPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    static constexpr ui::Color kLoaded{0.45f, 0.85f, 0.45f, 1.0f};
    static constexpr ui::Color kNotLoaded{0.95f, 0.8f, 0.25f, 1.0f};
    ILiveCodingProvider* provider = m_provider.get();
    if (!provider) {
        gui.TextColored(kNotLoaded, "No native live-coding provider is configured.");
        return;
    }
    gui.Text(provider->Name());
    gui.TextColored(provider->IsLoaded() ? kLoaded : kNotLoaded, provider->Status());
    // The outcome shows in the status line from the next frame.
    if (gui.SizedButton("Reload", {110.0f, 24.0f})) (void)provider->Reload();
}

std::vector<EditorConsoleCommand> LiveCodingPanel::ConsoleCommands() {
    return {{"live.coding.reload", "Reload the editor-plugin DLL via the Live Coding provider.",
             [this](EditorContext&, const std::vector<std::string>&) -> std::string {
                 ILiveCodingProvider* provider = m_provider.get();
                 if (!provider) return "live.coding.reload: provider missing";
                 const bool ok = provider->Reload();
                 return std::string("live.coding.reload: ") + (ok ? "ok" : "failed") + " (status: " +
                        std::string(provider->Status()) + ")";
             }}};
}

}  // namespace zorv::editor
