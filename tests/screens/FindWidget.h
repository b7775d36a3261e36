#pragma once
// Test helper: the first node of that name anywhere under a root, depth first.

#include <string>

#include "screens/Widget.h"

namespace zorv::test {

template <typename T = ui::Widget>
T* FindWidget(ui::Widget* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name == name) return static_cast<T*>(root);
    for (const auto& child : root->children) {
        if (T* found = FindWidget<T>(child.get(), name)) return found;
    }
    return nullptr;
}

}  // namespace zorv::test
