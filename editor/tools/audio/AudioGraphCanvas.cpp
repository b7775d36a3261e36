/*
 * Drawing helpers for audio node graph editors: a header strip, the canvas area and background,
 * links and node boxes. The header passes file and close actions to the screen itself but only
 * reports "+ Node" and "Render 1s" through its return value, so the caller must act on them.
 * Nothing is kept between calls.
 */
#include "editor/tools/audio/AudioGraphCanvas.h"

#include <algorithm>
#include <cstdio>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

AudioHeaderAction DrawAudioEditorHeader(ui::Gui& gui, AssetEditorScreen& screen, std::string_view windowId,
                                        std::string_view title, float width, bool renderButton) {
    AudioHeaderAction action = AudioHeaderAction::None;
    gui.Begin(windowId, {0.0f, 0.0f, width, HeaderStripHeight(gui)}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    char text[160];
    // The title is a string_view and may lack a terminator, hence the explicit length.
    std::snprintf(text, sizeof(text), "%.*s   %s%s", static_cast<int>(title.size()), title.data(),
                  screen.Path().empty() ? "(unsaved)" : screen.Path().c_str(), screen.IsDirty() ? " *" : "");
    // A long path gives up its middle to the buttons, not drawn under them.
    const float titleRoom = 360.0f - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    // title.size() + 3 covers the title and the three spaces after it in the format above; change
    // the two together.
    gui.Text(ui::ElideMiddle(gui, text, title.size() + 3, titleRoom));
    gui.SameLineAt(360.0f);
    screen.DrawFileButtons(gui);
    gui.SameLine();
    if (HeaderButton(gui, "+ Node", 72.0f)) action = AudioHeaderAction::AddNode;
    if (renderButton) {
        gui.SameLine();
        if (HeaderButton(gui, "Render 1s", 90.0f)) action = AudioHeaderAction::Render;
    }
    gui.SameLine();
    // Unsaved edits are asked about first: the editor's Save / Don't Save / Cancel question.
    if (HeaderButton(gui, "Close", 60.0f)) (void)screen.RequestClose();
    gui.End();
    return action;
}

ui::Rect AudioCanvasArea(float top, float width, float height) {
    // The properties column is taken off the width. The floors at 0 keep a small window from
    // giving a negative size.
    return {0.0f, top, std::max(width - kAudioPropsWidth, 0.0f), std::max(height - top, 0.0f)};
}

void DrawAudioCanvasBackground(ui::Gui& gui, const ui::Rect& area) {
    gui.drawList.FillRect(area, {0.06f, 0.07f, 0.10f, 1.0f});
}

void DrawAudioLink(ui::Gui& gui, ui::Vec2 from, ui::Vec2 to) { gui.drawList.DrawLine(from, to, {0.6f, 0.7f, 0.95f, 0.9f}, 2.0f); }

void DrawAudioNodeBox(ui::Gui& gui, ui::Vec2 at, const std::array<float, 3>& colour, bool selected,
                      const std::string& title, const std::string& detail) {
    // Selection brightens the fill by 1.4, so a channel of 0.5 becomes 0.7; alpha stays 1.
    const float lift = selected ? 1.4f : 1.0f;
    gui.drawList.FillRoundedRect({at.x, at.y, kAudioNodeWidth, kAudioNodeHeight},
                                 {colour[0] * lift, colour[1] * lift, colour[2] * lift, 1.0f}, 6.0f);
    gui.drawList.DrawText(title, {at.x + 8.0f, at.y + 6.0f}, 14.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    gui.drawList.DrawText(detail, {at.x + 8.0f, at.y + 28.0f}, 12.0f, {0.85f, 0.85f, 0.95f, 1.0f});
}

}  // namespace zorv::editor
