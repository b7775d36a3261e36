#pragma once
// A widget designer's document: a ".zorvwidget" widget tree (the runtime's
// WidgetAsset), read and written as the runtime reads it, and the edits of
// its tree. It never grows past what the runtime would read. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "screens/WidgetAsset.h"

namespace zorv::editor {

struct WidgetTreeRow {
    std::string name;
    std::string kind;
    uint32_t depth = 0;
};

// Child indices from the root; the empty path is the root itself.
using WidgetPath = std::vector<uint32_t>;

class WidgetDesignDocument {
public:
    // Widgets a new child is refused at, so that every saved document loads again.
    static constexpr size_t kMaxWidgets = ui::kMaxWidgetFileNodes;

    // The default design.
    void New();
    // A value of the wrong type refuses the file (`why` the cause), so a Save
    // cannot write back a document with it silently dropped; the document stays as it was.
    bool Read(const nlohmann::json& document, std::string& why);
    // An empty object before the first New or Read.
    nlohmann::json ToJson() const;

    // Null until the first New or Read.
    ui::WidgetAsset* Asset() { return m_asset.get(); }
    const ui::WidgetAsset* Asset() const { return m_asset.get(); }
    // The tree parent before children, depth first, in stored order.
    std::vector<WidgetTreeRow> Rows() const;
    // Null without a document or root, or when an index is out of range.
    ui::WidgetDesc* FindWidget(const WidgetPath& path) const;
    // The root and every widget below it; 0 without a root.
    size_t WidgetCount() const;
    // Destroys the widget and its subtree; false for the root or a path that does not resolve.
    bool RemoveWidget(const WidgetPath& path);
    // A widget of `kind` named `name` at (0, 0), 200 x 40, as the target's last
    // child; null when the target does not resolve or the document is full
    // (too many or too deeply nested widgets).
    ui::WidgetDesc* AddChild(const WidgetPath& target, uint8_t kind, const std::string& name);

private:
    std::unique_ptr<ui::WidgetAsset> m_asset;
};

}  // namespace zorv::editor
