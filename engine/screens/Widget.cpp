#include "screens/Widget.h"

#include <algorithm>

namespace zorv::ui {

namespace {
// Main thread only; ids are never reused within a run.
uint32_t g_nextWidgetId = 1;
}  // namespace

Widget::Widget(std::string widgetName) : id(g_nextWidgetId++), name(std::move(widgetName)) {}

Widget::~Widget() = default;

Widget* Widget::AddChild(std::unique_ptr<Widget> child) {
    if (!child) return nullptr;
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

bool Widget::RemoveChild(uint32_t childId) {
    const auto it = std::find_if(children.begin(), children.end(),
                                 [childId](const std::unique_ptr<Widget>& c) { return c->id == childId; });
    if (it == children.end()) return false;
    // Detached from the list before it dies, so its destructor never sees a half-removed sibling list.
    std::unique_ptr<Widget> removed = std::move(*it);
    children.erase(it);
    removed->parent = nullptr;
    return true;
}

Widget* Widget::FindChild(const std::string& childName) const {
    for (const std::unique_ptr<Widget>& c : children) {
        if (c->name == childName) return c.get();
    }
    return nullptr;
}

Rect Widget::ContentRect() const {
    return {bounds.x + padding.left, bounds.y + padding.top, bounds.w - padding.left - padding.right,
            bounds.h - padding.top - padding.bottom};
}

void Widget::LayoutBounds(const Rect& rect) {
    bounds = {rect.x + margin.left, rect.y + margin.top, rect.w - margin.left - margin.right,
              rect.h - margin.top - margin.bottom};
}

void Widget::Layout(const Rect& rect) {
    LayoutBounds(rect);
    const Rect content = ContentRect();
    for (const std::unique_ptr<Widget>& c : children) {
        if (c->visibility != kCollapsed) c->Layout(content);
    }
}

void Widget::DrawChildren(UIDrawContext& ctx) {
    for (const std::unique_ptr<Widget>& c : children) c->Draw(ctx);
}

void Widget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    DrawChildren(ctx);
}

Widget* Widget::HitTest(float x, float y) {
    if (visibility != kVisible) return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Widget* hit = (*it)->HitTest(x, y)) return hit;
    }
    const bool inside = bounds.x <= x && x <= bounds.x + bounds.w && bounds.y <= y && y <= bounds.y + bounds.h;
    return inside ? this : nullptr;
}

}  // namespace zorv::ui
