#include "editor/shell/app/EditorStatusBar.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/BuildInfo.h"
#include "project/ProjectManager.h"
#include "editor/shell/app/BareWindow.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/settings/EditorSettings.h"
#include "editor/shell/registry/EditorToasts.h"
#include "ui/FrameRateMeter.h"
#include "ui/Gui.h"

namespace zorv::editor {

using ui::StyleColor;

namespace {
}  // namespace

void EditorStatusBar::Draw(ui::Gui& gui, float width, float height, float barHeight) {
    gui.PushStyleColor(static_cast<uint32_t>(StyleColor::WindowBg), gui.StyleColorOf(StyleColor::StatusBarBg));
    gui.Begin("##StatusBar", {0.0f, height - barHeight, width, barHeight}, kBareWindow | ui::Gui::kWindowKeepsWordsWhole);
    gui.PopStyleColor();
    // The status text, the project's name at 40% of the bar, then a row of the frame rate, the windows' items (as
    // wide as last frame) and the version that ends by the bar's right edge. The row leaves the status text up to
    // 40% of the bar: a narrow bar gives up the project's name first, then the frame rate and the status text's end,
    // which makes room for the windows' items (the update notice); the items and then the version go last.
    const float pad = gui.style.windowPaddingX, gap = gui.style.sameLineSpacing, fontSize = gui.style.fontSize;
    const auto measure = [&gui, fontSize](std::string_view text) { return gui.CalcTextSize(text, fontSize).x; };
    std::string version = std::string("ZorvEngine ") + core::BuildInfo::GetVersion() + " " + core::BuildInfo::GetPlatform();
    if (measure(version) > width - 2.0f * pad) version = gui.TruncateWithEllipsis(version, std::max(0.0f, width - 2.0f * pad), fontSize);
    std::string status = m_context.Toasts().StatusText(), fps;
    if (m_context.Settings().prefs.showFPS) {
        char text[64];
        const ui::FrameRateMeter& meter = m_context.FrameRate();
        std::snprintf(text, sizeof(text), "%.1f FPS | %.1f ms", meter.displayFps, meter.displayMs);
        fps = text;
    }
    float itemsWidth = m_itemsWidth;
    const auto rowStart = [&] {
        return width - pad - measure(version) - (itemsWidth > 0.0f ? itemsWidth + gap : 0.0f) - (fps.empty() ? 0.0f : measure(fps) + gap);
    };
    const float least = pad + std::min(measure(status), 0.4f * width - pad) + gap;
    if (!fps.empty() && rowStart() < least) fps.clear();
    const bool items = itemsWidth <= 0.0f || rowStart() >= pad;
    if (!items) itemsWidth = 0.0f;
    const float rowX = std::max(pad, std::min(std::max(0.0f, width - 350.0f), rowStart()));
    ProjectManager& project = ProjectManager::Get();
    std::string name = project.IsOpen() ? project.GetProject().name : std::string("No Project");
    const float nameX = std::max(0.4f * width, pad + measure(status) + gap), nameRoom = rowX - gap - nameX;
    if (measure(name) > nameRoom)
        name = nameRoom >= measure(name.substr(0, 1) + "...") ? gui.TruncateWithEllipsis(name, nameRoom, fontSize) : std::string();
    const float statusRoom = (name.empty() ? rowX : nameX) - gap - pad;
    if (measure(status) > statusRoom) status = statusRoom > 0.0f ? gui.TruncateWithEllipsis(status, statusRoom, fontSize) : std::string();

    gui.Text(status);
    if (!name.empty()) {
        gui.SameLineAt(nameX);
        gui.TextDisabled(name);
    }
    gui.SameLineAt(rowX);
    if (!fps.empty()) {
        gui.Text(fps);
        gui.SameLine();
    }
    if (items) {
        // Measured as drawn, for next frame's row: a window's item may come and go.
        const size_t before = gui.drawList.commands.size();
        const float from = gui.GetWindowPos().x + rowX + (fps.empty() ? 0.0f : measure(fps) + gap);
        for (const std::unique_ptr<EditorWindow>& window : m_context.Registry().Windows()) window->DrawStatusBarItem(m_context, gui);
        m_itemsWidth = gui.drawList.commands.size() > before ? gui.lastItemRect.x + gui.lastItemRect.w - from : 0.0f;
    }
    gui.TextDisabled(version);
    gui.End();
}

}  // namespace zorv::editor
