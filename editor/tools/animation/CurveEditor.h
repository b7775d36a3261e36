#pragma once
// The curve editor: a document of named, coloured float curves of keys with
// tangents, read and written as the JSON the run-time curve asset reads
// (".zorvcurve", ".curve"). Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::ui {
class Gui;
struct Rect;
struct Vec2;
}  // namespace zorv::ui

namespace zorv::editor {

// Stored, shown and saved; it does not change how the curves are held.
enum class CurveType : uint8_t { Float = 0, Vec3 = 1, Color = 2 };
// Shapes the segment that starts at the key.
enum class CurveInterp : uint8_t { Linear = 0, Constant = 1, Cubic = 2 };

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float in = 0.0f;   // slope arriving at the key
    float out = 0.0f;  // slope leaving the key
    CurveInterp interp = CurveInterp::Cubic;
};

struct EditorCurve {
    std::array<char, 48> name{};  // zero-terminated, 47 characters at most
    std::array<float, 4> color{0.3f, 0.8f, 0.3f, 1.0f};
    bool visible = true;
    std::vector<CurveKey> keys;  // in time order

    std::string_view Name() const;
    // Longer names are cut to 47 bytes.
    void SetName(std::string_view text);
    // The value at `time`: the end values outside the keys, 0 without keys.
    float Evaluate(float time) const;
};

// What a press in the graph grabbed, held until the button is released.
enum class CurveDrag : uint8_t { None = 0, Key = 1, InHandle = 2, OutHandle = 3 };

class CurveEditor : public AssetEditorScreen {
public:
    // A document that names more is refused when read: it is not one a person made.
    static constexpr size_t kMaxCurves = 256;
    static constexpr size_t kMaxKeysPerCurve = 65536;
    // Every key is drawn every frame: the whole document is bounded as well.
    static constexpr size_t kMaxKeys = 65536;

    CurveEditor() : AssetEditorScreen(asset::AssetType::Curve) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Curve); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    void ResetToDefaultCurve();
    // The document as written; every member of every curve and key.
    nlohmann::json ToJson() const;
    // "Add Curve": "Curve<n>" with two cubic keys, selected; false at the curve limit.
    bool AddCurve();
    // A key at its place in time order; false without such a curve.
    bool AddKey(size_t curve, const CurveKey& key);
    // The view fitted to every key, with margins of 10 % in time and 20 % in value.
    void FrameAll();

    CurveType Type() const { return m_type; }
    void SetType(CurveType type) {
        m_type = type;
        MarkDirty();
    }
    std::vector<EditorCurve>& Curves() { return m_curves; }
    const std::vector<EditorCurve>& Curves() const { return m_curves; }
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
    nlohmann::json Serialize() const override { return ToJson(); }
    // Everything is read before the document changes.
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
    size_t KeyCount() const;

    CurveType m_type = CurveType::Float;
    std::vector<EditorCurve> m_curves;
    int32_t m_selectedCurve = 0;
    int32_t m_selectedKey = -1;
    std::array<float, 4> m_view{0.0f, 1.0f, -1.0f, 1.0f};
    CurveDrag m_dragMode = CurveDrag::None;
};

}  // namespace zorv::editor
