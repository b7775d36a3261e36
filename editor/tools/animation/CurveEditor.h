#pragma once
// The curve editor's view: its document (CurveDocument) as a list of curves,
// the plotted graph with its keys and tangent handles, and the selected key's
// fields. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editor/tools/animation/CurveDocument.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::ui {
class Gui;
struct Rect;
struct Vec2;
}  // namespace zorv::ui

namespace zorv::editor {

// What a press in the graph grabbed, held until the button is released.
enum class CurveDrag : uint8_t { None = 0, Key = 1, InHandle = 2, OutHandle = 3 };

class CurveEditor : public AssetEditorScreen {
public:
    CurveEditor() : AssetEditorScreen(asset::AssetType::Curve) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Curve); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    // The document's default curve, no key selected.
    void ResetToDefaultCurve();
    // "Add Curve": the document's AddCurve, the new curve selected.
    bool AddCurve();
    // The document's AddKey, the new key selected; false without such a curve or at a key limit.
    bool AddKey(size_t curve, const CurveKey& key);
    // The view fitted to every key, with margins of 10 % in time and 20 % in value.
    void FrameAll();

    CurveType Type() const { return m_document.type; }
    void SetType(CurveType type) {
        m_document.type = type;
        MarkDirty();
    }
    std::vector<EditorCurve>& Curves() { return m_document.curves; }
    const std::vector<EditorCurve>& Curves() const { return m_document.curves; }
    int32_t SelectedCurve() const { return m_selectedCurve; }
    int32_t SelectedKey() const { return m_selectedKey; }
    void SelectKey(int32_t curve, int32_t key) {
        m_selectedCurve = curve;
        m_selectedKey = key;
    }
    // Time minimum, time maximum, value minimum, value maximum.
    const std::array<float, 4>& View() const { return m_view; }
    CurveDrag DragMode() const { return m_dragMode; }

    // Curve space to the graph rectangle `r` and back, values growing upwards.
    ui::Vec2 CurveToScreen(float time, float value, const ui::Rect& r) const;
    ui::Vec2 ScreenToCurve(ui::Vec2 point, const ui::Rect& r) const;
    // The plotted curves over `r`, and the mouse: picking and dragging keys
    // and tangent handles of the selected curve, Ctrl+Click adding a key.
    void DrawGraph(ui::Gui& gui, const ui::Rect& r);

    void DrawHeader(ui::Gui& gui);
    void DrawCurveList(ui::Gui& gui);
    void DrawKeyPanel(ui::Gui& gui);
    // "editor.curve": make, edit and save a document as the window does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    // The document's Read, then no key selected.
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    // The curves held stay; without any, the default curve.
    void NewDocument() override;
    // Frames the view and logs the opening.
    void OnOpened() override;

private:
    void DrawCurves(ui::Gui& gui, const ui::Rect& r) const;
    void UpdateGraphMouse(ui::Gui& gui, const ui::Rect& r);
    // The selected key when there is one; its handles show when it is cubic.
    CurveKey* SelectedKeyPtr();
    bool HandlesShown();
    // The selected curve's keys in time order, the selection following the key it named.
    void SortSelectedCurve();

    CurveDocument m_document;
    int32_t m_selectedCurve = 0;
    int32_t m_selectedKey = -1;
    std::array<float, 4> m_view{0.0f, 1.0f, -1.0f, 1.0f};
    CurveDrag m_dragMode = CurveDrag::None;
};

}  // namespace zorv::editor
