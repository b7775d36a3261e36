#pragma once
// Named panels arranged as a binary tree in a rectangle: split nodes share
// their rectangle between two children, leaves hold panels as tabs. The tree
// is kept as a JSON layout document; Update lays it out each frame, drags
// splitters and tabs, and draws the tab bars into the Gui's draw list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/UIDrawContext.h"

namespace zorv::ui {

class Gui;

enum class DockSplit : uint8_t { None = 0, TopBottom = 1, LeftRight = 2 };
enum class DockZone : uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3, Center = 4 };

struct DockNode {
    uint32_t id = 0;
    DockSplit split = DockSplit::None;
    float ratio = 0.5f;
    DockNode* parent = nullptr;
    std::unique_ptr<DockNode> child0;
    std::unique_ptr<DockNode> child1;
    std::vector<std::string> panels;
    int32_t activeTab = 0;
    Rect rect;

    bool IsLeaf() const { return split == DockSplit::None; }
};

struct DockPanelRect {
    Rect rect;
    uint8_t found = 0;
    uint8_t active = 0;
};

class DockSpace {
public:
    static constexpr float kTabBarHeight = 26.0f;

    void AddPanel(std::string_view neighbour, std::string_view panel);
    void RemovePanel(std::string_view panel);
    bool HasPanel(std::string_view panel) const;
    bool ActivatePanel(std::string_view panel);
    DockPanelRect GetPanelRect(std::string_view panel) const;
    // side: 0 left, 1 right, 2 top, 3 bottom; the existing tabs keep the share `keep`.
    void SplitPanel(std::string_view panel, uint8_t side, std::string_view newPanel, float keep);
    void CreateDefaultLayout();
    // A hostile document (bad JSON, bad structure) is refused with one error
    // line and leaves the tree as it was; the cause goes to `why` when given.
    // A value of another type (a ratio in quotes, a panel name that is a
    // number) is no damage: it keeps its default, the rest is read, and what was
    // left out goes to `skipped` when given.
    bool LoadLayout(std::string_view text, std::string* why = nullptr, std::vector<std::string>* skipped = nullptr);
    std::string SaveLayout() const;
    DockNode* FindNodeById(uint32_t id) const;

    // The per-frame pass inside a Gui frame: layout, splitters, tabs, drops, drawing.
    void Update(Gui& gui, const Rect& area);
    // The dragged tab's label and the drop overlay, over the panels.
    void DrawDragOverlay(Gui& gui);

    std::unique_ptr<DockNode> root;
    int32_t nextId = 0;
    Rect rect;
    uint32_t draggedSplitterId = 0;
    uint8_t splitterDragging = 0;
    std::string draggedPanel;
    uint8_t panelDragging = 0;
    float dragStartX = 0.0f, dragStartY = 0.0f;
    uint8_t dragMoved = 0;
    DockNode* dropTarget = nullptr;
    uint32_t dropTargetId = 0;  // the tree may change between frames: the drop looks the target up again
    DockZone dropZone = DockZone::Center;
    uint8_t dropPreview = 0;
    std::unordered_map<std::string, DockNode*> panelLeaves;

private:
    std::unique_ptr<DockNode> NewNode(DockNode* parent);
    DockNode* LeafOf(std::string_view panel) const;
    DockNode* FirstLeaf(DockNode* node) const;
    void Collapse(DockNode* leaf);
    void Layout(DockNode* node, const Rect& r);
    void RebuildPanelLeaves();
    void RemoveFromLeaf(DockNode* leaf, std::string_view panel);
    void Drop(const std::string& panel, DockNode* target, DockZone zone);
    float TabWidth(const Gui& gui, const std::string& name) const;
};

}  // namespace zorv::ui
