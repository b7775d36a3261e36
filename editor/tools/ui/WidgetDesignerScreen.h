#pragma once
// The widget designer's view: its document (WidgetDesignDocument) edited in four windows, a
// header with the document's buttons, the hierarchy with its add-child
// palette, a canvas previewing the design area with click selection and a
// corner resize handle, and the selected widget's properties. There is no
// undo: every edit changes the document at once and marks it dirty. Main
// thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/tools/ui/WidgetDesignDocument.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "screens/WidgetAsset.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

// Design point (x, y) -> screen (x * scaleX + originX, y * scaleY + originY).
struct CanvasTransform {
    float originX = 0.0f, originY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    // Screen distance back to design units; 0 for a degenerate scale.
    float ToDesign(float d) const { return scaleX > 0.0001f ? d / scaleX : 0.0f; }
};

class WidgetDesignerScreen : public AssetEditorScreen {
public:
    // Widgets a new child is refused at, so that every saved document loads again.
    static constexpr size_t kMaxWidgets = WidgetDesignDocument::kMaxWidgets;

    WidgetDesignerScreen() : AssetEditorScreen(asset::AssetType::Widget) {}
    ~WidgetDesignerScreen() override;

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::WidgetDesigner); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;
    void DrawHeader(ui::Gui& gui);
    void DrawCanvas(ui::Gui& gui, const ui::Rect& rect);
    void DrawHierarchy(ui::Gui& gui, const ui::Rect& rect);
    void DrawAddChildPopup(ui::Gui& gui);
    void DrawProperties(ui::Gui& gui, const ui::Rect& rect);

    // Null until the first new document or load.
    ui::WidgetAsset* Document() { return m_document.Asset(); }
    const ui::WidgetAsset* Document() const { return m_document.Asset(); }
    std::vector<WidgetTreeRow> Rows() const { return m_document.Rows(); }
    ui::WidgetDesc* FindWidget(const WidgetPath& path) const { return m_document.FindWidget(path); }
    const WidgetPath& Selection() const { return m_selection; }
    void Select(WidgetPath path) { m_selection = std::move(path); }
    // The document's RemoveWidget, then the root selected.
    bool RemoveWidget(const WidgetPath& path);
    // The palette's choice: the document's AddChild named by the palette name; null for an unknown kind.
    ui::WidgetDesc* AddChild(const WidgetPath& target, uint8_t kind);
    // The "+" of a hierarchy row: the popup opens for `target`.
    void RequestAddChild(const WidgetPath& target);
    bool IsAddChildPending() const { return m_addChildPending; }
    const char* PaletteFilter() const { return m_paletteFilter.data(); }
    void SetPaletteFilter(std::string_view text);
    bool IsResizing() const { return m_resizing; }
    // The canvas's fit of the last frame.
    const CanvasTransform& LastCanvas() const { return m_canvas; }

    // Fit of a dw x dh design into the canvas window `rect`: one scale, never below 0.05.
    static CanvasTransform FitCanvas(const ui::Rect& rect, float dw, float dh);
    // The deepest, last-drawn widget under the design point; `path` is extended to it.
    static bool HitTest(const ui::WidgetDesc& widget, ui::Vec2 position, ui::Vec2 point, WidgetPath& path);
    static ui::Color KindColor(uint8_t kind);
    // "Panel" ... "Text Input"; "?" for other kinds.
    static const char* PaletteName(uint8_t kind);
    // The kinds the popup lists for `filter` (case-sensitive substring of the palette name).
    static std::vector<uint8_t> PaletteMatches(std::string_view filter);
    // The binding property the properties window offers for `kind`, or empty.
    static std::string_view BindableProperty(uint8_t kind);

    // "editor.widget ...": open, edit, save and close the document as the windows do.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;

private:
    // No selection or resize carries over into another document.
    void ResetView();
    // True when the tree changed under the walk (a removal): the rest waits for the next frame.
    bool DrawHierarchyNode(ui::Gui& gui, ui::WidgetDesc& widget, WidgetPath& path);
    void DrawWidgetTree(ui::UIDrawContext& draw, const ui::WidgetDesc& widget, ui::Vec2 position) const;
    void DrawWidget(ui::UIDrawContext& draw, const ui::WidgetDesc& widget, ui::Vec2 position) const;
    void DrawBindingField(ui::Gui& gui, ui::WidgetDesc& widget, std::string_view property);
    // The selected widget's absolute design position (root's x, y plus each step's).
    bool SelectionPosition(ui::Vec2& position) const;
    std::string Describe() const;
    std::string SetField(ui::WidgetDesc& widget, const std::string& field, const std::string& value);

    WidgetDesignDocument m_document;
    WidgetPath m_selection;
    bool m_addChildPending = false;
    bool m_addChildAsked = false;  // the popup opens from the next frame
    WidgetPath m_addChildTarget;
    std::array<char, 128> m_paletteFilter{};
    bool m_resizing = false;
    ui::Vec2 m_resizeStartMouse;
    std::array<float, 4> m_resizeStartBounds{};
    CanvasTransform m_canvas;
};

}  // namespace zorv::editor
