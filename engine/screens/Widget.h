#pragma once
// A node of a game screen's retained widget tree, laid out every frame in the
// 1920 x 1080 design space. Bounds are absolute, not relative to the parent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/UIDrawContext.h"

namespace zorv::ui {

class ButtonWidget;
class ImageWidget;

enum class WidgetKind : uint8_t {
    Panel = 0, Box = 1, Grid = 2, Text = 3, ProgressBar = 4,
    Image = 5, Button = 6, Checkbox = 7, Slider = 8, TextInput = 9,
};

// Edge sizes in the order top, right, bottom, left.
struct Edges {
    float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
};

inline constexpr uint8_t kVisible = 0;
inline constexpr uint8_t kHidden = 1;     // laid out, not drawn, not hit
inline constexpr uint8_t kCollapsed = 2;  // also skipped by layouts that place children

class Widget {
public:
    explicit Widget(std::string name);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual void Layout(const Rect& rect);
    virtual void Draw(UIDrawContext& ctx);
    virtual ButtonWidget* AsButton() { return nullptr; }
    virtual ImageWidget* AsImage() { return nullptr; }

    // Null adds nothing and returns null.
    Widget* AddChild(std::unique_ptr<Widget> child);
    bool RemoveChild(uint32_t childId);
    Widget* FindChild(const std::string& childName) const;
    Rect ContentRect() const;
    void SetMargin(float top, float right, float bottom, float left) { margin = {top, right, bottom, left}; }
    // The deepest, last-drawn visible node under the point.
    Widget* HitTest(float x, float y);

    uint32_t id;
    std::string name;
    Rect bounds;
    Edges padding;
    Edges margin;
    uint8_t anchor = 0;
    uint8_t visibility = kVisible;
    Widget* parent = nullptr;
    std::vector<std::unique_ptr<Widget>> children;

protected:
    void LayoutBounds(const Rect& rect);
    void DrawChildren(UIDrawContext& ctx);
};

}  // namespace zorv::ui
