/*
 * Holds one widget asset in memory and edits its tree by paths of child indices. New and Read
 * replace the whole asset, which ends every pointer handed out before; FindWidget resolves paths
 * for the edits, and AddChild enforces the size and depth limits.
 */
#include "editor/tools/ui/WidgetDesignDocument.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace zorv::editor {

using ui::WidgetDesc;

namespace {

// Uses its own stack, so deep nesting cannot exhaust the call stack. Null children are not
// counted.
size_t CountWidgets(const WidgetDesc& widget) {
    size_t count = 1;
    std::vector<const WidgetDesc*> stack{&widget};
    while (!stack.empty()) {
        const WidgetDesc* w = stack.back();
        stack.pop_back();
        for (const auto& child : w->children) {
            if (!child) continue;
            ++count;
            stack.push_back(child.get());
        }
    }
    return count;
}

}  // namespace

nlohmann::json WidgetDesignDocument::ToJson() const { return m_asset ? m_asset->ToJson() : nlohmann::json::object(); }

bool WidgetDesignDocument::Read(const nlohmann::json& document, std::string& why) {
    std::optional<ui::WidgetAsset> read = ui::WidgetAsset::FromJson(document, &why);
    // The current asset is replaced only after a full read.
    if (!read) return false;
    m_asset = std::make_unique<ui::WidgetAsset>(std::move(*read));
    return true;
}

void WidgetDesignDocument::New() { m_asset = std::make_unique<ui::WidgetAsset>(ui::WidgetAsset::CreateDefault()); }

size_t WidgetDesignDocument::WidgetCount() const { return m_asset && m_asset->root ? CountWidgets(*m_asset->root) : 0; }

std::vector<WidgetTreeRow> WidgetDesignDocument::Rows() const {
    std::vector<WidgetTreeRow> rows;
    if (!m_asset || !m_asset->root) return rows;
    std::vector<std::pair<const WidgetDesc*, uint32_t>> stack{{m_asset->root.get(), 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        rows.push_back({node->name, ui::WidgetKindName(node->kind), depth});
        // Pushed in reverse because the stack pops the last one first: children A, B go in as B, A
        // and come out as A, B.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            if (*it) stack.emplace_back(it->get(), depth + 1);
        }
    }
    return rows;
}

// Path {1, 0} means the first child of the root's second child.
WidgetDesc* WidgetDesignDocument::FindWidget(const WidgetPath& path) const {
    if (!m_asset || !m_asset->root) return nullptr;
    WidgetDesc* widget = m_asset->root.get();
    for (uint32_t index : path) {
        if (index >= widget->children.size() || !widget->children[index]) return nullptr;
        widget = widget->children[index].get();
    }
    return widget;
}

// For {2, 1} the parent is {2} and its child 1 goes. Later siblings move down one index, so paths
// held to them must be renewed.
bool WidgetDesignDocument::RemoveWidget(const WidgetPath& path) {
    if (path.empty()) return false;
    WidgetDesc* parent = FindWidget(WidgetPath(path.begin(), path.end() - 1));
    if (!parent || path.back() >= parent->children.size()) return false;
    parent->children.erase(parent->children.begin() + path.back());
    return true;
}

WidgetDesc* WidgetDesignDocument::AddChild(const WidgetPath& target, uint8_t kind, const std::string& name) {
    WidgetDesc* parent = FindWidget(target);
    if (!parent) return nullptr;
    // What the runtime would refuse to read is not made.
    if (target.size() + 1 > ui::kMaxWidgetFileDepth || CountWidgets(*m_asset->root) >= kMaxWidgets) return nullptr;
    auto child = std::make_unique<WidgetDesc>();
    child->kind = kind;
    child->name = name;
    child->bounds = {0.0f, 0.0f, 200.0f, 40.0f};
    parent->children.push_back(std::move(child));
    // The widget lives on the heap, so the pointer survives growth of the child list.
    return parent->children.back().get();
}

}  // namespace zorv::editor
