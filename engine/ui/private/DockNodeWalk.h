#pragma once
// Visits a dock tree's nodes depth first, a node before its children; both
// the layout and the mouse handling of the dock space walk it so.

#include "ui/DockSpace.h"

namespace zorv::ui::detail {

template <typename F>
void ForEachNode(DockNode* node, F&& f) {
    if (!node) return;
    f(node);
    ForEachNode(node->child0.get(), f);
    ForEachNode(node->child1.get(), f);
}

}  // namespace zorv::ui::detail
