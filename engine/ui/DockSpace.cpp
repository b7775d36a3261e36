// The dock tree and its layout document.
#include "ui/DockSpace.h"
#include "core/JsonWrite.h"
#include "ui/private/DockNodeWalk.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"

namespace zorv::ui {

using core::Log;
using core::LogLevel;

namespace {

using detail::ForEachNode;

// Deeper documents are refused: nothing the editor writes comes near, and the reader recurses.
constexpr int kMaxDepth = 64;

// Keeps activeTab a valid index after the panel list has changed. The inner max holds the upper
// bound at 0 for an empty leaf, since std::clamp needs its low bound not above its high one: with
// no panels an activeTab of 3 becomes 0, with two it becomes 1.
void ClampActive(DockNode* leaf) {
    const int32_t count = static_cast<int32_t>(leaf->panels.size());
    leaf->activeTab = std::clamp(leaf->activeTab, 0, std::max(count - 1, 0));
}

// Shared by the whole recursion of ReadNode. A structural fault ends the read through error, while
// skipped just collects notes and lets it go on. maxId is where LoadLayout starts when it hands
// out fresh ids.
struct ReadState {
    uint32_t maxId = 0;
    std::string error;
    std::vector<std::string> skipped;  // values of another type, left at their defaults
};

// A number member; one of another type keeps `fallback` and is noted as skipped.
template <typename T>
T NumberOr(const nlohmann::json& j, const char* key, T fallback, const std::string& node, ReadState& state) {
    const auto it = j.find(key);
    // A missing member takes the fallback without a note; a note is made for a value that is
    // present but of another type.
    if (it == j.end()) return fallback;
    if (!it->is_number()) {
        state.skipped.push_back("\"" + std::string(key) + "\" of " + node + " is not a number");
        return fallback;
    }
    return core::JsonNumberOr(j, key, fallback);
}

// Reads one node; on a structural fault sets state.error and returns null.
std::unique_ptr<DockNode> ReadNode(const nlohmann::json& j, DockNode* parent, int depth, ReadState& state) {
    // The root has depth 0, so a node at depth 64 is still read and one at 65 is refused.
    if (depth > kMaxDepth) {
        state.error = "nodes nested deeper than " + std::to_string(kMaxDepth);
        return nullptr;
    }
    if (!j.is_object()) {
        state.error = "a node is not an object";
        return nullptr;
    }
    auto node = std::make_unique<DockNode>();
    node->parent = parent;
    // This node's own id is still unread here, so a complaint about it names the parent instead.
    const std::string at = parent ? "a node below node " + std::to_string(parent->id) : std::string("the root node");
    node->id = NumberOr(j, "id", 0u, at, state);
    const std::string named = "node " + std::to_string(node->id);
    const int split = NumberOr(j, "split", 0, named, state);
    // The range must be checked before the cast, as DockSplit has just the values 0, 1 and 2. A
    // split that is not a number has already become 0, so the node counts as a leaf and is refused
    // below if it has children.
    if (split < 0 || split > 2) {
        state.error = "node " + std::to_string(node->id) + " has split kind " + std::to_string(split);
        return nullptr;
    }
    node->split = static_cast<DockSplit>(split);
    node->ratio = NumberOr(j, "splitRatio", 0.5f, named, state);
    node->activeTab = NumberOr(j, "activeTab", 0, named, state);
    state.maxId = std::max(state.maxId, node->id);
    if (const auto panels = j.find("panels"); panels != j.end() && !panels->is_array()) {
        state.skipped.push_back("\"panels\" of " + named + " is not a list");
    } else if (panels != j.end()) {
        // Noted once per node, so a list of a thousand numbers adds one line to skipped. Text
        // entries among them are still kept.
        bool noted = false;
        for (const nlohmann::json& p : *panels) {
            if (p.is_string()) {
                node->panels.push_back(p.get<std::string>());
            } else if (!noted) {
                noted = true;
                state.skipped.push_back("\"panels\" of " + named + " holds an entry that is not a text");
            }
        }
    }
    const bool hasChildren = j.contains("child0") || j.contains("child1");
    if (node->split == DockSplit::None) {
        // Layout and WriteNode stop at a leaf, so children under one would get no rectangle and
        // would be lost on saving.
        if (hasChildren) {
            state.error = "leaf " + std::to_string(node->id) + " has children";
            return nullptr;
        }
        return node;
    }
    // A share of 0 or 1 would leave one child without area. A leaf's ratio is not checked, as
    // Layout does not use it.
    if (!std::isfinite(node->ratio) || node->ratio <= 0.0f || node->ratio >= 1.0f) {
        state.error = "split " + std::to_string(node->id) + " has ratio outside (0, 1)";
        return nullptr;
    }
    if (!j.contains("child0") || !j.contains("child1")) {
        state.error = "split " + std::to_string(node->id) + " lacks a child";
        return nullptr;
    }
    if (!node->panels.empty()) {
        state.error = "split " + std::to_string(node->id) + " lists panels";
        return nullptr;
    }
    // The child keeps a raw pointer to this node as its parent. It stays good after the return,
    // because moving the unique_ptr hands over ownership and leaves the node at its address.
    node->child0 = ReadNode(j.at("child0"), node.get(), depth + 1, state);
    if (!node->child0) return nullptr;
    node->child1 = ReadNode(j.at("child1"), node.get(), depth + 1, state);
    if (!node->child1) return nullptr;
    return node;
}

// Writes the form ReadNode accepts: panels for a leaf, children for a split, not both. Rectangles
// are left out because Layout works them out again from the area.
nlohmann::json WriteNode(const DockNode& node) {
    nlohmann::json j;
    j["id"] = node.id;
    j["split"] = static_cast<int>(node.split);
    j["splitRatio"] = node.ratio;
    j["activeTab"] = node.activeTab;
    if (node.IsLeaf()) {
        j["panels"] = node.panels;
    } else {
        if (node.child0) j["child0"] = WriteNode(*node.child0);
        if (node.child1) j["child1"] = WriteNode(*node.child1);
    }
    return j;
}

}  // namespace

// Ids come from a running counter, so nextId must stay above the ids in the tree;
// CreateDefaultLayout and LoadLayout set it along with the tree they install. Drags find their
// nodes by id, which a repeated id would mislead.
std::unique_ptr<DockNode> DockSpace::NewNode(DockNode* parent) {
    auto node = std::make_unique<DockNode>();
    node->id = static_cast<uint32_t>(nextId++);
    node->parent = parent;
    return node;
}

// Searches the tree itself rather than panelLeaves, so the answer is right in the middle of an
// edit, before the map is rebuilt. Null means no leaf holds the panel.
DockNode* DockSpace::LeafOf(std::string_view panel) const {
    DockNode* found = nullptr;
    ForEachNode(root.get(), [&](DockNode* n) {
        if (!found && n->IsLeaf() && std::find(n->panels.begin(), n->panels.end(), panel) != n->panels.end()) found = n;
    });
    return found;
}

DockNode* DockSpace::FirstLeaf(DockNode* node) const {
    while (node && !node->IsLeaf()) node = node->child0 ? node->child0.get() : node->child1.get();
    return node;
}

DockNode* DockSpace::FindNodeById(uint32_t id) const {
    DockNode* found = nullptr;
    ForEachNode(root.get(), [&](DockNode* n) {
        if (!found && n->id == id) found = n;
    });
    return found;
}

// Removes a leaf by letting its parent take over the sibling's contents. The parent keeps its id
// and address, so links from above stay good, but pointers to the leaf and to the sibling dangle
// afterwards and callers must refresh panelLeaves. A root leaf has no parent and stays, even when
// empty.
void DockSpace::Collapse(DockNode* leaf) {
    DockNode* p = leaf ? leaf->parent : nullptr;
    if (!p) return;
    // The sibling is moved out first, because the resets below would otherwise destroy it along
    // with the leaf.
    std::unique_ptr<DockNode> sibling = std::move(p->child0.get() == leaf ? p->child1 : p->child0);
    p->child0.reset();  // destroys the leaf
    p->child1.reset();
    p->split = sibling->split;
    p->ratio = sibling->ratio;
    p->panels = std::move(sibling->panels);
    p->activeTab = sibling->activeTab;
    p->child0 = std::move(sibling->child0);
    p->child1 = std::move(sibling->child1);
    // The adopted children still point at the sibling, which is destroyed when this function
    // returns.
    if (p->child0) p->child0->parent = p;
    if (p->child1) p->child1->parent = p;
}

// The second child gets the remainder, so the two fill the parent: a ratio of 0.76 over a width of
// 1000 gives 760 and 240.
void DockSpace::Layout(DockNode* node, const Rect& r) {
    if (!node) return;
    node->rect = r;
    if (node->IsLeaf()) return;
    if (node->split == DockSplit::LeftRight) {
        const float w0 = node->ratio * r.w;
        Layout(node->child0.get(), {r.x, r.y, w0, r.h});
        Layout(node->child1.get(), {r.x + w0, r.y, r.w - w0, r.h});
    } else {
        const float h0 = node->ratio * r.h;
        Layout(node->child0.get(), {r.x, r.y, r.w, h0});
        Layout(node->child1.get(), {r.x, r.y + h0, r.w, r.h - h0});
    }
}

// The map holds raw node pointers, so this must run after an edit that creates, destroys or merges
// leaves.
void DockSpace::RebuildPanelLeaves() {
    panelLeaves.clear();
    ForEachNode(root.get(), [&](DockNode* n) {
        if (n->IsLeaf())
            for (const std::string& p : n->panels) panelLeaves.emplace(p, n);
    });
}

void DockSpace::RemoveFromLeaf(DockNode* leaf, std::string_view panel) {
    leaf->panels.erase(std::remove(leaf->panels.begin(), leaf->panels.end(), panel), leaf->panels.end());
    // For an emptied leaf the min gives -1 and the max lifts it to 0. With the last of three tabs
    // active, removing one moves the index from 2 to 1.
    leaf->activeTab = std::max(0, std::min(leaf->activeTab, static_cast<int32_t>(leaf->panels.size()) - 1));
}

// A panel already in the tree stays where it is and is not activated. An unknown neighbour falls
// back to the first leaf.
void DockSpace::AddPanel(std::string_view neighbour, std::string_view panel) {
    if (LeafOf(panel)) return;
    DockNode* target = LeafOf(neighbour);
    if (!target) target = FirstLeaf(root.get());
    if (!target) {
        Log<"Editor">(LogLevel::Warning, "DockSpace: no leaf node to add panel '{}'", panel);
        return;
    }
    target->panels.emplace_back(panel);
    target->activeTab = static_cast<int32_t>(target->panels.size()) - 1;
    RebuildPanelLeaves();
}

void DockSpace::RemovePanel(std::string_view panel) {
    DockNode* leaf = LeafOf(panel);
    if (!leaf) return;
    RemoveFromLeaf(leaf, panel);
    if (leaf->panels.empty()) Collapse(leaf);
    RebuildPanelLeaves();
}

bool DockSpace::HasPanel(std::string_view panel) const { return LeafOf(panel) != nullptr; }

bool DockSpace::ActivatePanel(std::string_view panel) {
    DockNode* leaf = LeafOf(panel);
    if (!leaf) return false;
    leaf->activeTab = static_cast<int32_t>(std::find(leaf->panels.begin(), leaf->panels.end(), panel) - leaf->panels.begin());
    return true;
}

// Answers from panelLeaves and the rectangle set by the last Layout, so it is current once Update
// has run. The tab bar comes off the top: a leaf at y 100 and 300 high gives a panel at y 126, 274
// high. An unknown panel returns with found at 0.
DockPanelRect DockSpace::GetPanelRect(std::string_view panel) const {
    DockPanelRect out;
    const auto it = panelLeaves.find(std::string(panel));
    if (it == panelLeaves.end()) return out;
    const DockNode* leaf = it->second;
    out.rect = {leaf->rect.x, leaf->rect.y + kTabBarHeight, leaf->rect.w, leaf->rect.h - kTabBarHeight};
    out.found = 1;
    out.active = leaf->activeTab >= 0 && leaf->activeTab < static_cast<int32_t>(leaf->panels.size()) &&
                 leaf->panels[static_cast<size_t>(leaf->activeTab)] == panel;
    return out;
}

void DockSpace::SplitPanel(std::string_view panel, uint8_t side, std::string_view newPanel, float keep) {
    DockNode* q = LeafOf(panel);
    if (!q) {
        Log<"Editor">(LogLevel::Warning, "DockSpace: cannot find panel '{}' to split", panel);
        return;
    }
    side = std::min<uint8_t>(side, 3);
    // The leaf itself becomes the split, so its parent's link needs no change; its tabs move to a
    // new child.
    q->split = side <= 1 ? DockSplit::LeftRight : DockSplit::TopBottom;
    // The ratio is child0's share, and the new panel is child0 for left and top. With keep at 0.7,
    // side 0 gives 0.3 to the new panel first, while side 1 gives 0.7 to the old tabs first.
    q->ratio = (side == 0 || side == 2) ? 1.0f - keep : keep;
    auto r = NewNode(q);
    r->panels = std::move(q->panels);
    r->activeTab = q->activeTab;
    q->panels.clear();
    q->activeTab = 0;
    auto n = NewNode(q);
    n->panels.emplace_back(newPanel);
    if (side == 0 || side == 2) {
        q->child0 = std::move(n);
        q->child1 = std::move(r);
    } else {
        q->child0 = std::move(r);
        q->child1 = std::move(n);
    }
    RebuildPanelLeaves();
}

// In an area of 1000 by 800 this gives Viewport 760 by 480, two panes of 380 by 320 below it, and
// a right column 240 wide cut into halves 400 high.
void DockSpace::CreateDefaultLayout() {
    nextId = 0;
    auto leaf = [this](DockNode* parent, std::vector<std::string> panels) {
        auto n = NewNode(parent);
        n->panels = std::move(panels);
        return n;
    };
    root = NewNode(nullptr);
    root->split = DockSplit::LeftRight;
    root->ratio = 0.76f;
    root->child0 = NewNode(root.get());
    DockNode* left = root->child0.get();
    left->split = DockSplit::TopBottom;
    left->ratio = 0.6f;
    left->child0 = leaf(left, {"Viewport"});
    left->child1 = NewNode(left);
    DockNode* bottom = left->child1.get();
    bottom->split = DockSplit::LeftRight;
    bottom->ratio = 0.5f;
    bottom->child0 = leaf(bottom, {"Content Browser"});
    bottom->child1 = leaf(bottom, {"Console"});
    root->child1 = NewNode(root.get());
    DockNode* right = root->child1.get();
    right->split = DockSplit::TopBottom;
    right->ratio = 0.5f;
    right->child0 = leaf(right, {"World Outliner"});
    right->child1 = leaf(right, {"Details", "Profiler"});
    RebuildPanelLeaves();
    Log<"Editor">(LogLevel::Info, "DockSpace: default layout created");
}

// Builds the new tree in a local and replaces root after the last point of refusal. What follows
// then repairs the installed tree: names, active tabs, empty leaves.
bool DockSpace::LoadLayout(std::string_view text, std::string* why, std::vector<std::string>* skipped) {
    // A node and its panel list are two levels; the root sits in the document.
    constexpr core::DocumentBounds kLayoutBounds{.maxBytes = 4u << 20, .maxDepth = 2 * kMaxDepth + 8,
                                                 .maxValues = 64u << 10};
    std::string cause;
    const auto refuse = [&](std::string said) {
        if (why) *why = std::move(said);
        return false;
    };
    std::optional<nlohmann::json> parsed = core::ParseJsonDocument(text, kLayoutBounds, &cause);
    if (!parsed) {
        if (core::IsJsonSyntaxError(cause)) Log<"Editor">(LogLevel::Error, "DockSpace: failed to parse layout JSON");
        else Log<"Editor">(LogLevel::Error, "DockSpace: layout refused: {}", cause);
        return refuse(cause);
    }
    const nlohmann::json& doc = *parsed;
    ReadState state;
    std::unique_ptr<DockNode> tree;
    try {
        if (!doc.is_object() || !doc.contains("root")) return refuse("no \"root\" node");
        tree = ReadNode(doc.at("root"), nullptr, 0, state);
    } catch (const nlohmann::json::exception& e) {
        Log<"Editor">(LogLevel::Error, "DockSpace: failed to parse layout JSON");
        return refuse(e.what());
    }
    if (!tree) {
        Log<"Editor">(LogLevel::Error, "DockSpace: layout refused: {}", state.error);
        return refuse(state.error);
    }
    // Ids must be unique: a repeated one is given a fresh id above all others.
    // Ids so large that new ones would wrap are all renumbered from 0.
    std::unordered_set<uint32_t> seen;
    // With ids 0, 5, 5 the next free id is 6, so the second 5 becomes 6 and nextId ends at 7.
    uint32_t next = state.maxId + 1;
    if (state.maxId >= 0x7fff0000u) {
        next = 0;
        ForEachNode(tree.get(), [&](DockNode* n) { n->id = next++; });
    }
    ForEachNode(tree.get(), [&](DockNode* n) {
        if (!seen.insert(n->id).second) {
            n->id = next++;
            seen.insert(n->id);
        }
    });
    root = std::move(tree);
    nextId = static_cast<int32_t>(next);
    if (skipped) *skipped = std::move(state.skipped);
    // The set spans the whole tree, so a name listed in two leaves stays in the first one walked.
    // LeafOf and panelLeaves rely on a panel having one leaf.
    std::unordered_set<std::string> names;
    ForEachNode(root.get(), [&](DockNode* n) {
        if (!n->IsLeaf()) return;
        std::vector<std::string> kept;
        for (std::string& p : n->panels)
            if (names.insert(p).second) kept.push_back(std::move(p));
        n->panels = std::move(kept);
        ClampActive(n);
    });
    // Collapse destroys nodes, so it runs after the walk has ended and the search starts afresh. A
    // parent whose children were both empty becomes an empty leaf itself and is found on a later
    // pass. An empty root leaf is kept.
    for (;;) {
        DockNode* empty = nullptr;
        ForEachNode(root.get(), [&](DockNode* n) {
            if (!empty && n->IsLeaf() && n->panels.empty() && n->parent) empty = n;
        });
        if (!empty) break;
        Collapse(empty);
    }
    RebuildPanelLeaves();
    Log<"Editor">(LogLevel::Info, "DockSpace: loaded layout with {} nodes", nextId);
    return true;
}

// Without a tree the result is an empty object, which LoadLayout refuses for lack of a root.
std::string DockSpace::SaveLayout() const {
    if (!root) return "{}";
    nlohmann::json doc;
    doc["root"] = WriteNode(*root);
    // Panel names come from layout files: bytes that are not UTF-8 are replaced, never thrown over.
    return core::FormatJsonDocument(doc);
}

}  // namespace zorv::ui
