#pragma once
// Turns a widget file's description tree into a live runtime tree, and keeps
// the file's property bindings ("{{ Source.field }}" templates) to refresh it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "screens/Widget.h"
#include "screens/WidgetAsset.h"

namespace zorv::ui {

struct WidgetBinding {
    Widget* widget = nullptr;  // into the tree the binding came with
    uint8_t kind = 0;
    std::unordered_map<std::string, std::string> properties;  // property -> template
};

struct InstantiatedWidget {
    std::unique_ptr<Widget> root;
    std::vector<WidgetBinding> bindings;  // a node before its children
};

// May be empty: markers then expand to nothing.
using BindingResolver = std::function<std::string(std::string_view)>;

InstantiatedWidget InstantiateWidget(const WidgetAsset& asset);
// Null for an unknown kind; its bindings and subtree are skipped.
std::unique_ptr<Widget> CreateWidgetFromDesc(const WidgetDesc& desc, std::vector<WidgetBinding>& bindings);
void ApplyBindings(const std::vector<WidgetBinding>& bindings, const BindingResolver& resolver);
std::string ExpandBindingTemplate(std::string_view text, const BindingResolver& resolver);

}  // namespace zorv::ui
