#pragma once
// What the sound cue and SynthSounds screens share: their header row of file
// commands, the canvas background, node boxes, links and the node under the
// mouse. Drawn straight into the Gui's draw list; main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Gui.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

class AssetEditorScreen;

inline constexpr float kAudioNodeWidth = 160.0f;
inline constexpr float kAudioNodeHeight = 56.0f;
inline constexpr float kAudioPropsWidth = 280.0f;
inline constexpr ui::Color kAudioDimText{0.55f, 0.55f, 0.6f, 1.0f};

enum class AudioHeaderAction : uint8_t { None, AddNode, Render };

// The header window `windowId` with "<title>   <path or (unsaved)>[ *]" and the
// Save, Save As..., Open..., + Node, [Render 1s] and Close buttons; the file
// buttons act on `screen`, the others are returned.
AudioHeaderAction DrawAudioEditorHeader(ui::Gui& gui, AssetEditorScreen& screen, std::string_view windowId,
                                        std::string_view title, float width, bool renderButton);
// The canvas area below the header (`top` high), left of the properties column.
ui::Rect AudioCanvasArea(float top, float width, float height);
void DrawAudioCanvasBackground(ui::Gui& gui, const ui::Rect& area);
void DrawAudioLink(ui::Gui& gui, ui::Vec2 from, ui::Vec2 to);
// A node box at `at` in `colour` (brighter when selected) with its title and detail line.
void DrawAudioNodeBox(ui::Gui& gui, ui::Vec2 at, const std::array<float, 3>& colour, bool selected,
                      const std::string& title, const std::string& detail);

// The first node (in document order) whose box, edges included, holds the point; 0 for none.
template <class Node>
uint32_t AudioNodeAt(const std::vector<Node>& nodes, ui::Vec2 origin, float x, float y) {
    for (const Node& node : nodes) {
        const float left = origin.x + node.x, top = origin.y + node.y;
        if (x >= left && x <= left + kAudioNodeWidth && y >= top && y <= top + kAudioNodeHeight) return node.id;
    }
    return 0;
}

// One frame of the canvas's left button: a press inside `area` (not over a
// popup) selects the node under it, or none, and starts dragging it; holding
// the button moves the dragged node. True when a node moved.
template <class Node, class Model>
bool UpdateAudioNodeDrag(ui::Gui& gui, const ui::Rect& area, ui::Vec2 origin, std::vector<Node>& nodes, Model& model,
                         bool& dragging) {
    const ui::GuiInput& in = gui.input;
    const bool inside = in.mouseX >= area.x && in.mouseX < area.x + area.w && in.mouseY >= area.y && in.mouseY < area.y + area.h;
    bool moved = false;
    if (in.mousePressed[0] && inside && !gui.IsMouseOverPopup(in.mouseX, in.mouseY)) {
        model.SelectNode(AudioNodeAt(nodes, origin, in.mouseX, in.mouseY));
        dragging = model.SelectedNode() != 0;
    } else if (in.mouseDown[0] && dragging && (in.mouseDeltaX != 0.0f || in.mouseDeltaY != 0.0f)) {
        for (Node& node : nodes) {
            if (node.id != model.SelectedNode()) continue;
            node.x += in.mouseDeltaX;
            node.y += in.mouseDeltaY;
            moved = true;
            break;
        }
    }
    if (!in.mouseDown[0]) dragging = false;
    return moved;
}

// The palette popup's entries whose name holds `search` (case-sensitive), as
// selectables; the kind chosen this frame, or -1.
template <class NameOf>
int DrawAudioPaletteEntries(ui::Gui& gui, std::string_view search, uint8_t kindCount, NameOf nameOf) {
    for (uint8_t kind = 0; kind < kindCount; ++kind) {
        const std::string_view name(nameOf(kind));
        if (!search.empty() && name.find(search) == std::string_view::npos) continue;
        if (gui.Selectable(name, false)) return kind;
    }
    return -1;
}

}  // namespace zorv::editor
