#pragma once
// The tree a screen or widget layer owns: one root, laid out in design units.

#include <memory>

#include "screens/Widget.h"

namespace zorv::ui {

class WidgetTree {
public:
    // Destroys the previous root with its subtree.
    void SetRoot(std::unique_ptr<Widget> newRoot) { root = std::move(newRoot); }
    void Layout(float width, float height) {
        if (root) root->Layout({0.0f, 0.0f, width, height});
    }
    void Draw(UIDrawContext& ctx) {
        if (root) root->Draw(ctx);
    }
    Widget* HitTest(float x, float y) { return root ? root->HitTest(x, y) : nullptr; }

    std::unique_ptr<Widget> root;
};

}  // namespace zorv::ui
